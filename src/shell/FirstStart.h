#pragma once
// The first start of the run command: settings files, key file and an SQLite database
// with its schema, base rows, demo data and an administrator who holds every right.

#include <QString>

namespace data {
class Connection;
class ConnectionSettings;
}  // namespace data

namespace shell {

// Finds the folder of the shared settings file (the executable's folder when it holds
// one, else the per-user configuration folder) and makes it the program folder. When
// neither holds one, writes a new shared file and key file into the per-user folder, for
// an SQLite database in the per-user data folder. Returns an error text, empty on success.
QString prepareSettingsFiles(const QString& commandArgument);

struct FirstStartDatabase {
    bool created = false;
    QString adminPassword;  // shown once; stored only as a hash
    QString error;
};

// Creates the SQLite database the settings name when its file does not exist yet.
FirstStartDatabase createMissingDatabase(const data::ConnectionSettings& settings);

// The base rows every database needs (safe to run on every start).
void seedBaseRows(data::Connection& connection);

// Adds the user ADMIN with every right and a new random password; returns the password.
QString createAdministrator(data::Connection& connection);

}  // namespace shell
