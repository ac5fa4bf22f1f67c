// A commit whose answer is lost with its connection: before anyone is told, the server is
// asked what became of the transaction. Committed, the commit stands and what follows it
// runs; not committed, nothing was saved; when the server cannot be asked, the commit says
// that this is not known and names the transaction, so that it can be asked again later.

#include "platform/data/Connections.h"
#include "platform/data/Dialect.h"
#include "platform/data/FaultHook.h"
#include "platform/data/Transaction.h"
#include "platform/data/UnresolvedSave.h"
#include "support/DbFixture.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>

using namespace data;

namespace {

class LostCommitTest : public testsupport::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        if (engine() == Engine::SQLite) GTEST_SKIP() << "an embedded database commits locally and loses no answer";
        MainConnection().exec(QStringLiteral("CREATE TABLE \"CommitProbe\" (\"N\" integer NOT NULL)"));
    }
    static const QString& kInsert() {
        static const QString sql = QStringLiteral("INSERT INTO \"CommitProbe\" (\"N\") VALUES (?)");
        return sql;
    }
    int probes(int n) {
        return db().otherConnection()->scalar(QStringLiteral("SELECT COUNT(*) FROM \"CommitProbe\" WHERE \"N\" = ?"), {n}).toInt();
    }
};

TEST_P(LostCommitTest, TheServersAnswerDecidesWhatTheCommitSays) {
    Connection& c = MainConnection();
    const struct {
        const char* what;
        bool serverCommits;
        bool reachable;
        bool writes;
        std::optional<ErrorKind> failure;
        bool stored;
    } cases[] = {
        {"committed, its answer lost", true, true, true, std::nullopt, true},
        {"lost before the server committed", false, true, true, ErrorKind::ConnectionLost, false},
        {"committed, the server not reachable again", true, false, true, ErrorKind::CommitUnknown, true},
        {"not committed, the server not reachable again", false, false, true, ErrorKind::CommitUnknown, false},
        {"a transaction that wrote nothing, the server not reachable", true, false, false, std::nullopt, false},
    };
    int n = 100;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        ++n;
        bool followed = false;
        std::optional<DbError> error;
        loseCommit(c, 1, k.serverCommits, k.reachable);
        try {
            Transaction save(c);
            if (k.writes) c.exec(kInsert(), {n});
            else c.scalar(QStringLiteral("SELECT COUNT(*) FROM \"CommitProbe\""));
            save.afterCommit([&] { followed = true; });
            save.commit();
        } catch (const DbError& e) {
            error = e;
        }
        clearFault(c);
        EXPECT_FALSE(c.inTransaction());
        EXPECT_EQ(error ? std::optional<ErrorKind>(error->kind()) : std::nullopt, k.failure)
            << (error ? error->description().toStdString() : std::string());
        EXPECT_EQ(followed, !k.failure);
        EXPECT_EQ(probes(n), k.stored ? 1 : 0);
        if (!error) continue;
        if (error->kind() == ErrorKind::ConnectionLost) {
            EXPECT_TRUE(error->description().endsWith(kNothingSaved)) << error->description().toStdString();
        } else {
            EXPECT_EQ(error->description(), DbError::plainDescription(ErrorKind::CommitUnknown));
            // Once the server answers again, it says what became of the transaction.
            EXPECT_EQ(c.commitOutcome(error->unresolvedCommit()), k.stored ? CommitOutcome::Committed : CommitOutcome::NotCommitted);
        }
    }
    // The connection saves as usual afterwards.
    Transaction next(c);
    c.exec(kInsert(), {n + 1});
    next.commit();
    EXPECT_EQ(probes(n + 1), 1);
}

// A commit left unknown holds back the connection's next transaction: while the server
// cannot answer, the transaction is refused with the same sentence and sends nothing; once it
// answers, the work goes on, and the answer is kept for a window that asks after its save.
TEST_P(LostCommitTest, AnUnknownCommitIsAskedAfterBeforeTheNextTransactionSendsAnything) {
    Connection& c = MainConnection();
    const struct {
        const char* what;
        bool serverCommits;
    } cases[] = {{"the unknown commit stored", true}, {"the unknown commit not stored", false}};
    int n = 300;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        n += 10;
        loseCommit(c, 1, k.serverCommits, false);
        QString unresolved;
        try {
            Transaction save(c);
            c.exec(kInsert(), {n});
            save.commit();
            ADD_FAILURE() << "the commit passed";
        } catch (const DbError& e) {
            ASSERT_EQ(e.kind(), ErrorKind::CommitUnknown) << e.description().toStdString();
            unresolved = e.unresolvedCommit();
        }
        ASSERT_FALSE(unresolved.isEmpty());
        UnresolvedSave earlier(c);
        EXPECT_TRUE(earlier.keep(DbError::commitUnknown(unresolved)));
        EXPECT_FALSE(earlier.keep(DbError(ErrorKind::Statement, QStringLiteral("another failure"))));

        // The server is still out of reach: nothing is sent, and what is said of the new work
        // is that nothing of it was saved; no other window takes it for its own unknown save.
        refuseNextOpen(c);
        resetStatementCount(c);
        try {
            Transaction next(c);
            c.exec(kInsert(), {n + 1});
            next.commit();
            ADD_FAILURE() << "a transaction began before the server answered";
        } catch (const DbError& e) {
            EXPECT_EQ(e.description(), kEarlierCommitUnanswered + QLatin1Char(' ') + kNothingSaved);
            EXPECT_TRUE(e.unresolvedCommit().isEmpty());
            UnresolvedSave another(c);
            EXPECT_FALSE(another.keep(e));
        }
        EXPECT_EQ(statementsExecuted(c), 0);
        EXPECT_FALSE(c.inTransaction());
        refuseNextOpen(c);
        EXPECT_THROW(earlier.stored(), DbError);
        EXPECT_TRUE(earlier.isPending());
        clearFault(c);

        // Reachable again: the next transaction asks, then goes on.
        {
            Transaction next(c);
            c.exec(kInsert(), {n + 2});
            next.commit();
        }
        EXPECT_EQ(probes(n), k.serverCommits ? 1 : 0);
        EXPECT_EQ(probes(n + 1), 0);
        EXPECT_EQ(probes(n + 2), 1);
        // The answer is kept: the window's own question needs the server no more.
        c.close();
        refuseNextOpen(c);
        EXPECT_EQ(earlier.stored(), k.serverCommits);
        EXPECT_FALSE(earlier.isPending());
        EXPECT_FALSE(earlier.stored());
        clearFault(c);
    }
}

// A session the network lost may still hold its transaction open at the server: the question
// ends that session, waits for its end, and finds the transaction not committed.
TEST_P(LostCommitTest, ATransactionStillOpenAtTheServerIsEndedAndFoundNotCommitted) {
    auto lost = db().otherConnection();
    Transaction save(*lost);
    lost->exec(kInsert(), {200});
    CommitMark mark{QStringLiteral("still-open"), 1};
    const QString id = lost->dialect().nameTransaction(*lost, mark);
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(MainConnection().commitOutcome(id), CommitOutcome::NotCommitted);
    try {
        save.commit();
        ADD_FAILURE() << "the commit of an ended session passed";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), ErrorKind::ConnectionLost);
    }
    EXPECT_EQ(probes(200), 0);
}

// The work that follows a commit of unknown outcome is kept with it beneath the windows, and
// runs once when the commit is found stored, whichever road learns it first (the next
// transaction, a window's question, or a window that takes it to run itself); it is dropped
// when the commit was not stored. The window that committed may be gone by then.
TEST_P(LostCommitTest, TheWorkThatFollowsAnUnknownCommitRunsOnceWhenItIsFoundStored) {
    Connection& c = MainConnection();
    enum class Road {
        NextTransaction,
        WindowAsks,
        WindowTakesIt
    };
    const struct {
        const char* what;
        Road road;
    } roads[] = {{"the next transaction", Road::NextTransaction},
                 {"the window's question", Road::WindowAsks},
                 {"taken by the window", Road::WindowTakesIt}};
    int n = 400;
    for (const auto& road : roads) {
        for (const bool serverCommits : {true, false}) {
            SCOPED_TRACE(std::string(road.what) + (serverCommits ? ", stored" : ", not stored"));
            n += 10;
            auto runs = std::make_shared<int>(0);
            auto late = std::make_shared<bool>(false);
            loseCommit(c, 1, serverCommits, false);
            UnresolvedSave earlier(c);
            QString id;
            try {
                Transaction save(c);
                c.exec(kInsert(), {n});
                save.afterCommit([runs, late] {
                    ++*runs;
                    *late = Connection::runsLateFollowUp();
                });
                save.commit();
                ADD_FAILURE() << "the commit passed";
            } catch (const DbError& e) {
                ASSERT_TRUE(earlier.keep(e)) << e.description().toStdString();
                id = e.unresolvedCommit();
            }
            clearFault(c);
            EXPECT_EQ(*runs, 0);
            FollowUp taken;
            switch (road.road) {
                case Road::NextTransaction: {
                    Transaction next(c);
                    // The follow-up ran before the new transaction began.
                    EXPECT_EQ(*runs, serverCommits ? 1 : 0);
                    c.exec(kInsert(), {n + 1});
                    next.commit();
                    break;
                }
                case Road::WindowAsks:
                    EXPECT_EQ(earlier.stored(), serverCommits);
                    break;
                case Road::WindowTakesIt:
                    EXPECT_EQ(earlier.stored(taken), serverCommits);
                    EXPECT_EQ(*runs, 0);
                    EXPECT_EQ(taken.size(), serverCommits ? 1u : 0u);
                    Connection::runLateFollowUp(std::move(taken));
                    break;
            }
            EXPECT_EQ(*runs, serverCommits ? 1 : 0);
            EXPECT_EQ(*late, serverCommits);
            EXPECT_FALSE(Connection::runsLateFollowUp());
            // Asked again, by any road: nothing runs a second time.
            EXPECT_EQ(c.commitOutcome(id), serverCommits ? CommitOutcome::Committed : CommitOutcome::NotCommitted);
            {
                Transaction again(c);
                again.commit();
            }
            EXPECT_EQ(*runs, serverCommits ? 1 : 0);
            EXPECT_EQ(probes(n), serverCommits ? 1 : 0);
        }
    }
}

// A database that no upgrade of this build has reached holds no marks: its commits still go
// through, and the fate of a lost one is read from the transaction's number, which the same
// run of the server gives to no other transaction.
TEST_P(LostCommitTest, WithoutTheMarksTheNumberDecidesOnTheSameRunOfTheServer) {
    Connection& c = MainConnection();
    c.exec(QStringLiteral("DROP FUNCTION \"__commit_mark\"(text, bigint)"));
    c.close();
    int n = 500;
    for (const bool serverCommits : {true, false}) {
        SCOPED_TRACE(serverCommits ? "committed" : "not committed");
        loseCommit(c, 1, serverCommits, false);
        QString id;
        try {
            Transaction save(c);
            c.exec(kInsert(), {++n});
            save.commit();
            ADD_FAILURE() << "the commit passed";
        } catch (const DbError& e) {
            id = e.unresolvedCommit();
        }
        clearFault(c);
        ASSERT_EQ(id.count(QLatin1Char(':')), 2) << id.toStdString();
        EXPECT_EQ(c.commitOutcome(id), serverCommits ? CommitOutcome::Committed : CommitOutcome::NotCommitted);
        EXPECT_EQ(probes(n), serverCommits ? 1 : 0);
    }
}

// Marks of connections gone for a month are cleared by the first mark of a new connection;
// a younger one stays.
TEST_P(LostCommitTest, TheFirstMarkOfAConnectionClearsMarksLeftForAMonth) {
    auto other = db().otherConnection();
    other->exec(
        QStringLiteral("INSERT INTO \"__commit_marks\" (\"key\", \"token\", \"written\") VALUES "
                       "('gone', 1, now() - interval '31 days'), ('away', 1, now() - interval '29 days')"));
    const auto marks = [&] {
        return other
            ->scalar(QStringLiteral("SELECT string_agg(\"key\", ' ' ORDER BY \"key\") FROM \"__commit_marks\" "
                                    "WHERE \"key\" IN ('gone', 'away')"))
            .toString();
    };
    Connection fresh(MainConnection().spec());
    Transaction read(fresh);
    fresh.scalar(QStringLiteral("SELECT COUNT(*) FROM \"CommitProbe\""));
    read.commit();
    EXPECT_EQ(marks(), QStringLiteral("away gone"));
    Transaction write(fresh);
    fresh.exec(kInsert(), {600});
    write.commit();
    EXPECT_EQ(marks(), QStringLiteral("away"));
}

TESSARY_ENGINES(LostCommitTest);

}  // namespace
