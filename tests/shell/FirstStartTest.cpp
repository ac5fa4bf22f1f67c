// The run command's first start on an empty folder: settings, key file and database are
// created and the administrator's password is printed once; the next start signs in with it.

#include "support/AppRun.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using shelltest::AppRun;

AppRun firstStartRunApp(const QTemporaryDir& home, const QString& user = QString(), const QString& password = QString()) {
    return shelltest::runApp({home.path(), user, password, {}, {}});
}

// The dates of the Calendar table of an SQLite file, read with the plain driver.
QSet<QDate> calendarDates(const QString& file) {
    QSet<QDate> out;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("first-start-reader"));
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery q(QStringLiteral("SELECT dDate FROM Calendar"), db);
            while (q.next()) out.insert(QDate::fromString(q.value(0).toString().left(10), Qt::ISODate));
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("first-start-reader"));
    return out;
}

// A fixed-date holiday moves to Friday when it falls on a Saturday, to Monday on a Sunday.
QDate observed(const QDate& d) {
    if (d.dayOfWeek() == Qt::Saturday) return d.addDays(-1);
    if (d.dayOfWeek() == Qt::Sunday) return d.addDays(1);
    return d;
}

TEST(FirstStart, TheNewCalendarHoldsThreeYearsOfWeekendsAndHolidays) {
    QTemporaryDir home;
    const AppRun first = firstStartRunApp(home);
    ASSERT_EQ(first.exitCode, 3) << first.err.toStdString();
    EXPECT_FALSE(first.err.contains(QStringLiteral("ENTER"))) << "trace lines on the terminal";
    const QSet<QDate> dates = calendarDates(home.filePath(QStringLiteral("data/Tessary/tessary.db")));
    const int year = QDate::currentDate().year();
    for (int y = year; y < year + 3; ++y) {
        for (QDate d(y, 1, 1); d.year() == y; d = d.addDays(1)) {
            if (d.dayOfWeek() >= Qt::Saturday) {
                EXPECT_TRUE(dates.contains(d)) << d.toString(Qt::ISODate).toStdString();
            }
        }
        QDate thanksgiving(y, 11, 1);
        while (thanksgiving.dayOfWeek() != Qt::Thursday) thanksgiving = thanksgiving.addDays(1);
        for (const QDate& d : {observed(QDate(y, 7, 4)), observed(QDate(y, 12, 25)), thanksgiving.addDays(21)})
            EXPECT_TRUE(dates.contains(d)) << d.toString(Qt::ISODate).toStdString();
    }
    for (const QDate& d : dates) EXPECT_TRUE(d.year() >= year && d.year() < year + 3) << d.toString(Qt::ISODate).toStdString();
}

TEST(FirstStart, CreatesTheDatabaseAndTheAdministratorSignsInWithThePrintedPassword) {
    QTemporaryDir home;
    const AppRun first = firstStartRunApp(home);
    EXPECT_EQ(first.exitCode, 3) << first.err.toStdString();  // nobody signed in: the check ends here
    const QRegularExpression re(QStringLiteral("Sign in as Administrator with the password ([A-Z0-9]{12})"));
    const auto m = re.match(first.out);
    ASSERT_TRUE(m.hasMatch()) << first.out.toStdString();
    const QString password = m.captured(1);
    // The message names the user as the sign-in list shows it: the stored user name.
    {
        QSqlDatabase users = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("first-start-users"));
        users.setDatabaseName(home.filePath(QStringLiteral("data/Tessary/tessary.db")));
        ASSERT_TRUE(users.open());
        QSqlQuery q(QStringLiteral("SELECT UserName FROM Security WHERE UserId = 'ADMIN'"), users);
        ASSERT_TRUE(q.next());
        EXPECT_TRUE(first.out.contains(QStringLiteral("Sign in as %1 with").arg(q.value(0).toString()))) << first.out.toStdString();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("first-start-users"));
    EXPECT_TRUE(QFileInfo::exists(home.filePath(QStringLiteral("config/Tessary/VK.INI"))));
    EXPECT_TRUE(QFileInfo::exists(home.filePath(QStringLiteral("config/Tessary/tessary.key"))));
    EXPECT_TRUE(QFileInfo::exists(home.filePath(QStringLiteral("data/Tessary/tessary.db"))));
    // The key, the settings and both databases are the owner's alone.
    for (const char* file : {"config/Tessary/tessary.key", "config/Tessary/VK.INI", "data/Tessary/tessary.db",
                             "data/Tessary/shipping.db"})
        EXPECT_EQ(QFileInfo(home.filePath(QString::fromLatin1(file))).permissions() &
                      (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther),
                  QFileDevice::Permissions())
            << file;

    // The password is stored as a hash only.
    QFile db(home.filePath(QStringLiteral("data/Tessary/tessary.db")));
    ASSERT_TRUE(db.open(QIODevice::ReadOnly));
    EXPECT_FALSE(db.readAll().contains(password.toLatin1()));
    db.close();

    const AppRun second = firstStartRunApp(home, QStringLiteral("admin"), password.toLower());
    EXPECT_EQ(second.exitCode, 0) << second.err.toStdString();
    EXPECT_TRUE(second.out.contains(QStringLiteral("Signed in as ADMIN")));
    EXPECT_FALSE(second.out.contains(QStringLiteral("password")));  // shown only once

    const AppRun wrong = firstStartRunApp(home, QStringLiteral("ADMIN"), QStringLiteral("WRONG"));
    EXPECT_EQ(wrong.exitCode, 3);
}

}  // namespace
