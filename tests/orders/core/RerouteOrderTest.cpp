// The routing pass after an order changed at the desk, on both engines: which orders it
// leaves alone, the back-order flag, the due date in business days over a calendar with a
// weekend and a holiday, the status mail, and routing as the order editor reaches it.

#include "RoutingWorld.h"
#include "common/RoutineError.h"
#include "orders/core/RouteOrderDetail.h"
#include "orders/core/RerouteOrder.h"
#include "platform/data/Connections.h"
#include "platform/data/FaultHook.h"
#include "support/FaultSweep.h"
#include "support/ScriptedPrompter.h"

#include <QDateTime>
#include <gtest/gtest.h>

using namespace routingtest;

namespace {

class RerouteOrderTest : public testsupport::OrderTest {
protected:
    void SetUp() override {
        OrderTest::SetUp();
        data::Connection& c = data::MainConnection();
        // Weekends of January and February 2024 and Monday January 15, a holiday.
        for (QDate d(2024, 1, 1); d <= QDate(2024, 2, 29); d = d.addDays(1))
            if (d.dayOfWeek() >= 6 || d == QDate(2024, 1, 15)) c.insert("Calendar", {{"dDate", d}});
        for (const auto& [type, days] : std::initializer_list<std::pair<QString, QVariant>>{{"ND", QVariant()}, {"D0", 0}})
            c.insert("Order Types", {{"CustomerId", orderKey().customerId}, {"Division", orderKey().division},
                                     {"Department", orderKey().department}, {"OrdTyp", type},
                                     {"Description", "Routing " + type}, {"AutoReroute", true}, {"Days", days}});
        addProduct(orderKey(), "RT-OK", 2, 20);
        mail_ = std::make_unique<MailFolder>();
    }

    void TearDown() override {
        mail_.reset();
        OrderTest::TearDown();
    }

    int coveredOrder(const QString& type = "RR", bool shipPartial = false) {
        return addOrder(orderKey(), {{1, "RT-OK", "REC", "S", 2}}, type, shipPartial);
    }

    // Every pass that reaches an e-mail stage mails the order: to a real server here.
    std::unique_ptr<MailFolder> mail_;
};

TEST_P(RerouteOrderTest, ClosedAndManualOrdersAreLeftAlone) {
    const int rr = coveredOrder();
    const int po = coveredOrder("PO");
    const int unknown = coveredOrder("ZZ");
    const QString before = testsupport::databaseSnapshot(data::MainConnection());
    RerouteOrder({orderKey(), rr}, "CLSD", "RR", "01/11/2024", "", "", false, {});
    RerouteOrder({orderKey(), po}, "OPEN", "PO", "01/11/2024", "", "", false, {});
    RerouteOrder({orderKey(), unknown}, "OPEN", "ZZ", "01/11/2024", "", "", false, {});
    EXPECT_EQ(testsupport::databaseSnapshot(data::MainConnection()), before);
    // Only "CLSD" itself is closed.
    RerouteOrder({orderKey(), rr}, "clsd", "RR", "01/11/2024", "", "", false, {});
    EXPECT_EQ(linesOf(rr), QStringList{"1:STK:S:2"});
    EXPECT_FALSE(IsAutoReroute(orderKey(), "PO"));
    EXPECT_FALSE(IsAutoReroute(orderKey(), "ZZ"));
    EXPECT_TRUE(IsAutoReroute(orderKey(), "RR"));
}

TEST_P(RerouteOrderTest, BlankDaysCountFiveBusinessDaysOverTheWeekendAndTheHoliday) {
    struct Case {
        QString type;
        QString orderDate;
        QString dueDate;
        QVariant want;
    };
    const Case cases[] = {
        {"ND", "01/11/2024", "", QDate(2024, 1, 19)},   // Thu: Fri, Tue, Wed, Thu, Fri
        {"ND", "2024-01-12", "  ", QDate(2024, 1, 22)}, // Fri: over the weekend and the holiday
        {"RR", "01/11/2024", "", QDate(2024, 1, 17)},   // the type's 3 days
        {"D0", "01/13/2024", "", QDate(2024, 1, 13)},   // 0 days: the order date itself
        {"ND", "01/11/2024", "02/01/2024", QVariant()}, // a due date given is never changed here
    };
    for (const Case& c : cases) {
        const int order = coveredOrder(c.type);
        RerouteOrder({orderKey(), order}, "OPEN", c.type, c.orderDate, c.dueDate, "", false, {});
        const QVariant due = headerValue(order, "DueDte");
        EXPECT_EQ(due.isNull() ? QVariant() : QVariant(due.toDateTime().date()), c.want) << c.type.toStdString();
    }
}

TEST_P(RerouteOrderTest, AnOrderDateThatIsNoDateGoesToTheCaller) {
    const int order = coveredOrder();
    EXPECT_ANY_THROW(RerouteOrder({orderKey(), order}, "OPEN", "RR", "not a date", "", "", false, {}));
    EXPECT_EQ(linesOf(order), QStringList{"1:STK:S:2"});  // the steps before it stay committed
}

TEST_P(RerouteOrderTest, ABackOrderIsNotRoutedButStillAttachedHeldAndDated) {
    addProduct(orderKey(), "RT-KIT", 1, 0);
    addBom(orderKey(), "RT-KIT", {{"CMP-A", "C"}});
    addProduct(orderKey(), "RT-NONE", 2, 0);
    const QList<Line> lines{{1, "RT-OK", "REC", "S", 2}, {2, "RT-NONE", "BACK", "S", 1}, {3, "RT-KIT", "DMND", "D", 1},
                            {4, "RT-OK", "STK", "S", 1}};
    const int waiting = addOrder(orderKey(), lines);
    EXPECT_TRUE(HasBackOrderFlag({orderKey(), waiting}));
    RerouteOrder({orderKey(), waiting}, "OPEN", "RR", "01/11/2024", "", "", false, {});
    EXPECT_EQ(linesOf(waiting), (QStringList{"1:REC:S:2", "2:BACK:S:1", "3:DMND:D:1", "4:HOLD:S:1"}));
    EXPECT_EQ(bomRowCount(waiting, 3), 1);
    EXPECT_EQ(headerValue(waiting, "DueDte").toDateTime().date(), QDate(2024, 1, 17));
    // An order that may ship partially is no back order: its lines are routed, nothing held.
    const int partial = addOrder(orderKey(), lines, "RR", true);
    EXPECT_FALSE(HasBackOrderFlag({orderKey(), partial}));
    RerouteOrder({orderKey(), partial}, "OPEN", "RR", "01/11/2024", "", "", false, {});
    EXPECT_EQ(linesOf(partial), (QStringList{"1:STK:S:2", "2:BACK:S:1", "3:DMND:D:1", "4:STK:S:1"}));
    EXPECT_FALSE(HasBackOrderFlag({orderKey(), 999999}));
    EXPECT_TRUE(testsupport::prompter().messages().isEmpty());
}

TEST_P(RerouteOrderTest, TheStatusMailGoesOutOnceWhenALineReachedAnEmailStage) {
    MailFolder& mail = *mail_;
    const int reached = coveredOrder();
    RerouteOrder({orderKey(), reached}, "OPEN", "RR", "01/11/2024", "", "desk@example.com", false, {});
    ASSERT_EQ(mail.mails().size(), 1);
    EXPECT_EQ(mail.mails().first().rcptTos.first(), "buyer@example.com");
    addProduct(orderKey(), "RT-NONE", 2, 0);
    const int notReached = addOrder(orderKey(), {{1, "RT-NONE", "REC", "S", 2}});
    RerouteOrder({orderKey(), notReached}, "OPEN", "RR", "01/11/2024", "", "desk@example.com", false, {});
    EXPECT_EQ(linesOf(notReached), QStringList{"1:BACK:S:2"});
    EXPECT_EQ(mail.mails().size(), 1);
}

TEST_P(RerouteOrderTest, HoldAndDiscrepancyReportTheirOwnErrors) {
    const int order = coveredOrder();
    // The procedure is the first statement: the order's key travels with it, nothing looks it up.
    data::failStatement(data::MainConnection(), 1);
    ProcessHoldOrderDetail({orderKey(), order}, false, {});
    data::clearFault(data::MainConnection());
    data::failStatement(data::MainConnection(), 1);
    CheckForDiscrepancy({orderKey(), order}, false, {});
    data::clearFault(data::MainConnection());
    const QStringList shown = testsupport::prompter().messages();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[0].startsWith("The following error occurred while checking for products to be put on hold in the "
                                    "order.  \r\n\r\nError: "));
    EXPECT_TRUE(shown[1].startsWith("The following error occurred while attemping to check for discrepancies in the "
                                    "order.  \r\n\r\nError: "));
}

// Another workstation deleted the order's header while its lines are still stored: routing
// reports the order it cannot find and routes none of its lines, under no customer.
TEST_P(RerouteOrderTest, AnOrderWhoseHeaderWasDeletedElsewhereIsReportedNeverRouted) {
    const int order = coveredOrder();
    const QStringList lines = linesOf(order);
    data::MainConnection().exec("DELETE FROM \"Order Header\" WHERE \"OrderId\" = ?", {order});
    const OrderRef ref{orderKey(), order};
    EXPECT_FALSE(RouteOrderDetail(ref, false, {}));
    AttachAllBoms(ref, false, {});
    EXPECT_THROW(RerouteOrder(ref, "OPEN", "RR", "01/11/2024", "", "", false, {}), common::RoutineError);
    EXPECT_EQ(linesOf(order), lines);
    EXPECT_EQ(historyRowCount(order), 0);
    const QString notFound = QStringLiteral("Error: 3021: Order %1 of customer %2 cannot be found").arg(order).arg(orderKey().display());
    const QStringList shown = testsupport::prompter().messages();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[0].startsWith("The following error occurred while attemping to reroute the order.  \r\n\r\n" + notFound))
        << shown[0].toStdString();
    EXPECT_TRUE(shown[1].startsWith("The following error occurred while attemping to attach BOMs to the order.  \r\n\r\n" +
                                    notFound))
        << shown[1].toStdString();
    EXPECT_EQ(mail_->mails().size(), 0);
}

TESSARY_ENGINES(RerouteOrderTest);

}  // namespace
