// The order editor's Save of an order whose total (the one its card window charges against) is
// below what it has been charged by card: told after the save, with both amounts and the
// difference. What counts is what the card window counts: approved rows that no other replaced,
// and charges under way; a decline counts nothing.

#include "OrderEditFixture.h"

#include "orders/core/OrderTypeFlags.h"
#include "platform/data/Connections.h"
#include "platform/types/Money.h"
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
                                                      {QStringLiteral("Started"), QDateTime::currentDateTime()},
                                                      {QStringLiteral("Workstation"), QStringLiteral("PACK-2")},
                                                      {QStringLiteral("UserId"), QStringLiteral("ANN")},
                                                      {QStringLiteral("State"), QStringLiteral("U")}}));
    }
};

TEST_P(OrderEditCardTotalTest, ASaveOfAnOrderChargedAboveItsTotalSaysSo) {
    testsupport::SmtpProgramFolder mail;  // the save's status mail goes out
    const int id = storedOrderId();
    data::MainConnection().exec(QStringLiteral("UPDATE \"Order Header\" SET \"OrderTotal\" = ? WHERE \"OrderId\" = ?"),
                                {QVariant::fromValue(Money::fromDouble(120)), id});
    const QString told = QStringLiteral(
                             "Order %1's total, $120.00, is below what it has been charged by card (approved or under way), $150.00: "
                             "the card was charged $30.00 more than the total. Check the order's card charges.")
                             .arg(id);
    const struct {
        const char* what;
        std::function<void()> add;
        QStringList said;
    } cases[] = {
        {"$100.00 approved, $50.00 declined and $50.00 replaced: within the total",
         [&] {
             addRow(id, 100, QStringLiteral("0"));
             addRow(id, 50, QStringLiteral("12"));
             addRow(id, 50, QStringLiteral("0"), 1);
         },
         {}},
        {"and $50.00 under way: $30.00 above it", [&] { addUnderWay(id, 50); }, {told}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.add();
        auto editor = openEditor(orders::core::kModeEdit, id);
        setHeader(*editor, QStringLiteral("ShName2"), QStringLiteral("Dock 9"));
        prompter().reset();
        pressSave(*editor);
        EXPECT_TRUE(editor->editResult().saved);
        EXPECT_EQ(prompter().messages(), c.said);
        EXPECT_EQ(scalar(QStringLiteral("SELECT \"ShName2\" FROM \"Order Header\" WHERE \"OrderId\" = ?"), {id}).toString(),
                  QStringLiteral("Dock 9"));
    }
}

TESSARY_ENGINES(OrderEditCardTotalTest);

}  // namespace
