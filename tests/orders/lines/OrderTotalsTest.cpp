// The order's current charges as tables of cases, on both engines: handling and shipping
// windows with their boundaries, block/each/percent rows, tax to four places and its
// exemptions, the discounts, the PO fee, half-even rounding, and Null counting as 0. The
// charges come from the working lines, also of an order not saved yet.

#include "orders/core/OrderTotals.h"
#include "orders/core/OrderWorkingSet.h"
#include "platform/data/Connections.h"
#include "platform/data/Recordset.h"
#include "support/DbFixture.h"

#include <gtest/gtest.h>

using namespace data;

namespace {

const CustomerKey kTotalsKey(QStringLiteral("TOT100"), QStringLiteral("EAST"), QStringLiteral("SALES"));
const QString kTotalsType = QStringLiteral("T1");

Money m(const char* text) { return *Money::parse(QString::fromLatin1(text)); }
QVariant mv(const char* text) { return QVariant::fromValue(m(text)); }

struct TotalsLine {
    QString pubId;
    QVariant price;
    QVariant qty;
};

struct TotalsCharge {
    const char* code;
    const char* range;
    double start;
    double end;
    QVariant amount;
};

class OrderTotalsTest : public testsupport::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        header_ = Recordset::inMemory(workingLayout(QStringLiteral("Order Header")));
        header_.addNew();
        header_.setValue(QStringLiteral("OrdTyp"), kTotalsType);
        header_.setValue(QStringLiteral("OrderId"), 0);
        header_.update();
    }

    void charges(const QList<TotalsCharge>& rows) {
        Connection& c = MainConnection();
        c.exec(QStringLiteral("DELETE FROM \"Distrib Charges\""));
        for (const TotalsCharge& r : rows)
            c.insert(QStringLiteral("Distrib Charges"),
                     {{QStringLiteral("CustomerId"), kTotalsKey.customerId}, {QStringLiteral("Division"), kTotalsKey.division},
                      {QStringLiteral("Department"), kTotalsKey.department}, {QStringLiteral("OrderType"), kTotalsType},
                      {QStringLiteral("DistChargeCode"), QString::fromLatin1(r.code)},
                      {QStringLiteral("RangeType"), QString::fromLatin1(r.range)}, {QStringLiteral("StartQty"), r.start},
                      {QStringLiteral("EndQty"), r.end}, {QStringLiteral("Amount"), r.amount}});
    }

    void keyRow(const QString& table, QVariantHash values) {
        values.insert(QStringLiteral("CustomerId"), kTotalsKey.customerId);
        values.insert(QStringLiteral("Division"), kTotalsKey.division);
        values.insert(QStringLiteral("Department"), kTotalsKey.department);
        MainConnection().insert(table, values);
    }

    void set(const char* field, const QVariant& value) { header_.setValue(QString::fromLatin1(field), value); }
    Money cur(const char* field) const { return moneyOrZero(header_.value(QString::fromLatin1(field))); }

    void compute(const QList<TotalsLine>& lines) {
        Recordset working = Recordset::inMemory(
            workingLayout(QStringLiteral("Order Detail"), {QStringLiteral("SeqNo"), QStringLiteral("PubId"), QStringLiteral("Price"),
                                                           QStringLiteral("Qty"), QStringLiteral("Status")}));
        int seq = 0;
        for (const TotalsLine& l : lines) {
            working.addNew();
            working.setValue(QStringLiteral("SeqNo"), ++seq);
            working.setValue(QStringLiteral("PubId"), l.pubId);
            working.setValue(QStringLiteral("Price"), l.price);
            working.setValue(QStringLiteral("Qty"), l.qty);
            working.setValue(QStringLiteral("Status"), seq % 2 ? QStringLiteral("CANC") : QStringLiteral("REC"));
            working.update();
        }
        orders::core::writeOrderTotals(header_, working, kTotalsKey);
    }

    Recordset header_;
};

TEST_P(OrderTotalsTest, HandlingCountsDistinctProductsInInclusiveWindows) {
    struct Case {
        const char* what;
        QList<TotalsCharge> rows;
        QList<TotalsLine> lines;
        const char* handling;
    };
    auto products = [](int n) {
        QList<TotalsLine> l;
        for (int i = 0; i < n; ++i) l << TotalsLine{QStringLiteral("P%1").arg(i), mv("1"), 1};
        return l;
    };
    const Case cases[] = {
        {"each only, 4 products", {{"HAND", "E", 1, 10, mv("2.25")}}, products(4), "9.00"},
        {"block only", {{"HAND", "B", 1, 10, mv("10")}}, products(4), "10.00"},
        {"no matching row", {{"HAND", "B", 5, 10, mv("10")}}, products(4), "0.00"},
        {"count equal to start is inside", {{"HAND", "B", 4, 10, mv("3")}}, products(4), "3.00"},
        {"count equal to end is inside", {{"HAND", "B", 1, 4, mv("3")}}, products(4), "3.00"},
        {"largest matching block wins", {{"HAND", "B", 1, 10, mv("3")}, {"HAND", "B", 2, 9, mv("8")}}, products(4), "8.00"},
        {"block and each both match: the block", {{"HAND", "B", 1, 10, mv("6")}, {"HAND", "E", 2, 10, mv("2")}}, products(4),
         "6.00"},
        {"same product twice counts once (trimmed)",
         {{"HAND", "E", 1, 10, mv("1.5")}},
         {{QStringLiteral("BK-1"), mv("1"), 1}, {QStringLiteral("BK-1  "), mv("1"), 2}, {QStringLiteral("bk-1"), mv("1"), 1}},
         "3.00"},
        {"each rounded half to even", {{"HAND", "E", 1, 10, mv("0.125")}}, products(1), "0.12"},
        {"no lines: count 0", {{"HAND", "B", 0, 0, mv("4")}}, {}, "4.00"},
        {"shipping rows are not handling", {{"SHIP", "B", 0, 10, mv("4")}}, products(1), "0.00"},
    };
    for (const Case& k : cases) {
        charges(k.rows);
        compute(k.lines);
        EXPECT_EQ(cur("CurHandling"), m(k.handling)) << k.what;
    }
}

TEST_P(OrderTotalsTest, ShippingWindowsExcludeTheirStartAndPercentWins) {
    struct Case {
        const char* what;
        QList<TotalsCharge> rows;
        const char* subtotal;
        const char* shipping;
    };
    const Case cases[] = {
        {"subtotal equal to start is outside", {{"SHIP", "B", 100, 200, mv("9")}}, "100", "0.00"},
        {"subtotal equal to end is inside", {{"SHIP", "B", 100, 200, mv("9")}}, "200", "9.00"},
        {"just above start is inside", {{"SHIP", "B", 100, 200, mv("9")}}, "100.01", "9.00"},
        {"percent 0 leaves the block", {{"SHIP", "B", 0, 999, mv("7.5")}, {"SHIP", "P", 1, 999, mv("0")}}, "250", "7.50"},
        {"percent wins over block", {{"SHIP", "B", 0, 999, mv("7.5")}, {"SHIP", "P", 1, 999, mv("0.1")}}, "250", "25.00"},
        {"Null percent counts 0", {{"SHIP", "B", 0, 999, mv("7.5")}, {"SHIP", "P", 1, 999, QVariant()}}, "250", "7.50"},
        {"5.05 stays", {{"SHIP", "B", 0, 999, mv("5.05")}}, "10", "5.05"},
        {"5.999 becomes 6.00", {{"SHIP", "B", 0, 999, mv("5.999")}}, "10", "6.00"},
        {"12.5 becomes 12.50", {{"SHIP", "B", 0, 999, mv("12.5")}}, "10", "12.50"},
        {"percent rounded half to even", {{"SHIP", "P", 0, 999, mv("0.05")}}, "10.50", "0.52"},
        {"largest matching block wins", {{"SHIP", "B", 0, 999, mv("3")}, {"SHIP", "B", 1, 500, mv("4")}}, "10", "4.00"},
        {"no rows", {}, "10", "0.00"},
    };
    for (const Case& k : cases) {
        charges(k.rows);
        compute({{QStringLiteral("P1"), mv(k.subtotal), 1}});
        EXPECT_EQ(cur("CurOrderSubtotal"), m(k.subtotal)) << k.what;
        EXPECT_EQ(cur("CurShipping"), m(k.shipping)) << k.what;
    }
}

TEST_P(OrderTotalsTest, TaxToFourPlacesAndItsExemptions) {
    keyRow(QStringLiteral("Counties"), {{QStringLiteral("CountyIdent"), QStringLiteral("DANE")}, {QStringLiteral("taxRate"), 0.0555}});
    keyRow(QStringLiteral("Counties"), {{QStringLiteral("CountyIdent"), QStringLiteral("DANE")},
                                        {QStringLiteral("AccountCode"), QStringLiteral("EX-1")}, {QStringLiteral("taxRate"), 0.0555}});
    keyRow(QStringLiteral("Counties"), {{QStringLiteral("CountyIdent"), QStringLiteral("IOWA")}, {QStringLiteral("taxRate"), 0.05555}});
    keyRow(QStringLiteral("Counties"), {{QStringLiteral("CountyIdent"), QStringLiteral("NORATE")}});
    keyRow(QStringLiteral("User Categories"), {{QStringLiteral("Code"), QStringLiteral("NOTAX")}, {QStringLiteral("Taxable"), false}});
    keyRow(QStringLiteral("User Categories"), {{QStringLiteral("Code"), QStringLiteral("TAX")}, {QStringLiteral("Taxable"), true}});
    keyRow(QStringLiteral("User Categories"), {{QStringLiteral("Code"), QStringLiteral("NULLTAX")}});
    charges({});
    struct Case {
        const char* what;
        const char* state;
        const char* county;
        const char* account;
        bool exempt;
        const char* userType;
        const char* tax;
    };
    const Case cases[] = {
        {"WI at 0.0555", "WI", "DANE", "", false, "", "5.5500"},
        {"four places kept", "WI", "IOWA", "", false, "", "5.5550"},
        {"lower case with blanks", "  wisconsin ", "DANE", "", false, "", "5.5500"},
        {"WIS", "WIS", "DANE", "", false, "", "5.5500"},
        {"abbreviation with a period", "Wis.", "DANE", "", false, "", "0"},
        {"another state", "OH", "DANE", "", false, "", "0"},
        {"tax exempt", "WI", "DANE", "", true, "", "0"},
        {"blank county", "WI", "", "", false, "", "0"},
        {"account listed for the county", "WI", "DANE", "EX-1", false, "", "0"},
        {"account listed elsewhere", "WI", "IOWA", "EX-1", false, "", "5.5550"},
        {"category not taxable", "WI", "DANE", "", false, "NOTAX", "0"},
        {"category taxable", "WI", "DANE", "", false, "TAX", "5.5500"},
        {"category without Taxable", "WI", "DANE", "", false, "NULLTAX", "5.5500"},
        {"category without a row is taxed", "WI", "DANE", "", false, "NOSUCH", "5.5500"},
        {"county without a rate", "WI", "NORATE", "", false, "", "0"},
        {"county without a row", "WI", "NOWHERE", "", false, "", "0"},
    };
    for (const Case& k : cases) {
        set("BillToStProv", QString::fromLatin1(k.state));
        set("CountyCode", QString::fromLatin1(k.county));
        set("ShipAcctNum", QString::fromLatin1(k.account));
        set("TaxExempt", k.exempt);
        set("UserType", QString::fromLatin1(k.userType));
        compute({{QStringLiteral("P1"), mv("100"), 1}});
        EXPECT_EQ(cur("CurTax"), m(k.tax)) << k.what;
    }
}

TEST_P(OrderTotalsTest, TaxIsOnSubtotalHandlingAndShipping) {
    keyRow(QStringLiteral("Counties"), {{QStringLiteral("CountyIdent"), QStringLiteral("DANE")}, {QStringLiteral("taxRate"), 0.05}});
    charges({{"HAND", "B", 0, 99, mv("4")}, {"SHIP", "B", 0, 999, mv("6")}});
    set("BillToStProv", QStringLiteral("WI"));
    set("CountyCode", QStringLiteral("DANE"));
    set("ThirdPartyPO", QStringLiteral("PO-77"));
    compute({{QStringLiteral("P1"), mv("45"), 2}});
    EXPECT_EQ(cur("CurOrderSubtotal"), m("90"));
    EXPECT_EQ(cur("CurTax"), m("5"));
    EXPECT_EQ(cur("CurPOAmount"), m("5"));
    EXPECT_EQ(cur("CurOrderTotal"), m("110"));
}

TEST_P(OrderTotalsTest, DiscountsAndTheirGates) {
    keyRow(QStringLiteral("User Categories"), {{QStringLiteral("Code"), QStringLiteral("CAT")}, {QStringLiteral("DiscountPercent"), 0.1}});
    keyRow(QStringLiteral("User Categories"), {{QStringLiteral("Code"), QStringLiteral("VOL")}, {QStringLiteral("ItmVolDiscount_Perc"), 0.2},
                                               {QStringLiteral("ItmVolDiscount_Qty"), 10}});
    keyRow(QStringLiteral("User Categories"), {{QStringLiteral("Code"), QStringLiteral("VOLNULL")},
                                               {QStringLiteral("ItmVolDiscount_Qty"), 10}});
    keyRow(QStringLiteral("User Categories"), {{QStringLiteral("Code"), QStringLiteral("NONE")}});
    charges({});
    struct Case {
        const char* what;
        const char* userType;
        const char* discPercent;  // the header's own
        const char* keptPerc;     // CurItmVolDisc_Perc before
        int keptQty;              // CurItmVolDisc_Qty before
        const char* curDisc;
        const char* curPerc;
        int curQty;
        const char* subtotal;     // 10 at 10.00 and 9 at 10.00
    };
    const Case cases[] = {
        {"blank user type: all 0", "", "0.1", "0.3", 5, "0", "0", 0, "190.00"},
        {"category rate applies when the order is discounted", "CAT", "0.1", "0.3", 5, "0.1", "0.3", 5, "171.00"},
        {"category rate kept but not applied without DiscPercent, volume tried", "CAT", "0", "0.3", 10, "0.1", "0.3", 10,
         "160.00"},
        {"volume: a line at the quantity gets the rate, one below not", "VOL", "0", "0", 0, "0", "0.2", 10, "170.00"},
        {"volume rate Null counts 0", "VOLNULL", "0", "0.3", 0, "0", "0", 10, "190.00"},
        {"category without rates: all 0", "NONE", "0", "0.3", 5, "0", "0", 0, "190.00"},
        {"category without a row: all 0", "MISSING", "0", "0.3", 5, "0", "0", 0, "190.00"},
    };
    for (const Case& k : cases) {
        set("UserType", QString::fromLatin1(k.userType));
        set("DiscPercent", mv(k.discPercent));
        set("CurDiscPercent", mv("0"));
        set("CurItmVolDisc_Perc", mv(k.keptPerc));
        set("CurItmVolDisc_Qty", k.keptQty);
        compute({{QStringLiteral("A"), mv("10"), 10}, {QStringLiteral("B"), mv("10"), 9}});
        EXPECT_EQ(cur("CurDiscPercent"), m(k.curDisc)) << k.what;
        EXPECT_EQ(cur("CurItmVolDisc_Perc"), m(k.curPerc)) << k.what;
        EXPECT_EQ(header_.value(QStringLiteral("CurItmVolDisc_Qty")).toInt(), k.curQty) << k.what;
        EXPECT_EQ(cur("CurOrderSubtotal"), m(k.subtotal)) << k.what;
    }
}

TEST_P(OrderTotalsTest, SubtotalRoundsOnceHalfToEvenAndNullCountsZero) {
    charges({});
    struct Case {
        const char* what;
        QList<TotalsLine> lines;
        const char* subtotal;
    };
    const Case cases[] = {
        {"0.125 rounds down to even", {{QStringLiteral("A"), mv("0.125"), 1}}, "0.12"},
        {"0.135 rounds up to even", {{QStringLiteral("A"), mv("0.135"), 1}}, "0.14"},
        {"lines summed unrounded", {{QStringLiteral("A"), mv("0.0025"), 1}, {QStringLiteral("B"), mv("0.0025"), 1}}, "0.00"},
        {"three thirds", {{QStringLiteral("A"), mv("0.3333"), 3}}, "1.00"},
        {"Null price and Null quantity count 0",
         {{QStringLiteral("A"), QVariant(), 4}, {QStringLiteral("B"), mv("2"), QVariant()}, {QStringLiteral("C"), mv("2"), 1}},
         "2.00"},
    };
    for (const Case& k : cases) {
        compute(k.lines);
        EXPECT_EQ(cur("CurOrderSubtotal"), m(k.subtotal)) << k.what;
    }
}

TEST_P(OrderTotalsTest, PoFeeFollowsTheThirdPartyNumber) {
    charges({});
    const std::pair<QVariant, const char*> cases[] = {
        {QVariant(), "0"}, {QString(), "0"}, {QStringLiteral("    "), "0"}, {QStringLiteral("PO-1"), "5"}, {QStringLiteral(" 0"), "5"}};
    for (const auto& [po, fee] : cases) {
        set("ThirdPartyPO", po);
        compute({{QStringLiteral("A"), mv("1"), 1}});
        EXPECT_EQ(cur("CurPOAmount"), m(fee)) << po.toString().toStdString();
        EXPECT_EQ(cur("CurOrderTotal"), m("1") + m(fee));
    }
    EXPECT_EQ(orders::core::poFee(QStringLiteral("X")), orders::core::kPoFee);

    // The order editor reaches the same computation over its working set.
    std::unique_ptr<orders::core::OrderWorkingSet> working = orders::core::OrderWorkingSet::open(QStringLiteral("A"), kTotalsKey, 0);
    working->header().setValue(QStringLiteral("ThirdPartyPO"), QStringLiteral("PO-2"));
    orders::core::CalcOrderTotals(*working);
    EXPECT_EQ(moneyOrZero(working->header().value(QStringLiteral("CurOrderTotal"))), m("5"));
}

TESSARY_ENGINES(OrderTotalsTest);

}  // namespace
