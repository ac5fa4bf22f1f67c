// Routing an order's lines against stock on both engines: the cases of the stock decision
// as the database shows them, one transaction for the whole pass, and its error reports.

#include "RoutingWorld.h"
#include "orders/core/RouteOrderDetail.h"
#include "orders/core/RoutingErrors.h"
#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "support/FaultSweep.h"
#include "support/ScriptedPrompter.h"
#include "support/ShippedBilling.h"
#include "support/StoredTotals.h"

#include <QDateTime>
#include <QJsonArray>
#include <gtest/gtest.h>

using namespace routingtest;

namespace {

class RouteOrderDetailTest : public testsupport::OrderTest {};

struct RoutingCase {
    const char* name;
    const char* status;
    const char* splitType;
    std::optional<int> onHand;
    int reserved;
    int qty;
    QVariant invProc;
    bool hasBom;
    QStringList wantLines;
    bool wantMail;
    int wantBomRows;
    int wantHistory;
};

TEST_P(RouteOrderDetailTest, DecidesEachLineAgainstStock) {
    const RoutingCase cases[] = {
        {"covered", "REC", "S", 10, 4, 6, 2, false, {"1:STK:S:6"}, true, 0, 1},
        {"partly covered", "REC", "S", 10, 4, 8, 2, false, {"1:REC:S:6", "2:REC:S:2"}, false, 0, 0},
        {"held", "HOLD", "S", 5, 5, 3, 2, false, {"1:STK:S:3"}, true, 0, 1},
        {"reserved away", "REC", "S", 5, 5, 3, 2, false, {"1:BACK:S:3"}, false, 0, 1},
        {"demand", "REC", "S", 2, 2, 3, 1, false, {"1:DMND:D:3"}, false, 3, 1},
        {"demand with BOM", "REC", "O", 2, 2, 3, 1, true, {"1:DMND:D:3"}, false, 0, 1},
        {"back order", "REC", "S", 2, 2, 3, 2, false, {"1:BACK:S:3"}, false, 0, 1},
        {"made to order", "REC", "D", 50, 0, 3, 2, false, {"1:DMND:D:3"}, false, 0, 1},
        {"lower case", "rec", "S", 9, 0, 3, 2, false, {"1:STK:S:3"}, true, 0, 1},
        {"odd split type", "REC", "s", 9, 0, 3, 2, false, {"1:REC:s:3"}, false, 0, 0},
        {"already routed", "BACK", "S", 9, 0, 3, 2, false, {"1:BACK:S:3"}, false, 0, 0},
        {"entered", "ENTR", "S", 9, 0, 3, 2, false, {"1:ENTR:S:3"}, false, 0, 0},
        {"no stock row", "REC", "S", std::nullopt, 0, 3, 2, false, {"1:REC:S:3"}, false, 0, 0},
        {"apostrophe", "REC", "S", 9, 0, 3, 2, false, {"1:STK:S:3"}, true, 0, 1},
    };
    int n = 0;
    for (const RoutingCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString product = QString::fromLatin1(c.name) == QLatin1String("apostrophe")
                                    ? QStringLiteral("O'NEIL-%1").arg(++n)
                                    : QStringLiteral("RT-%1").arg(++n);
        addProduct(orderKey(), product, c.invProc, c.onHand);
        addBom(orderKey(), product, {{"CMP-A", "C"}, {"CMP-B", "C"}, {"CMP-C", "C"}});
        reserve(orderKey(), product, c.reserved);
        const int order = addOrder(orderKey(), {{1, product, c.status, c.splitType, c.qty, c.hasBom}});
        EXPECT_EQ(RouteOrderDetail({orderKey(), order}, false, QString()), c.wantMail);
        EXPECT_EQ(linesOf(order), c.wantLines);
        EXPECT_EQ(bomRowCount(order, 1), c.wantBomRows);
        if (c.wantBomRows > 0) {
            EXPECT_EQ(lineValue(order, 1, "HasBOM").toInt(), 1);
        }
        EXPECT_EQ(historyRowCount(order), c.wantHistory);
    }
    EXPECT_TRUE(testsupport::prompter().messages().isEmpty());
}

TEST_P(RouteOrderDetailTest, StatusHistoryIsWrittenByAutoWithTheOldStatus) {
    addProduct(orderKey(), "O'HARA", 2, 9);
    const int order = addOrder(orderKey(), {{1, "O'HARA", "HOLD", "S", 2}});
    RouteOrderDetail({orderKey(), order}, false, QString());
    data::Recordset h = data::MainConnection().select(
        "SELECT \"OldStatus\", \"NewStatus\", \"EmpId\", \"StatusDte\", \"StatusTi\", \"Workdays\" FROM "
        "\"Order Status History\" WHERE \"OrderId\" = ?",
        {order}, QString(), true);
    ASSERT_EQ(h.count(), 1);
    h.moveFirst();
    EXPECT_EQ(h.value(0).toString(), "HOLD");
    EXPECT_EQ(h.value(1).toString(), "STK");
    EXPECT_EQ(h.value(2).toString(), "AUTO");
    EXPECT_EQ(h.value(3).toDate(), QDate::currentDate());
    EXPECT_EQ(h.value(4).toString().size(), 11);
    EXPECT_EQ(h.value(5).toInt(), 0);
    EXPECT_EQ(lineValue(order, 1, "StatusDate").toDateTime().date(), QDate::currentDate());
}

// Line 3 demands a product whose bill of materials contains itself: the whole pass, the
// distribution-location step and lines 1 and 2 included, is undone and reported once.
int orderFailingAtTheThirdLine(const CustomerKey& key) {
    addProduct(key, "RT-OK", 2, 50);
    addProduct(key, "RT-NONE", 2, 0);
    addProduct(key, "LOOP-A", 1, 0);
    addProduct(key, "LOOP-B", 1, 0);
    addBom(key, "LOOP-A", {{"CMP-A", "C"}, {"LOOP-B", "P"}});
    addBom(key, "LOOP-B", {{"LOOP-A", "P"}});
    return addOrder(key, {{1, "RT-OK", "REC", "S", 2},
                          {2, "RT-NONE", "REC", "S", 2},
                          {3, "LOOP-A", "REC", "S", 2},
                          {4, "RT-OK", "REC", "S", 1, false, 7}});
}

TEST_P(RouteOrderDetailTest, AFailureAtTheThirdLineUndoesTheWholePassAndIsShownOnce) {
    const int order = orderFailingAtTheThirdLine(orderKey());
    const QString before = testsupport::databaseSnapshot(data::MainConnection());
    EXPECT_FALSE(RouteOrderDetail({orderKey(), order}, false, QString()));
    EXPECT_EQ(testsupport::databaseSnapshot(data::MainConnection()), before);
    ASSERT_EQ(testsupport::prompter().messages().size(), 1);
    const testsupport::Shown shown = testsupport::prompter().shown().first();
    EXPECT_EQ(shown.title, "Tessary");
    EXPECT_EQ(shown.text,
              "The following error occurred while attemping to reroute the order.  \r\n\r\nError: 5: The bill of "
              "materials of LOOP-A contains itself: LOOP-A > LOOP-B > LOOP-A.");
}

// A routing the database cannot be reached for is reported in the plain sentence, never in the
// driver's words: alone, that nothing was saved; after the order's save, that the order was
// saved but not routed.
TEST_P(RouteOrderDetailTest, ADatabaseOutOfReachIsReportedInThePlainSentence) {
    addProduct(orderKey(), "RT-OUT", 2, 9);
    const int order = addOrder(orderKey(), {{1, "RT-OUT", "REC", "S", 2}});
    {
        const testsupport::MainDatabaseOutage outage(db());
        EXPECT_FALSE(RouteOrderDetail({orderKey(), order}, false, QString()));
        const orders::core::SavedBefore saved(orders::core::kSavedNotRouted);
        EXPECT_FALSE(RouteOrderDetail({orderKey(), order}, false, QString()));
    }
    const QString lead = QStringLiteral("The following error occurred while attemping to reroute the order.  \r\n\r\nError: %1: %2 ")
                             .arg(data::DbError::numberOf(data::ErrorKind::Unreachable))
                             .arg(data::DbError::plainDescription(data::ErrorKind::Unreachable));
    EXPECT_EQ(testsupport::prompter().messages().join(QStringLiteral(" | ")).toStdString(),
              (lead + data::kNothingSaved + QStringLiteral(" | ") + lead + orders::core::kSavedNotRouted).toStdString());
    EXPECT_EQ(linesOf(order), QStringList{"1:REC:S:2"});
}

TEST_P(RouteOrderDetailTest, ErrorsGoByMailWhenAsked) {
    MailFolder mail;
    const int order = orderFailingAtTheThirdLine(orderKey());
    EXPECT_FALSE(RouteOrderDetail({orderKey(), order}, true, "ops@example.com"));
    EXPECT_TRUE(testsupport::prompter().messages().isEmpty());
    const auto mails = mail.mails();
    ASSERT_EQ(mails.size(), 1);
    const QJsonObject f = mails.first().facts;
    EXPECT_EQ(f.value("subject").toString(), "Error in RouteOrderDetail function!");
    EXPECT_EQ(f.value("from").toArray().at(0).toString(), "ops@example.com");
    EXPECT_EQ(mails.first().rcptTos, QStringList{"ops@example.com"});
    EXPECT_EQ(f.value("text").toString().trimmed(),
              QStringLiteral("The following Tessary error occurred while running the RouteOrderDetail function for "
                             "orderid -  %1 Error 5: The bill of materials of LOOP-A contains itself: LOOP-A > LOOP-B > "
                             "LOOP-A.")
                  .arg(order));
}

TEST_P(RouteOrderDetailTest, TheWholePassIsAllOrNothing) {
    addProduct(orderKey(), "RT-OK", 2, 10);
    addProduct(orderKey(), "RT-KIT", 1, 0);
    addBom(orderKey(), "RT-KIT", {{"CMP-A", "C"}, {"CMP-B", "C"}});
    const int order = addOrder(orderKey(), {{1, "RT-OK", "REC", "S", 4},
                                            {2, "RT-OK", "REC", "S", 9},
                                            {3, "RT-KIT", "REC", "S", 1},
                                            {4, "RT-OK", "HOLD", "S", 1, false, 3}});
    const int statements = testsupport::expectAllOrNothing(data::MainConnection(), [&] { RouteOrderDetail({orderKey(), order}, false, {}); });
    EXPECT_GT(statements, 10);
    testsupport::prompter().reset();
}

TEST_P(RouteOrderDetailTest, AttachAllBomsGivesDemandLinesTheirBillOnce) {
    addProduct(orderKey(), "RT-KIT", 1, 0);
    addBom(orderKey(), "RT-KIT", {{"CMP-A", "C"}, {"CMP-B", "C"}});
    const int order = addOrder(orderKey(), {{1, "RT-KIT", "DMND", "D", 1},
                                            {2, "RT-KIT", "DMND", "S", 1},
                                            {3, "RT-KIT", "DMND", "D", 1, true}});
    testsupport::expectAllOrNothing(data::MainConnection(), [&] { AttachAllBoms({orderKey(), order}, false, {}); });
    testsupport::prompter().reset();
    AttachAllBoms({orderKey(), order}, false, {});
    AttachAllBoms({orderKey(), order}, false, {});
    EXPECT_EQ(bomRowCount(order, 1), 2);
    EXPECT_EQ(lineValue(order, 1, "HasBOM").toInt(), 1);
    EXPECT_EQ(bomRowCount(order, 2), 0);
    EXPECT_EQ(bomRowCount(order, 3), 0);
    EXPECT_TRUE(testsupport::prompter().messages().isEmpty());
}

// A line of 8 with 6 in stock is routed in two parts; once both have shipped, distribution
// billing counts the 8 units once: each part's SDQty is its own quantity, and on a "PD"
// order, which is billed by the line's items, the items stay on the part that keeps the line.
TEST_P(RouteOrderDetailTest, APartlyCoveredLineIsBilledOnceForWhatShipped) {
    const struct {
        const char* orderType;
        int billed;
    } cases[] = {{"RR", 8}, {"PD", 3 + 1}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.orderType);
        const QString product = QStringLiteral("RT-PART-%1").arg(++n);
        addProduct(orderKey(), product, 2, 6);
        const int order = addOrder(orderKey(), {{1, product, "REC", "S", 8}}, QString::fromLatin1(c.orderType));
        data::MainConnection().exec(
            "UPDATE \"Order Detail\" SET \"SDQty\" = 8, \"Masters\" = 3, \"Proof\" = 1, "
            "\"MicroFiche\" = 0 WHERE \"OrderId\" = ?",
            {order});
        RouteOrderDetail({orderKey(), order}, false, QString());
        RouteOrderDetail({orderKey(), order}, false, QString());
        EXPECT_EQ(linesOf(order), (QStringList{"1:STK:S:6", "2:BACK:S:2"}));
        EXPECT_EQ(lineValue(order, 1, "SDQty").toInt(), 6);
        EXPECT_EQ(lineValue(order, 2, "SDQty").toInt(), 2);
        EXPECT_EQ(testsupport::billedDistributionQuantity(orderKey(), order), c.billed);
    }
}

// A line of 8 at 10.00, 20% off from 5 units, split 6 + 2 by routing: the part of 2 loses the
// discount, and the order's stored current totals are those the order editor computes.
TEST_P(RouteOrderDetailTest, ASplitStoresTheOrdersTotalsAsTheEditorComputesThem) {
    addProduct(orderKey(), "RT-VOL", 2, 6);
    const int order = addOrder(orderKey(), {{1, "RT-VOL", "REC", "S", 8}, {2, "RT-VOL", "BACK", "S", 1}});
    addVolumeDiscount(orderKey(), order, 5);
    ASSERT_EQ(testsupport::storedAmount(order, "CurOrderSubtotal"), "74.0000");  // 8 x 8.00 + 10.00
    RouteOrderDetail({orderKey(), order}, false, QString());
    EXPECT_EQ(linesOf(order), (QStringList{"1:REC:S:6", "2:BACK:S:1", "3:REC:S:2"}));
    EXPECT_EQ(testsupport::storedAmount(order, "CurOrderSubtotal"), "78.0000");  // 6 x 8.00 + 10.00 + 2 x 10.00
    EXPECT_EQ(testsupport::totalsUnlikeTheEditors(orderKey(), order), "");
    EXPECT_TRUE(testsupport::prompter().messages().isEmpty());
}

TESSARY_ENGINES(RouteOrderDetailTest);

}  // namespace
