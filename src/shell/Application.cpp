#include "shell/Application.h"

#include "common/Session.h"
#include "common/card/CardApprovals.h"
#include "platform/cipher/KeyFile.h"
#include "platform/cipher/TextCipher.h"
#include "platform/data/Connections.h"
#include "platform/settings/IniFile.h"
#include "platform/trace/GuardedApplication.h"
#include "platform/types/DateText.h"
#include "platform/ui/Prompter.h"
#include "shell/FirstStart.h"
#include "shell/MainMenu.h"
#include "shell/Startup.h"
#include "shell/Version.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <cstdio>
#include <iostream>
#include <string>

namespace shell {
namespace {

void printLine(FILE* stream, const QString& text) {
    std::fputs((text + QLatin1Char('\n')).toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

// A start that cannot go on: the message on the error output and in a box (not for the
// automated checks, which have nobody to close it).
int fail(const QString& error) {
    printLine(stderr, error);
    if (qEnvironmentVariableIsEmpty("TESSARY_QUIT_AFTER_SIGNIN")) ui::msg(error, ui::MessageIcon::Critical);
    return 1;
}

void printAdministrator(const QString& lead, const QString& password) {
    printLine(stdout, lead);
    printLine(stdout, QStringLiteral("Sign in as %1 with the password %2").arg(administratorName(), password));
    printLine(stdout, QStringLiteral("This password is shown only this once. Change it at sign-in (Change Password >>)."));
}

// Closes the connections while Qt's database drivers are still there.
struct ConnectionsCloser {
    ~ConnectionsCloser() { data::ResetConnections(); }
};

// The command-line preparation: no window, so it also runs on a server without a display.
int runPrepareDatabase(int argc, char* argv[], const QString& commandLine, bool demoData) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Tessary"));
    ConnectionsCloser closer;
    const PreparedDatabase prepared = prepareDatabase(commandLine, demoData);
    if (!prepared.error.isEmpty()) {
        printLine(stderr, prepared.error);
        return 1;
    }
    printAdministrator(QStringLiteral("The database %1 is prepared.").arg(prepared.database), prepared.adminPassword);
    if (!prepared.newKeyFile.isEmpty())
        printLine(stdout, QStringLiteral("The installation's card key is %1. Copy it to every other workstation, readable by "
                                         "its user only (mode 0600), and name it there as KeyFile in the [SECURITY] section "
                                         "of VK.INI.")
                              .arg(QDir::toNativeSeparators(prepared.newKeyFile)));
    return 0;
}

// Enciphers one line of the standard input with the key file of the settings file found as
// a start would find it; the line itself never reaches a log or the command line.
int runEncipher(int argc, char* argv[], const QString& commandLine) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Tessary"));
    const SettingsFiles files = findSettingsFiles(commandLine.trimmed().toUpper());
    if (!files.found) {
        printLine(stderr, QStringLiteral("No settings file was found: start the application once first."));
        return 1;
    }
    const QString keyFile = GetIniString(files.file, QString::fromLatin1(cipher::kKeyFileSection),
                                         QString::fromLatin1(cipher::kKeyFileKey), QString());
    const cipher::KeyFileResult key = cipher::loadKeyFile(keyFile);
    if (!key) {
        printLine(stderr, key.error);
        return 1;
    }
    std::string line;
    std::getline(std::cin, line);
    const cipher::CipherResult r = cipher::TextCipher(key.key).Encrypt(QString::fromLocal8Bit(line).trimmed());
    if (!r) {
        printLine(stderr, r.error);
        return 1;
    }
    printLine(stdout, r.text);
    return 0;
}

}  // namespace

int runApplication(int argc, char* argv[]) {
    types::keepLocalZoneLoaded();
    QStringList arguments;
    bool prepare = false, encipher = false, demoData = false;
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (argument == QLatin1String(kVersionOption)) {
            printLine(stdout, versionLine());
            return 0;
        }
        if (argument == QLatin1String(kPrepareDatabaseOption)) prepare = true;
        else if (argument == QLatin1String(kEncipherOption)) encipher = true;
        else if (argument == QLatin1String(kDemoDataOption)) demoData = true;
        else arguments << argument;
    }
    const QString commandLine = arguments.join(QLatin1Char(' '));
    if (encipher) return runEncipher(argc, argv, commandLine);
    if (prepare) return runPrepareDatabase(argc, argv, commandLine, demoData);

    trace::GuardedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tessary"));
    ConnectionsCloser closer;
    const bool quitAfterSignIn = !qEnvironmentVariableIsEmpty("TESSARY_QUIT_AFTER_SIGNIN");

    // The first start is the one without any settings file; only then is anything created.
    const SettingsFiles files = findSettingsFiles(commandLine.trimmed().toUpper());
    QStringList written;
    auto failFirstStart = [&written](const QString& error) {
        for (const QString& file : written) QFile::remove(file);  // the next start is a first start again
        return fail(error);
    };
    if (!files.found) {
        if (const QString error = writeFirstSettings(files, written); !error.isEmpty()) return failFirstStart(error);
    }
    StartupOptions options;
    options.firstStart = !files.found;
    const StartupResult started = startUp(commandLine, options);
    if (!started.adminPassword.isEmpty())
        printAdministrator(QStringLiteral("A new database was created: %1").arg(started.createdDatabase),
                           started.adminPassword);
    if (!started.ok) return failFirstStart(started.error);

    MainMenu window;
    window.setWindowTitle(started.title);
    window.show();
    if (!window.MDIForm_Activate(!quitAfterSignIn)) return quitAfterSignIn ? 3 : 0;
    if (quitAfterSignIn) {
        printLine(stdout, QStringLiteral("Signed in as %1").arg(Session::instance().currentUserId()));
        if (!started.notice.isEmpty()) printLine(stdout, started.notice);
        window.close();
        return 0;
    }
    if (!started.notice.isEmpty()) ui::msg(started.notice, ui::MessageIcon::Warning);
    // Approvals kept on this workstation are recorded once a minute too.
    common::card::recordKeptCardApprovalsEvery(&window, std::chrono::minutes(1));
    return QApplication::exec();
}

}  // namespace shell
