// The distance-learning import ended before its file's end by what it could not do: an order's
// commit answer lost, the database lost and then back, the processed or exception file on a full
// disk and then room again. The clerk only runs the import again: the next run, whoever runs it,
// takes the file up for the customer of the run that ended, each order is stored once, and the
// processed and exception files hold each record once. A copy of a reading put back and written
// to is never read as new, whether its reading waits or was taken up.

#include "DistanceLearningCutFixture.h"

#include "platform/data/DbError.h"
#include "platform/data/FaultHook.h"
#include "platform/data/Transaction.h"
#include "support/PrivatePgServer.h"

#include <QFileInfo>
#include <QThread>

#include <atomic>
#include <functional>
#include <optional>
#include <thread>

using namespace dlcut;

namespace {

class DistanceLearningEarlyEndTest : public DistanceLearningCutFixture {
protected:
    QString shown(const QString& name) const { return QDir::toNativeSeparators(path(name)); }
    void expectNothingLeft() {
        EXPECT_TRUE(OrderFileReading::openIds(c()).isEmpty()) << OrderFileReading::openIds(c()).join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(orderFileLeftovers(QDir(path(QStringLiteral("processed")))).isEmpty());
    }
    static QString joined(const QStringList& list) { return list.join(QLatin1Char('\n')); }
};

// a.txt holds Ann's order (lines 1 to 2), Bo's (line 3, refused: its product code is too short),
// Cy's (line 4) and Di's (lines 5 to 6). The run for DLC100 ends early; with the fault gone, a
// run for DLC200 and then one for DLC100, or DLC100's own run first, finish the file for DLC100.
TEST_P(DistanceLearningEarlyEndTest, EveryEarlyEndIsTakenUpByTheNextRunForItsCustomer) {
    bool down = false;  // the database cannot be reached
    const auto databaseLost = [&] {
        down = true;
        data::watchStatements(c(), [&](const QString&) {
            if (down) throw data::DbError(data::ErrorKind::ConnectionLost, QStringLiteral("the server closed the connection"));
        });
    };
    const auto fullDisk = [&](const char* name) {
        return [this, name] {
            QDir().mkpath(path(QStringLiteral("processed")));
            ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), path(QLatin1String(name))));
        };
    };
    const auto roomAgain = [&](const char* name) { return [this, name] { ASSERT_TRUE(QFile::remove(path(QLatin1String(name)))); }; };
    const QString cyUnknown = QStringLiteral(
        "a.txt, line 4: not known whether order of Cy Lee was added; the next run finds out, and imports it only if it was not");
    const struct {
        const char* what;
        bool serverOnly;
        std::function<void()> before;   // before the run
        std::function<void()> afterBo;  // once Bo's order is written
        std::function<void()> back;     // the fault gone
        int waitsFrom;                  // the first line that waits
        const char* waitingOrders;
        int resumedFrom;  // the line the next run takes the file up from
        QStringList unknown;
    } causes[] = {
        {"Cy's commit answer lost, stored",
         true,
         {},
         [&] { data::loseCommit(c(), 1, true, false); },
         [&] { data::clearFault(c()); },
         4,
         "2 orders (lines 4 to 6)",
         5,
         {cyUnknown}},
        {"Cy's commit answer lost, not stored",
         true,
         {},
         [&] { data::loseCommit(c(), 1, false, false); },
         [&] { data::clearFault(c()); },
         4,
         "2 orders (lines 4 to 6)",
         4,
         {cyUnknown}},
        {"the database lost at Cy's order, then back",
         false,
         {},
         databaseLost,
         [&] {
             down = false;
             data::clearFault(c());
         },
         4,
         "2 orders (lines 4 to 6)",
         4,
         {}},
        {"the processed file on a full disk",
         false,
         fullDisk("processed/a.txt"),
         {},
         roomAgain("processed/a.txt"),
         3,
         "3 orders (lines 3 to 6)",
         3,
         {}},
        {"the exception file on a full disk", false, fullDisk("E-a.txt"), {}, roomAgain("E-a.txt"), 4, "2 orders (lines 4 to 6)", 4, {}},
    };
    const QList<QList<CustomerKey>> followers = {{kNextKey, kCutKey}, {kCutKey}};
    for (const auto& k : causes) {
        if (k.serverOnly && engine() != data::Engine::PostgreSQL) continue;  // an embedded database commits locally
        for (const QList<CustomerKey>& runs : followers) {
            SCOPED_TRACE(std::string(k.what) + (runs.size() > 1 ? ", DLC200 first" : ", DLC100 first"));
            startOver();
            writeFile(QStringLiteral("a.txt"), {kAnn1, kAnn2, kBo, kCy, kDi1, kDi2, ""});
            writeFile(QStringLiteral("b.txt"), {kEd, ""});
            if (k.before) {
                ASSERT_NO_FATAL_FAILURE(k.before());
            }
            int written = 0;
            setDistanceLearningTestPoint([&](const QString& p) {
                if (p == QLatin1String("written") && ++written == 2 && k.afterBo) k.afterBo();
            });
            const DistanceLearningRun ended = runFor(kCutKey);
            setDistanceLearningTestPoint({});
            QString reading;
            ASSERT_NO_FATAL_FAILURE(theReadingLeft(reading));
            EXPECT_EQ(joined(ended.waiting).toStdString(),
                      QStringLiteral("a.txt, from line %1: %2 of DLC100, in '%3'")
                          .arg(QString::number(k.waitsFrom), QLatin1String(k.waitingOrders), QDir::toNativeSeparators(reading))
                          .toStdString());
            EXPECT_EQ(joined(ended.unknown).toStdString(), joined(k.unknown).toStdString());
            // Nothing is left to the clerk but running the import again.
            for (const QString& told : ended.unreadable + QStringList{distanceLearningSummary(ended)})
                for (const char* handWork : {"import it", "import them", "Remove it"})
                    EXPECT_FALSE(told.contains(QLatin1String(handWork))) << told.toStdString();
            EXPECT_TRUE(distanceLearningSummary(ended).endsWith(
                QStringLiteral("The import stopped there: the order files after it were not read; they wait for the next run.")))
                << distanceLearningSummary(ended).toStdString();
            EXPECT_EQ(readFile(QStringLiteral("b.txt")), kEd + "\r\n");

            ASSERT_NO_FATAL_FAILURE(k.back());
            const DistanceLearningRun next = runFor(runs.first());
            EXPECT_TRUE(next.unreadable.isEmpty()) << joined(next.unreadable).toStdString();
            EXPECT_TRUE(joined(next.resumed).startsWith(QStringLiteral("a.txt, from line %1, as orders of DLC100").arg(k.resumedFrom)))
                << joined(next.resumed).toStdString();
            for (const CustomerKey& key : runs.mid(1)) EXPECT_EQ(runFor(key).found, 0);
            const QString edFor = runs.first() == kCutKey ? QStringLiteral("DLC100") : QStringLiteral("DLC200");
            EXPECT_EQ(stored().join(QLatin1Char(' ')), QStringLiteral("Ann:2:DLC100 Cy:1:DLC100 Di:2:DLC100 Ed:1:") + edFor);
            EXPECT_EQ(readFile(QStringLiteral("processed/a.txt")).toStdString(),
                      (kAnn1 + "\r\n" + kAnn2 + "\r\n\r\n" + kCy + "\r\n\r\n" + kDi1 + "\r\n" + kDi2 + "\r\n\r\n").toStdString());
            EXPECT_EQ(readFile(QStringLiteral("E-a.txt")).toStdString(), (kBo + "\r\n\r\n").toStdString());
            EXPECT_EQ(files().join(QLatin1Char(' ')).toStdString(), "E-a.txt processed/a.txt processed/b.txt");
            expectNothingLeft();
        }
    }
}

// Another workstation holds a lock the third order's insert needs (Di's, lines 4 to 5): past the
// statement or the lock time-out, or in a deadlock with it, the run ends before that order and
// sends nothing to the exception file; once the lock is let go, the next run stores the rest.
TEST_P(DistanceLearningEarlyEndTest, AnOrderThatWaitedTooLongOrDeadlockedIsStoredByTheNextRun) {
    if (engine() != data::Engine::PostgreSQL) GTEST_SKIP() << "a lock held by another session of the server";
    const struct {
        const char* what;
        const char* wait;  // how the import's session ends a wait
        bool ring;         // the other session then asks for what the import holds
    } cases[] = {{"past the statement time-out", "SET statement_timeout = 300", false},
                 {"past the lock time-out", "SET lock_timeout = 300", false},
                 {"in a deadlock", "SET deadlock_timeout = '1s'", true}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        startOver();
        writeFile(QStringLiteral("a.txt"), {kAnn1, kAnn2, kCy, kDi1, kDi2, kEd, ""});
        std::unique_ptr<data::Connection> other;
        std::optional<data::Transaction> holding;
        std::thread ring;
        QString ringFailure;
        std::atomic<bool> ringHolds{false};
        int written = 0;
        setDistanceLearningTestPoint([&](const QString& p) {
            if (p != QLatin1String("written") || ++written != 2) return;
            c().exec(QLatin1String(k.wait));
            const auto lockLines = [](data::Connection& other) { other.exec(QStringLiteral("LOCK TABLE \"Order Detail\" IN SHARE MODE")); };
            if (!k.ring) {
                // Held until the run has ended.
                other = db().otherConnection();
                holding.emplace(*other);
                lockLines(*other);
                return;
            }
            ring = std::thread([&, lockLines] {
                try {
                    // The import waits for this session's lock first, so its own deadlock check
                    // finds the ring and ends its transaction.
                    auto side = db().otherConnection();
                    data::Transaction tx(*side);
                    side->exec(QStringLiteral("SET LOCAL deadlock_timeout = '10min'"));
                    lockLines(*side);
                    ringHolds = true;
                    while (!testsupport::anotherSessionWaitsFor(*side)) QThread::msleep(2);
                    side->exec(QStringLiteral("LOCK TABLE \"Order Header\" IN SHARE MODE"));
                    tx.rollback();
                } catch (const std::exception& e) {
                    ringFailure = QString::fromUtf8(e.what());
                }
                ringHolds = true;
            });
            while (!ringHolds) QThread::msleep(1);
        });
        const DistanceLearningRun ended = runFor(kCutKey);
        setDistanceLearningTestPoint({});
        if (holding) holding->rollback();
        if (ring.joinable()) ring.join();
        EXPECT_EQ(ringFailure, QString());
        data::ResetConnections();  // opened again with the settings' time-outs
        QString reading;
        ASSERT_NO_FATAL_FAILURE(theReadingLeft(reading));
        EXPECT_EQ(joined(ended.waiting).toStdString(), QStringLiteral("a.txt, from line 4: 2 orders (lines 4 to 6) of DLC100, in '%1'")
                                                           .arg(QDir::toNativeSeparators(reading))
                                                           .toStdString());
        EXPECT_EQ(ended.exceptions, 0);
        EXPECT_TRUE(ended.failures.isEmpty()) << joined(ended.failures).toStdString();
        ASSERT_EQ(ended.unreadable.size(), 1);
        EXPECT_TRUE(ended.unreadable.first().startsWith(QStringLiteral("The import stopped at lines 4 to 5 of the order file 'a.txt': ")))
            << ended.unreadable.first().toStdString();
        EXPECT_TRUE(ended.unreadable.first().endsWith(
            QStringLiteral("Run the import again: it imports that order and the ones after it, which wait for it, and adds none of "
                           "them twice.")))
            << ended.unreadable.first().toStdString();

        const DistanceLearningRun next = runFor(kCutKey);
        EXPECT_TRUE(next.unreadable.isEmpty()) << joined(next.unreadable).toStdString();
        EXPECT_EQ(next.found, 2);
        EXPECT_EQ(stored().join(QLatin1Char(' ')).toStdString(), "Ann:2:DLC100 Cy:1:DLC100 Di:2:DLC100 Ed:1:DLC100");
        EXPECT_EQ(files().join(QLatin1Char(' ')).toStdString(), "processed/a.txt");
        expectNothingLeft();
    }
}

// While the database is still away, a run imports nothing and names the file that waits; the
// run after, with the database back, takes it up.
TEST_P(DistanceLearningEarlyEndTest, ARunWhileTheDatabaseIsAwayLeavesTheReadingWaiting) {
    writeFile(QStringLiteral("a.txt"), {kAnn1, kAnn2, kCy, ""});
    bool down = false;
    setDistanceLearningTestPoint([&](const QString& p) {
        if (p == QLatin1String("written")) down = true;
    });
    data::watchStatements(c(), [&](const QString&) {
        if (down) throw data::DbError(data::ErrorKind::Unreachable, QStringLiteral("the server cannot be reached"));
    });
    const DistanceLearningRun ended = runFor(kCutKey);
    setDistanceLearningTestPoint({});
    EXPECT_EQ(ended.found, 1);
    const DistanceLearningRun away = nextRun();
    EXPECT_EQ(away.found, 0);
    EXPECT_EQ(away.unreadable.size(), 1);
    down = false;
    data::clearFault(c());
    EXPECT_EQ(stored().join(QLatin1Char(' ')).toStdString(), "Ann:2:DLC100");
    EXPECT_EQ(nextRun().found, 1);
    EXPECT_EQ(runFor(kCutKey).found, 0);
    EXPECT_EQ(stored().join(QLatin1Char(' ')).toStdString(), "Ann:2:DLC100 Cy:1:DLC100");
    expectNothingLeft();
}

// Two readings of DLC100 wait; the run that takes up the first ends early again (the processed
// file still on a full disk). Its summary names both for DLC100, the one it did not reach from its
// row, and with room again a run for DLC200 finishes both for DLC100.
TEST_P(DistanceLearningEarlyEndTest, AWaitingReadingARunDoesNotReachIsNamedForItsCustomer) {
    QDir().mkpath(path(QStringLiteral("processed")));
    QStringList readings;
    for (const auto& [name, records] : {std::pair{"a.txt", QList<QByteArray>{kAnn1, kCy}}, std::pair{"b.txt", QList<QByteArray>{kEd}}}) {
        const QString id = OrderFileReading::newId();
        readings << QStringLiteral("processed/") + readingFileName(QLatin1String(name), id);
        writeFile(readings.last(), records);
        OrderFileReading(c(), id).record(kCutKey, QLatin1String(name), *orderFileMark(path(readings.last())), 0, 0);
    }
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), path(QStringLiteral("processed/a.txt"))));
    const DistanceLearningRun ended = nextRun();
    EXPECT_EQ(joined(ended.waiting).toStdString(),
              QStringLiteral("a.txt, from line 2: 1 order (line 2) of DLC100, in '%1'\nb.txt, from line 1: line 1 of DLC100, in '%2'")
                  .arg(shown(readings.at(0)), shown(readings.at(1)))
                  .toStdString());
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("processed/a.txt"))));
    EXPECT_EQ(nextRun().found, 2);
    EXPECT_EQ(stored().join(QLatin1Char(' ')).toStdString(), "Ann:1:DLC100 Cy:1:DLC100 Ed:1:DLC100");
    expectNothingLeft();
}

// A run for DLC100 stops after Ann's order. A copy of the order file is put back into the folder
// and the customer's system appends Gus's record to it, before the next run or after it took the
// reading up. No run reads the grown copy; once Gus's record is moved into a file of its own,
// the copy is named as one and Gus's order read. Each order is stored once, for its customer.
TEST_P(DistanceLearningEarlyEndTest, AGrownCopyOfAReadingIsNeverReadAsNew) {
    for (const bool afterTakeUp : {false, true}) {
        SCOPED_TRACE(afterTakeUp ? "put back after the reading was taken up" : "put back while the reading waits");
        startOver();
        writeFile(QStringLiteral("a.txt"), {kAnn1, kCy, kDi1, kDi2, ""});
        const QByteArray original = readFile(QStringLiteral("a.txt"));
        EXPECT_TRUE(stopAfterTheFirstOrder(kCutKey).cancelled);
        QString reading;
        ASSERT_NO_FATAL_FAILURE(theReadingLeft(reading));
        if (afterTakeUp) {
            EXPECT_EQ(nextRun().found, 2);
        }
        writeFile(QStringLiteral("a.txt"), {original + kGus, ""});
        const QString named = QStringLiteral(
                                  "'%1' begins with the order file that a run for DLC100 was reading as '%2' when it ended early, and "
                                  "a later run took that reading up; '%1' was written to since: it is not read. Move what follows "
                                  "its first %3 bytes into an order file of another name, and remove '%1': its first bytes are "
                                  "imported already.")
                                  .arg(shown(QStringLiteral("a.txt")), QDir::toNativeSeparators(reading))
                                  .arg(original.size());
        for (const CustomerKey& key : {kNextKey, kCutKey}) {
            const DistanceLearningRun r = runFor(key);
            EXPECT_EQ(r.found, !afterTakeUp && key == kNextKey ? 2 : 0);
            EXPECT_EQ(joined(r.unreadable).toStdString(), named.toStdString());
        }
        EXPECT_EQ(stored().join(QLatin1Char(' ')).toStdString(), "Ann:1:DLC100 Cy:1:DLC100 Di:2:DLC100");

        // The clerk does as the runs say.
        ASSERT_TRUE(QFile::resize(path(QStringLiteral("a.txt")), original.size()));
        writeFile(QStringLiteral("g.txt"), {kGus});
        const DistanceLearningRun r = nextRun();
        EXPECT_EQ(r.found, 1);
        EXPECT_TRUE(joined(r.unreadable).endsWith(QStringLiteral("Remove it."))) << joined(r.unreadable).toStdString();
        EXPECT_EQ(stored().join(QLatin1Char(' ')).toStdString(), "Ann:1:DLC100 Cy:1:DLC100 Di:2:DLC100 Gus:1:DLC200");
        expectNothingLeft();
    }
}

// The import on a server of the test's own, which crashes and starts again.
class DistanceLearningServerRestartTest : public DistanceLearningEarlyEndTest {
protected:
    void SetUp() override {
        if (GetParam() != data::Engine::PostgreSQL) GTEST_SKIP() << "an embedded database has no server";
        if (!testsupport::PrivatePgServer::available()) GTEST_SKIP() << "no PostgreSQL server programs are installed";
        server_ = std::make_unique<testsupport::PrivatePgServer>();
        DistanceLearningEarlyEndTest::SetUp();
    }
    void TearDown() override {
        if (!server_) return;
        DistanceLearningEarlyEndTest::TearDown();
        server_.reset();
    }
    std::unique_ptr<testsupport::PrivatePgServer> server_;
};

// The server crashes between Bo's order and Cy's, or once Cy's order is committed before its
// records are written, and starts again after the run: a run for DLC200 and then DLC100's own
// store each order once, for DLC100, and the processed and exception files hold each record once.
TEST_P(DistanceLearningServerRestartTest, ARunTheServerEndedIsTakenUpOnceItIsBack) {
    const struct {
        const char* what;
        const char* point;
        int at;
    } cases[] = {{"between two orders", "written", 2}, {"after an order's commit", "recorded", 3}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        startOver();
        writeFile(QStringLiteral("a.txt"), {kAnn1, kAnn2, kBo, kCy, kDi1, kDi2, ""});
        int reached = 0;
        setDistanceLearningTestPoint([&](const QString& p) {
            if (p == QLatin1String(k.point) && ++reached == k.at) server_->crash();
        });
        const DistanceLearningRun ended = runFor(kCutKey);
        setDistanceLearningTestPoint({});
        EXPECT_FALSE(ended.waiting.isEmpty()) << distanceLearningSummary(ended).toStdString();
        server_->restart();
        EXPECT_TRUE(nextRun().unreadable.isEmpty());
        EXPECT_EQ(runFor(kCutKey).found, 0);
        EXPECT_EQ(stored().join(QLatin1Char(' ')).toStdString(), "Ann:2:DLC100 Cy:1:DLC100 Di:2:DLC100");
        EXPECT_EQ(readFile(QStringLiteral("processed/a.txt")).toStdString(),
                  (kAnn1 + "\r\n" + kAnn2 + "\r\n\r\n" + kCy + "\r\n\r\n" + kDi1 + "\r\n" + kDi2 + "\r\n\r\n").toStdString());
        EXPECT_EQ(readFile(QStringLiteral("E-a.txt")).toStdString(), (kBo + "\r\n\r\n").toStdString());
        expectNothingLeft();
    }
}

TESSARY_ENGINES(DistanceLearningEarlyEndTest);
TESSARY_ENGINES(DistanceLearningServerRestartTest);

}  // namespace
