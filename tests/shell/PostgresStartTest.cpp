// Workstations starting against one PostgreSQL database: concurrent starts on a fresh
// database all succeed and upgrade it once, silently; an administrator prepares a fresh
// database from the command line and signs in; a read-only server is said at start; a
// workstation of an older build is refused by a database a newer build started on, and a
// newer build by a database on which a workstation of an older build still runs.

#include "support/AppRun.h"

#include "platform/data/Connection.h"
#include "platform/data/Coordination.h"
#include "platform/data/Recordset.h"
#include "platform/settings/IniFile.h"
#include "support/DbFixture.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

using namespace shelltest;

namespace {

// Neither an error nor a notice of the server reached the terminal.
void expectNoServerWords(const AppRun& run) {
    for (const char* word : {"NOTICE", "ERROR", "WARNING", "skipping"})
        EXPECT_FALSE(run.err.contains(QLatin1String(word))) << run.err.toStdString();
}

// Every table of the database with its row count and the newest transaction that wrote one of
// its rows (any insert, update or delete changes one of them), its columns and its indexes.
QString serverState(data::Connection& c) {
    QStringList out;
    data::Recordset tables =
        c.select(QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = "
                                "current_schema() AND table_type = 'BASE TABLE' ORDER BY table_name"));
    for (tables.moveFirst(); !tables.eof(); tables.moveNext()) {
        const QString table = tables.value(0).toString();
        data::Recordset rows =
            c.select(QStringLiteral("SELECT COUNT(*), COALESCE(MAX(xmin::text::bigint), 0) FROM %1").arg(data::q(table)));
        out << QStringLiteral("%1: %2 rows, last written by %3").arg(table, rows.value(0).toString(), rows.value(1).toString());
    }
    out << c.scalar(QStringLiteral("SELECT string_agg(table_name || '.' || column_name || ' ' || data_type, ', ' ORDER BY "
                                   "table_name, column_name) FROM information_schema.columns WHERE table_schema = current_schema()"))
               .toString();
    out << c.scalar(QStringLiteral("SELECT string_agg(indexname, ', ' ORDER BY indexname) FROM pg_indexes WHERE schemaname = "
                                   "current_schema()"))
               .toString();
    return out.join(QLatin1Char('\n'));
}

// Every folder and file below a workstation's home with the contents of each file, the
// program's trace log aside (every start writes to it).
QString homeState(const QString& home) {
    QStringList out;
    QDirIterator it(home, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        if (info.fileName() == QLatin1String("trace.log")) continue;
        QString entry = QDir(home).relativeFilePath(info.filePath());
        if (info.isFile()) {
            QFile f(info.filePath());
            entry += QLatin1Char(' ') + (f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll().toHex()) : QStringLiteral("?"));
        }
        out << entry;
    }
    out.sort();
    return out.join(QLatin1Char('\n'));
}

class PostgresStart : public ::testing::Test {
protected:
    void SetUp() override {
        server_ = testsupport::pgServer();
        if (!server_) {
            if (qEnvironmentVariable("CI") == QLatin1String("true")) FAIL() << "TESSARY_TEST_PG is not set";
            GTEST_SKIP() << "no PostgreSQL server (run through scripts/test.sh)";
        }
    }

    // A workstation's home whose VK.INI names the database (no stored password).
    void writeSettings(const QString& home, const QString& database) const {
        const QString file = home + QStringLiteral("/config/Tessary/VK.INI");
        QDir().mkpath(QFileInfo(file).absolutePath());
        const QString server = server_->host + QLatin1Char(':') + QString::number(server_->port);
        for (const char* section : {"SQLSERVER_SETTINGS", "QELM_SQLSERVER_SETTINGS"}) {
            auto put = [&](const char* key, const QString& value) {
                WriteIniString(file, QString::fromLatin1(section), QString::fromLatin1(key), value);
            };
            put("PROVIDER", QStringLiteral("PostgreSQL"));
            put("DATABASE", database);
            put("SERVER", server);
            put("USER_NAME", server_->user);
        }
    }

    std::optional<testsupport::PgServer> server_;
};

// Half the rounds start on a database a build of the coordination number below this one's
// used last: one of them raises the number, and the others, of the same build, still start.
TEST_F(PostgresStart, FourWorkstationsStartingAtOnceOnAFreshOrAnOlderBuildsDatabaseAllSucceed) {
    for (int round = 0; round < 10; ++round) {
        const bool olderBuilds = round % 2 == 1;
        SCOPED_TRACE(std::to_string(round) + (olderBuilds ? " older build's database" : " fresh database"));
        testsupport::FreshPgDatabase fresh(*server_);
        QTemporaryDir homes[4];
        for (int i = 0; i < 4; ++i) writeSettings(homes[i].path(), fresh.name());
        if (olderBuilds) {
            ASSERT_EQ(runApp({homes[0].path(), {}, {}, {}, {}}).exitCode, 3);
            fresh.connect()->exec(QStringLiteral("UPDATE \"__schema\" SET \"value\" = CASE \"name\" WHEN 'version' THEN "
                                                 "'older' ELSE ? END WHERE \"name\" IN ('version', 'coordination')"),
                                  {QString::number(data::kCoordinationVersion - 1)});
        }
        std::unique_ptr<QProcess> starts[4];
        for (int i = 0; i < 4; ++i) starts[i] = startApp({homes[i].path(), {}, {}, {}, {}});
        for (auto& start : starts) {
            const AppRun run = finishApp(*start);
            EXPECT_EQ(run.exitCode, 3) << run.err.toStdString();  // started; nobody signs in
            expectNoServerWords(run);
        }
        auto c = fresh.connect();
        EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM \"Status Definitions\"")).toInt(), 14);
        EXPECT_EQ(c->scalar(QStringLiteral("SELECT \"value\" FROM \"__schema\" WHERE \"name\" = 'coordination'")).toInt(),
                  data::kCoordinationVersion);
    }
}

// A preparation refused because the database has users writes no file; one that prepares
// gives the user the prepared per-user settings file.
TEST_F(PostgresStart, AFreshDatabasePreparedByTheCommandLetsTheAdministratorSignIn) {
    testsupport::FreshPgDatabase fresh(*server_);
    QTemporaryDir home;
    writeSettings(home.path(), fresh.name());
    ASSERT_TRUE(prepareUserFile(home.path()));

    const AppRun prepared = runApp({home.path(), {}, {}, {QStringLiteral("--prepare-database")}, {}});
    ASSERT_EQ(prepared.exitCode, 0) << prepared.err.toStdString();
    expectNoServerWords(prepared);
    const auto m = QRegularExpression(QStringLiteral("Sign in as Administrator with the password ([A-Z0-9]{12})\\n")).match(prepared.out);
    ASSERT_TRUE(m.hasMatch()) << prepared.out.toStdString();
    // The installation's card key: written beside the settings, owner-only, named there and said.
    const QString settings = home.filePath(QStringLiteral("config/Tessary/VK.INI"));
    const QString key = GetIniString(settings, QStringLiteral("SECURITY"), QStringLiteral("KeyFile"), QString());
    ASSERT_FALSE(key.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(key));
    EXPECT_EQ(QFileInfo(key).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    EXPECT_TRUE(prepared.out.contains(QStringLiteral("The installation's card key is ") + key)) << prepared.out.toStdString();
    EXPECT_TRUE(QFileInfo::exists(userFile(home.path())));

    // Preparing again adds nobody, keeps the password and writes no file.
    ASSERT_TRUE(prepareUserFile(home.path()));
    const QString filesBefore = homeState(home.path());
    const AppRun again = runApp({home.path(), {}, {}, {QStringLiteral("--prepare-database")}, {}});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_TRUE(again.err.contains(QStringLiteral("already has users"))) << again.err.toStdString();
    EXPECT_FALSE(again.out.contains(QStringLiteral("password")));
    EXPECT_EQ(homeState(home.path()).toStdString(), filesBefore.toStdString());

    const AppRun signedIn = runApp({home.path(), QStringLiteral("admin"), m.captured(1).toLower(), {}, {}});
    EXPECT_EQ(signedIn.exitCode, 0) << signedIn.err.toStdString();
    EXPECT_TRUE(signedIn.out.contains(QStringLiteral("Signed in as ADMIN")));
    expectNoServerWords(signedIn);
}

// The preparation loads the base rows of the embedded first start; with the demo option
// also its demo data, so that the administrator's customer has its order types at sign-in.
TEST_F(PostgresStart, PreparationLoadsTheBaseRowsAndOnRequestTheDemoData) {
    auto count = [](data::Connection& c, const char* sql) { return c.scalar(QString::fromLatin1(sql)).toInt(); };
    for (const bool demo : {false, true}) {
        SCOPED_TRACE(demo ? "with demo data" : "base rows only");
        testsupport::FreshPgDatabase fresh(*server_);
        QTemporaryDir home;
        writeSettings(home.path(), fresh.name());
        QStringList arguments{QStringLiteral("--prepare-database")};
        if (demo) arguments << QStringLiteral("--demo-data");
        const AppRun prepared = runApp({home.path(), {}, {}, arguments, {}});
        ASSERT_EQ(prepared.exitCode, 0) << prepared.err.toStdString();
        auto c = fresh.connect();
        EXPECT_GE(count(*c, "SELECT COUNT(*) FROM \"State Codes\""), 50);
        EXPECT_EQ(count(*c, "SELECT COUNT(*) FROM \"State Codes\" WHERE \"Code\" = 'OH' AND \"Description\" = 'Ohio'"), 1);
        EXPECT_GT(count(*c, "SELECT COUNT(*) FROM \"Reason Codes\""), 0);
        EXPECT_GT(count(*c, "SELECT COUNT(*) FROM \"AdjustmentReasons\""), 0);
        EXPECT_GT(count(*c, "SELECT COUNT(*) FROM \"Reasons\" WHERE \"ReasonType\" = 'MODDATE'"), 0);
        EXPECT_GT(count(*c, "SELECT COUNT(*) FROM \"Calendar\""), 100);
        EXPECT_EQ(count(*c, "SELECT COUNT(*) FROM \"Status Definitions\" WHERE \"CustomerId\" = 'GENERIC'"), 14);
        const int customers = count(*c, "SELECT COUNT(*) FROM \"Customer Identification\"");
        const int kmTypes = count(*c, "SELECT COUNT(*) FROM \"Order Types\" WHERE \"CustomerId\" = 'KM1000'");
        const int kmMethods = count(*c, "SELECT COUNT(*) FROM \"Shipping Methods\" WHERE \"CustomerId\" = 'KM1000'");
        if (!demo) {
            EXPECT_EQ(customers, 0);
            continue;
        }
        EXPECT_GE(customers, 5);
        EXPECT_GE(kmTypes, 2);
        EXPECT_GE(kmMethods, 3);
        const auto m = QRegularExpression(QStringLiteral("Sign in as Administrator with the password ([A-Z0-9]{12})\\n")).match(prepared.out);
        ASSERT_TRUE(m.hasMatch()) << prepared.out.toStdString();
        const AppRun signedIn = runApp({home.path(), QStringLiteral("admin"), m.captured(1), {}, {}});
        EXPECT_EQ(signedIn.exitCode, 0) << signedIn.err.toStdString();
    }
}

TEST_F(PostgresStart, PreparationsStartedAtOnceAddOneAdministratorAndTheOthersSaySoPlainly) {
    testsupport::FreshPgDatabase fresh(*server_);
    QTemporaryDir homes[3];
    std::unique_ptr<QProcess> runs[3];
    for (int i = 0; i < 3; ++i) {
        writeSettings(homes[i].path(), fresh.name());
        runs[i] = startApp({homes[i].path(), {}, {}, {QStringLiteral("--prepare-database")}, {}});
    }
    int prepared = 0;
    for (auto& r : runs) {
        const AppRun run = finishApp(*r);
        expectNoServerWords(run);
        EXPECT_FALSE(run.err.contains(QStringLiteral("duplicate key"))) << run.err.toStdString();
        if (run.exitCode == 0) {
            ++prepared;
            EXPECT_TRUE(run.out.contains(QStringLiteral("Sign in as Administrator with the password"))) << run.out.toStdString();
        } else {
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_TRUE(run.err.contains(QStringLiteral("already has users"))) << run.err.toStdString();
        }
    }
    EXPECT_EQ(prepared, 1);
    auto c = fresh.connect();
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM \"Security\"")).toInt(), 1);
}

TEST_F(PostgresStart, AReadOnlyServerIsSaidAtStart) {
    testsupport::FreshPgDatabase fresh(*server_);
    QTemporaryDir home;
    writeSettings(home.path(), fresh.name());
    const AppRun run = runApp({home.path(), {}, {}, {}, {QStringLiteral("PGOPTIONS=-c default_transaction_read_only=on")}});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("The database is read-only"))) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("Error Number 3906"))) << run.err.toStdString();
}

// A database a newer build has started on refuses this build's start (with its silent sign-in)
// and its preparation with the message, and the server holds exactly what it held; no file is
// written, the site's prepared per-user settings file is not copied either.
TEST_F(PostgresStart, AWorkstationOfAnOlderBuildIsRefusedAndWritesNothing) {
    testsupport::FreshPgDatabase fresh(*server_);
    QTemporaryDir home;
    writeSettings(home.path(), fresh.name());
    const AppRun first = runApp({home.path(), {}, {}, {}, {}});
    ASSERT_EQ(first.exitCode, 3) << first.err.toStdString();
    auto c = fresh.connect();
    testsupport::recordNewerBuild(*c);
    const QString before = serverState(*c);
    ASSERT_TRUE(prepareUserFile(home.path()));
    const QString filesBefore = homeState(home.path());

    for (const QStringList& arguments : {QStringList{}, QStringList{QStringLiteral("--prepare-database")}}) {
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        const AppRun run = runApp({home.path(), QStringLiteral("ADMIN"), QStringLiteral("X"), arguments, {}});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(
            run.err.contains(QStringLiteral("The database is used by a newer version of the program. This workstation "
                                            "must be updated before it can start.")))
            << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("Error Number 948"))) << run.err.toStdString();
        EXPECT_FALSE(run.out.contains(QStringLiteral("password")));  // no administrator
        expectNoServerWords(run);
        // No key file, no settings entry, no export folder, no per-user settings file.
        EXPECT_EQ(homeState(home.path()).toStdString(), filesBefore.toStdString());
    }
    EXPECT_EQ(serverState(*c).toStdString(), before.toStdString());
}

// A build raises the recorded coordination version only while no workstation of an older
// build runs: until then its start is refused, naming where they run, and changes nothing. A
// running workstation of its own build does not hold up an upgrade that raises nothing.
TEST_F(PostgresStart, AVersionRaiseIsRefusedWhileAWorkstationOfAnOlderBuildRuns) {
    testsupport::FreshPgDatabase fresh(*server_);
    QTemporaryDir home, otherHome;
    writeSettings(home.path(), fresh.name());
    writeSettings(otherHome.path(), fresh.name());
    ASSERT_EQ(runApp({home.path(), {}, {}, {}, {}}).exitCode, 3);
    auto c = fresh.connect();
    auto recorded = [&c](const char* name) {
        return c->scalar(QStringLiteral("SELECT \"value\" FROM \"__schema\" WHERE \"name\" = ?"), {QString::fromLatin1(name)}).toString();
    };
    // The workstations holding a share of the coordination lock, once their number is `n`.
    auto waitForShares = [&c](int n) {
        const QString shares = QStringLiteral(
            "SELECT COUNT(*) FROM pg_locks WHERE locktype = 'advisory' AND mode = 'ShareLock' "
            "AND objsubid = 2 AND granted AND pid <> pg_backend_pid()");
        QElapsedTimer waited;
        waited.start();
        while (c->scalar(shares).toInt() != n && waited.elapsed() < 60000) QThread::msleep(20);
        return c->scalar(shares).toInt();
    };
    const QString version = recorded("version");

    // A workstation left at its sign-in, as a user leaves one running.
    std::unique_ptr<QProcess> running = startApp({otherHome.path(), {}, {}, {}, {QStringLiteral("TESSARY_QUIT_AFTER_SIGNIN=")}});
    ASSERT_EQ(waitForShares(1), 1);
    c->exec(QStringLiteral("UPDATE \"__schema\" SET \"value\" = 'older' WHERE \"name\" = 'version'"));
    const AppRun upgraded = runApp({home.path(), {}, {}, {}, {}});
    EXPECT_EQ(upgraded.exitCode, 3) << upgraded.err.toStdString();
    EXPECT_EQ(recorded("version"), version);

    // The running workstation, now as one of the build that recorded the number below this one's.
    c->exec(QStringLiteral("UPDATE \"__schema\" SET \"value\" = ? WHERE \"name\" = 'coordination'"),
            {QString::number(data::kCoordinationVersion - 1)});
    const QString before = serverState(*c);
    const AppRun refused = runApp({home.path(), {}, {}, {}, {}});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains(
        QStringLiteral("Workstations of an older version of the program are still running on the database %1, at 127.0.0.1. "
                       "Close the program on every workstation and update them all before any starts again. Nothing was "
                       "changed.")
            .arg(fresh.name())))
        << refused.err.toStdString();
    expectNoServerWords(refused);
    EXPECT_EQ(serverState(*c).toStdString(), before.toStdString());

    running->kill();  // closed there
    running->waitForFinished();
    ASSERT_EQ(waitForShares(0), 0);
    const AppRun started = runApp({home.path(), {}, {}, {}, {}});
    EXPECT_EQ(started.exitCode, 3) << started.err.toStdString();
    EXPECT_EQ(recorded("coordination"), QString::number(data::kCoordinationVersion));
}

}  // namespace
