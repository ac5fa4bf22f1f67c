// The data layer's fault hook and the all-or-nothing sweep built on it, on both engines.

#include "platform/data/Connections.h"
#include "platform/data/FaultHook.h"
#include "platform/data/Recordset.h"
#include "platform/data/Schema.h"
#include "platform/data/Transaction.h"
#include "support/DbFixture.h"
#include "support/FaultSweep.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace data;

namespace {

TableDeclaration faultNotes({QStringLiteral("FaultNotes"),
                             {int32(QStringLiteral("NoteNo"), false), text(QStringLiteral("Note"), 20)},
                             {QStringLiteral("NoteNo")}});

class FaultHookTest : public testsupport::DbTest {};

int noteCount(Connection& c) { return c.scalar(QStringLiteral("SELECT COUNT(*) FROM \"FaultNotes\"")).toInt(); }

void addNote(Connection& c, int n) {
    c.exec(QStringLiteral("INSERT INTO \"FaultNotes\" (\"NoteNo\", \"Note\") VALUES (?, ?)"), {n, QStringLiteral("note")});
}

TEST_P(FaultHookTest, FailsExactlyTheStatementAskedOnceWithTheChosenError) {
    Connection& c = MainConnection();
    failStatement(c, 3, ErrorKind::Timeout, QStringLiteral("planned"));
    QList<int> failed;
    for (int n = 1; n <= 5; ++n) {
        try {
            if (n == 2) {
                c.scalar(QStringLiteral("SELECT COUNT(*) FROM \"FaultNotes\""));  // reads count too
            } else {
                Transaction tx(c);  // BEGIN and COMMIT are not counted
                addNote(c, n);
                tx.commit();
            }
        } catch (const DbError& e) {
            EXPECT_EQ(e.kind(), ErrorKind::Timeout);
            EXPECT_EQ(e.description(), QStringLiteral("planned"));
            failed << n;
        }
    }
    EXPECT_EQ(failed, QList<int>{3});
    EXPECT_EQ(statementsExecuted(c), 5);
    Recordset rows = c.select(QStringLiteral("SELECT \"NoteNo\" FROM \"FaultNotes\" ORDER BY \"NoteNo\""));
    QList<int> kept;
    for (rows.moveFirst(); !rows.eof(); rows.moveNext()) kept << rows.value(0).toInt();
    EXPECT_EQ(kept, (QList<int>{1, 4, 5}));
}

TEST_P(FaultHookTest, ClearedFaultNeverFires) {
    Connection& c = MainConnection();
    failStatement(c, 1);
    clearFault(c);
    EXPECT_NO_THROW(addNote(c, 1));
    EXPECT_EQ(noteCount(c), 1);
}

TEST_P(FaultHookTest, SweepPassesAWriteInOneTransactionAndCountsItsStatements) {
    Connection& c = MainConnection();
    addNote(c, 1);
    const int statements = testsupport::expectAllOrNothing(c, [&] {
        Transaction tx(c);
        addNote(c, 2);
        c.exec(QStringLiteral("UPDATE \"FaultNotes\" SET \"Note\" = ? WHERE \"NoteNo\" = ?"), {QStringLiteral("x"), 1});
        addNote(c, 3);
        tx.commit();
    });
    EXPECT_EQ(statements, 3);
    EXPECT_EQ(noteCount(c), 1);
}

// Work kept for the end of a transaction runs once per key, inside it, just before the
// outermost commit; its failure undoes the whole transaction.
TEST_P(FaultHookTest, WorkBeforeTheCommitRunsOncePerKeyAndItsFailureUndoesTheWhole) {
    Connection& c = MainConnection();
    addNote(c, 1);
    int ran = 0;
    const auto write = [&] {
        ran = 0;
        Transaction tx(c);
        addNote(c, 2);
        const auto late = [&c, &ran](int n) {
            return [&c, &ran, n] {
                EXPECT_TRUE(c.inTransaction());
                ++ran;
                addNote(c, n);
            };
        };
        c.beforeCommit(QStringLiteral("k"), late(10));
        {
            Transaction inner(c);
            c.beforeCommit(QStringLiteral("k"), late(12));  // the same key: not again
            c.beforeCommit(QStringLiteral("m"), late(11));
            inner.commit();
        }
        EXPECT_EQ(ran, 0);  // nothing before the outermost commit
        tx.commit();
    };
    // The sweep's counting run would roll back before the work ran: each statement fails in turn here.
    for (int n = 1; n <= 3; ++n) {
        failStatement(c, n);
        EXPECT_THROW(write(), DbError) << n;
        EXPECT_EQ(statementsExecuted(c), n);
        clearFault(c);
        EXPECT_FALSE(c.inTransaction());
        EXPECT_EQ(noteCount(c), 1) << n;
    }
    write();
    EXPECT_EQ(ran, 2);
    Recordset rows = c.select(QStringLiteral("SELECT \"NoteNo\" FROM \"FaultNotes\" ORDER BY \"NoteNo\""));
    QList<int> kept;
    for (rows.moveFirst(); !rows.eof(); rows.moveNext()) kept << rows.value(0).toInt();
    EXPECT_EQ(kept, (QList<int>{1, 2, 10, 11}));
}

TEST_P(FaultHookTest, SweepCatchesAWriteThatIsNotAllOrNothing) {
    Connection& c = MainConnection();
    EXPECT_NONFATAL_FAILURE(testsupport::expectAllOrNothing(c,
                                                            [&] {
                                                                addNote(c, 1);
                                                                addNote(c, 2);
                                                            }),
                            "left changes behind");
}

TESSARY_ENGINES(FaultHookTest);

}  // namespace
