#pragma once
// Runs the application itself, as a user starts it, with its home, configuration and data
// folders inside a test folder.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>

namespace shelltest {

struct AppRun {
    int exitCode = -1;  // -1: it did not end in time
    QString out;
    QString err;
};

struct AppEnvironment {
    QString home;      // HOME; config/, data/ and etc/ below it are the XDG folders
    QString user;      // silent sign-in (JQ_USER / JQ_PASS) when not empty
    QString password;
    QStringList arguments;
    QStringList extra;  // further NAME=value variables
};

// Starts the application offscreen with TESSARY_QUIT_AFTER_SIGNIN set (it ends after the
// first activation: 0 signed in, 3 not, 1 a start that failed).
std::unique_ptr<QProcess> startApp(const AppEnvironment& env);
AppRun finishApp(QProcess& process);
AppRun runApp(const AppEnvironment& env);

// The site's prepared per-user settings file, for a user who has none of their own yet: it is
// put in the home's system configuration folder, and the user's own is removed. False when it
// cannot be written.
inline const QByteArray kPreparedUserFile("[GENERAL_SETTINGS]\r\nLASTUSERID=ADMIN\r\n");
QString userFile(const QString& home);
bool prepareUserFile(const QString& home);

}  // namespace shelltest
