#include "shell/Application.h"

#include "common/Session.h"
#include "platform/data/Connections.h"
#include "platform/ui/Prompter.h"
#include "shell/FirstStart.h"
#include "shell/MainMenu.h"
#include "shell/Startup.h"

#include <QApplication>
#include <QStringList>
#include <cstdio>

namespace shell {
namespace {

void printLine(FILE* stream, const QString& text) {
    std::fputs((text + QLatin1Char('\n')).toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

int fail(const QString& error) {
    printLine(stderr, error);
    ui::msg(error, ui::MessageIcon::Critical);
    return 1;
}

// Closes the connections while Qt's database drivers are still there.
struct ConnectionsCloser {
    ~ConnectionsCloser() { data::ResetConnections(); }
};

}  // namespace

int runApplication(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tessary"));
    ConnectionsCloser closer;
    const bool quitAfterSignIn = !qEnvironmentVariableIsEmpty("TESSARY_QUIT_AFTER_SIGNIN");

    const QString commandLine = QApplication::arguments().mid(1).join(QLatin1Char(' '));
    if (const QString error = prepareSettingsFiles(commandLine.trimmed().toUpper()); !error.isEmpty()) return fail(error);

    StartupOptions options;
    options.createMissingDatabase = true;
    const StartupResult started = startUp(commandLine, options);
    if (!started.adminPassword.isEmpty()) {
        printLine(stdout, QStringLiteral("A new database was created: %1").arg(started.createdDatabase));
        printLine(stdout, QStringLiteral("Sign in as ADMIN with the password %1").arg(started.adminPassword));
        printLine(stdout, QStringLiteral("This password is shown only this once. Change it at sign-in (Change Password >>)."));
    }
    if (!started.ok) return fail(started.error);

    MainMenu window;
    window.setWindowTitle(started.title);
    window.show();
    if (!window.MDIForm_Activate(!quitAfterSignIn)) return quitAfterSignIn ? 3 : 0;
    if (quitAfterSignIn) {
        printLine(stdout, QStringLiteral("Signed in as %1").arg(Session::instance().currentUserId()));
        window.close();
        return 0;
    }
    return QApplication::exec();
}

}  // namespace shell
