// A workstation left idle while the PostgreSQL server restarted: its connection is gone,
// though nothing has told it yet. Found lost while no transaction is open, the connection is
// opened again once and the work goes on; the terminal hears nothing of the statements the
// dead connection had prepared. Found lost inside a transaction, the statement fails.

#include "platform/data/Connections.h"
#include "platform/data/Recordset.h"
#include "platform/data/RowStream.h"
#include "platform/data/Transaction.h"
#include "support/DbFixture.h"

#include <gtest/gtest.h>
#include <QMutex>
#include <QStringList>

using namespace data;

namespace {

// Every warning and error Qt or the program writes while it lives (the terminal's share).
class TerminalLines {
public:
    TerminalLines() { previous_ = qInstallMessageHandler(&TerminalLines::keep); }
    ~TerminalLines() { qInstallMessageHandler(previous_); }
    static QStringList& lines() {
        static QStringList kept;
        return kept;
    }

private:
    static void keep(QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type != QtDebugMsg && type != QtInfoMsg) lines() << text;
    }
    QtMessageHandler previous_ = nullptr;
};

class LostConnectionTest : public testsupport::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        if (engine() == Engine::SQLite) GTEST_SKIP() << "an embedded database has no server to drop it";
        Connection& c = MainConnection();
        c.exec(QStringLiteral("CREATE TABLE \"LostProbe\" (\"N\" integer NOT NULL)"));
        // A workstation that has worked a while holds many prepared statements: writes,
        // selects and reads row by row.
        for (int i = 0; i < 40; ++i) {
            c.exec(QStringLiteral("INSERT INTO \"LostProbe\" (\"N\") VALUES (? + %1 * 0)").arg(i), {i});
            c.select(QStringLiteral("SELECT \"N\" FROM \"LostProbe\" WHERE \"N\" >= ? + %1 * 0").arg(i), {i});
        }
        forEachRow(c, QStringLiteral("SELECT \"N\" FROM \"LostProbe\" WHERE \"N\" < ?"), {5}, {ColType::Int32},
                   [](const QVector<QVariant>&) {});
    }
    // The server ends the connection's session, as a restart does, and has ended it when this
    // returns.
    void dropServerSide() {
        const QVariant pid = MainConnection().scalar(QStringLiteral("SELECT pg_backend_pid()"));
        ASSERT_TRUE(db().otherConnection()->scalar(QStringLiteral("SELECT pg_terminate_backend(?, 60000)"), {pid}).toBool());
    }
    int probes(int n) { return MainConnection().scalar(QStringLiteral("SELECT COUNT(*) FROM \"LostProbe\" WHERE \"N\" = ?"), {n}).toInt(); }
};

TEST_P(LostConnectionTest, TheFirstSaveAfterTheServerDroppedTheConnectionGoesThroughQuietly) {
    Connection& c = MainConnection();
    dropServerSide();
    {
        const TerminalLines terminal;
        TerminalLines::lines().clear();
        Transaction save(c);
        c.exec(QStringLiteral("INSERT INTO \"LostProbe\" (\"N\") VALUES (?)"), {1000});
        save.commit();
        EXPECT_EQ(TerminalLines::lines(), QStringList());
    }
    EXPECT_EQ(probes(1000), 1);
}

TEST_P(LostConnectionTest, EveryReadOutsideATransactionGoesOnQuietly) {
    Connection& c = MainConnection();
    const TerminalLines terminal;
    TerminalLines::lines().clear();
    dropServerSide();
    EXPECT_EQ(c.select(QStringLiteral("SELECT \"N\" FROM \"LostProbe\" WHERE \"N\" < ? ORDER BY \"N\""), {3}).count(), 3);
    dropServerSide();
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM \"LostProbe\"")).toInt(), 40);
    dropServerSide();
    int rows = 0;
    forEachRow(c, QStringLiteral("SELECT \"N\" FROM \"LostProbe\" WHERE \"N\" < ?"), {4}, {ColType::Int32},
               [&](const QVector<QVariant>&) { ++rows; });
    EXPECT_EQ(rows, 4);
    EXPECT_EQ(TerminalLines::lines(), QStringList());
}

// Inside a transaction the work so far is gone with the session: the save fails, nothing of
// it is stored, and no statement of the dead connection is freed over it.
TEST_P(LostConnectionTest, ASaveWhoseConnectionIsLostPartwayFailsWithoutTheDriversComplaints) {
    Connection& c = MainConnection();
    const TerminalLines terminal;
    TerminalLines::lines().clear();
    try {
        Transaction save(c);
        c.exec(QStringLiteral("INSERT INTO \"LostProbe\" (\"N\") VALUES (?)"), {2000});
        dropServerSide();
        c.exec(QStringLiteral("INSERT INTO \"LostProbe\" (\"N\") VALUES (?)"), {2001});
        save.commit();
        ADD_FAILURE() << "the save passed";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), ErrorKind::ConnectionLost) << e.description().toStdString();
    }
    EXPECT_EQ(probes(2000) + probes(2001), 0);
    EXPECT_EQ(TerminalLines::lines().filter(QStringLiteral("free statement")), QStringList());
}

TESSARY_ENGINES(LostConnectionTest);

}  // namespace
