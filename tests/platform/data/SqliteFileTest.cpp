// The database as the program opens it: every connection commits durably (on SQLite WAL with
// synchronous=FULL, on PostgreSQL synchronous_commit on, whatever the server's defaults), and a file that has more than one name is refused
// by each of its names before anything is written beside it.

#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "support/DbFixture.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMap>

using namespace data;

namespace {

class SqliteFileTest : public testsupport::DbTest {};

// What makes a commit durable: PRAGMA synchronous on SQLite (2 is FULL, with WAL), the
// session's synchronous_commit on PostgreSQL.
QString durabilityOf(Connection& c) {
    if (c.engine() == Engine::PostgreSQL) return c.scalar(QStringLiteral("SHOW synchronous_commit")).toString();
    return c.scalar(QStringLiteral("PRAGMA journal_mode")).toString() + QLatin1Char(' ') +
           c.scalar(QStringLiteral("PRAGMA synchronous")).toString();
}

// On PostgreSQL the database's own default says off (as the test server's settings do too):
// the program's sessions commit durably all the same.
TEST_P(SqliteFileTest, EveryConnectionTheProgramOpensCommitsDurably) {
    const QString durable = engine() == Engine::PostgreSQL ? QStringLiteral("on") : QStringLiteral("wal 2");
    if (engine() == Engine::PostgreSQL) {
        const QString name = MainConnection().scalar(QStringLiteral("SELECT current_database()")).toString();
        MainConnection().exec(QStringLiteral("ALTER DATABASE %1 SET synchronous_commit = off").arg(q(name)));
        for (Connection* c : {&MainConnection(), &QelmConnection(), &ReportConnection()}) c->close();
        const std::unique_ptr<Connection> plain = db().otherConnection();
        plain->open();
        plain->exec(QStringLiteral("RESET synchronous_commit"));
        ASSERT_EQ(plain->scalar(QStringLiteral("SHOW synchronous_commit")).toString(), QStringLiteral("off"));
    }
    const std::unique_ptr<Connection> own = db().otherConnection();
    own->open();
    const struct {
        const char* name;
        Connection& c;
    } connections[] = {
        {"main", MainConnection()}, {"shipping system", QelmConnection()}, {"reporting", ReportConnection()}, {"its own", *own}};
    for (const auto& k : connections) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(durabilityOf(k.c), durable);
    }
    // Opened again (as after a lost connection), it is set again.
    MainConnection().close();
    EXPECT_EQ(durabilityOf(MainConnection()), durable);
}

// Every file of the folder with its size and content.
QMap<QString, QByteArray> filesOf(const QString& folder) {
    QMap<QString, QByteArray> out;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        QFile f(QDir(folder).filePath(name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        out.insert(name, QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex());
    }
    return out;
}

TEST_P(SqliteFileTest, AFileWithASecondNameIsRefusedByEachNameAndNothingIsWritten) {
    if (engine() != Engine::SQLite) GTEST_SKIP() << "a server's database has no file name";
    const QString folder = db().tempPath() + QStringLiteral("/names");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString first = folder + QStringLiteral("/orders.db"), second = folder + QStringLiteral("/linked.db");
    const auto spec = [](const QString& path) {
        return ConnectionSpec::fromConnectString(QStringLiteral("Provider=SQLite;Data Source=") + path, QString(), QString());
    };
    {
        Connection c(spec(first));
        c.open();
        c.exec(QStringLiteral("CREATE TABLE \"Probe\" (\"N\" integer)"));
        c.exec(QStringLiteral("INSERT INTO \"Probe\" VALUES (1)"));
    }  // the last connection's close folds its log back and removes it
    ASSERT_EQ(::link(QFile::encodeName(first).constData(), QFile::encodeName(second).constData()), 0);
    const QMap<QString, QByteArray> before = filesOf(folder);
    ASSERT_EQ(before.keys(), QStringList({QStringLiteral("linked.db"), QStringLiteral("orders.db")}));

    for (const QString& name : {first, second}) {
        SCOPED_TRACE(name.toStdString());
        const QString told = QStringLiteral(
                                 "The database file %1 has 2 names (hard links to one file): each name would keep its own "
                                 "write-ahead log, so what is saved through one name would not be seen through another. "
                                 "Remove every other name of the file; the program opens it by one name only.")
                                 .arg(QDir::toNativeSeparators(name));
        EXPECT_EQ(databaseFileFault(spec(name)).toStdString(), told.toStdString());
        Connection c(spec(name));
        try {
            c.open();
            ADD_FAILURE() << "opened";
        } catch (const DbError& e) {
            EXPECT_EQ(e.kind(), ErrorKind::Unreachable);
            EXPECT_EQ(e.description().toStdString(), told.toStdString());
        }
        EXPECT_FALSE(c.isOpen());
        EXPECT_EQ(filesOf(folder), before);
    }
    // With one name again, it opens and holds what was saved.
    ASSERT_TRUE(QFile::remove(second));
    EXPECT_TRUE(databaseFileFault(spec(first)).isEmpty());
    Connection c(spec(first));
    c.open();
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT \"N\" FROM \"Probe\"")).toInt(), 1);
}

TESSARY_ENGINES(SqliteFileTest);

}  // namespace
