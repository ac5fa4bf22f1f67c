// The order desk's list procedure: the customer's orders only, newest first, each filter
// applied on its own and skipped when empty or 1/1/1900, names matched from their start
// without regard to case with wildcards taken literally, and never a card number or code.

#include "platform/data/Connections.h"
#include "platform/data/Procedures.h"
#include "platform/types/Money.h"
#include "support/OrderFixture.h"

#include <gtest/gtest.h>

using namespace data;
namespace sample = database::sample;

namespace {

struct Filters {
    QString orderId, ordTyp, ordStatus;
    QVariant start = QStringLiteral("1/1/1900"), end = QStringLiteral("1/1/1900");
    QString reqFirst, reqLast, shName1, shName2, pubId, pubStatus;
};

class OrderListTest : public testsupport::OrderTest {
protected:
    void SetUp() override {
        OrderTest::SetUp();
        Connection& c = MainConnection();
        second_ = sample::insertOrder(c, orderKey(), QDate(2024, 4, 10));
        closed_ = sample::insertOrder(c, orderKey(), QDate(2024, 2, 1), QStringLiteral("CLSD"));
        c.exec(QStringLiteral("UPDATE \"Order Header\" SET \"ReqFirst\" = ?, \"ReqLast\" = ?, \"ShName1\" = ?, "
                              "\"ShName2\" = ?, \"OrdTyp\" = ? WHERE \"OrderId\" = ?"),
               {QStringLiteral("Zoë"), QStringLiteral("100% Lee"), QStringLiteral("Acme_West"), QStringLiteral("Dock 4"),
                sample::kPlainType, second_});
        c.exec(QStringLiteral("DELETE FROM \"Order Detail\" WHERE \"OrderId\" = ? AND \"SeqNo\" = 2"), {second_});
        sample::insertOrder(c, {QStringLiteral("OTHER"), {}, {}}, QDate(2024, 3, 4));
    }

    Recordset list(const Filters& f) {
        return CallProcedurePositional(QStringLiteral("proc_SelectOrders"),
                                       {orderKey().paddedId(), orderKey().paddedDivision(), orderKey().paddedDepartment(),
                                        f.orderId, f.ordTyp, f.ordStatus, f.start, f.end, f.reqFirst, f.reqLast, f.shName1,
                                        f.shName2, f.pubId, f.pubStatus})
            .rows;
    }

    QList<int> ids(const Filters& f) {
        QList<int> out;
        Recordset rows = list(f);
        for (rows.moveFirst(); !rows.eof(); rows.moveNext()) out << rows.value(QStringLiteral("OrderId")).toInt();
        return out;
    }

    int second_ = 0;
    int closed_ = 0;
};

TEST_P(OrderListTest, FiltersEachOnItsOwn) {
    const int first = storedOrderId();
    auto with = [](auto set) {
        Filters f;
        set(f);
        return f;
    };
    struct Case {
        const char* what;
        Filters filters;
        QList<int> expected;
    };
    const Case cases[] = {
        {"no filter: the customer's orders, newest first", {}, {closed_, second_, first}},
        {"open orders", with([](Filters& f) { f.ordStatus = QStringLiteral("OPEN"); }), {second_, first}},
        {"closed orders", with([](Filters& f) { f.ordStatus = QStringLiteral("CLSD"); }), {closed_}},
        {"one order number", with([&](Filters& f) { f.orderId = QString::number(second_); f.ordStatus = QStringLiteral("CLSD"); }), {}},
        {"order number alone", with([&](Filters& f) { f.orderId = QString::number(second_); }), {second_}},
        {"order number not a number", with([](Filters& f) { f.orderId = QStringLiteral("12x"); }), {}},
        {"order type", with([](Filters& f) { f.ordTyp = sample::kPlainType; }), {second_}},
        {"start date as text", with([](Filters& f) { f.start = QStringLiteral("03/04/2024"); }), {second_, first}},
        {"end date includes its day", with([](Filters& f) { f.end = QDate(2024, 3, 4); }), {closed_, first}},
        {"date range", with([](Filters& f) { f.start = QDate(2024, 3, 1); f.end = QDate(2024, 3, 31); }), {first}},
        {"requester first name, other case and accent", with([](Filters& f) { f.reqFirst = QStringLiteral("zo"); }), {second_}},
        {"last name with an apostrophe", with([](Filters& f) { f.reqLast = QStringLiteral("o'b"); }), {closed_, first}},
        {"percent sign literal", with([](Filters& f) { f.reqLast = QStringLiteral("100%"); }), {second_}},
        {"percent sign is no wildcard", with([](Filters& f) { f.reqLast = QStringLiteral("%Lee"); }), {}},
        {"underscore is no wildcard", with([](Filters& f) { f.shName1 = QStringLiteral("Acme_"); }), {second_}},
        {"underscore matches only itself", with([](Filters& f) { f.shName1 = QStringLiteral("Br_nnick"); }), {}},
        {"ship name 2", with([](Filters& f) { f.shName2 = QStringLiteral("dock"); }), {second_}},
        {"product", with([](Filters& f) { f.pubId = QStringLiteral("kit"); }), {closed_, first}},
        {"line status", with([](Filters& f) { f.pubStatus = QStringLiteral("HOLD"); }), {second_, first}},
        {"product and status on one line", with([](Filters& f) { f.pubId = sample::kStockProduct; f.pubStatus = QStringLiteral("DMND"); }), {}},
        {"product and status, matching line", with([](Filters& f) { f.pubId = sample::kDemandProduct; f.pubStatus = QStringLiteral("DMND"); }), {first}},
    };
    for (const Case& k : cases) EXPECT_EQ(ids(k.filters), k.expected) << k.what;
}

TEST_P(OrderListTest, ReturnsTheHeaderColumnsWithoutCardData) {
    Filters f;
    f.orderId = QString::number(storedOrderId());
    Recordset rows = list(f);
    ASSERT_EQ(rows.count(), 1);
    rows.moveFirst();
    const QStringList names = rows.fieldNames();
    EXPECT_EQ(names.first(), QStringLiteral("CustomerId"));
    EXPECT_FALSE(names.contains(QStringLiteral("CCNo"), Qt::CaseInsensitive));
    EXPECT_FALSE(names.contains(QStringLiteral("CCACode"), Qt::CaseInsensitive));
    for (const char* column : {"OrdTyp", "ShName1", "CCName", "TaxExemptNum", "ReqDeliveryDate", "nOrderId", "LastTimestamp",
                               "DiscPercentDisplay", "CurItmVolDisc_PercDisplay"})
        EXPECT_TRUE(names.contains(QString::fromLatin1(column), Qt::CaseInsensitive)) << column;
    EXPECT_EQ(names.indexOf(QStringLiteral("LastTimestamp")), names.indexOf(QStringLiteral("nOrderId")) + 1);
    EXPECT_EQ(rows.value(QStringLiteral("nOrderId")).toInt(), storedOrderId());
    EXPECT_EQ(rows.value(QStringLiteral("ReqLast")).toString(), QStringLiteral("O'Brien"));
    EXPECT_DOUBLE_EQ(rows.value(QStringLiteral("DiscPercentDisplay")).toDouble(), 10.0);
    bool whole = false;
    rows.value(QStringLiteral("LastTimestamp")).toString().toLongLong(&whole);
    EXPECT_TRUE(whole);
}

// The discount shown as a percentage keeps its fraction after a newer order at a whole one.
TEST_P(OrderListTest, ADiscountPercentageKeepsItsFractionAfterAWholeOne) {
    const QList<int> order = ids(Filters{});
    ASSERT_EQ(order.size(), 3);
    const char* const rates[] = {"0", "0.125", "0.2"};
    for (int i = 0; i < 3; ++i)
        MainConnection().exec(QStringLiteral("UPDATE \"Order Header\" SET \"DiscPercent\" = ? WHERE \"OrderId\" = ?"),
                              {QVariant::fromValue(*Money::parse(QString::fromLatin1(rates[i]))), order[i]});
    Recordset rows = list(Filters{});
    QList<double> shown;
    for (rows.moveFirst(); !rows.eof(); rows.moveNext()) shown << rows.value(QStringLiteral("DiscPercentDisplay")).toDouble();
    EXPECT_EQ(shown, (QList<double>{0.0, 12.5, 20.0}));
}

TESSARY_ENGINES(OrderListTest);

}  // namespace
