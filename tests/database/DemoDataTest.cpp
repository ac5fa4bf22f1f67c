// The first-start demo data: three customers with a catalogue, stock and about two hundred
// orders whose lines, boxes and histories hang together; the same base date gives the same
// orders on either engine, and a second run adds nothing.

#include "database/DemoData.h"
#include "database/OrderSample.h"
#include "database/Seed.h"
#include "platform/data/Connections.h"
#include "platform/data/Procedures.h"
#include "platform/data/Recordset.h"
#include "platform/data/Schema.h"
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

TESSARY_ENGINES(DemoDataTest);

}  // namespace
