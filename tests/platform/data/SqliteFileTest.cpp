// The SQLite database file as the program opens it: every connection commits durably (WAL
// with synchronous=FULL), and a file that has more than one name is refused by each of its
// names before anything is written beside it.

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

// PRAGMA synchronous: 2 is FULL.
int synchronousOf(Connection& c) { return c.scalar(QStringLiteral("PRAGMA synchronous")).toInt(); }

TEST_P(SqliteFileTest, EveryConnectionTheProgramOpensCommitsDurably) {
    if (engine() != Engine::SQLite) GTEST_SKIP() << "the server's own settings decide";
    const std::unique_ptr<Connection> own = db().otherConnection();
    own->open();
    const struct {
        const char* name;
        Connection& c;
    } connections[] = {
        {"main", MainConnection()}, {"shipping system", QelmConnection()}, {"reporting", ReportConnection()}, {"its own", *own}};
    for (const auto& k : connections) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(k.c.scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
        EXPECT_EQ(synchronousOf(k.c), 2);
    }
    // Opened again (as after a lost connection), it is set again.
    MainConnection().close();
    EXPECT_EQ(synchronousOf(MainConnection()), 2);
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
