// The list's filter procedure on both engines: the sentinels (empty text, vendor 0,
// 1/1/1900, empty status) leave a field out, and each field alone selects its orders.

#include "platform/data/Connections.h"
#include "platform/data/Procedures.h"
#include "support/StockFixture.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace data;

namespace {

class PurchaseFilterTest : public testsupport::StockTest {
protected:
    void SetUp() override {
        StockTest::SetUp();
        Connection& c = MainConnection();
        c.exec(QStringLiteral("DELETE FROM \"PurchaseDetail\""));
        c.exec(QStringLiteral("DELETE FROM \"PurchaseHeader\""));
        other_ = c.insert(QStringLiteral("Vendor Identification"), {{QStringLiteral("VendId"), QStringLiteral("OTHERV")},
                                                                     {QStringLiteral("VendName"), QStringLiteral("Other Vendor")}})
                     .toInt();
        a_ = order("040305VK1", "OPEN", QDate(2004, 3, 5), world().vendorId, "O'Brien Dock", "Main Office", "REF-7");
        b_ = order("040306VK1", "CLSD", QDate(2004, 3, 6), other_, "Harbour", "Branch", "REF-8");
        c_ = order("040401RT1", "OPEN", QDate(2004, 4, 1), world().vendorId, "Harbour 2", "Main Office", "");
        line(a_, orderKey(), QStringLiteral("STK-500"));
        line(b_, plainKey(), QStringLiteral("BND-9"));
    }
    int order(const char* number, const char* status, const QDate& date, int vendor, const char* ship, const char* bill, const char* ref) {
        return MainConnection()
            .insert(QStringLiteral("PurchaseHeader"),
                    {{QStringLiteral("PurchaseOrder"), QLatin1String(number)}, {QStringLiteral("Status"), QLatin1String(status)},
                     {QStringLiteral("OrderDate"), date}, {QStringLiteral("VendorId"), vendor},
                     {QStringLiteral("ShName1"), QLatin1String(ship)}, {QStringLiteral("BillName1"), QLatin1String(bill)},
                     {QStringLiteral("Reference"), QLatin1String(ref)}})
            .toInt();
    }
    void line(int id, const CustomerKey& key, const QString& item) {
        MainConnection().insert(QStringLiteral("PurchaseDetail"),
                                {{QStringLiteral("PurchaseId"), id}, {QStringLiteral("SeqNo"), 1}, {QStringLiteral("Status"), 1},
                                 {QStringLiteral("CustomerId"), key.customerId}, {QStringLiteral("Division"), key.division},
                                 {QStringLiteral("Department"), key.department}, {QStringLiteral("ProductIdentifier"), item},
                                 {QStringLiteral("OrderQty"), 5}});
    }
    // The ids the filter selects, with one parameter (by position from 0) changed.
    QList<int> select(const QList<std::pair<int, QVariant>>& set) {
        QVariantList p{QString(), QString(), QDate(1900, 1, 1), QDate(1900, 1, 1), QString(), QString(), QString(),
                       QString(), 0,         QString(), QString(), QString(),      QString(),          QString()};
        for (const auto& [i, v] : set) p[i] = v;
        Recordset r = CallProcedurePositional(QStringLiteral("proc_SelectPurchaseHeaderFilter"), p).rows;
        QList<int> ids;
        for (r.moveFirst(); !r.eof(); r.moveNext()) ids << r.value(QStringLiteral("PurchaseId")).toInt();
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    int a_ = 0, b_ = 0, c_ = 0, other_ = 0;
};

TEST_P(PurchaseFilterTest, SentinelsLeaveAFieldOutAndEachFieldSelectsItsOrders) {
    EXPECT_EQ(select({}), (QList<int>{a_, b_, c_})) << "every sentinel: every order";
    const struct {
        const char* name;
        QList<std::pair<int, QVariant>> set;
        QList<int> expected;
    } cases[] = {
        {"status OPEN", {{1, QStringLiteral("OPEN")}}, {a_, c_}},
        {"status CLSD", {{1, QStringLiteral("CLSD")}}, {b_}},
        {"number prefix, any case", {{0, QStringLiteral("040305vk")}}, {a_}},
        {"begin date only", {{2, QDate(2004, 3, 6)}}, {b_, c_}},
        {"end date only", {{3, QDate(2004, 3, 6)}}, {a_, b_}},
        {"end before begin", {{2, QDate(2004, 4, 1)}, {3, QDate(2004, 3, 1)}}, {}},
        {"ship name with an apostrophe", {{4, QStringLiteral("O'Brien")}}, {a_}},
        {"bill name", {{6, QStringLiteral("Branch")}}, {b_}},
        {"vendor", {{8, 0}}, {a_, b_, c_}},
        {"item of a line", {{9, QStringLiteral("BND")}}, {b_}},
        {"reference", {{13, QStringLiteral("REF-7")}}, {a_}},
        {"a percent sign matches only itself", {{0, QStringLiteral("%")}}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(select(c.set), c.expected) << c.name;
    EXPECT_EQ(select({{8, other_}}), (QList<int>{b_}));
    const CustomerKey k = orderKey();
    EXPECT_EQ(select({{10, k.customerId}, {11, k.division}, {12, k.department}}), (QList<int>{a_}));
    Recordset row = CallProcedurePositional(QStringLiteral("proc_SelectPurchaseHeaderFilter"),
                                            {QString(), QString(), QDate(1900, 1, 1), QDate(1900, 1, 1), QString(), QString(), QString(),
                                             QString(), 0, QString(), QString(), QString(), QString(), QString()})
                        .rows;
    for (const char* column : {"PurchaseId", "InternalComment", "OverageUnits", "LastTimestamp", "BillCountry"})
        EXPECT_TRUE(row.hasField(QLatin1String(column))) << column;
}

TESSARY_ENGINES(PurchaseFilterTest);

}  // namespace
