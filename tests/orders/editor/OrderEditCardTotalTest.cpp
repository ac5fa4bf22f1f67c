// The order editor's Save of an order whose current total (the one the save computes and
// stores) is below what it has been charged by card: told after the save, with both amounts and
// the difference; a save that leaves the total at or above what was charged says nothing. What
// counts is what the card window counts: approved rows that no other replaced, and charges
// under way; a decline counts nothing. The order's original total (OrderTotal), which the
// editor never writes, plays no part.

#include "OrderEditFixture.h"

#include "orders/core/OrderTypeFlags.h"
#include "orders/core/OrderWorkingSet.h"
#include "platform/data/Connections.h"
#include "platform/types/Money.h"
#include "platform/types/MoneyMath.h"
#include "platform/types/MoneyValue.h"
#include "support/ScriptedPrompter.h"
#include "support/SmtpProgramFolder.h"

#include <gtest/gtest.h>

using namespace editortest;
using testsupport::prompter;

namespace {

class OrderEditCardTotalTest : public OrderEditTest {
protected:
    QVariantHash keyed(int orderId, QVariantHash row) const {
        row.insert(QStringLiteral("CustomerId"), orderKey().customerId);
        row.insert(QStringLiteral("Division"), orderKey().division);
        row.insert(QStringLiteral("Department"), orderKey().department);
        row.insert(QStringLiteral("OrderId"), orderId);
        row.insert(QStringLiteral("ShipSeqNo"), 1);
        return row;
    }
    void addRow(int orderId, double amount, const QString& result, const QVariant& replacedBy = QVariant()) const {
        data::MainConnection().insert(QStringLiteral("CreditCardTransactions"),
                                      keyed(orderId, {{QStringLiteral("TransDate"), QDateTime::currentDateTime()},
                                                      {QStringLiteral("Amount"), QVariant::fromValue(Money::fromDouble(amount))},
                                                      {QStringLiteral("Result"), result},
                                                      {QStringLiteral("ReplacedBy"), replacedBy}}));
    }
    void addUnderWay(int orderId, double amount) const {
        data::MainConnection().insert(QStringLiteral("CardCharges"),
                                      keyed(orderId, {{QStringLiteral("ChargeId"), QStringLiteral("5d0c3e2a-0000-4000-8000-000000000001")},
                                                      {QStringLiteral("Amount"), QVariant::fromValue(Money::fromDouble(amount))},
                                                      {QStringLiteral("Started"), QDateTime(QDate(2026, 3, 2), QTime(14, 5, 9))},
                                                      {QStringLiteral("Workstation"), QStringLiteral("PACK-2")},
                                                      {QStringLiteral("UserId"), QStringLiteral("ANN")},
                                                      {QStringLiteral("State"), QStringLiteral("U")}}));
    }
    // A new order saved by the editor: 3 x $4.25 and the kit line's 2 x $3.50 make $19.75, and
    // the plain order type's 5% shipping $0.99: $20.74. Its original total stays 0.
    int editorOrder() {
        auto editor = newOrderReadyToSave();
        pressSave(*editor);
        EXPECT_TRUE(editor->editResult().saved);
        const int id = newestOrder();
        EXPECT_EQ(moneyOrZero(scalar(QStringLiteral("SELECT \"CurOrderTotal\" FROM \"Order Header\" WHERE \"OrderId\" = ?"), {id})),
                  *Money::parse("20.74"));
        EXPECT_EQ(moneyOrZero(scalar(QStringLiteral("SELECT \"OrderTotal\" FROM \"Order Header\" WHERE \"OrderId\" = ?"), {id})), Money());
        return id;
    }
    // Opens the order, sets its stock line (SeqNo 1) to `qty` at `price` when given, changes the
    // ship-to's second line and saves; returns what the clerk was told, one message a line.
    std::string saveWith(int orderId, int qty = 0, const char* price = nullptr) {
        auto editor = openEditor(orders::core::kModeEdit, orderId);
        if (qty > 0) {
            data::Recordset& lines = editor->workingSet().lines();
            for (lines.moveFirst(); !lines.eof(); lines.moveNext())
                if (lines.value(QStringLiteral("SeqNo")).toInt() == 1) break;
            orders::core::setField(lines, "Qty", qty);
            orders::core::setField(lines, "Price", QVariant::fromValue(*Money::parse(QString::fromLatin1(price))));
        }
        setHeader(*editor, QStringLiteral("ShName2"), QStringLiteral("Dock %1").arg(qty));
        prompter().reset();
        pressSave(*editor);
        EXPECT_TRUE(editor->editResult().saved) << prompter().messages().join('|').toStdString();
        EXPECT_EQ(scalar(QStringLiteral("SELECT \"ShName2\" FROM \"Order Header\" WHERE \"OrderId\" = ?"), {orderId}).toString(),
                  QStringLiteral("Dock %1").arg(qty));
        return prompter().messages().join(QLatin1Char('\n')).toStdString();
    }
    static std::string told(int orderId, const char* total, const char* charged, const char* above) {
        return QStringLiteral(
                   "Order %1's total, %2, is below what it has been charged by card (approved), %3: the card was "
                   "charged %4 more than the total. The difference is to be refunded at the card gateway: this program makes no refunds.")
            .arg(orderId)
            .arg(QString::fromLatin1(total), QString::fromLatin1(charged), QString::fromLatin1(above))
            .toStdString();
    }
    // A charge under way of `amount` above the total: named as under way, nothing to refund yet.
    static std::string toldUnderWay(int orderId, const char* total, const char* amount) {
        return QStringLiteral(
                   "Order %1's total, %2, is below what it will have been charged by card if its charges under way are approved: "
                   "%3 under way (%3 for ship sequence 1, started 03/02/2026 2:05:09 PM on PACK-2). Their outcome is not known "
                   "yet, so nothing of them is to be refunded now. Once it is known, the card window that records it tells its "
                   "clerk what is then to be refunded; if declined or not sent, nothing is.")
            .arg(orderId)
            .arg(QString::fromLatin1(total), QString::fromLatin1(amount))
            .toStdString();
    }
};

// Charged exactly its total, the order saves with no word; once more is charged than its total
// (a charge under way counting, a decline and a replaced row not), the save says so.
TEST_P(OrderEditCardTotalTest, ASaveWarnsOnlyWhenTheTotalIsBelowWhatWasCharged) {
    testsupport::SmtpProgramFolder mail;  // the save's status mail goes out
    const int id = editorOrder();
    const struct {
        const char* what;
        std::function<void()> add;
        std::string said;
    } cases[] = {
        {"$20.74 approved of $20.74, $50.00 declined and $50.00 replaced: no word",
         [&] {
             addRow(id, 20.74, QStringLiteral("0"));
             addRow(id, 50, QStringLiteral("12"));
             addRow(id, 50, QStringLiteral("0"), 1);
         },
         ""},
        {"and $5.00 under way: named under way, no refund asked", [&] { addUnderWay(id, 5); }, toldUnderWay(id, "$20.74", "$5.00")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.add();
        EXPECT_EQ(saveWith(id), c.said);
    }
}

// An order charged in full, its lines then lowered below what was charged: the save tells the
// new total, what was charged and the difference. Raised again to what was charged, no word.
TEST_P(OrderEditCardTotalTest, LinesLoweredBelowWhatWasChargedAreTold) {
    testsupport::SmtpProgramFolder mail;
    const int id = editorOrder();
    // 7 x $64.10 and the kit's $7.00 make $455.70, with shipping $478.49.
    EXPECT_EQ(saveWith(id, 7, "64.10"), "");
    addRow(id, 20.74, QStringLiteral("0"));
    addRow(id, 390.76, QStringLiteral("0"));
    EXPECT_EQ(saveWith(id, 7, "64.10"), "");
    // 5 x $64.10 and $7.00 make $327.50, with shipping $343.88: $67.62 below the $411.50 charged.
    EXPECT_EQ(saveWith(id, 5, "64.10"), told(id, "$343.88", "$411.50", "$67.62"));
    EXPECT_EQ(moneyOrZero(scalar(QStringLiteral("SELECT \"CurOrderTotal\" FROM \"Order Header\" WHERE \"OrderId\" = ?"), {id})),
              *Money::parse("343.88"));
    // 6 x $64.10 and $7.00 make $391.60, with shipping $411.18; 6 x $64.40: $393.40, $413.07.
    EXPECT_EQ(saveWith(id, 6, "64.10"), told(id, "$411.18", "$411.50", "$0.32"));
    EXPECT_EQ(saveWith(id, 6, "64.40"), "");
}

// An order whose credit line exceeds its goods has a total below zero: saved again with nothing
// charged, no refund is asked of money never taken. Once $0.75 is approved, all of it is to be
// refunded, the total counting as zero.
TEST_P(OrderEditCardTotalTest, ATotalBelowZeroAsksNoRefundOfMoneyNeverTaken) {
    testsupport::SmtpProgramFolder mail;
    const int id = editorOrder();
    // 3 x -$4.10 and the kit's $7.00 make -$5.30, with no shipping on a credit.
    EXPECT_EQ(saveWith(id, 3, "-4.10"), "");
    EXPECT_EQ(moneyOrZero(scalar(QStringLiteral("SELECT \"CurOrderTotal\" FROM \"Order Header\" WHERE \"OrderId\" = ?"), {id})),
              *Money::parse("-5.30"));
    EXPECT_EQ(saveWith(id, 3, "-4.10"), "");
    addRow(id, 0.75, QStringLiteral("0"));
    EXPECT_EQ(saveWith(id, 3, "-4.10"), told(id, "-$5.30", "$0.75", "$0.75"));
}

TESSARY_ENGINES(OrderEditCardTotalTest);

}  // namespace
