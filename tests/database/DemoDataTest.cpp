// The first-start demo data: customers with a catalogue, stock and stored orders, and a
// second run that adds nothing.

#include "database/DemoData.h"
#include "database/OrderSample.h"
#include "database/Seed.h"
#include "platform/data/Connections.h"
#include "platform/data/Procedures.h"
#include "support/DbFixture.h"

#include <gtest/gtest.h>

using namespace data;

namespace {

class DemoDataTest : public testsupport::DbTest {};

TEST_P(DemoDataTest, SeedsCatalogueStockAndOrdersOnce) {
    Connection& c = MainConnection();
    database::seedBaseData(c);
    auto counts = [&c] {
        QList<int> out;
        for (const char* table : {"Customer Identification", "Customer Product Identification", "Customer Product Detail",
                                  "Product Locations", "PriceTier", "Order Header", "Order Detail",
                                  "Order Shipping Detail", "Qv Customer Product Detail", "Reasons", "AdjustmentReasons"})
            out << c.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(q(QString::fromLatin1(table)))).toInt();
        return out;
    };
    database::seedDemoData(c);
    const QList<int> first = counts();
    EXPECT_EQ(first[5], 6);  // three orders for each of two customers
    for (int n : first) EXPECT_GT(n, 0);
    database::seedDemoData(c);
    EXPECT_EQ(counts(), first);

    Recordset stock = CallProcedurePositional(QStringLiteral("proc_SelectOnHandQty"),
                                              {QStringLiteral("BRN100"), QString(), QString(), database::sample::kStockProduct})
                          .rows;
    ASSERT_EQ(stock.count(), 1);
    stock.moveFirst();
    EXPECT_EQ(stock.value(QStringLiteral("OnHand")).toInt(), database::sample::kStockOnHand);
    EXPECT_EQ(stock.value(QStringLiteral("Reserved")).toInt(), 30);  // two open orders, 10 + 5 each
}

TESSARY_ENGINES(DemoDataTest);

}  // namespace
