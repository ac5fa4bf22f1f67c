// The run command's first start on an empty folder: settings, key file and database are
// created and the administrator's password is printed once; the next start signs in with it.

#include "BuildPaths.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct AppRun {
    int exitCode = -1;
    QString out;
    QString err;
};

AppRun runApp(const QTemporaryDir& home, const QString& user = QString(), const QString& password = QString()) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_DIRS"), home.filePath(QStringLiteral("etc")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("TESSARY_QUIT_AFTER_SIGNIN"), QStringLiteral("1"));
    env.remove(QStringLiteral("AppData"));
    env.remove(QStringLiteral("WinDir"));
    env.remove(QStringLiteral("JQ_USER"));
    env.remove(QStringLiteral("JQ_PASS"));
    if (!user.isEmpty()) {
        env.insert(QStringLiteral("JQ_USER"), user);
        env.insert(QStringLiteral("JQ_PASS"), password);
    }
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(TESSARY_APP_BINARY), {});
    AppRun r;
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.exitCode = p.exitCode();
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

TEST(FirstStart, CreatesTheDatabaseAndTheAdministratorSignsInWithThePrintedPassword) {
    QTemporaryDir home;
    const AppRun first = runApp(home);
    EXPECT_EQ(first.exitCode, 3) << first.err.toStdString();  // nobody signed in: the check ends here
    const QRegularExpression re(QStringLiteral("Sign in as ADMIN with the password ([A-Z0-9]{12})"));
    const auto m = re.match(first.out);
    ASSERT_TRUE(m.hasMatch()) << first.out.toStdString();
    const QString password = m.captured(1);
    EXPECT_TRUE(QFileInfo::exists(home.filePath(QStringLiteral("config/Tessary/VK.INI"))));
    EXPECT_TRUE(QFileInfo::exists(home.filePath(QStringLiteral("config/Tessary/tessary.key"))));
    EXPECT_TRUE(QFileInfo::exists(home.filePath(QStringLiteral("data/Tessary/tessary.db"))));
    EXPECT_EQ(QFileInfo(home.filePath(QStringLiteral("config/Tessary/tessary.key"))).permissions() &
                  (QFileDevice::ReadGroup | QFileDevice::ReadOther),
              QFileDevice::Permissions());

    // The password is stored as a hash only.
    QFile db(home.filePath(QStringLiteral("data/Tessary/tessary.db")));
    ASSERT_TRUE(db.open(QIODevice::ReadOnly));
    EXPECT_FALSE(db.readAll().contains(password.toLatin1()));
    db.close();

    const AppRun second = runApp(home, QStringLiteral("admin"), password.toLower());
    EXPECT_EQ(second.exitCode, 0) << second.err.toStdString();
    EXPECT_TRUE(second.out.contains(QStringLiteral("Signed in as ADMIN")));
    EXPECT_FALSE(second.out.contains(QStringLiteral("password")));  // shown only once

    const AppRun wrong = runApp(home, QStringLiteral("ADMIN"), QStringLiteral("WRONG"));
    EXPECT_EQ(wrong.exitCode, 3);
}

}  // namespace
