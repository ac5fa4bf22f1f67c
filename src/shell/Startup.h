#pragma once
// Start-up of the main window: the command line, the settings files, the connection
// settings with the deciphered passwords, the window title, the debug boxes, the default
// customer key and the opening of the main and shipping-system connections.

#include <QString>

namespace shell {

struct StartupOptions {
    // The documented first start: the settings were written on this run, so the SQLite
    // databases they name are created (schema, base rows, demo data, an administrator).
    // Without it a database that does not exist is an error and nothing is created.
    bool firstStart = false;
    // Shows the debug boxes of DEBUG_MODE (off for the command-line preparation).
    bool interactive = true;
    // Gives the user the prepared per-user settings file once the start passed its checks (the
    // command-line preparation copies it itself, after its own checks).
    bool copyUserFile = true;
};

struct StartupResult {
    bool ok = false;
    QString title;          // the main window's title
    QString error;          // why the start failed, for the user
    QString adminPassword;  // generated on this start when the database was created
    QString createdDatabase;  // the database file created on this start
    // What the clerk is told once signed in: card approvals kept on this workstation that the
    // start could not record (common::card::recordKeptCardApprovals); empty when none.
    QString notice;
};

// The shared settings files a command line may name.
bool isSettingsFileArgument(const QString& commandArgument);

// Runs the start-up with the given command line (the arguments joined by blanks).
StartupResult startUp(const QString& commandLine, const StartupOptions& options = {});

// Copies the prepared per-user settings file when the user has none yet.
void copyPreparedUserFile();

// The per-user folder's prepared copy: the folder of WinDir when that is set, else the
// system configuration folder of the application.
QString systemConfigFolder();

}  // namespace shell
