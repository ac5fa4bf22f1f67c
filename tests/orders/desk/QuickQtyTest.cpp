// The quick quantity change, on both engines: the write (open lines reset, end-stage and
// locked lines kept, a bumped row version commits nothing, all-or-nothing under the fault
// hook) and the window (cell refusals, Save rerouting and printing, a conflict keeping the
// window open, the right).

#include "DeskDialogTest.h"
#include "common/Session.h"
#include "common/UserRights.h"
#include "orders/core/OrderTotals.h"
#include "orders/core/OrderWorkingSet.h"
#include "orders/core/RerouteOrder.h"
#include "orders/core/RoutingErrors.h"
#include "orders/desk/QuickQtyChange.h"
#include "orders/desk/QuickQtySave.h"
#include "orders/documents/ProcessOrder.h"
#include "platform/cipher/TextCipher.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/DataGrid.h"
#include "platform/controls/FieldText.h"
#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/data/FaultHook.h"
#include "platform/data/Procedures.h"
#include "platform/data/Transaction.h"
#include "platform/types/Money.h"
#include "platform/types/MoneyMath.h"
#include "platform/ui/WindowRegistry.h"
#include "support/Drive.h"
#include "support/FaultSweep.h"
#include "support/HostileNumbers.h"
#include "support/LockHolder.h"
#include "support/ScriptedPrompter.h"
#include "support/ShippedBilling.h"

#include <QAbstractItemDelegate>
#include <QCoreApplication>
#include <QDateTime>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <memory>
#include <numeric>

#include <gtest/gtest.h>

using database::sample::kStockProduct;
using orders::desk::QtyLine;
using testsupport::prompter;

namespace {

class QuickQtyTest : public desktest::DeskDialogTest {
protected:
    void SetUp() override {
        DeskDialogTest::SetUp();
        // Lines 1-3 travel in ship sequences 3, 3 and 4; line 4 has shipped in 3, line 5 was
        // cancelled out of 4.
        order_ = newOrder(QStringLiteral("RR"));
        const char* statuses[] = {"STK", "STK", "STK", "SHIP", "CANC"};
        const int shipSeqs[] = {3, 3, 4, 3, 4};
        for (int i = 0; i < 5; ++i) {
            addLine(order_, i + 1, kStockProduct, QString::fromLatin1(statuses[i]), 2);
            line(i + 1, "ShipSeqNo", shipSeqs[i]);
        }
        setHeader(order_, "LastShipSeqNo", 4);
        // The reroute after a save writes the order-status token, which is enciphered.
        cipher::installKey({QStringLiteral("k3yPhraseForTheQuickQtyTestsOnly0123456789abcd"), 7});
    }
    void TearDown() override {
        cipher::installKey({});
        DeskDialogTest::TearDown();
    }
    void line(int seqNo, const char* column, const QVariant& value) {
        data::MainConnection().exec(QStringLiteral("UPDATE \"Order Detail\" SET %1 = ? WHERE \"OrderId\" = ? AND \"SeqNo\" = ?")
                                        .arg(data::q(QLatin1String(column))),
                                    {value, order_, seqNo});
    }
    QList<int> column(const char* name) const {
        const data::Recordset rows = data::MainConnection().select(
            QStringLiteral("SELECT %1 FROM \"Order Detail\" WHERE \"OrderId\" = ? ORDER BY \"SeqNo\"")
                .arg(data::q(QLatin1String(name))),
            {order_});
        QList<int> out;
        for (int i = 0; i < rows.count(); ++i) out << rows.valueAt(i, 0).toInt();
        return out;
    }
    // The stored lines as the window loads them, with new quantities.
    QList<QtyLine> loaded(const QList<int>& quantities) const {
        data::Recordset rows = data::CallProcedurePositional(
                                   "proc_SelectOrderDetails",
                                   {key().paddedId(), key().paddedDivision(), key().paddedDepartment(), order_})
                                   .rows;
        QList<QtyLine> lines;
        for (int i = 0; i < rows.count(); ++i) {
            rows.setPosition(i);
            lines << QtyLine{rows.value("SeqNo").toInt(), rows.value("Status").toString(), quantities.value(i),
                             rows.value("LastTimestamp")};
        }
        return lines;
    }
    void grant(const QStringList& rights) { DeskDialogTest::grant(QStringLiteral("QTY"), rights); }
    desktest::WindowHandle openWindow() {
        Session::instance().currentOrder() = {order_, QString(), key()};
        Session::instance().orderEdit().OrderEditMode = QStringLiteral("E");
        return open(QStringLiteral("QuickQtyChange"));
    }
    // Types into a quantity cell as the user does: open its editor, type, commit.
    static void typeQty(QDialog* w, int row, const QString& text) {
        // No editor when the window refuses the edit: it says why.
        testsupport::typeIntoCell(testsupport::child<controls::DataGrid>(w, "tgOrderDetail"), row, 4, text);
    }

    // Print Order on the order, after its first two lists went out: it prints the list of
    // shipment 5 alone, says nothing, and marks the order printed.
    void printOrderPrintsShipment5AndMarks() {
        prompter().reset();
        orders::documents::ProcessOrder({key(), order_}, order_, QStringLiteral("OPEN"), QStringLiteral("RR"), false, false, QString());
        EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().lastMessage().toStdString();
        ASSERT_EQ(jobs().size(), 3);
        EXPECT_TRUE(jobs().last().text().contains(QStringLiteral("Order %1 Shipment 5").arg(order_)));
        EXPECT_EQ(viewed(order_).toInt(), -1);
    }

    int order_ = 0;
};

TEST_P(QuickQtyTest, SaveResetsOpenLinesOnly) {
    const int written = orders::desk::saveQuickQuantities({key(), order_}, loaded({5, 0, 7, 9, 9}), QStringLiteral("QTY"));
    EXPECT_EQ(written, 3);
    EXPECT_EQ(column("Qty"), (QList<int>{5, 0, 7, 2, 2}));
    EXPECT_EQ(column("ShipSeqNo"), (QList<int>{0, 0, 0, 3, 4}));
}

// The lines the window locks are never written, whatever stages the customer marks as its
// end: a packed, a rejected and a shipped line (shipped is no end stage here) keep their
// quantity, distribution quantity, ship sequence, status and row version; the open line is
// written all-or-nothing and the order's totals are still the editor's.
TEST_P(QuickQtyTest, LockedLinesKeepEveryColumnWhateverTheEndStages) {
    data::Connection& c = data::MainConnection();
    c.exec(QStringLiteral("UPDATE \"Status Definitions\" SET \"EndStatus\" = 0 WHERE \"Stage\" = 'SHIP'"));
    line(2, "Status", "PACK");
    line(3, "Status", "REJ");
    c.exec(QStringLiteral("UPDATE \"Order Detail\" SET \"SDQty\" = 1, \"Price\" = 2.5 WHERE \"OrderId\" = ?"), {order_});
    const auto lockedLines = [&] {
        const data::Recordset rows =
            c.select(QStringLiteral("SELECT \"SeqNo\", \"Qty\", \"SDQty\", \"ShipSeqNo\", \"Status\", \"LastTimestamp\" "
                                    "FROM \"Order Detail\" WHERE \"OrderId\" = ? AND \"SeqNo\" > 1 ORDER BY \"SeqNo\""),
                     {order_});
        QStringList out;
        for (int i = 0; i < rows.count(); ++i)
            for (int f = 0; f < 6; ++f) out << rows.valueAt(i, f).toString();
        return out.join(QLatin1Char('|'));
    };
    const QString before = lockedLines();
    QList<QtyLine> lines = loaded({5, 2, 2, 2, 2});
    for (QtyLine& l : lines) l.loadedQty = 2;
    testsupport::expectAllOrNothing(c, [&] { orders::desk::saveQuickQuantities({key(), order_}, lines, QStringLiteral("QTY")); });
    EXPECT_EQ(orders::desk::saveQuickQuantities({key(), order_}, lines, QStringLiteral("QTY")), 1);
    EXPECT_EQ(lockedLines(), before);
    EXPECT_EQ(column("Qty"), (QList<int>{5, 2, 2, 2, 2}));
    EXPECT_EQ(column("SDQty"), (QList<int>{5, 1, 1, 1, 1}));
    auto editor = orders::core::OrderWorkingSet::open(orders::core::kModeEdit, key(), order_);
    orders::core::CalcOrderTotals(*editor);
    for (const char* total : {"CurOrderSubtotal", "CurOrderTotal"})
        EXPECT_EQ(
            moneyOrZero(c.scalar(QStringLiteral("SELECT %1 FROM \"Order Header\" WHERE \"OrderId\" = ?").arg(data::q(QLatin1String(total))),
                                 {order_})),
            moneyOrZero(editor->headerValue(QLatin1String(total))))
            << total;
}

TEST_P(QuickQtyTest, ALineWhoseQuantityChangedGoesBackToReceivedForTheReroute) {
    QList<QtyLine> lines = loaded({50, 2, 2, 2, 2});
    for (QtyLine& l : lines) l.loadedQty = 2;
    orders::desk::saveQuickQuantities({key(), order_}, lines, QStringLiteral("QTY"));
    const data::Recordset status = data::MainConnection().select(
        QStringLiteral("SELECT \"Status\" FROM \"Order Detail\" WHERE \"OrderId\" = ? ORDER BY \"SeqNo\""), {order_});
    QStringList statuses;
    for (int i = 0; i < status.count(); ++i) statuses << status.valueAt(i, 0).toString();
    EXPECT_EQ(statuses, (QStringList{"REC", "STK", "STK", "SHIP", "CANC"}));
    const data::Recordset history = data::MainConnection().select(
        QStringLiteral("SELECT \"SeqNo\", \"OldStatus\", \"NewStatus\", \"EmpId\" FROM \"Order Status History\" "
                       "WHERE \"OrderId\" = ? AND \"EmpId\" = 'QTY' ORDER BY \"AutoId\""),
        {order_});
    ASSERT_EQ(history.count(), 1);
    EXPECT_EQ(history.valueAt(0, 0).toInt(), 1);
    EXPECT_EQ(history.valueAt(0, 1).toString(), "STK");
    EXPECT_EQ(history.valueAt(0, 2).toString(), "REC");
    EXPECT_EQ(history.valueAt(0, 3).toString(), "QTY");
}

TEST_P(QuickQtyTest, OnAnOrderTypeThatNeverReroutesAChangedLineKeepsItsStatus) {
    setHeader(order_, QStringLiteral("OrdTyp"), database::sample::kPlainType);
    QList<QtyLine> lines = loaded({50, 2, 2, 2, 2});
    for (QtyLine& l : lines) l.loadedQty = 2;
    orders::desk::saveQuickQuantities({key(), order_}, lines, QStringLiteral("QTY"));
    EXPECT_EQ(column("Qty"), (QList<int>{50, 2, 2, 2, 2}));
    EXPECT_EQ(data::MainConnection()
                  .scalar(QStringLiteral("SELECT \"Status\" FROM \"Order Detail\" WHERE \"OrderId\" = ? AND \"SeqNo\" = 1"), {order_})
                  .toString(),
              QStringLiteral("STK"));
    EXPECT_EQ(
        data::MainConnection()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM \"Order Status History\" WHERE \"OrderId\" = ? AND \"EmpId\" = 'QTY'"), {order_})
            .toInt(),
        0);
}

TEST_P(QuickQtyTest, BumpedVersionCommitsNothing) {
    const QList<QtyLine> lines = loaded({5, 6, 7, 2, 2});
    line(2, "Qty", 3);  // another workstation changes line 2
    const QString before = testsupport::databaseSnapshot(data::MainConnection(), {"Order Detail"});
    try {
        orders::desk::saveQuickQuantities({key(), order_}, lines, QStringLiteral("QTY"));
        ADD_FAILURE() << "the stale line was written";
    } catch (const data::DbError& e) {
        EXPECT_EQ(e.kind(), data::ErrorKind::Concurrency);
        EXPECT_TRUE(e.description().endsWith(QStringLiteral("Order: %1, Seq No: 2").arg(order_)));
    }
    EXPECT_EQ(testsupport::databaseSnapshot(data::MainConnection(), {"Order Detail"}), before);
}

TEST_P(QuickQtyTest, WriteIsAllOrNothing) {
    const QList<QtyLine> lines = loaded({5, 6, 7, 2, 2});
    const int statements = testsupport::expectAllOrNothing(data::MainConnection(), [&] {
        orders::desk::saveQuickQuantities({key(), order_}, lines, QStringLiteral("QTY"));
    });
    EXPECT_GE(statements, 3);
}

// A line raised from 2 to 5: its SDQty follows, the order's current totals are stored as
// the order editor computes them over the stored lines, all of it in the one transaction,
// and once the open lines have shipped distribution billing counts the 5.
TEST_P(QuickQtyTest, ARaisedQuantityIsTotalledAndBilledAsTheEditorWould) {
    data::MainConnection().exec("UPDATE \"Order Detail\" SET \"SDQty\" = \"Qty\", \"Price\" = 2.5 WHERE \"OrderId\" = ?", {order_});
    QList<QtyLine> lines = loaded({5, 2, 2, 2, 2});
    for (QtyLine& l : lines) l.loadedQty = 2;
    testsupport::expectAllOrNothing(data::MainConnection(), [&] {
        orders::desk::saveQuickQuantities({key(), order_}, lines, QStringLiteral("QTY"));
    });
    orders::desk::saveQuickQuantities({key(), order_}, lines, QStringLiteral("QTY"));
    EXPECT_EQ(column("SDQty"), (QList<int>{5, 2, 2, 2, 2}));
    auto stored = [this](const char* column) {
        return moneyOrZero(data::MainConnection().scalar(
            QStringLiteral("SELECT %1 FROM \"Order Header\" WHERE \"OrderId\" = ?").arg(data::q(QLatin1String(column))), {order_}));
    };
    EXPECT_EQ(stored("CurOrderSubtotal"), *Money::parse("32.50"));  // 13 units at 2.50, every line counted
    auto editor = orders::core::OrderWorkingSet::open(orders::core::kModeEdit, key(), order_);
    orders::core::CalcOrderTotals(*editor);
    for (const char* column : {"CurOrderSubtotal", "CurHandling", "CurShipping", "CurTax", "CurOrderTotal"})
        EXPECT_EQ(stored(column), moneyOrZero(editor->headerValue(QLatin1String(column)))) << column;
    EXPECT_EQ(testsupport::billedDistributionQuantity(key(), order_), 5 + 2 + 2 + 2);
}

// Quantities that leave the order's current total below what it has been charged by card are
// saved, and the clerk is told both amounts and the difference; raised, or back at what was
// charged, nothing is said.
TEST_P(QuickQtyTest, AQuantityLoweringTheTotalBelowWhatWasChargedIsTold) {
    grant({"QuickQtyChange"});
    data::MainConnection().exec("UPDATE \"Order Detail\" SET \"SDQty\" = \"Qty\", \"Price\" = 12.45 WHERE \"OrderId\" = ?", {order_});
    orders::core::storeOrderTotals(data::MainConnection(), key(), order_);
    auto total = [this] {
        return moneyOrZero(data::MainConnection().scalar(
            QStringLiteral("SELECT \"CurOrderTotal\" FROM \"Order Header\" WHERE \"OrderId\" = ?"), {order_}));
    };
    // 10 units at $12.45 make $124.50, with the order type's shipping and handling $136.75.
    const Money charged = total();
    ASSERT_EQ(charged, *Money::parse("136.75"));
    data::MainConnection().insert(QStringLiteral("CreditCardTransactions"), {{QStringLiteral("CustomerId"), key().customerId},
                                                                             {QStringLiteral("Division"), key().division},
                                                                             {QStringLiteral("Department"), key().department},
                                                                             {QStringLiteral("OrderId"), order_},
                                                                             {QStringLiteral("ShipSeqNo"), 3},
                                                                             {QStringLiteral("TransDate"), QDateTime::currentDateTime()},
                                                                             {QStringLiteral("Amount"), QVariant::fromValue(charged)},
                                                                             {QStringLiteral("Result"), QStringLiteral("0")}});
    const struct {
        const char* qty;
        std::string said;
    } cases[] = {
        {"3", ""},
        {"2", ""},
        // 9 units make $112.05, with shipping and handling $124.30.
        {"1", QStringLiteral("Order %1's total, %2, is below what it has been charged by card (approved), %3: the "
                             "card was charged %4 more than the total. The difference is to be refunded at the card gateway: this program "
                             "makes no refunds.")
                  .arg(order_)
                  .arg(QStringLiteral("$124.30"), QStringLiteral("$136.75"), QStringLiteral("$12.45"))
                  .toStdString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.qty);
        auto w = openWindow();
        ASSERT_TRUE(w);
        typeQty(w.get(), 0, QString::fromLatin1(c.qty));
        prompter().reset();
        testsupport::click(w.get(), "cmdSave");
        EXPECT_TRUE(w.closed());
        EXPECT_EQ(column("Qty").first(), QString::fromLatin1(c.qty).toInt());
        EXPECT_EQ(prompter().messages().join('\n').toStdString(), c.said);
    }
}

// Pure rules: no database.
TEST(QuickQtyRulesTest, QuantityRules) {
    EXPECT_EQ(orders::desk::quantityOf("12"), 12);
    EXPECT_EQ(orders::desk::quantityOf(0), 0);
    for (const QVariant& bad : {QVariant(), QVariant("x"), QVariant("-1"), QVariant("2.5"), QVariant("")})
        EXPECT_FALSE(orders::desk::quantityOf(bad)) << bad.toString().toStdString();
    EXPECT_EQ(orders::desk::quantityProblem({{1, "STK", 1, 1}, {2, "STK", -1, 1}}),
              "Negative numbers not allowed.  Please correct");
    EXPECT_FALSE(orders::desk::quantityProblem({{1, "STK", "abc", 1}}).isEmpty());
    EXPECT_TRUE(orders::desk::isLockedQtyStatus("pack "));
    EXPECT_FALSE(orders::desk::isLockedQtyStatus("COMP"));
}

TEST_P(QuickQtyTest, WindowSavesReroutesAndPrints) {
    grant({"QuickQtyChange"});
    auto w = openWindow();
    ASSERT_TRUE(w);
    // Captions, not field names, and the quantity shown whole at the starting size.
    auto* grid = testsupport::child<controls::DataGrid>(w.get(), "tgOrderDetail");
    QStringList captions;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (!grid->isColumnHidden(c)) captions << grid->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(captions, (QStringList{"Seq #", "Ship #", "Pub ID", "Status", "Qty"}));
    EXPECT_LE(grid->visualRect(grid->model()->index(0, 4)).right(), grid->viewport()->width());
    typeQty(w.get(), 3, "8");
    EXPECT_EQ(prompter().lastMessage(), "can't update this detail");
    typeQty(w.get(), 0, "-4");
    EXPECT_EQ(prompter().lastMessage(), "Negative numbers not allowed.");
    typeQty(w.get(), 0, "6");
    typeQty(w.get(), 2, "0");
    prompter().reset();
    testsupport::click(w.get(), "cmdSave");
    EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().lastMessage().toStdString();
    EXPECT_TRUE(w.closed());
    EXPECT_EQ(column("Qty"), (QList<int>{6, 2, 0, 2, 2}));
    // Taken out of 3 and 4, the open lines travel together in the order's next ship sequence.
    EXPECT_EQ(column("ShipSeqNo"), (QList<int>{5, 5, 5, 3, 4}));
    ASSERT_EQ(jobs().size(), 1);
    EXPECT_TRUE(jobs().first().text().contains(QStringLiteral("Order %1 Shipment 5").arg(order_)));
}

// An order marked printed, both of its lists printed, gets a later shipment from the quick
// quantity change. That shipment's list does not print (its printer fails): the order is no
// longer marked, and the next print brings the list and marks it again.
TEST_P(QuickQtyTest, AMarkedOrderGivenALaterShipmentIsUnmarkedUntilItsListPrints) {
    orders::documents::ProcessOrder({key(), order_}, order_, QStringLiteral("OPEN"), QStringLiteral("RR"), false, false, QString());
    ASSERT_EQ(jobs().size(), 2);  // shipments 3 and 4
    ASSERT_EQ(viewed(order_).toInt(), -1);
    grant({"QuickQtyChange"});
    auto w = openWindow();
    ASSERT_TRUE(w);
    typeQty(w.get(), 0, "6");
    spooler().failing << QStringLiteral("Landscape");
    testsupport::click(w.get(), "cmdSave");
    EXPECT_TRUE(w.closed());
    EXPECT_EQ(column("ShipSeqNo"), (QList<int>{5, 5, 5, 3, 4}));
    EXPECT_EQ(jobs().size(), 2);
    EXPECT_EQ(viewed(order_).toInt(), 0);

    spooler().failing.clear();
    printOrderPrintsShipment5AndMarks();
}

// The order's header cannot be read again after the change's commit: the window closes on the
// saved change and says that the quantities were saved but the order was neither rerouted nor
// printed. The marked order, whose lines wait for a list again, is unmarked until Print Order
// printed it.
TEST_P(QuickQtyTest, AFailedReadAfterTheCommitSaysTheQuantitiesWereSavedAndWhatDidNotRun) {
    orders::documents::ProcessOrder({key(), order_}, order_, QStringLiteral("OPEN"), QStringLiteral("RR"), false, false, QString());
    ASSERT_EQ(jobs().size(), 2);
    ASSERT_EQ(viewed(order_).toInt(), -1);
    grant({"QuickQtyChange"});
    auto w = openWindow();
    ASSERT_TRUE(w);
    typeQty(w.get(), 0, "6");
    prompter().reset();
    data::failFirstStatementAfterCommit(data::MainConnection());
    testsupport::click(w.get(), "cmdSave");
    data::clearFault(data::MainConnection());
    EXPECT_TRUE(w.closed());
    ASSERT_EQ(prompter().messages().size(), 1) << prompter().messages().join(" | ").toStdString();
    EXPECT_TRUE(prompter().lastMessage().endsWith(
        QStringLiteral("The quantities were saved, but the order was neither rerouted nor printed; please reroute it and print it at the "
                       "order desk.")))
        << prompter().lastMessage().toStdString();
    EXPECT_EQ(column("Qty"), (QList<int>{6, 2, 2, 2, 2}));
    EXPECT_EQ(column("ShipSeqNo"), (QList<int>{0, 0, 0, 3, 4}));
    EXPECT_EQ(jobs().size(), 2);
    EXPECT_EQ(viewed(order_).toInt(), 0);

    printOrderPrintsShipment5AndMarks();
}

// The order type's setting, read after the reroute to choose the documents, cannot be read:
// the window closes on the saved change, and the report says that the quantities were saved
// and the order's documents not printed. Nothing printed; Print Order then prints the new
// shipment's list and marks the order.
TEST_P(QuickQtyTest, AFailedReadBeforeThePrintSaysTheQuantitiesWereSavedAndNothingPrinted) {
    orders::documents::ProcessOrder({key(), order_}, order_, QStringLiteral("OPEN"), QStringLiteral("RR"), false, false, QString());
    ASSERT_EQ(jobs().size(), 2);
    grant({"QuickQtyChange"});
    auto w = openWindow();
    ASSERT_TRUE(w);
    typeQty(w.get(), 0, "6");
    prompter().reset();
    // After the commit the header is read again, the reroute reads the type's AutoReroute, and
    // then the documents read it: that read fails.
    bool headerRead = false;
    int typeReads = 0;
    data::watchStatements(data::MainConnection(), [&](const QString& sql) {
        if (sql.contains(QStringLiteral("\"nOrderId\" FROM \"Order Header\""))) headerRead = true;
        if (!headerRead || !sql.contains(QStringLiteral("\"AutoReroute\"")) || ++typeReads < 2) return;
        data::watchStatements(data::MainConnection(), nullptr);
        throw data::DbError(data::ErrorKind::Statement, QStringLiteral("Refused for the test"), sql);
    });
    testsupport::click(w.get(), "cmdSave");
    data::clearFault(data::MainConnection());
    EXPECT_EQ(typeReads, 2);
    EXPECT_TRUE(w.closed());
    ASSERT_EQ(prompter().messages().size(), 1) << prompter().messages().join(" | ").toStdString();
    EXPECT_TRUE(prompter().lastMessage().endsWith(QStringLiteral(
        "The quantities were saved, but the order's documents were not printed; please print it with Print Order at the order desk.")))
        << prompter().lastMessage().toStdString();
    EXPECT_EQ(column("Qty"), (QList<int>{6, 2, 2, 2, 2}));
    EXPECT_EQ(column("ShipSeqNo"), (QList<int>{0, 0, 0, 3, 4}));
    EXPECT_EQ(jobs().size(), 2);
    EXPECT_EQ(viewed(order_).toInt(), 0);

    printOrderPrintsShipment5AndMarks();
}

// The documents after a rerouted change cannot print (the order type names a report file the
// folder lacks): the window closes on the saved change, and the report says that the
// quantities were saved but not every document printed.
TEST_P(QuickQtyTest, APrintThatFailsAfterTheCommitSaysTheQuantitiesWereSaved) {
    data::MainConnection().exec(QStringLiteral("UPDATE \"Order Types\" SET \"OrderReport\" = 'Missing.rpt' WHERE \"OrdTyp\" = 'RR'"));
    grant({"QuickQtyChange"});
    auto w = openWindow();
    ASSERT_TRUE(w);
    typeQty(w.get(), 0, "6");
    prompter().reset();
    testsupport::click(w.get(), "cmdSave");
    EXPECT_TRUE(w.closed());
    EXPECT_EQ(column("Qty").first(), 6);
    ASSERT_EQ(prompter().messages().size(), 1) << prompter().messages().join(" | ").toStdString();
    EXPECT_TRUE(prompter().lastMessage().endsWith(QStringLiteral(
        "The quantities were saved, but not every document of the order was printed; please print it with Print Order at the "
        "order desk.")))
        << prompter().lastMessage().toStdString();
    EXPECT_TRUE(jobs().isEmpty());
}

// The list of the rerouted change went out whole, and then its print record, or the order's
// printed mark, cannot be written: the window closes on the saved change, and the message
// says that the quantities were saved and the list printed, and what to do that does not
// print the list again. After a refused mark, Print Order prints nothing, marks the order and
// says so.
TEST_P(QuickQtyTest, ARecordOrMarkRefusedAfterTheListPrintedSaysSoAndNeverSendsItToPrintAgain) {
    struct Case {
        const char* what;
        const char* failing;  // a part of the refused statement
        const char* told;
        int shipment;  // the new shipment whose list goes out
    };
    const Case cases[] = {
        {"the print record", "INSERT INTO \"Own List Prints\"",
         "The quantities were saved and the list printed, but its print record could not be written: the order is not marked "
         "printed, and Print Order would print that list a second time. Hand out the pages that printed, and print the list "
         "again only if they are lost.",
         5},
        {"the printed mark", "SET \"Viewed\" = -1",
         "The quantities were saved and the order's lists printed and were recorded, but the order could not be marked printed: "
         "press Print Order at the order desk, which prints nothing again and marks the order.",
         6},
    };
    grant({"QuickQtyChange"});
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        setHeader(order_, "Viewed", -1);
        auto w = openWindow();
        ASSERT_TRUE(w);
        typeQty(w.get(), 0, "6");
        prompter().reset();
        spooler().jobs.clear();
        const QString failing = QString::fromUtf8(k.failing);
        data::watchStatements(data::MainConnection(), [&](const QString& sql) {
            if (sql.contains(failing)) {
                data::watchStatements(data::MainConnection(), nullptr);
                throw data::DbError(data::ErrorKind::Statement, QStringLiteral("Refused for the test"), sql);
            }
        });
        testsupport::click(w.get(), "cmdSave");
        data::clearFault(data::MainConnection());
        EXPECT_TRUE(w.closed());
        ASSERT_EQ(jobs().size(), 1);
        EXPECT_TRUE(jobs().first().text().contains(QStringLiteral("Order %1 Shipment %2").arg(order_).arg(k.shipment)));
        ASSERT_EQ(prompter().messages().size(), 1) << prompter().messages().join(" | ").toStdString();
        EXPECT_TRUE(prompter().lastMessage().endsWith(QString::fromUtf8(k.told))) << prompter().lastMessage().toStdString();
        EXPECT_EQ(viewed(order_).toInt(), 0);
    }
    // The list of shipment 6 is recorded, and shipment 5 has no line left: Print Order prints
    // nothing and marks the order.
    prompter().reset();
    spooler().jobs.clear();
    orders::documents::ProcessOrder({key(), order_}, order_, QStringLiteral("OPEN"), QStringLiteral("RR"), false, false, QString());
    EXPECT_TRUE(jobs().isEmpty());
    EXPECT_EQ(prompter().messages(),
              QStringList{QStringLiteral("Order %1 has no shipment left to print a pick and pack list for (it is closed, or every "
                                         "shipment was printed), so it was marked printed. Reprint a shipment's list with Reprint.")
                              .arg(order_)});
    EXPECT_EQ(viewed(order_).toInt(), -1);
}

// The printed mark refused (the database's own refusal) after the quick change of a plain
// order printed its order form: the message says what was saved, without the error's
// number, and that Print Order prints the order form again and marks the order; and so
// Print Order does.
TEST_P(QuickQtyTest, AMarkRefusedOnAPlainOrderSaysThatPrintOrderPrintsTheFormAgain) {
    data::MainConnection().exec(QStringLiteral("UPDATE \"Order Header\" SET \"OrdTyp\" = ? WHERE \"OrderId\" = ?"),
                                {database::sample::kPlainType, order_});
    grant({"QuickQtyChange"});
    auto w = openWindow();
    ASSERT_TRUE(w);
    typeQty(w.get(), 0, "6");
    prompter().reset();
    spooler().jobs.clear();
    data::watchStatements(data::MainConnection(), [](const QString& sql) {
        if (sql.contains(QStringLiteral("SET \"Viewed\" = -1"))) {
            data::watchStatements(data::MainConnection(), nullptr);
            throw data::DbError::fromEngine(data::ErrorKind::RaisedError, QStringLiteral("refused for the test"), sql);
        }
    });
    testsupport::click(w.get(), "cmdSave");
    data::clearFault(data::MainConnection());
    EXPECT_TRUE(w.closed());
    ASSERT_EQ(jobs().size(), 1);
    EXPECT_TRUE(jobs().first().text().contains(QStringLiteral("Order Form"))) << jobs().first().text().toStdString();
    EXPECT_EQ(prompter().messages(),
              QStringList{QStringLiteral("Order %1 could not be marked printed.\r\n\r\nThe database refused this work. The quantities "
                                         "were saved and the order's documents printed and were recorded, but the order could not be "
                                         "marked printed: press Print Order at the order desk, which prints the order form again and "
                                         "marks the order.")
                              .arg(order_)});
    EXPECT_EQ(viewed(order_).toInt(), 0);

    prompter().reset();
    orders::documents::ProcessOrder({key(), order_}, order_, QStringLiteral("OPEN"), database::sample::kPlainType, false, false, QString());
    EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().lastMessage().toStdString();
    ASSERT_EQ(jobs().size(), 2);
    EXPECT_TRUE(jobs().last().text().contains(QStringLiteral("Order Form"))) << jobs().last().text().toStdString();
    EXPECT_EQ(viewed(order_).toInt(), -1);
}

// A quantity cell reads what is typed as the number reader does: a whole number of 0 or more
// is taken exactly ("1,500" is 1500, a copied cell's line end is no part of it), anything
// else is refused with a message and the cell keeps its quantity.
TEST_P(QuickQtyTest, ACellTakesTheReadersWholeNumberOrSaysWhyNot) {
    grant({"QuickQtyChange"});
    auto w = openWindow();
    ASSERT_TRUE(w);
    const QAbstractItemModel* model = testsupport::child<controls::DataGrid>(w.get(), "tgOrderDetail")->model();
    QStringList texts = testsupport::hostileNumbers();
    texts << "1,500"
          << "-4";
    for (const QString& typed : texts) {
        SCOPED_TRACE(typed.toStdString());
        const QString before = model->index(0, 4).data().toString();
        prompter().reset();
        typeQty(w.get(), 0, typed);
        const controls::TypedNumber read = controls::readTypedNumber(typed, data::ColType::Int32);
        if (read.refused() || read.value.toLongLong() < 0) {
            EXPECT_EQ(prompter().messages().size(), 1);
            EXPECT_EQ(model->index(0, 4).data().toString(), before);
        } else {
            EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().lastMessage().toStdString();
            EXPECT_EQ(model->index(0, 4).data().toString(), QString::number(read.value.toLongLong()));
        }
    }
    typeQty(w.get(), 0, "1,500");
    prompter().reset();
    testsupport::click(w.get(), "cmdSave");
    EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().lastMessage().toStdString();
    // The reroute may split the line by what is on hand; the order still holds 1500 + 4 x 2.
    const QList<int> saved = column("Qty");
    EXPECT_EQ(std::accumulate(saved.begin(), saved.end(), 0), 1508);
}

// The change's commit loses its answer: committed, the window closes as saved and the
// reroute and documents follow; when the server cannot say, the user reads that it is not
// known whether the quantities were saved, never that they were not changed.
TEST_P(QuickQtyTest, ACommitWhoseAnswerIsLostSaysWhatBecameOfTheChange) {
    if (engine() != data::Engine::PostgreSQL) GTEST_SKIP() << "an embedded database commits locally";
    grant({"QuickQtyChange"});
    for (const bool reachable : {true, false}) {
        SCOPED_TRACE(reachable ? "the server answers again" : "the server out of reach");
        line(1, "Qty", 2);
        line(1, "Status", "STK");
        auto w = openWindow();
        ASSERT_TRUE(w);
        typeQty(w.get(), 0, reachable ? "6" : "7");
        prompter().reset();
        const int printed = jobs().size();
        data::loseCommit(data::MainConnection(), 1, true, reachable);
        testsupport::click(w.get(), "cmdSave");
        data::clearFault(data::MainConnection());
        EXPECT_EQ(column("Qty").first(), reachable ? 6 : 7);
        EXPECT_TRUE(w.closed());
        if (reachable) {
            EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().messages().join(" | ").toStdString();
            EXPECT_EQ(jobs().size(), printed + 1);
        } else {
            EXPECT_EQ(prompter().messages(), QStringList{data::DbError::plainDescription(data::ErrorKind::CommitUnknown)});
        }
    }
}

// A change whose commit stays unknown closes its window. The next write of any window asks
// the server first: found stored, the change's reroute and documents follow then, once, its
// window gone; found not stored, they never do.
TEST_P(QuickQtyTest, AChangeOfUnknownOutcomeFoundStoredIsReroutedOnce) {
    if (engine() != data::Engine::PostgreSQL) GTEST_SKIP() << "an embedded database commits locally";
    grant({"QuickQtyChange"});
    for (const bool serverCommits : {true, false}) {
        SCOPED_TRACE(serverCommits ? "the change stored" : "the change not stored");
        line(1, "Qty", 2);
        line(1, "Status", "STK");
        const int printed = jobs().size();
        const auto history = [this] {
            return data::MainConnection()
                .scalar(QStringLiteral("SELECT COUNT(*) FROM \"Order Status History\" WHERE \"OrderId\" = ?"), {order_})
                .toInt();
        };
        const int rerouted = history();
        {
            auto w = openWindow();
            ASSERT_TRUE(w);
            typeQty(w.get(), 0, "7");
            prompter().reset();
            data::loseCommit(data::MainConnection(), 1, serverCommits, false);
            testsupport::click(w.get(), "cmdSave");
            data::clearFault(data::MainConnection());
            EXPECT_TRUE(w.closed());
            EXPECT_EQ(prompter().messages(), QStringList{data::DbError::plainDescription(data::ErrorKind::CommitUnknown)});
        }
        EXPECT_EQ(column("Qty").first(), serverCommits ? 7 : 2);
        EXPECT_EQ(jobs().size(), printed);
        for (int write = 0; write < 2; ++write) {
            prompter().reset();
            {
                data::Transaction next;
                next.commit();
            }
            EXPECT_EQ(jobs().size(), printed + (serverCommits ? 1 : 0));
            EXPECT_EQ(history() > rerouted, serverCommits);
        }
    }
}

// A quantity whose order totals go past what an amount holds: the save is refused with the
// sentence the database's own refusal of a number too large reads, the window stays open and
// nothing is written.
TEST_P(QuickQtyTest, AQuantityWhoseTotalsOverflowIsRefusedInAPlainSentence) {
    grant({"QuickQtyChange"});
    line(1, "Price", QVariant::fromValue(Money::fromWhole(1000000)));
    auto w = openWindow();
    ASSERT_TRUE(w);
    typeQty(w.get(), 0, "2000000000");
    const QStringList tables{"Order Detail", "Order Header"};
    const QString before = testsupport::databaseSnapshot(data::MainConnection(), tables);
    prompter().reset();
    testsupport::click(w.get(), "cmdSave");
    EXPECT_EQ(prompter().messages(), QStringList{QStringLiteral("Unable to change Quantity, please try again.\nError Number 8115\n"
                                                                "A number is too large for the database to store or count.")});
    ASSERT_FALSE(w.closed());
    EXPECT_EQ(testsupport::databaseSnapshot(data::MainConnection(), tables), before);
}

TEST_P(QuickQtyTest, ConflictKeepsTheWindowOpenAndWritesNothing) {
    grant({"QuickQtyChange"});
    auto w = openWindow();
    ASSERT_TRUE(w);
    typeQty(w.get(), 0, "6");
    line(3, "Qty", 1);
    const QString before = testsupport::databaseSnapshot(data::MainConnection(), {"Order Detail"});
    testsupport::click(w.get(), "cmdSave");
    EXPECT_TRUE(prompter().lastMessage().startsWith("Unable to change Quantity, please try again."));
    EXPECT_TRUE(prompter().lastMessage().contains(QStringLiteral("Seq No: 3")));
    ASSERT_FALSE(w.closed());
    EXPECT_EQ(testsupport::databaseSnapshot(data::MainConnection(), {"Order Detail"}), before);
    EXPECT_TRUE(jobs().isEmpty());
}

// Another customer made current while the window is open: the save still writes the order
// the desk handed over, under its own customer.
TEST_P(QuickQtyTest, SavesItsOwnOrderWhileAnotherCustomerIsCurrent) {
    grant({"QuickQtyChange"});
    auto w = openWindow();
    ASSERT_TRUE(w);
    Session::instance().setCurrentCustomer(CustomerKey(QStringLiteral("OTHER"), QStringLiteral("X"), QStringLiteral("Y")));
    typeQty(w.get(), 0, "6");
    testsupport::click(w.get(), "cmdSave");
    EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().lastMessage().toStdString();
    EXPECT_TRUE(w.closed());
    EXPECT_EQ(column("Qty").first(), 6);
}

// The reroute after the committed change waits for stock another workstation holds, on
// PostgreSQL, until the statement time-out ends the wait or the waiting session is ended on
// the server: the new quantity stays stored with its line back in "REC", the window closes,
// and the user reads that the order was saved but not routed, never that nothing was.
TEST_P(QuickQtyTest, ARerouteThatCannotGetTheStockSaysTheOrderWasSavedButNotRouted) {
    if (engine() != data::Engine::PostgreSQL) GTEST_SKIP() << "the wait for another workstation's stock lock";
    grant({"QuickQtyChange"});
    using End = testsupport::LockHolder::End;
    int qty = 2;
    for (const End end : {End::TimeOut, End::Kill}) {
        SCOPED_TRACE(end == End::Kill ? "session ended" : "statement time-out");
        line(1, "Status", "STK");
        auto w = openWindow();
        ASSERT_TRUE(w);
        typeQty(w.get(), 0, QString::number(++qty));
        prompter().reset();
        {
            testsupport::LockHolder holder(db(), key(), kStockProduct, end);
            data::MainConnection().exec(QStringLiteral("SET statement_timeout = 300"));
            testsupport::click(w.get(), "cmdSave");
            ASSERT_EQ(holder.finish(), QString());
        }
        data::MainConnection().exec(QStringLiteral("SET statement_timeout = 0"));
        EXPECT_TRUE(w.closed());
        EXPECT_EQ(column("Qty"), (QList<int>{qty, 2, 2, 2, 2}));
        const QString status =
            data::MainConnection()
                .scalar(QStringLiteral("SELECT \"Status\" FROM \"Order Detail\" WHERE \"OrderId\" = ? AND \"SeqNo\" = 1"), {order_})
                .toString();
        EXPECT_EQ(status, QStringLiteral("REC"));
        const QStringList shown = prompter().messages().filter(QStringLiteral("reroute"));
        ASSERT_EQ(shown.size(), 1) << prompter().messages().join(" | ").toStdString();
        EXPECT_TRUE(shown.first().endsWith(orders::core::kSavedNotRouted)) << shown.first().toStdString();
        for (const QString& message : prompter().messages()) {
            EXPECT_FALSE(message.contains(QStringLiteral("Nothing was saved"), Qt::CaseInsensitive)) << message.toStdString();
            EXPECT_EQ(testsupport::serverWordsIn(message), QString()) << message.toStdString();
        }
    }
}

// The reroute after a change checks the order for discrepancies (the quantity is above the
// product's largest order). Already flagged, the check writes nothing and says nothing. When
// a later step of the reroute cannot work (PostgreSQL: another session holds the table it
// needs until the statement time-out), its message names that step, never the routing
// that succeeded before it.
TEST_P(QuickQtyTest, AStepAfterTheRoutingFailsOnlyWhenItFailsAndThenNamesItself) {
    grant({"QuickQtyChange"});
    data::Connection& c = data::MainConnection();
    c.exec(QStringLiteral("UPDATE \"Customer Product Identification\" SET \"MaxOrder\" = 1 WHERE \"ProductIdentifier\" = ?"),
           {kStockProduct});
    const auto discrepancyRows = [&] {
        return c.scalar(QStringLiteral("SELECT COUNT(*) FROM \"Discrepancy History\" WHERE \"OrderId\" = ?"), {order_}).toInt();
    };
    int qty = 2;
    const auto change = [&] {
        auto w = openWindow();
        ASSERT_TRUE(w);
        typeQty(w.get(), 0, QString::number(++qty));
        prompter().reset();
        testsupport::click(w.get(), "cmdSave");
        EXPECT_TRUE(w.closed());
    };
    {
        SCOPED_TRACE("flagged already");
        setHeader(order_, "Problem", 1);
        change();
        EXPECT_EQ(prompter().messages(), QStringList());
        EXPECT_EQ(discrepancyRows(), 0);
    }
    if (engine() != data::Engine::PostgreSQL) return;
    const struct {
        const char* step;
        const char* table;  // the table another session holds
        int problem;
        QVariant dueDate;
        QString said;
    } cases[] = {
        {"discrepancy check", "Discrepancy History", 0, QDateTime(QDate(2024, 5, 13), QTime(0, 0)), kRerouteNotChecked.afterSave},
        {"due date", "Calendar", 1, QVariant(), kRerouteNoDueDate.afterSave},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.step);
        setHeader(order_, "Problem", k.problem);
        setHeader(order_, "DueDte", k.dueDate);
        {
            const QString lock = QStringLiteral("LOCK TABLE \"%1\" IN ACCESS EXCLUSIVE MODE").arg(QLatin1String(k.table));
            testsupport::LockHolder holder(
                db(), [lock](data::Connection& other) { other.exec(lock); }, testsupport::LockHolder::End::TimeOut);
            c.exec(QStringLiteral("SET statement_timeout = 300"));
            change();
            ASSERT_EQ(holder.finish(), QString());
        }
        c.exec(QStringLiteral("SET statement_timeout = 0"));
        EXPECT_EQ(column("Qty").first(), qty);
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT \"Status\" FROM \"Order Detail\" WHERE \"OrderId\" = ? AND \"SeqNo\" = 1"), {order_})
                      .toString(),
                  QStringLiteral("STK"));
        EXPECT_EQ(discrepancyRows(), 0);
        const QStringList shown = prompter().messages().filter(QStringLiteral("Error: "));
        ASSERT_EQ(shown.size(), 1) << prompter().messages().join(" | ").toStdString();
        EXPECT_TRUE(shown.first().endsWith(k.said)) << shown.first().toStdString();
        EXPECT_EQ(testsupport::serverWordsIn(shown.first()), QString()) << shown.first().toStdString();
    }
}

TEST_P(QuickQtyTest, NeedsItsRight) {
    grant({});
    EXPECT_FALSE(openWindow());
    EXPECT_EQ(prompter().lastMessage(), ui::kNoRightMessage);
}

TESSARY_ENGINES(QuickQtyTest);

}  // namespace
