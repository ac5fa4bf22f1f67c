// The procedures behind routing on both engines: the split, holds and releases, the
// discrepancy and back-order flags, distribution-location groups, and the bill of materials
// an order line takes from the catalogue.

#include "RoutingWorld.h"
#include "common/OrderBoms.h"
#include "orders/core/RoutingProcedures.h"
#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/data/Procedures.h"
#include "platform/data/Transaction.h"
#include "platform/types/Money.h"
#include "platform/types/MoneyValue.h"
#include "support/FaultSweep.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace routingtest;

namespace {

class RoutingProceduresTest : public testsupport::OrderTest {
protected:
    void call(const QString& procedure, int orderId) {
        data::CallProcedurePositional(procedure, orderKey().values() << orderId);
    }
};

TEST_P(RoutingProceduresTest, SplitNumbersOnFromTheHighestLineAndCopiesTheBill) {
    addProduct(orderKey(), "RT-KIT", 1, 0);
    const int order = addOrder(orderKey(), {{3, "RT-KIT", "REC", "S", 8, true}, {7, "RT-KIT", "BACK", "S", 1}});
    data::MainConnection().insert("Qv Customer Product Detail",
                                  {{"CustomerId", orderKey().customerId}, {"Division", orderKey().division},
                                   {"Department", orderKey().department}, {"OrderId", order}, {"SeqNo", 3},
                                   {"BOMSeq", 10}, {"ProductIdentifier", "RT-KIT"}, {"ComponentId", "CMP-A"},
                                   {"Type", "C"}, {"NUV", 0}, {"Invoice", 0}, {"OverridePrice", 0}});
    testsupport::expectAllOrNothing(data::MainConnection(), [&] { orders::core::SplitOrderLine(orderKey(), order, 3, "REC", 6, 2); });
    EXPECT_TRUE(orders::core::SplitOrderLine(orderKey(), order, 3, "REC", 6, 2));
    EXPECT_EQ(linesOf(order), (QStringList{"3:REC:S:6", "7:BACK:S:1", "8:REC:S:2"}));
    EXPECT_EQ(bomRowCount(order, 3), 1);
    EXPECT_EQ(bomRowCount(order, 8), 1);
    EXPECT_EQ(lineValue(order, 8, "Description").toString(), "Line 3");
    // Quantities below 1 and a missing line are refused.
    for (const auto& [kept, split] : std::initializer_list<std::pair<int, int>>{{0, 6}, {5, 0}})
        EXPECT_THROW(orders::core::SplitOrderLine(orderKey(), order, 3, "REC", kept, split), data::DbError);
    EXPECT_THROW(orders::core::SplitOrderLine(orderKey(), order, 4, "REC", 1, 1), data::DbError);
    EXPECT_EQ(linesOf(order).size(), 3);
}

// Another workstation moved or split the line after it was read: the line is left alone,
// with no history row, and the caller is told.
TEST_P(RoutingProceduresTest, ALineMovesOrSplitsOnlyFromWhatItWasReadWith) {
    addProduct(orderKey(), "RT-OK", 2, 20);
    const int order = addOrder(orderKey(), {{1, "RT-OK", "REC", "S", 8}, {2, "RT-OK", "BACK", "S", 3}});
    const QStringList before = linesOf(order);
    EXPECT_FALSE(orders::core::SplitOrderLine(orderKey(), order, 1, "REC", 6, 1));  // read as 7
    EXPECT_FALSE(orders::core::SplitOrderLine(orderKey(), order, 1, "HOLD", 6, 2));
    EXPECT_FALSE(orders::core::SetLineStatus(orderKey(), order, 2, "REC", 3, "STK"));
    EXPECT_FALSE(orders::core::SetLineStatus(orderKey(), order, 2, "BACK", 4, "STK"));
    EXPECT_EQ(linesOf(order), before);
    EXPECT_EQ(historyRowCount(order), 0);
    EXPECT_TRUE(orders::core::SetLineStatus(orderKey(), order, 2, "back", 3, "STK"));
    EXPECT_EQ(historyRowCount(order), 1);
    EXPECT_FALSE(orders::core::SetLineStatus(orderKey(), order, 2, "BACK", 3, "STK"));
    EXPECT_EQ(historyRowCount(order), 1);
    EXPECT_EQ(linesOf(order), (QStringList{"1:REC:S:8", "2:STK:S:3"}));
}

TEST_P(RoutingProceduresTest, HoldsWhileTheOrderWaitsAndReleasesWhenItNoLongerDoes) {
    addProduct(orderKey(), "RT-OK", 2, 20);
    struct Case {
        QString waiting;   // status of the second line
        bool shipPartial;
        QString afterHold;
        QString afterRelease;
    };
    const Case cases[] = {
        {"BACK", false, "HOLD", "HOLD"}, {"DMND", false, "HOLD", "HOLD"}, {"PROD", false, "HOLD", "HOLD"},
        {"REC", false, "HOLD", "HOLD"},  {"SHIP", false, "STK", "STK"},   {"BACK", true, "STK", "STK"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.waiting.toStdString());
        const int order =
            addOrder(orderKey(), {{1, "RT-OK", "STK", "S", 1}, {2, "RT-OK", c.waiting, "S", 1}}, "RR", c.shipPartial);
        call("proc_HoldOrderDetail", order);
        EXPECT_EQ(lineValue(order, 1, "Status").toString(), c.afterHold);
        call("proc_ReleaseOrderDetail", order);
        EXPECT_EQ(lineValue(order, 1, "Status").toString(), c.afterRelease);
        EXPECT_EQ(historyRowCount(order), c.afterHold == "HOLD" ? 1 : 0);
        // Once the waiting line has its stock, the release lets the held line go.
        data::MainConnection().exec("UPDATE \"Order Detail\" SET \"Status\" = 'STK' WHERE \"OrderId\" = ? AND \"SeqNo\" = 2",
                                    {order});
        call("proc_ReleaseOrderDetail", order);
        EXPECT_EQ(lineValue(order, 1, "Status").toString(), "STK");
    }
}

TEST_P(RoutingProceduresTest, TheReleaseLeavesAHoldSetByHand) {
    addProduct(orderKey(), "RT-OK", 2, 20);
    // Line 1 a clerk put on hold (its latest change, by CLERK); line 2 on hold with no
    // recorded change; line 3 routing held and a clerk held again afterwards.
    const int order = addOrder(orderKey(), {{1, "RT-OK", "HOLD", "S", 1}, {2, "RT-OK", "HOLD", "S", 1},
                                            {3, "RT-OK", "HOLD", "S", 1}, {4, "RT-OK", "STK", "S", 1}});
    auto change = [&](int seq, const char* from, const char* to, const char* user) {
        data::CallProcedurePositional("proc_InsertOrderLineStatHist",
                                      orderKey().values()
                                          << order << seq << from << QDate::currentDate() << "10:00:00" << user << to << 0);
    };
    change(1, "STK", "HOLD", "CLERK");
    change(3, "STK", "HOLD", "AUTO");
    change(3, "HOLD", "STK", "CLERK");
    change(3, "STK", "HOLD", "CLERK");
    call("proc_ReleaseOrderDetail", order);
    EXPECT_EQ(linesOf(order), (QStringList{"1:HOLD:S:1", "2:HOLD:S:1", "3:HOLD:S:1", "4:STK:S:1"}));
}

TEST_P(RoutingProceduresTest, DiscrepancyIsSetOnceForUnknownProductsAndQuantitiesAboveTheMaximum) {
    addProduct(orderKey(), "RT-MAX", 2, 20, 5);
    struct Case {
        Line line;
        int want;
    };
    const Case cases[] = {
        {{1, "RT-MAX", "REC", "S", 5}, 0},
        {{1, "RT-MAX", "REC", "S", 6}, 1},
        {{1, "RT-UNKNOWN", "REC", "S", 1}, 1},
        {{1, "RT-UNKNOWN", "CANC", "S", 1}, 0},
    };
    for (const Case& c : cases) {
        const int order = addOrder(orderKey(), {c.line});
        call("proc_SetDiscrepancy", order);
        call("proc_SetDiscrepancy", order);
        EXPECT_EQ(headerValue(order, "Problem").toInt(), c.want) << c.line.product.toStdString();
        EXPECT_EQ(data::MainConnection()
                      .scalar("SELECT COUNT(*) FROM \"Discrepancy History\" WHERE \"OrderId\" = ? AND \"UserId\" = 'AUTO'",
                              {order})
                      .toInt(),
                  c.want);
    }
}

TEST_P(RoutingProceduresTest, DistributionLocationsGetAShipSequenceEachAndShipFromThere) {
    addProduct(orderKey(), "RT-OK", 2, 20);
    const int order = addOrder(orderKey(), {{1, "RT-OK", "REC", "S", 1, false, 9},
                                            {2, "RT-OK", "STK", "S", 1, false, 4},
                                            {3, "RT-OK", "HOLD", "S", 1, false, 9},
                                            {4, "RT-OK", "REC", "S", 1},
                                            {5, "RT-OK", "BACK", "S", 1, false, 4}});
    data::MainConnection().exec("UPDATE \"Order Header\" SET \"LastShipSeqNo\" = 2 WHERE \"OrderId\" = ?", {order});
    testsupport::expectAllOrNothing(data::MainConnection(), [&] { orders::core::RouteByDistributionLocation(orderKey(), order); });
    orders::core::RouteByDistributionLocation(orderKey(), order);
    QStringList seqs;
    for (int line = 1; line <= 5; ++line) seqs << lineValue(order, line, "ShipSeqNo").toString();
    EXPECT_EQ(seqs, (QStringList{"4", "3", "4", "0", "0"}));
    EXPECT_EQ(headerValue(order, "LastShipSeqNo").toInt(), 4);
    EXPECT_EQ(linesOf(order), (QStringList{"1:STK:S:1", "2:STK:S:1", "3:STK:S:1", "4:REC:S:1", "5:BACK:S:1"}));
}

TEST_P(RoutingProceduresTest, BackOrderFlag) {
    struct Case {
        QString status;
        bool shipPartial;
        int want;
    };
    const Case cases[] = {{"BACK", false, 1}, {"BACK", true, 0}, {"REC", false, 0}};
    for (const Case& c : cases) {
        const int order = addOrder(orderKey(), {{1, "RT-X", c.status, "S", 1}}, "RR", c.shipPartial);
        data::Recordset rows = data::CallProcedurePositional("proc_SelectBackOrderFlagByOrderID",
                                                             orderKey().values() << order)
                                   .rows;
        ASSERT_EQ(rows.count(), 1);
        rows.moveFirst();
        EXPECT_EQ(rows.value("BackOrderFlag").toInt(), c.want) << c.status.toStdString();
    }
}

TEST_P(RoutingProceduresTest, ALineTakesTheWholeCatalogueBillWithPricesOfItsSubProducts) {
    const common::LineBom bom =
        common::expandProductBom(database::sample::kDemandProduct, common::catalogueBomReader(orderKey()));
    EXPECT_TRUE(bom.cycles.isEmpty());
    QStringList rows;
    for (const QVariantHash& r : bom.rows)
        rows << r.value("ProductIdentifier").toString() + "/" + r.value("ComponentId").toString() + "/" +
                    r.value("Quantity").value<Money>().toString() + "/" + r.value("ExtPrice").value<Money>().toString() +
                    "/" + r.value("ExtCost").value<Money>().toString();
    EXPECT_EQ(rows, (QStringList{"KIT-200/CMP-BINDER/1.0000/0.0000/0.0000", "KIT-200/SUB-210/2.0000/18.0000/12.0000",
                                 "SUB-210/CMP-SHEET/50.0000/0.0000/0.0000", "SUB-210/CMP-TAB/5.0000/0.0000/0.0000"}));
    EXPECT_EQ(bom.rows.at(1).value("Description").toString(), "Tabbed workbook");
}

// A kit of one component at a whole price and two at a price with cents: the catalogue bill
// reads every row with its cents, and the rows the line takes are stored so.
TEST_P(RoutingProceduresTest, AKitsBillKeepsTheCentsOfARowAfterAWholeAmount) {
    data::Connection& c = data::MainConnection();
    const CustomerKey& k = orderKey();
    for (const auto& [id, price, cost] : {std::tuple{"K-A", "2.00", "1.00"}, std::tuple{"K-B", "0.75", "0.40"}})
        c.insert("Component Definition", {{"CustomerId", k.customerId},
                                          {"Division", k.division},
                                          {"Department", k.department},
                                          {"ComponentId", id},
                                          {"BaselinePrice", QVariant::fromValue(*Money::parse(price))},
                                          {"TolvaneTechCost", QVariant::fromValue(*Money::parse(cost))}});
    addProduct(k, "KIT-C", 1, 0);
    addBom(k, "KIT-C", {{"K-A", "C"}, {"K-B", "C"}});
    c.exec("UPDATE \"Customer Product Detail\" SET \"Quantity\" = 1 WHERE \"ComponentId\" = 'K-A'");
    const auto text = [](const QVariant& v) { return moneyOfValue(v).toString(2); };

    data::Recordset read = data::CallProcedurePositional("proc_SelectProductBOM", k.values() << "KIT-C").rows;
    QStringList rows;
    for (read.moveFirst(); !read.eof(); read.moveNext())
        rows << read.value("ComponentId").toString() + "/" + text(read.value("Price")) + "/" + text(read.value("ExtPrice")) + "/" +
                    text(read.value("Cost"));
    EXPECT_EQ(rows.join(" ").toStdString(), "K-A/2.00/2.00/1.00 K-B/0.75/1.50/0.40");

    const int orderId = addOrder(k, {{1, "KIT-C", "ENTR", "D", 1, true}});
    orders::core::AttachProductBom(k, orderId, 1, "KIT-C");
    const data::Recordset stored = c.select(
        "SELECT \"ComponentId\", \"Price\", \"ExtPrice\", \"Cost\", \"ExtCost\" FROM \"Qv Customer Product Detail\" "
        "WHERE \"OrderId\" = ? AND \"SeqNo\" = 1 ORDER BY \"BOMSeq\"",
        {orderId});
    rows.clear();
    for (int r = 0; r < stored.count(); ++r)
        rows << stored.valueAt(r, 0).toString() + "/" + text(stored.valueAt(r, 1)) + "/" + text(stored.valueAt(r, 2)) + "/" +
                    text(stored.valueAt(r, 3)) + "/" + text(stored.valueAt(r, 4));
    EXPECT_EQ(rows.join(" ").toStdString(), "K-A/2.00/2.00/1.00/1.00 K-B/0.75/1.50/0.40/0.80");
}

TESSARY_ENGINES(RoutingProceduresTest);

// The walk over the catalogue, without a database: each product is read once, and a
// product met below itself is reported, never descended into again.
TEST(RoutingOrderBoms, ReadsEachProductOnceAndReportsLoops) {
    const QHash<QString, QList<std::pair<QString, QString>>> catalogue{
        {"A", {{"B", "P"}, {"C", "P"}, {"X1", "C"}}},
        {"B", {{"D", "P"}}},
        {"C", {{"d", "P"}}},   // the same sub-product, in another letter case
        {"D", {{"X2", "C"}, {"A", "P"}}},
    };
    QStringList reads;
    const common::CatalogueBomReader read = [&](const QString& id) {
        reads << id;
        QList<data::FieldInfo> fields;
        for (const char* name : {"BOMSeq", "ProductIdentifier", "RevisionNumber", "ComponentId", "ComponentRev", "Type",
                                 "Description", "NUV", "Invoice", "Quantity", "Price", "ExtPrice", "Cost", "Comments",
                                 "OverridePrice"})
            fields.append({name, data::ColType::Text, 0});
        data::Recordset rows = data::Recordset::detached(fields);
        for (const auto& [component, type] : catalogue.value(id.toUpper()))
            rows.appendRow({10, id, "A", component, "A", type, QVariant(), 0, 0, 1.0, 1.0, 1.0, 0.5, QVariant(), 0});
        return rows;
    };
    const common::LineBom bom = common::expandProductBom("A", read);
    EXPECT_EQ(reads, (QStringList{"A", "B", "D", "C"}));
    EXPECT_EQ(bom.rows.size(), 7);
    EXPECT_EQ(bom.cycles, QStringList{"A > B > D > A"});
    EXPECT_EQ(common::bomCycleMessage("A", bom), "The bill of materials of A contains itself: A > B > D > A.");
}

}  // namespace
