// Stock on hand: proc_SelectOnHandQty gives routing the on-hand row's Qty and the
// quantity of the customer's open lines in "STK" or "HOLD", and the on-hand helper keeps
// exactly one on-hand row per item and the on-hand location of every stockroom.

#include "database/OnHand.h"
#include "platform/data/Connections.h"
#include "platform/data/Procedures.h"
#include "support/OrderFixture.h"

#include <gtest/gtest.h>

using namespace data;
namespace sample = database::sample;

namespace {

class StockTest : public testsupport::OrderTest {
protected:
    Recordset onHandRow(const QString& customerId, const QString& division, const QString& department,
                        const QString& product) {
        return CallProcedurePositional(QStringLiteral("proc_SelectOnHandQty"), {customerId, division, department, product})
            .rows;
    }

    void addLine(int seqNo, const QString& product, const QString& status, int qty) {
        MainConnection().insert(QStringLiteral("Order Detail"),
                                {{QStringLiteral("CustomerId"), orderKey().customerId},
                                 {QStringLiteral("Division"), orderKey().division},
                                 {QStringLiteral("Department"), orderKey().department},
                                 {QStringLiteral("OrderId"), storedOrderId()}, {QStringLiteral("SeqNo"), seqNo},
                                 {QStringLiteral("PubId"), product}, {QStringLiteral("Status"), status},
                                 {QStringLiteral("Qty"), qty}});
    }
};

TEST_P(StockTest, OnHandAndReservedFollowTheOnHandRowAndTheTakenLines) {
    Connection& c = MainConnection();
    // Lines that routing has not taken from stock, or that have left, reserve nothing.
    addLine(4, sample::kStockProduct, QStringLiteral("REC"), 100);
    addLine(5, sample::kStockProduct, QStringLiteral("BACK"), 200);
    addLine(6, sample::kStockProduct, QStringLiteral("SHIP"), 400);
    addLine(7, sample::kStockProduct, QStringLiteral("CANC"), 800);
    addLine(8, sample::kStockProduct, QStringLiteral("DMND"), 1600);
    // A second open order of the customer reserves again; another customer's lines do not.
    sample::insertOrder(c, orderKey(), QDate(2024, 3, 5));
    sample::insertOrder(c, {QStringLiteral("OTHER"), {}, {}}, QDate(2024, 3, 5));
    // An item known only as a component has no product on-hand row.
    database::adjustOnHand(c, orderKey(), QStringLiteral("CMP-ONLY"), 999, database::kComponentItem);

    struct Case {
        const char* what;
        QString customerId, division, department, product;
        bool hasRow;
        int onHand, reserved;
    };
    const QString id = orderKey().customerId, div = orderKey().division, dep = orderKey().department;
    const Case cases[] = {
        // 120 on hand (the stockroom location's 120 is part of it); 2 x (STK 10 + HOLD 5).
        {"stock product", id, div, dep, sample::kStockProduct, true, sample::kStockOnHand, 30},
        {"key blank-padded as held", orderKey().paddedId(), orderKey().paddedDivision(), orderKey().paddedDepartment(),
         sample::kStockProduct, true, sample::kStockOnHand, 30},
        {"product in another case", id, div, dep, sample::kStockProduct.toLower(), true, sample::kStockOnHand, 30},
        {"demand lines reserve nothing", id, div, dep, sample::kDemandProduct, true, 0, 0},
        {"obsolete product, no lines", id, div, dep, sample::kObsoleteProduct, true, 3, 0},
        {"component row only", id, div, dep, QStringLiteral("CMP-ONLY"), false, 0, 0},
        {"unknown product", id, div, dep, QStringLiteral("NOPE-1"), false, 0, 0},
        {"other customer without stock", QStringLiteral("OTHER"), QString(), QString(), sample::kStockProduct, false, 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Recordset rows = onHandRow(k.customerId, k.division, k.department, k.product);
        ASSERT_EQ(rows.count(), k.hasRow ? 1 : 0);
        if (!k.hasRow) continue;
        rows.moveFirst();
        EXPECT_EQ(rows.value(QStringLiteral("OnHand")).toInt(), k.onHand);
        EXPECT_EQ(rows.value(QStringLiteral("Reserved")).toInt(), k.reserved);
    }
}

TEST_P(StockTest, OnHandHelperKeepsOneRowPerItemAndTheStockroomLocation) {
    Connection& c = MainConnection();
    const CustomerKey& key = orderKey();
    auto count = [&c, &key](const QString& table, const QString& column, const QString& value) {
        return c.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE \"CustomerId\" = ? AND \"Division\" = ? "
                                       "AND \"Department\" = ? AND %2 = ?")
                            .arg(q(table), q(column)),
                        {key.customerId, key.division, key.department, value})
            .toInt();
    };
    EXPECT_FALSE(database::ensureOnHandRow(c, key, sample::kStockProduct));
    EXPECT_TRUE(database::ensureOnHandRow(c, key, QStringLiteral("NEW-1")));
    EXPECT_FALSE(database::ensureOnHandRow(c, key, QStringLiteral("new-1 ")));
    EXPECT_EQ(database::onHandQty(c, key, QStringLiteral("NEW-1")), 0);
    // The same id as a component is another item with its own row.
    EXPECT_TRUE(database::ensureOnHandRow(c, key, QStringLiteral("NEW-1"), database::kComponentItem));
    EXPECT_EQ(count(QStringLiteral("Product Locations"), QStringLiteral("ProductIdentifier"), QStringLiteral("NEW-1")), 2);

    EXPECT_EQ(database::adjustOnHand(c, key, sample::kStockProduct, -25), sample::kStockOnHand - 25);
    EXPECT_EQ(database::adjustOnHand(c, key, QStringLiteral("NEW-2"), 7), 7);  // row added on the way
    EXPECT_EQ(database::onHandQty(c, key, QStringLiteral("NEW-2"), database::kComponentItem), std::nullopt);

    EXPECT_FALSE(database::ensureStockroomOnHandLocation(c, key, sample::kStockroom));
    EXPECT_TRUE(database::ensureStockroomOnHandLocation(c, key, QStringLiteral("OVF")));
    EXPECT_EQ(count(QStringLiteral("Stockroom Detail"), QStringLiteral("Code"), QStringLiteral("OVF")), 1);
}

TESSARY_ENGINES(StockTest);

}  // namespace
