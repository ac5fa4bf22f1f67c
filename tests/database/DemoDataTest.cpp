// The first-start demo data: three customers with a catalogue, stock and about two hundred
// orders whose lines, boxes and histories hang together; the same base date gives the same
// orders on either engine, and a second run adds nothing.

#include "common/WeekMath.h"
#include "database/CostLayers.h"
#include "database/DemoData.h"
#include "database/OrderSample.h"
#include "database/Seed.h"
#include "database/StockSample.h"
#include "platform/data/Connections.h"
#include "platform/data/Procedures.h"
#include "platform/data/Recordset.h"
#include "platform/data/Schema.h"
#include "platform/types/MoneyValue.h"
#include "stock/movements/StockMovements.h"
#include "stock/movements/UsageStatistics.h"
#include "support/DbFixture.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace data;

namespace {

const QDate kBase(2026, 3, 18);

class DemoDataTest : public testsupport::DbTest {
protected:
    int count(const QString& sql, const QVariantList& params = {}) {
        return MainConnection().scalar(sql, params).toInt();
    }
};

// The orders as text, numbered from the first, so two databases can be compared.
QStringList ordersDigest(Connection& c) {
    Recordset rows = c.select(QStringLiteral(
        "SELECT h.\"OrderId\", h.\"CustomerId\", h.\"OrdStatus\", h.\"OrdDte\", d.\"SeqNo\", d.\"PubId\", d.\"Status\", "
        "d.\"Qty\" FROM \"Order Header\" h JOIN \"Order Detail\" d ON d.\"CustomerId\" = h.\"CustomerId\" "
        "AND d.\"Division\" = h.\"Division\" AND d.\"Department\" = h.\"Department\" AND d.\"OrderId\" = h.\"OrderId\" "
        "ORDER BY h.\"OrderId\", d.\"SeqNo\""));
    QStringList out;
    int first = -1;
    for (; !rows.eof(); rows.moveNext()) {
        if (first < 0) first = rows.value(0).toInt();
        out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
                   .arg(rows.value(0).toInt() - first)
                   .arg(rows.value(1).toString(), rows.value(2).toString(), rows.value(3).toDate().toString(Qt::ISODate))
                   .arg(rows.value(4).toInt())
                   .arg(rows.value(5).toString(), rows.value(6).toString())
                   .arg(rows.value(7).toInt());
    }
    return out;
}

const QString kSameOrder = QStringLiteral(
    "x.\"CustomerId\" = h.\"CustomerId\" AND x.\"Division\" = h.\"Division\" AND x.\"Department\" = h.\"Department\" "
    "AND x.\"OrderId\" = h.\"OrderId\"");
const QString kSameLine = QStringLiteral(
    "x.\"CustomerId\" = d.\"CustomerId\" AND x.\"Division\" = d.\"Division\" AND x.\"Department\" = d.\"Department\" "
    "AND x.\"OrderId\" = d.\"OrderId\" AND x.\"SeqNo\" = d.\"SeqNo\"");

TEST_P(DemoDataTest, OrdersLinesBoxesAndHistoriesHangTogether) {
    Connection& c = MainConnection();
    database::seedBaseData(c);
    database::seedDemoData(c, kBase);

    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"Order Header\"")), 200);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(DISTINCT \"OrderId\") FROM \"Order Header\"")), 200);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"Order Header\" WHERE \"nOrderId\" IS NULL OR \"nOrderId\" <> \"OrderId\"")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"Order Header\" WHERE \"OrdDte\" >= ? OR \"OrdDte\" < ?"),
                    {kBase.addDays(1), kBase.addDays(-130)}),
              0);
    // Every line, box, BOM row and history row belongs to a stored order (and line).
    for (const char* table : {"Order Detail", "Order Shipping Detail", "Qv Customer Product Detail", "Order Status History"})
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 h WHERE NOT EXISTS (SELECT 1 FROM \"Order Detail\" x WHERE %2)")
                            .arg(q(QString::fromLatin1(table)), kSameOrder)),
                  0)
            << table;
    for (const char* table : {"Qv Customer Product Detail", "Order Status History"})
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 x WHERE NOT EXISTS (SELECT 1 FROM \"Order Detail\" d WHERE %2)")
                            .arg(q(QString::fromLatin1(table)), kSameLine)),
                  0)
            << table;
    // Every order has a box; every line's status is defined (the customer's or the system's)
    // and is where its history ends; a demand line carries its bill of materials.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"Order Header\" h WHERE NOT EXISTS "
                                   "(SELECT 1 FROM \"Order Shipping Detail\" x WHERE %1)").arg(kSameOrder)),
              0);
    EXPECT_EQ(count(QStringLiteral(
                  "SELECT COUNT(*) FROM \"Order Detail\" d WHERE NOT EXISTS (SELECT 1 FROM \"Status Definitions\" s "
                  "WHERE s.\"Stage\" = d.\"Status\" AND ((s.\"CustomerId\" = d.\"CustomerId\" AND s.\"Division\" = d.\"Division\" "
                  "AND s.\"Department\" = d.\"Department\") OR s.\"CustomerId\" = 'GENERIC'))")),
              0);
    EXPECT_EQ(count(QStringLiteral(
                  "SELECT COUNT(*) FROM \"Order Detail\" d WHERE d.\"Status\" <> (SELECT x.\"NewStatus\" FROM "
                  "\"Order Status History\" x WHERE %1 ORDER BY x.\"AutoId\" DESC LIMIT 1)").arg(kSameLine)),
              0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"Order Detail\" d WHERE d.\"HasBOM\" <> 0 AND NOT EXISTS "
                                   "(SELECT 1 FROM \"Qv Customer Product Detail\" x WHERE %1)").arg(kSameLine)),
              0);
    // What the open lines hold from stock is on the shelf.
    EXPECT_EQ(count(QStringLiteral(
                  "SELECT COUNT(*) FROM \"Product Locations\" p WHERE p.\"LocInStockroom\" = 'TOLVANE ONHAND' AND p.\"Qty\" < "
                  "(SELECT COALESCE(SUM(d.\"Qty\"), 0) FROM \"Order Detail\" d WHERE d.\"CustomerId\" = p.\"CustomerId\" "
                  "AND d.\"Division\" = p.\"Division\" AND d.\"Department\" = p.\"Department\" "
                  "AND d.\"PubId\" = p.\"ProductIdentifier\" AND d.\"Status\" IN ('STK', 'HOLD'))")),
              0);
    // An order is closed exactly when every line has reached an end stage.
    EXPECT_EQ(count(QStringLiteral(
                  "SELECT COUNT(*) FROM \"Order Header\" h WHERE (CASE WHEN h.\"OrdStatus\" = 'CLSD' THEN 1 ELSE 0 END) <> "
                  "(CASE WHEN EXISTS (SELECT 1 FROM \"Order Detail\" x WHERE %1 AND x.\"Status\" NOT IN ('SHIP', 'COMP', "
                  "'CANC')) THEN 0 ELSE 1 END)").arg(kSameOrder)),
              0);
    // Each of the three customers has open and closed orders and lines in many stages.
    for (const char* customer : {"KM1000", "BRN100", "ACME"}) {
        const QString id = QString::fromLatin1(customer);
        EXPECT_GE(count(QStringLiteral("SELECT COUNT(*) FROM \"Order Header\" WHERE \"CustomerId\" = ?"), {id}), 60) << customer;
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(DISTINCT \"OrdStatus\") FROM \"Order Header\" WHERE \"CustomerId\" = ?"), {id}), 2)
            << customer;
        EXPECT_GE(count(QStringLiteral("SELECT COUNT(DISTINCT \"Status\") FROM \"Order Detail\" WHERE \"CustomerId\" = ?"), {id}), 8)
            << customer;
        EXPECT_GE(count(QStringLiteral("SELECT COUNT(*) FROM \"Customer Product Identification\" WHERE \"CustomerId\" = ?"), {id}), 6)
            << customer;
    }
}

TEST_P(DemoDataTest, TheSameBaseGivesTheSameOrdersAndASecondRunAddsNothing) {
    Connection& c = MainConnection();
    database::seedBaseData(c);
    database::seedDemoData(c, kBase);
    const QStringList first = ordersDigest(c);
    ASSERT_GT(first.size(), 400);
    database::seedDemoData(c, kBase.addDays(5));
    EXPECT_EQ(ordersDigest(c), first);

    // Another database, on SQLite, gets the same orders.
    QTemporaryDir dir;
    ConnectionSpec spec;
    spec.database = dir.filePath(QStringLiteral("other.db"));
    Connection other(spec);
    other.open();
    Schema::upgrade(other);
    database::seedBaseData(other);
    database::seedDemoData(other, kBase);
    EXPECT_EQ(ordersDigest(other), first);
    other.close();

    // Routing's reserved stock counts the open stock lines of the demo orders.
    Recordset stock = CallProcedurePositional(QStringLiteral("proc_SelectOnHandQty"),
                                              {QStringLiteral("BRN100"), QString(), QString(), database::sample::kStockProduct})
                          .rows;
    ASSERT_EQ(stock.count(), 1);
    stock.moveFirst();
    EXPECT_EQ(stock.value(QStringLiteral("OnHand")).toInt(), 1000);
    EXPECT_EQ(stock.value(QStringLiteral("Reserved")).toInt(),
              count(QStringLiteral("SELECT COALESCE(SUM(\"Qty\"), 0) FROM \"Order Detail\" WHERE \"CustomerId\" = 'BRN100' "
                                   "AND \"PubId\" = ? AND \"Status\" IN ('STK', 'HOLD')"),
                    {database::sample::kStockProduct}));
}

// The back office of the administrator's customer: a year of ledger history up to the base
// date, purchase orders of this year open and closed, card sales of last month's
// shipments, print orders, and the inventory sources its products name.
TEST_P(DemoDataTest, TheBackOfficeHasAYearOfHistoryBeforeTheBase) {
    Connection& c = MainConnection();
    database::seedBaseData(c);
    database::seedDemoData(c, kBase);
    const QVariantList km{QStringLiteral("KM1000")};
    EXPECT_GE(count(QStringLiteral("SELECT COUNT(*) FROM \"Adjustments\" WHERE \"CustomerId\" = ? AND \"AdjDate\" < ?"),
                    km + QVariantList{kBase.addDays(-330)}),
              2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"Adjustments\" WHERE \"AdjDate\" > ?"), {kBase}), 0);
    for (const char* reason : {"REC", "ADJ", "TRAN", "PHYSCL"})
        EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM \"Adjustments\" WHERE \"CustomerId\" = ? AND \"ReasonCode\" = ?"),
                        km + QVariantList{QString::fromLatin1(reason)}),
                  0)
            << reason;
    for (const char* status : {"OPEN", "CLSD"})
        EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM \"PurchaseHeader\" WHERE \"Status\" = ? AND \"OrderDate\" > ? "
                                       "AND \"OrderDate\" <= ?"),
                        {QString::fromLatin1(status), kBase.addYears(-1), kBase}),
                  0)
            << status;
    const int sales = count(QStringLiteral("SELECT COUNT(*) FROM \"CreditCardTransactions\" t WHERE t.\"CustomerId\" = ? AND "
                                           "t.\"Result\" = '0' AND EXISTS (SELECT 1 FROM \"Order Detail\" d WHERE d.\"OrderId\" = "
                                           "t.\"OrderId\" AND d.\"ShipDate\" >= ?)"),
                            km + QVariantList{QDateTime(kBase.addDays(-30), QTime(0, 0))});
    EXPECT_GT(sales, 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"CreditCardTransactions\"")), sales) << "each sale is of a recent shipment";
    EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM \"Order Header\" WHERE \"CustomerId\" = ? AND \"OrdTyp\" IN ('PR', 'RP') "
                                   "AND \"ActualDte\" IS NULL"),
                    km),
              0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"Customer Product Identification\" p WHERE p.\"InvProc\" IS NOT NULL AND "
                                   "NOT EXISTS (SELECT 1 FROM \"Inventory Procurement\" s WHERE s.\"Code\" = p.\"InvProc\")")),
              0);
}

// What the reports and exports read: a ledger that explains every place, shipped lines with
// their ship sequence and distribution quantity, week numbers, orders mostly shipped by
// their due date, and cost layers for all the layer customer's stock at its prices, which a
// receipt against a demo purchase order keeps.
TEST_P(DemoDataTest, TheLedgerLayersAndOrdersCarryWhatTheReportsRead) {
    Connection& c = MainConnection();
    database::seedBaseData(c);
    database::seedDemoData(c, kBase);
    const QString place = QStringLiteral(
        "a.\"CustomerId\" = l.\"CustomerId\" AND a.\"Division\" = l.\"Division\" AND a.\"Department\" = l.\"Department\" "
        "AND a.\"PubId\" = l.\"ProductIdentifier\" AND a.\"Type\" = l.\"Type\" AND COALESCE(a.\"Stockroom\", '') = "
        "COALESCE(l.\"Stockroom\", '') AND a.\"LocInStockroom\" = l.\"LocInStockroom\"");
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"Product Locations\" l WHERE l.\"Qty\" <> (SELECT COALESCE(SUM(CASE "
                                   "WHEN a.\"ReasonCode\" = 'PHYSCL' THEN a.\"Qty\" - COALESCE(a.\"oldQty\", 0) ELSE a.\"Qty\" END), 0) "
                                   "FROM \"Adjustments\" a WHERE %1)")
                        .arg(place)),
              0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"Adjustments\" a WHERE NOT EXISTS (SELECT 1 FROM \"Product Locations\" l "
                                   "WHERE %1)")
                        .arg(place)),
              0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"Order Detail\" WHERE \"Status\" IN ('SHIP', 'COMP') AND "
                                   "(\"ShipSeqNo\" < 1 OR \"SDQty\" < 1)")),
              0);
    EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM \"Qv Customer Product Detail\" WHERE \"ComponentId\" LIKE 'IMP1%' "
                                   "AND \"Quantity\" > 0")),
              0);

    Recordset orders = c.select(QStringLiteral("SELECT \"OrdDte\", \"WeekNo\", \"DueDte\", \"ActualDte\" FROM \"Order Header\""));
    int closed = 0, onTime = 0;
    for (; !orders.eof(); orders.moveNext()) {
        EXPECT_EQ(orders.value(1).toInt(), common::WeekOfYear(orders.value(0).toDate())) << orders.value(0).toString().toStdString();
        if (orders.value(3).isNull()) continue;
        ++closed;
        if (orders.value(3).toDate() <= orders.value(2).toDate()) ++onTime;
    }
    EXPECT_GT(onTime * 4, closed * 3) << onTime << " of " << closed;
    EXPECT_LT(onTime, closed) << "some orders are late";

    // Every product the layer customer has in stock: layers for all of it, at its price.
    const CustomerKey km(QStringLiteral("KM1000"), QString(), QString());
    Recordset stocked = c.select(QStringLiteral(
        "SELECT p.\"ProductIdentifier\", p.\"Price\", SUM(l.\"Qty\") FROM \"Customer Product Identification\" p JOIN "
        "\"Product Locations\" l ON l.\"CustomerId\" = p.\"CustomerId\" AND l.\"Division\" = p.\"Division\" AND l.\"Department\" = "
        "p.\"Department\" AND l.\"ProductIdentifier\" = p.\"ProductIdentifier\" AND l.\"Type\" = 'P' WHERE p.\"CustomerId\" = "
        "'KM1000' GROUP BY p.\"ProductIdentifier\", p.\"Price\" HAVING SUM(l.\"Qty\") > 0 ORDER BY 1"));
    ASSERT_GE(stocked.count(), 5);
    for (; !stocked.eof(); stocked.moveNext()) {
        const QString product = stocked.value(0).toString();
        const database::LayerTotals t = database::openLayerTotals(c, database::productLayers(), km, product);
        EXPECT_EQ(t.qty, stocked.value(2).toLongLong()) << product.toStdString();
        EXPECT_EQ(t.sell, moneyOfValue(stocked.value(1)) * static_cast<std::int64_t>(t.qty)) << product.toStdString();
    }

    // A receipt of the field guide is announced to its modality's contacts, and one against
    // the open demo purchase order's line keeps its price.
    EXPECT_GT(CallProcedurePositional(QStringLiteral("proc_SelectProductMREmail"),
                                      {km.customerId, km.division, km.department, database::sample::kStockProduct, 0})
                  .rows.count(),
              0);
    Recordset line = c.select(QStringLiteral("SELECT d.\"PurchaseId\", d.\"SeqNo\", d.\"VKCost\", d.\"VKSell\", d.\"OrderQty\" "
                                             "FROM \"PurchaseDetail\" d JOIN \"PurchaseHeader\" h ON h.\"PurchaseId\" = d.\"PurchaseId\" "
                                             "WHERE d.\"CustomerId\" = 'KM1000' AND d.\"ProductIdentifier\" = ? "
                                             "AND d.\"Status\" = 1 AND h.\"PurchaseOrder\" LIKE '%DEMO%'"),
                              {database::sample::kStockProduct});
    ASSERT_EQ(line.count(), 1);
    stock::movements::ReceiptEntry r;
    r.key = km;
    r.userId = QStringLiteral("ADMIN");
    r.productId = database::sample::kStockProduct;
    r.location = QStringLiteral("TOLVANE ONHAND");
    r.quantity = QStringLiteral("20");
    r.keepsLayers = true;
    r.line = stock::movements::ReceiptLine{line.value(0).toInt(),
                                           line.value(1).toInt(),
                                           moneyOfValue(line.value(2)).toDouble(),
                                           moneyOfValue(line.value(3)).toDouble(),
                                           true,
                                           line.value(4).toLongLong()};
    ASSERT_TRUE(stock::movements::postReceipt(r).outcome.saved);
    EXPECT_EQ(moneyOfValue(c.scalar(QStringLiteral("SELECT \"Price\" FROM \"Customer Product Identification\" WHERE "
                                                   "\"CustomerId\" = 'KM1000' AND \"ProductIdentifier\" = ?"),
                                    {database::sample::kStockProduct})),
              *Money::parse(QStringLiteral("12.50")));
}

// What a clerk tries first on the demo: the units its products name are in the customer's
// code table, every purchase order has a number (those the purchasing save would give
// where it gave them), and the placed stock item, the reorder candidate with a maximum,
// has a usage on every tab of the usage chart.
TEST_P(DemoDataTest, EveryJobCanBeTriedOnTheDemo) {
    Connection& c = MainConnection();
    database::seedBaseData(c);
    database::seedDemoData(c, kBase);
    for (const char* table : {"Customer Product Identification", "Component Definition", "PurchaseDetail"})
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 p WHERE COALESCE(p.\"UOM\", '') <> '' AND NOT EXISTS (SELECT 1 FROM "
                                       "\"Unit Of Measure\" u WHERE u.\"CustomerId\" = p.\"CustomerId\" AND u.\"Division\" = "
                                       "p.\"Division\" AND u.\"Department\" = p.\"Department\" AND u.\"Code\" = p.\"UOM\")")
                            .arg(q(QString::fromLatin1(table)))),
                  0)
            << table;
    EXPECT_EQ(
        MainConnection()
            .scalar(QStringLiteral("SELECT \"Description\" FROM \"Unit Of Measure\" WHERE \"CustomerId\" = 'KM1000' AND \"Code\" = 'EA'"))
            .toString(),
        QStringLiteral("Each"));

    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"PurchaseHeader\" WHERE COALESCE(\"PurchaseOrder\", '') = ''")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(DISTINCT \"PurchaseOrder\") FROM \"PurchaseHeader\"")),
              count(QStringLiteral("SELECT COUNT(*) FROM \"PurchaseHeader\"")));
    Recordset numbered =
        c.select(QStringLiteral("SELECT \"PurchaseOrder\" FROM \"PurchaseHeader\" WHERE \"PurchaseOrder\" NOT LIKE '%DEMO%' "
                                "ORDER BY \"PurchaseId\""));
    QStringList numbers;
    for (; !numbered.eof(); numbered.moveNext()) numbers << numbered.value(0).toString();
    EXPECT_EQ(numbers, (QStringList{QStringLiteral("240301VK1"), QStringLiteral("240301VK2"), QStringLiteral("240301VK3"),
                                    QStringLiteral("240301VK4"), QStringLiteral("240301VK5"), QStringLiteral("240301VK6")}));

    for (const char* customer : {"KM1000", "BRN100"}) {
        const CustomerKey key(QString::fromLatin1(customer), QString(), QString());
        for (const auto period :
             {stock::movements::UsagePeriod::Weekly, stock::movements::UsagePeriod::Monthly, stock::movements::UsagePeriod::Quarterly}) {
            const Recordset usage = stock::movements::usageRows(period, key, database::stocksample::kPlacedProduct, kBase);
            EXPECT_GT(usage.count(), 0) << customer << " tab " << int(period);
        }
    }
}

TESSARY_ENGINES(DemoDataTest);

}  // namespace
