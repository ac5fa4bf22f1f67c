// The back-order run, on both engines: the line decision as a table, and the window over
// three orders (allocated from stock, split, not enough stock) run to the end, cancelled
// between orders, and stopped by an error on the second order.

#include "../core/RoutingWorld.h"
#include "DeskDialogTest.h"
#include "common/Session.h"
#include "common/UserRights.h"
#include "orders/core/RerouteOrder.h"
#include "orders/desk/BackorderRun.h"
#include "orders/desk/ProcessBackorders.h"
#include "orders/documents/ProcessOrder.h"
#include "platform/data/Connections.h"
#include "platform/data/FaultHook.h"
#include "platform/settings/IniFile.h"
#include "platform/ui/WindowRegistry.h"
#include "support/Drive.h"
#include "support/FaultSweep.h"
#include "support/LockHolder.h"
#include "support/ScriptedPrompter.h"
#include "support/StoredTotals.h"

#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <memory>

#include <gtest/gtest.h>

using orders::desk::BackorderDecision;
using orders::core::LineFacts;
using orders::core::StockFacts;
using testsupport::prompter;

namespace {

TEST(BackorderDecisionTest, EachLineComesToItsAction) {
    using A = BackorderDecision::Action;
    struct Case {
        const char* what;
        LineFacts line;
        std::optional<StockFacts> stock;
        bool shipPartial;
        A action;
        QString status;
        qint64 kept, split;
        QString shown;
    };
    const StockFacts tenTwo{10, 2};
    const Case cases[] = {
        {"covered exactly", {"BACK", "S", 8, 0, 1, false}, tenTwo, false, A::SetStatus, "STK", 0, 0, "Allocating Stock"},
        {"short, ships partially", {"BACK", "S", 9, 0, 1, false}, tenTwo, true, A::Split, "", 8, 1, "Spliting Item"},
        {"short, ships whole", {"BACK", "S", 9, 0, 1, false}, tenTwo, false, A::Leave, "", 0, 0, "Not Enough Stock"},
        {"nothing available", {"BACK", "S", 3, 0, 1, false}, StockFacts{2, 2}, true, A::Leave, "", 0, 0,
         "Not Enough Stock"},
        {"demand with its BOM", {"BACK", "D", 50, 0, 1, true}, tenTwo, false, A::SetStatus, "DMND", 0, 0,
         "Rerouting Backordered Demand Item"},
        {"demand without BOM", {"BACK", "D", 1, 0, 1, QVariant()}, tenTwo, false, A::SetStatus, "NEW", 0, 0,
         "Rerouting Backordered Demand Item"},
        {"no stock row", {"BACK", "D", 1, 0, 1, true}, std::nullopt, true, A::Leave, "", 0, 0, ""},
    };
    for (const Case& c : cases) {
        const BackorderDecision d = orders::desk::decideBackorderLine(c.line, c.stock, c.shipPartial);
        EXPECT_EQ(d.action, c.action) << c.what;
        EXPECT_EQ(d.status, c.status) << c.what;
        EXPECT_EQ(d.keptQty, c.kept) << c.what;
        EXPECT_EQ(d.splitQty, c.split) << c.what;
        EXPECT_EQ(d.shown, c.shown) << c.what;
    }
}

class BackorderTest : public desktest::DeskDialogTest {
protected:
    void SetUp() override {
        DeskDialogTest::SetUp();
        // The status mails go to a real SMTP server.
        mail_ = std::make_unique<routingtest::MailFolder>();
        routingtest::addProduct(key(), "BO-STK", 2, 10);
        routingtest::addProduct(key(), "BO-SPLIT", 2, 6);
        routingtest::addProduct(key(), "BO-SHORT", 2, 2);
        fromStock_ = routingtest::addOrder(key(), {{1, "BO-STK", "BACK", "S", 4}});
        split_ = routingtest::addOrder(key(), {{1, "BO-SPLIT", "BACK", "S", 9}}, "RR", true);
        short_ = routingtest::addOrder(key(), {{1, "BO-SHORT", "BACK", "S", 5}});
        grant({"ProcessBackorders"});
    }
    void TearDown() override {
        mail_.reset();
        DeskDialogTest::TearDown();
    }
    std::unique_ptr<routingtest::MailFolder> mail_;
    // The orders whose status mail arrived, by the number that ends the subject.
    QList<int> mailed() const {
        QList<int> orders;
        for (const testsupport::ReceivedMail& m : mail_->mails())
            orders << m.facts.value(QStringLiteral("subject")).toString().section(QLatin1Char(' '), -1).toInt();
        return orders;
    }
    void grant(const QStringList& rights) { DeskDialogTest::grant(QStringLiteral("BACK1"), rights); }
    desktest::WindowHandle openWindow() {
        return open(QStringLiteral("frmProcessBackorders"));
    }
    static QString text(QDialog* w, const char* name) { return testsupport::child<QLineEdit>(w, name)->text(); }

    // Orders untouched by the run.
    void expectUntouched(int order, const QString& lines) const {
        EXPECT_EQ(routingtest::linesOf(order).join(','), lines) << order;
        EXPECT_EQ(routingtest::historyRowCount(order), 0) << order;
    }
    void expectAllocated() const {
        EXPECT_EQ(routingtest::linesOf(fromStock_), QStringList{"1:STK:S:4"});
        EXPECT_EQ(routingtest::lineValue(fromStock_, 1, "ShipSeqNo").toInt(), 1);
        EXPECT_EQ(routingtest::headerValue(fromStock_, "DueDte").toDateTime().date(),
                  AddBusinessDays(QDate::currentDate(), database::sample::kRerouteDays));
    }

    // The run over `kept` alone (the other orders deleted), each of its statements failing in
    // turn: an order's line pass is the writes of the order's save, so each failure leaves
    // nothing of the order, and nothing after the commit runs, until the failing statement is
    // one that runs after the commit: from then on the whole allocation is kept. Returns how
    // many failing runs kept nothing.
    int sweepTheRunOver(int kept) {
        for (int order : {fromStock_, split_, short_}) {
            if (order == kept) continue;
            data::MainConnection().exec("DELETE FROM \"Order Detail\" WHERE \"OrderId\" = ?", {order});
            data::MainConnection().exec("DELETE FROM \"Order Header\" WHERE \"OrderId\" = ?", {order});
        }
        const orders::desk::BackorderView view{[](const QString&, const QString&) {}, [](const QString&) {}, [](int, int) {},
                                               [] { return false; }};
        data::Connection& c = data::MainConnection();
        const QString before = testsupport::databaseSnapshot(c);
        int failedWithNothingKept = 0;
        for (int n = 1; n < 100; ++n) {
            data::failStatement(c, n);
            orders::desk::ProcessBackorders(view);
            const bool fired = data::statementsExecuted(c) >= n;
            data::clearFault(c);
            EXPECT_TRUE(fired) << "statement " << n << " was never reached";
            if (!fired || testsupport::databaseSnapshot(c) != before) break;
            ++failedWithNothingKept;
            EXPECT_TRUE(jobs().isEmpty()) << n;
            EXPECT_TRUE(mailed().isEmpty()) << n;
        }
        return failedWithNothingKept;
    }

    // The run, from a new window, with the first order put back in back order and the n-th
    // commit from the start losing its answer (loseCommit).
    void runLosingCommit(int n, bool serverCommits, bool reachable) {
        data::MainConnection().exec("UPDATE \"Order Detail\" SET \"Status\" = 'BACK', \"ShipSeqNo\" = 0 WHERE \"OrderId\" = ?",
                                    {fromStock_});
        auto w = openWindow();
        ASSERT_TRUE(w);
        prompter().reset();
        data::loseCommit(data::MainConnection(), n, serverCommits, reachable);
        testsupport::click(w.get(), "cmdStart");
        data::clearFault(data::MainConnection());
    }

    // Print Order on the order of the type that prints by shipment prints the list of that
    // shipment alone and marks the order printed.
    void expectNextPrintBringsOnly(int order, int shipSeqNo) {
        const qsizetype before = jobs().size();
        orders::documents::ProcessOrder({key(), order}, order, QStringLiteral("OPEN"), QStringLiteral("RR"), false, false, QString());
        ASSERT_EQ(jobs().size(), before + 1);
        EXPECT_TRUE(jobs().last().text().contains(QStringLiteral("Order %1 Shipment %2").arg(order).arg(shipSeqNo)));
        EXPECT_EQ(routingtest::headerValue(order, "Viewed").toInt(), -1);
    }

    int fromStock_ = 0;
    int split_ = 0;
    int short_ = 0;
};

TEST_P(BackorderTest, RunAllocatesSplitsAndLeavesTheShortOrder) {
    auto w = openWindow();
    ASSERT_TRUE(w);
    testsupport::click(w.get(), "cmdStart");
    EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().lastMessage().toStdString();
    expectAllocated();
    EXPECT_EQ(routingtest::linesOf(split_), (QStringList{"1:BACK:S:6", "2:BACK:S:3"}));
    expectUntouched(short_, "1:BACK:S:5");
    // The allocated order's pick list; the split order has no ready line, so no document.
    ASSERT_EQ(jobs().size(), 1);
    EXPECT_TRUE(jobs().first().text().contains(QStringLiteral("Order %1 Shipment 1").arg(fromStock_)));
    EXPECT_EQ(mailed(), QList<int>{fromStock_});  // allocation is an e-mail stage
    EXPECT_EQ(text(w.get(), "txtOrderId"), QString::number(short_));
    EXPECT_EQ(text(w.get(), "txtPubId"), "BO-SHORT");
    EXPECT_EQ(text(w.get(), "txtStatus"), "Not Enough Stock");
    auto* progress = testsupport::child<QProgressBar>(w.get(), "prgOrders");
    EXPECT_EQ(progress->value(), 3);
    EXPECT_EQ(progress->maximum(), 3);
    EXPECT_FALSE(testsupport::child<QPushButton>(w.get(), "cmdStart")->isVisible());
    EXPECT_EQ(testsupport::child<QPushButton>(w.get(), "cmdCancel")->text(), "Done");
    testsupport::click(w.get(), "cmdCancel");
    EXPECT_TRUE(w.closed());
}

// Without a mail server the run goes on; afterwards it says which saved orders were not mailed.
TEST_P(BackorderTest, AStatusMailThatCannotGoOutDoesNotStopTheRun) {
    const QString ini = QDir(mail_->folder()).filePath("VK.INI");
    WriteIniString(ini, "DATA", "EmailServer", "");
    WriteIniString(ini, "DATA", "EmailServerAlt", "");
    auto w = openWindow();
    ASSERT_TRUE(w);
    testsupport::click(w.get(), "cmdStart");
    expectAllocated();
    EXPECT_EQ(routingtest::linesOf(split_), (QStringList{"1:BACK:S:6", "2:BACK:S:3"})) << "the run went on";
    ASSERT_EQ(prompter().messages().size(), 1);
    const QString shown = prompter().messages().first();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("The orders were saved. The e-mail of order %1 was not sent. No mail server is set")
                                     .arg(fromStock_)))
        << shown.toStdString();
    EXPECT_TRUE(mailed().isEmpty());
}

TEST_P(BackorderTest, CancelStopsBetweenOrdersAndClosesAfterTheRun) {
    auto w = openWindow();
    ASSERT_TRUE(w);
    auto* cancel = testsupport::child<QPushButton>(w.get(), "cmdCancel");
    // The user presses Cancel while the first order is in hand; the run hears it after that order.
    QObject::connect(testsupport::child<QProgressBar>(w.get(), "prgOrders"), &QProgressBar::valueChanged, cancel,
                     [cancel](int done) {
                         if (done == 1) QMetaObject::invokeMethod(cancel, &QPushButton::click, Qt::QueuedConnection);
                     });
    testsupport::click(w.get(), "cmdStart");
    expectAllocated();
    expectUntouched(split_, "1:BACK:S:9");
    expectUntouched(short_, "1:BACK:S:5");
    EXPECT_TRUE(w.closed());
}

TEST_P(BackorderTest, ErrorOnTheSecondOrderKeepsTheFirst) {
    auto w = openWindow();
    ASSERT_TRUE(w);
    // The split of the second order's line fails in the database.
    QObject::connect(testsupport::child<QLineEdit>(w.get(), "txtOrderId"), &QLineEdit::textChanged, w.get(),
                     [this](const QString& order) {
                         if (order == QString::number(split_)) data::failStatement(data::MainConnection(), 1);
                     });
    testsupport::click(w.get(), "cmdStart");
    data::clearFault(data::MainConnection());
    ASSERT_EQ(prompter().messages().size(), 1);
    EXPECT_TRUE(prompter().lastMessage().startsWith(
        "The following error occurred while attemping to process backorders.  \r\n\r\nError: "));
    expectAllocated();
    expectUntouched(split_, "1:BACK:S:9");
    expectUntouched(short_, "1:BACK:S:5");
    EXPECT_EQ(jobs().size(), 1);
    EXPECT_EQ(testsupport::child<QPushButton>(w.get(), "cmdCancel")->text(), "Done");
}

// The second order's stock is held by another workstation, on PostgreSQL, until the
// statement time-out ends the run's wait or its session is ended on the server: the run
// stops there, the first order stays allocated and mailed, and the user reads that the run
// stopped at the second order with the orders before it saved, never that nothing was.
TEST_P(BackorderTest, AWaitThatEndsTheRunSaysWhereItStoppedAndWhatStaysSaved) {
    if (engine() != data::Engine::PostgreSQL) GTEST_SKIP() << "the wait for another workstation's stock lock";
    using End = testsupport::LockHolder::End;
    for (const End end : {End::TimeOut, End::Kill}) {
        SCOPED_TRACE(end == End::Kill ? "session ended" : "statement time-out");
        data::MainConnection().exec("UPDATE \"Order Detail\" SET \"Status\" = 'BACK' WHERE \"OrderId\" = ?", {fromStock_});
        data::MainConnection().exec("DELETE FROM \"Order Status History\"");
        auto w = openWindow();
        ASSERT_TRUE(w);
        prompter().reset();
        const int mailsBefore = mailed().size();
        {
            testsupport::LockHolder holder(db(), key(), "BO-SPLIT", end);
            data::MainConnection().exec("SET statement_timeout = 300");
            testsupport::click(w.get(), "cmdStart");
            ASSERT_EQ(holder.finish(), QString());
        }
        data::MainConnection().exec("SET statement_timeout = 0");
        EXPECT_EQ(routingtest::linesOf(fromStock_), QStringList{"1:STK:S:4"});
        EXPECT_EQ(mailed().mid(mailsBefore), QList<int>{fromStock_});
        expectUntouched(split_, "1:BACK:S:9");
        expectUntouched(short_, "1:BACK:S:5");
        ASSERT_EQ(prompter().messages().size(), 1) << prompter().messages().join(" | ").toStdString();
        const QString shown = prompter().lastMessage();
        EXPECT_TRUE(shown.startsWith("The following error occurred while attemping to process backorders.  \r\n\r\nError: "))
            << shown.toStdString();
        EXPECT_TRUE(shown.endsWith(QStringLiteral("The run stopped at order %1 and saved nothing of it; the orders before it were "
                                                  "processed and stay saved.")
                                       .arg(split_)))
            << shown.toStdString();
        EXPECT_FALSE(shown.contains("Nothing was saved", Qt::CaseInsensitive)) << shown.toStdString();
        EXPECT_EQ(testsupport::serverWordsIn(shown), QString()) << shown.toStdString();
    }
}

// The first order's commit loses its answer after the server committed: confirmed, the run
// goes on as if nothing happened, its mail included; when the server cannot say, the run
// stops there and says that it is not known whether that order's lines were saved, never
// that it saved nothing of it.
TEST_P(BackorderTest, ACommitWhoseAnswerIsLostIsNeverToldAsNothingSaved) {
    if (engine() != data::Engine::PostgreSQL) GTEST_SKIP() << "an embedded database commits locally";
    for (const bool reachable : {true, false}) {
        SCOPED_TRACE(reachable ? "the server answers again" : "the server out of reach");
        const int mailsBefore = mailed().size();
        runLosingCommit(1, true, reachable);
        EXPECT_EQ(routingtest::linesOf(fromStock_), QStringList{"1:STK:S:4"});
        if (reachable) {
            EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().messages().join(" | ").toStdString();
            EXPECT_EQ(mailed().mid(mailsBefore), QList<int>{fromStock_});
            EXPECT_EQ(routingtest::linesOf(split_), (QStringList{"1:BACK:S:6", "2:BACK:S:3"}));
            continue;
        }
        ASSERT_EQ(prompter().messages().size(), 1) << prompter().messages().join(" | ").toStdString();
        const QString shown = prompter().lastMessage();
        EXPECT_TRUE(
            shown.contains(QStringLiteral("The run stopped at order %1, and whether its lines were saved is not known").arg(fromStock_)))
            << shown.toStdString();
        EXPECT_FALSE(shown.contains("saved nothing", Qt::CaseInsensitive)) << shown.toStdString();
        EXPECT_FALSE(shown.contains("Nothing was saved", Qt::CaseInsensitive)) << shown.toStdString();
    }
}

// The first order's lines are saved, then its ship sequence's commit loses its answer and the
// server cannot say: the run stops, says that whether the ship sequence was made is not
// known (never that it has none), prints nothing of it and leaves it unmarked.
TEST_P(BackorderTest, AShipSequenceOfUnknownOutcomeIsNeverToldAsMissing) {
    if (engine() != data::Engine::PostgreSQL) GTEST_SKIP() << "an embedded database commits locally";
    for (const bool serverCommits : {true, false}) {
        SCOPED_TRACE(serverCommits ? "committed" : "not committed");
        const qsizetype jobsBefore = jobs().size();
        runLosingCommit(4, serverCommits, false);  // after the lines', the hold's and the release's
        EXPECT_EQ(routingtest::linesOf(fromStock_), QStringList{"1:STK:S:4"});
        EXPECT_EQ(routingtest::lineValue(fromStock_, 1, "ShipSeqNo").toInt() > 0, serverCommits);
        ASSERT_EQ(prompter().messages().size(), 1) << prompter().messages().join(" | ").toStdString();
        const QString shown = prompter().lastMessage();
        EXPECT_TRUE(shown.contains(QStringLiteral("The run stopped at order %1 after its lines were allocated and saved. Whether its "
                                                  "ship sequence was made is not known, nothing of it was printed")
                                       .arg(fromStock_)))
            << shown.toStdString();
        EXPECT_FALSE(shown.contains("no ship sequence yet", Qt::CaseInsensitive)) << shown.toStdString();
        EXPECT_EQ(jobs().size(), jobsBefore);
        EXPECT_EQ(routingtest::headerValue(fromStock_, "Viewed").toInt(), 0);
    }
}

// An order's line pass is the writes of the order's save. Each statement failing in turn
// leaves nothing of the order, and nothing after the commit runs, until the failing
// statement is one that runs after the commit: from then on the whole allocation is kept.
TEST_P(BackorderTest, AnOrdersWritesAreAllOrNothing) {
    EXPECT_GT(sweepTheRunOver(fromStock_), 3);
    expectAllocated();
}

// A step after an order's committed line changes fails, each statement in turn: when the
// release fails the message names the order; when the run stops before the order's ship
// sequence, the message names the order and says what is left to do there, for a second
// run does not take the order up again.
TEST_P(BackorderTest, AFailureAfterAnOrdersLinesWereSavedNamesTheOrderAndWhatIsLeft) {
    for (int order : {split_, short_}) {
        data::MainConnection().exec("DELETE FROM \"Order Detail\" WHERE \"OrderId\" = ?", {order});
        data::MainConnection().exec("DELETE FROM \"Order Header\" WHERE \"OrderId\" = ?", {order});
    }
    const orders::desk::BackorderView view{[](const QString&, const QString&) {}, [](const QString&) {}, [](int, int) {},
                                           [] { return false; }};
    data::Connection& c = data::MainConnection();
    const QString order = QString::number(fromStock_);
    int releases = 0;
    int stops = 0;
    for (int n = 1;; ++n) {
        c.exec("UPDATE \"Order Detail\" SET \"Status\" = 'BACK', \"ShipSeqNo\" = 0 WHERE \"OrderId\" = ?", {fromStock_});
        c.exec("UPDATE \"Order Header\" SET \"LastShipSeqNo\" = 0 WHERE \"OrderId\" = ?", {fromStock_});
        c.exec("DELETE FROM \"Order Status History\"");
        prompter().reset();
        data::failStatement(c, n);
        orders::desk::ProcessBackorders(view);
        const bool fired = data::statementsExecuted(c) >= n;
        data::clearFault(c);
        if (!fired) break;
        const bool saved = routingtest::linesOf(fromStock_) == QStringList{"1:STK:S:4"};
        const bool sequenced = routingtest::lineValue(fromStock_, 1, "ShipSeqNo").toInt() > 0;
        for (const QString& shown : prompter().messages()) {
            if (shown.startsWith("The following error occurred while releasing products from hold")) {
                ++releases;
                EXPECT_TRUE(shown.endsWith(QStringLiteral("Order %1 was allocated, but its held lines were not released; please "
                                                          "reroute it at the order desk.")
                                               .arg(order)))
                    << shown.toStdString();
            }
            if (saved && !sequenced && shown.startsWith("The following error occurred while attemping to process backorders")) {
                ++stops;
                EXPECT_TRUE(shown.contains(QStringLiteral("The run stopped at order %1 after its lines were allocated and saved. It "
                                                          "has no ship sequence yet")
                                               .arg(order)))
                    << shown.toStdString();
                EXPECT_TRUE(shown.contains("print it with Print Order at the order desk, then send its mail with Email."))
                    << shown.toStdString();
                EXPECT_FALSE(shown.contains("Nothing was saved", Qt::CaseInsensitive)) << shown.toStdString();
            }
        }
    }
    EXPECT_GT(releases, 0);
    EXPECT_GT(stops, 0);
}

// A line of 9 at 10.00, 20% off from 7 units, split 6 + 3 by the run: neither part keeps the
// discount, and the order's stored current totals are those the order editor computes,
// written with the split or not at all.
TEST_P(BackorderTest, ASplitStoresTheOrdersTotalsAsTheEditorComputesThem) {
    routingtest::addVolumeDiscount(key(), split_, 7);
    ASSERT_EQ(testsupport::storedAmount(split_, "CurOrderSubtotal"), "72.0000");
    EXPECT_GT(sweepTheRunOver(split_), 3);
    EXPECT_EQ(routingtest::linesOf(split_), (QStringList{"1:BACK:S:6", "2:BACK:S:3"}));
    EXPECT_EQ(testsupport::storedAmount(split_, "CurOrderSubtotal"), "90.0000");
    EXPECT_EQ(testsupport::totalsUnlikeTheEditors(key(), split_), "");
}

// An order that reroutes automatically, with a back-ordered line of its own and one at a
// distribution location: the run prints only its own list and leaves the order unmarked,
// and the next print of the order brings the location's list and marks it.
TEST_P(BackorderTest, TheRunLeavesUnmarkedAnOrderWhoseLocationsListIsLeft) {
    const int order = routingtest::addOrder(key(), {{1, "BO-STK", "BACK", "S", 2}, {2, "BO-STK", "BACK", "S", 1, false, 10}});
    auto w = openWindow();
    ASSERT_TRUE(w);
    testsupport::click(w.get(), "cmdStart");
    EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().lastMessage().toStdString();
    EXPECT_EQ(routingtest::lineValue(order, 1, "ShipSeqNo").toInt(), 1);
    EXPECT_EQ(routingtest::lineValue(order, 2, "ShipSeqNo").toInt(), 2);
    QStringList printed;
    for (const doctest::PrintJob& job : jobs())
        if (job.text().contains(QStringLiteral("Order %1 ").arg(order))) printed << job.text();
    ASSERT_EQ(printed.size(), 1);
    EXPECT_TRUE(printed[0].contains(QStringLiteral("Order %1 Shipment 1").arg(order)));
    EXPECT_EQ(routingtest::headerValue(order, "Viewed").toInt(), 0);
    testsupport::click(w.get(), "cmdCancel");

    expectNextPrintBringsOnly(order, 2);
}

// An order marked printed, its own list printed, with a back-ordered line at a distribution
// location: the run allocates the line into a ship sequence of its own and prints nothing of
// the order, which is no longer marked while that list is left; the next print of the order
// brings the location's list and marks it again.
TEST_P(BackorderTest, AMarkedOrderGivenALocationsListByTheRunIsUnmarkedUntilItPrints) {
    const int order = routingtest::addOrder(key(), {{1, "BO-STK", "STK", "S", 2}, {2, "BO-STK", "BACK", "S", 1, false, 10}});
    orders::documents::ProcessOrder({key(), order}, order, QStringLiteral("OPEN"), QStringLiteral("RR"), false, false, QString());
    ASSERT_EQ(jobs().size(), 1);
    ASSERT_EQ(routingtest::headerValue(order, "Viewed").toInt(), -1);
    auto w = openWindow();
    ASSERT_TRUE(w);
    testsupport::click(w.get(), "cmdStart");
    EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().lastMessage().toStdString();
    EXPECT_EQ(routingtest::lineValue(order, 2, "ShipSeqNo").toInt(), 2);
    for (const doctest::PrintJob& job : jobs().mid(1))
        EXPECT_FALSE(job.text().contains(QStringLiteral("Order %1 ").arg(order))) << job.text().toStdString();
    EXPECT_EQ(routingtest::headerValue(order, "Viewed").toInt(), 0);
    testsupport::click(w.get(), "cmdCancel");

    expectNextPrintBringsOnly(order, 2);
}

// An order marked printed, its own list printed, with a back-ordered own line: a run that
// stops after allocating the line, before its ship sequence, leaves the order unmarked while
// the line waits for its list; the next print of the order brings that list and marks it.
TEST_P(BackorderTest, AMarkedOrderWhoseRunStoppedAfterAllocatingIsUnmarkedUntilItsListPrints) {
    for (int order : {fromStock_, split_, short_}) {
        data::MainConnection().exec("DELETE FROM \"Order Detail\" WHERE \"OrderId\" = ?", {order});
        data::MainConnection().exec("DELETE FROM \"Order Header\" WHERE \"OrderId\" = ?", {order});
    }
    const int order = routingtest::addOrder(key(), {{1, "BO-STK", "STK", "S", 2}, {2, "BO-STK", "BACK", "S", 1}});
    orders::documents::ProcessOrder({key(), order}, order, QStringLiteral("OPEN"), QStringLiteral("RR"), false, false, QString());
    ASSERT_EQ(jobs().size(), 1);
    const orders::desk::BackorderView view{[](const QString&, const QString&) {}, [](const QString&) {}, [](int, int) {},
                                           [] { return false; }};
    data::Connection& c = data::MainConnection();
    bool stopped = false;
    qsizetype printed = 0;
    // The statements after the allocation's commit fail in turn until one stops the run
    // before the ship sequence.
    for (int n = 1; n < 100 && !stopped; ++n) {
        c.exec("UPDATE \"Order Detail\" SET \"Status\" = 'BACK', \"ShipSeqNo\" = 0 WHERE \"OrderId\" = ? AND \"SeqNo\" = 2", {order});
        c.exec("UPDATE \"Order Header\" SET \"Viewed\" = -1, \"LastShipSeqNo\" = 1 WHERE \"OrderId\" = ?", {order});
        c.exec("DELETE FROM \"Own List Prints\" WHERE \"OrderId\" = ? AND \"ShipSeqNo\" > 1", {order});
        printed = jobs().size();
        prompter().reset();
        data::failStatementAfterCommit(c, n);
        orders::desk::ProcessBackorders(view);
        data::clearFault(c);
        stopped =
            routingtest::linesOf(order).join(',') == "1:STK:S:2,2:STK:S:1" && routingtest::lineValue(order, 2, "ShipSeqNo").toInt() == 0;
    }
    ASSERT_TRUE(stopped);
    EXPECT_TRUE(prompter().lastMessage().contains(QStringLiteral("The run stopped at order %1 after its lines were allocated").arg(order)))
        << prompter().lastMessage().toStdString();
    EXPECT_EQ(jobs().size(), printed);
    EXPECT_EQ(routingtest::headerValue(order, "Viewed").toInt(), 0);

    expectNextPrintBringsOnly(order, 2);
}

TEST_P(BackorderTest, NeedsItsRight) {
    grant({});
    EXPECT_FALSE(openWindow());
    EXPECT_EQ(prompter().lastMessage(), ui::kNoRightMessage);
}

TESSARY_ENGINES(BackorderTest);

}  // namespace
