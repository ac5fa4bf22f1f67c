// A workstation left idle while the PostgreSQL server restarted: its connection is gone,
// though nothing has told it yet. Found lost while no transaction is open, the connection is
// opened again once and the work goes on, when what it ran was a plain read; the terminal
// hears nothing of the statements the dead connection had prepared. A write is never run a
// second time, also not one sent as a select, and a read runs again read-only, so that the
// server refuses a write hidden in it. Found lost inside a transaction, the statement fails,
// and so does everything after it in that transaction until it ends.

#include "platform/data/Connections.h"
#include "platform/data/Recordset.h"
#include "platform/data/RowStream.h"
#include "platform/data/Transaction.h"
#include "support/DbFixture.h"

#include <gtest/gtest.h>
#include <QMutex>
#include <QStringList>
#include <functional>
#include <optional>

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
    // The kind of failure of a piece of work; nothing when it passed.
    static std::optional<ErrorKind> failureOf(const std::function<void()>& work) {
        try {
            work();
        } catch (const DbError& e) {
            return e.kind();
        }
        return std::nullopt;
    }
    static const QString& kInsert() {
        static const QString sql = QStringLiteral("INSERT INTO \"LostProbe\" (\"N\") VALUES (?)");
        return sql;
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

// A caller that catches the loss and goes on: nothing it runs afterwards in the transaction
// passes for part of it (each would otherwise run on the new connection in a transaction of
// its own), the commit fails, and what was to follow the commit never runs. The failed commit
// ends the transaction: the next one saves on a new connection.
TEST_P(LostConnectionTest, AConnectionLostInsideATransactionFailsEverythingAfterItAndTheCommit) {
    Connection& c = MainConnection();
    bool followed = false;
    {
        Transaction save(c);
        c.exec(kInsert(), {3000});
        save.afterCommit([&] { followed = true; });
        c.lockWriters(QStringLiteral("probe"));
        dropServerSide();
        EXPECT_EQ(failureOf([&] { c.exec(kInsert(), {3001}); }), ErrorKind::ConnectionLost);
        const struct {
            const char* what;
            std::function<void()> work;
        } later[] = {
            {"a write", [&] { c.exec(kInsert(), {3002}); }},
            {"a select", [&] { c.select(QStringLiteral("SELECT \"N\" FROM \"LostProbe\" WHERE \"N\" < ?"), {3}); }},
            {"a scalar", [&] { c.scalar(QStringLiteral("SELECT COUNT(*) FROM \"LostProbe\"")); }},
            {"rows read one by one",
             [&] {
                 forEachRow(c, QStringLiteral("SELECT \"N\" FROM \"LostProbe\""), {}, {ColType::Int32}, [](const QVector<QVariant>&) {});
             }},
            {"a writer lock taken before the loss", [&] { c.lockWriters(QStringLiteral("probe")); }},
            {"a nested scope",
             [&] {
                 Transaction inner(c);
                 c.exec(kInsert(), {3003});
                 inner.commit();
             }},
        };
        for (const auto& k : later) {
            SCOPED_TRACE(k.what);
            EXPECT_EQ(failureOf(k.work), ErrorKind::ConnectionLost);
            EXPECT_TRUE(c.inTransaction());
        }
        EXPECT_EQ(failureOf([&] { save.commit(); }), ErrorKind::ConnectionLost);
        EXPECT_FALSE(c.inTransaction());
    }
    EXPECT_FALSE(followed);
    for (int n : {3000, 3001, 3002, 3003}) EXPECT_EQ(probes(n), 0) << n;

    Transaction next(c);
    c.exec(kInsert(), {3004});
    next.afterCommit([&] { followed = true; });
    next.commit();
    EXPECT_TRUE(followed);
    EXPECT_EQ(probes(3004), 1);
}

TEST_P(LostConnectionTest, ARollbackEndsTheFailedTransactionAndTheNextSaveGoesThrough) {
    Connection& c = MainConnection();
    Transaction save(c);
    c.exec(kInsert(), {3100});
    c.lockWriters(QStringLiteral("probe"));
    dropServerSide();
    EXPECT_EQ(failureOf([&] { c.exec(kInsert(), {3101}); }), ErrorKind::ConnectionLost);
    EXPECT_EQ(failureOf([&] { c.exec(kInsert(), {3102}); }), ErrorKind::ConnectionLost);
    save.rollback();
    EXPECT_FALSE(c.inTransaction());

    Transaction next(c);
    c.exec(kInsert(), {3103});
    c.lockWriters(QStringLiteral("probe"));
    next.commit();
    for (int n : {3100, 3101, 3102}) EXPECT_EQ(probes(n), 0) << n;
    EXPECT_EQ(probes(3103), 1);
}

// The server may have run a write before the connection broke: outside a transaction only a
// plain read is run again on the new connection, never a write, whichever way it was sent.
TEST_P(LostConnectionTest, AWriteIsNeverRunAgainAfterTheConnectionWasLost) {
    Connection& c = MainConnection();
    const struct {
        const char* what;
        int n;
        std::function<void()> work;
    } writes[] = {
        {"a plain insert", 4001, [&] { c.exec(kInsert(), {4001}); }},
        {"an insert returning its row, as a select", 4002,
         [&] { c.select(QStringLiteral("INSERT INTO \"LostProbe\" (\"N\") VALUES (?) RETURNING \"N\""), {4002}); }},
        {"an update returning, as a scalar", 4003,
         [&] {
             c.scalar(QStringLiteral("UPDATE \"LostProbe\" SET \"N\" = ? WHERE \"N\" = ? RETURNING \"N\""), {4003, 7});
         }},
        {"a WITH that writes", 4004,
         [&] {
             c.select(
                 QStringLiteral("WITH \"w\" AS (INSERT INTO \"LostProbe\" (\"N\") VALUES (?) RETURNING \"N\") SELECT \"N\" FROM \"w\""),
                 {4004});
         }},
        {"an insert returning, read row by row", 4005,
         [&] {
             forEachRow(c, QStringLiteral("INSERT INTO \"LostProbe\" (\"N\") VALUES (?) RETURNING \"N\""), {4005}, {ColType::Int32},
                        [](const QVector<QVariant>&) {});
         }},
    };
    for (const auto& k : writes) {
        SCOPED_TRACE(k.what);
        dropServerSide();
        EXPECT_EQ(failureOf(k.work), ErrorKind::ConnectionLost);
        EXPECT_EQ(probes(k.n), 0);
    }
    EXPECT_EQ(probes(7), 1);
}

// A read is run again inside a read-only transaction: a write the reading of the statement
// did not find is refused by the server, and the statement fails as the lost connection it
// met. A plain read still runs again, and the connection saves as usual afterwards.
TEST_P(LostConnectionTest, AReadRunAgainRunsReadOnlySoAHiddenWriteIsRefused) {
    Connection& c = MainConnection();
    c.exec(QStringLiteral("CREATE SEQUENCE \"LostProbeSeq\""));
    c.exec(
        QStringLiteral("CREATE FUNCTION \"LostProbeWrite\"(n integer) RETURNS integer LANGUAGE sql AS "
                       "$$ INSERT INTO \"LostProbe\" (\"N\") VALUES (n) RETURNING \"N\" $$"));
    // Quoting that hides the rest of the statement from a reader of plain quotes only.
    const auto hiddenBehind = [](const char* quoted, int n) {
        return QStringLiteral(
                   "WITH \"q\" AS (SELECT %1 AS \"t\"), \"w\" AS (INSERT INTO \"LostProbe\" (\"N\") VALUES (%2) "
                   "RETURNING \"N\") SELECT \"N\", '' AS \"e\" FROM \"w\"")
            .arg(QLatin1String(quoted))
            .arg(n);
    };
    const struct {
        const char* what;
        std::function<void()> work;
    } hidden[] = {
        {"a function that writes", [&] { c.scalar(QStringLiteral("SELECT \"LostProbeWrite\"(5001)")); }},
        {"nextval", [&] { c.select(QStringLiteral("SELECT nextval('\"LostProbeSeq\"')")); }},
        {"a write behind E'' quoting", [&] { c.select(hiddenBehind("E'\\''", 5003)); }},
        {"a write behind $$ quoting, read row by row",
         [&] {
             forEachRow(c, hiddenBehind("$$'$$", 5004), {}, {ColType::Int32, ColType::Text}, [](const QVector<QVariant>&) {});
         }},
        {"a function that writes, sent through exec", [&] { c.exec(QStringLiteral("SELECT \"LostProbeWrite\"(5005)")); }},
    };
    for (const auto& k : hidden) {
        SCOPED_TRACE(k.what);
        dropServerSide();
        EXPECT_EQ(failureOf(k.work), ErrorKind::ConnectionLost);
        EXPECT_FALSE(c.inTransaction());
    }
    for (int n : {5001, 5003, 5004, 5005}) EXPECT_EQ(probes(n), 0) << n;
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT nextval('\"LostProbeSeq\"')")).toInt(), 1);

    dropServerSide();
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT current_setting('transaction_read_only')")).toString(), QStringLiteral("on"));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT current_setting('transaction_read_only')")).toString(), QStringLiteral("off"));
    Transaction save(c);
    c.exec(kInsert(), {5006});
    save.commit();
    EXPECT_EQ(db().otherConnection()->scalar(QStringLiteral("SELECT COUNT(*) FROM \"LostProbe\" WHERE \"N\" = 5006")).toInt(), 1);
}

TESSARY_ENGINES(LostConnectionTest);

}  // namespace
