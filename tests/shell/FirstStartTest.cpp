// The run command's first start on an empty folder: settings, key file and database are
// created and the administrator's password is printed once; the next start signs in with it.

#include "AppRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using shelltest::AppRun;

AppRun runApp(const QTemporaryDir& home, const QString& user = QString(), const QString& password = QString()) {
    return shelltest::runApp({home.path(), user, password, {}, {}});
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
