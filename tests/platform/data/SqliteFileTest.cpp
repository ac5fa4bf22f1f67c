// The SQLite database file as the program opens it: every connection commits durably (WAL
// with synchronous=FULL).

#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "support/DbFixture.h"

#include <gtest/gtest.h>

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

TESSARY_ENGINES(SqliteFileTest);

}  // namespace
