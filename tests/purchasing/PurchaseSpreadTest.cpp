// The landed-cost spread as a table of orders: the worked example, a share that does not
// divide evenly, no pool, a negative pool, tax on the spread items alone, a received line,
// an empty cost, a spread item without a cost, and a second run over the same lines.

#include "platform/types/Money.h"
#include "platform/types/Values.h"
#include "purchasing/PurchaseSave.h"
#include "purchasing/PurchaseSpread.h"

#include <gtest/gtest.h>

using purchasing::CalcSpreadCost;
using purchasing::SpreadHeader;

namespace {

Money spreadMoney(const char* text) { return *Money::parse(QLatin1String(text)); }

struct Line {
    int qty;
    int rec;
    QVariant cost;  // Money, "" or Null
    bool spread;
};

data::Recordset linesOf(const QList<Line>& lines) {
    data::Recordset rs = data::Recordset::inMemory(purchasing::lineWorkingLayout());
    int seq = 0;
    for (const Line& l : lines) {
        rs.addNew();
        rs.setValue(QStringLiteral("SeqNo"), ++seq);
        rs.setValue(QStringLiteral("OrderQty"), l.qty);
        rs.setValue(QStringLiteral("RecQty"), l.rec);
        rs.setValue(QStringLiteral("VendorCost"), l.cost);
        rs.setValue(QStringLiteral("VKCost"), QVariant::fromValue(spreadMoney("99")));
        rs.setValue(QStringLiteral("SpreadItem"), l.spread ? -1 : 0);
        rs.update();
    }
    return rs;
}

QStringList landed(data::Recordset& rs) {
    QStringList out;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        const QVariant v = rs.value(QStringLiteral("VKCost"));
        out << (IsNullValue(v) ? QStringLiteral("Null") : v.value<Money>().toString());
    }
    return out;
}

QVariant money(const char* text) { return QVariant::fromValue(spreadMoney(text)); }

}  // namespace

TEST(PurchaseSpread, OrdersGiveTheirLandedCosts) {
    const struct {
        const char* name;
        SpreadHeader header;
        QList<Line> lines;
        QStringList expected;
        bool flag;
    } cases[] = {
        {"worked example: handling 50 and 8% tax over 400 units",
         {spreadMoney("50"), true, spreadMoney("0.08"), true},
         {{100, 0, money("2.00"), false}, {300, 0, money("1.00"), false}, {1, 0, money("30.00"), true}},
         {"2.2160", "1.2160", "30.0000"},
         false},
        {"10.00 over 3 units leaves the remainder undistributed",
         {spreadMoney("10"), true, Money(), false},
         {{1, 0, money("1.00"), false}, {2, 0, money("5.00"), false}},
         {"4.3333", "8.3333"},
         false},
        {"no pool: landed cost is the vendor cost", {spreadMoney("10"), false, spreadMoney("0.08"), true}, {{5, 0, money("1.25"), false}}, {"1.2500"}, false},
        {"spread items without regular lines spread nowhere",
         {spreadMoney("10"), true, Money(), false},
         {{2, 0, money("7.00"), true}},
         {"7.0000"},
         false},
        {"a negative pool gives no share", {spreadMoney("-20"), true, Money(), false}, {{4, 0, money("1.00"), false}}, {"1.0000"}, false},
        {"tax on the spread items only when handling is not spread",
         {spreadMoney("500"), false, spreadMoney("0.10"), true},
         {{10, 0, money("1.00"), false}, {1, 0, money("100.00"), true}},
         {"12.0000", "100.0000"},
         false},
        {"a received regular line changes nothing and raises the flag",
         {spreadMoney("50"), true, Money(), false},
         {{10, 3, money("1.00"), false}, {10, 0, money("2.00"), false}},
         {"99.0000", "99.0000"},
         true},
        {"a received spread item does not count",
         {spreadMoney("10"), true, Money(), false},
         {{10, 0, money("1.00"), false}, {1, 1, money("5.00"), true}},
         {"2.5000", "5.0000"},
         false},
        {"an empty cost becomes 0 and carries the share", {spreadMoney("6"), true, Money(), false}, {{3, 0, QString(""), false}}, {"2.0000"}, false},
        {"a Null cost gives a Null landed cost", {spreadMoney("6"), true, Money(), false}, {{3, 0, QVariant(), false}}, {"Null"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        data::Recordset rs = linesOf(c.lines);
        bool flag = false;
        CalcSpreadCost(c.header, rs, flag);
        EXPECT_EQ(landed(rs), c.expected);
        EXPECT_EQ(flag, c.flag);
        CalcSpreadCost(c.header, rs, flag);
        EXPECT_EQ(landed(rs), c.expected) << "a second run gives the same values";
    }
}

TEST(PurchaseSpread, ASpreadItemWithoutACostFailsAndAnEmptyCostBecomesZero) {
    data::Recordset rs = linesOf({{1, 0, QVariant(), true}, {2, 0, money("1.00"), false}});
    bool flag = false;
    EXPECT_THROW(CalcSpreadCost({spreadMoney("5"), true, Money(), false}, rs, flag), std::runtime_error);

    data::Recordset empty = linesOf({{3, 0, QString(""), false}});
    CalcSpreadCost({}, empty, flag);
    empty.moveFirst();
    EXPECT_EQ(empty.value(QStringLiteral("VendorCost")).value<Money>(), Money());
    EXPECT_EQ(purchasing::spreadShare(spreadMoney("10"), 3, false), spreadMoney("3.3333"));
}
