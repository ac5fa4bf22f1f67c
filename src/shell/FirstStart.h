#pragma once
// The first start of the run command (no settings file anywhere): settings files, key file
// and SQLite databases with their schema, base rows, demo data and an administrator who
// holds every right. And the administrator's preparation of a PostgreSQL database from the
// command line.

#include <QString>
#include <QStringList>

namespace data {
class Connection;
struct ConnectionSpec;
}  // namespace data

namespace shell {

// Where the shared settings file is: the executable's folder when it holds one, else the
// per-user configuration folder, which becomes the program folder.
struct SettingsFiles {
    QString file;        // the shared settings file's path
    bool found = false;  // something is there (also a file that cannot be read)
};
SettingsFiles findSettingsFiles(const QString& commandArgument);

// The first start: writes a new shared file and key file next to where findSettingsFiles
// looked last, for SQLite databases in the per-user data folder. The files written are added
// to `written`. Returns an error text, empty on success.
QString writeFirstSettings(const SettingsFiles& files, QStringList& written);

struct FirstStartDatabase {
    bool created = false;
    QString adminPassword;  // shown once; stored only as a hash
    QString error;
};

// Creates the first start's SQLite databases that do not exist yet: the main one with its
// schema, base rows, demo data and ADMIN, and an empty shipping-system one.
FirstStartDatabase createFirstDatabases(const data::ConnectionSpec& main, const data::ConnectionSpec& shipping);

// The base rows every database needs (only the absent ones are added).
void seedBaseRows(data::Connection& connection);

// Adds the user ADMIN with every right and a new random password; returns the password.
QString createAdministrator(data::Connection& connection);
// The administrator's name, as the sign-in list shows it.
QString administratorName();

// The command-line preparation of the PostgreSQL database the settings name: the start-up
// (schema and base rows), the starting calendar, the demo data when asked for, then ADMIN
// with a new password, unless the database has users (then nothing is added).
struct PreparedDatabase {
    QString database;
    QString adminPassword;
    QString error;
    QString newKeyFile;  // the installation's card key, when this preparation created it
};
PreparedDatabase prepareDatabase(const QString& commandLine, bool demoData = false);

}  // namespace shell
