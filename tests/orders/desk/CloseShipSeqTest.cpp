// Closing one shipment from the order desk: the open shipments of the desk's order, the
// chosen row's values, the shipment total, and the refusals.

#include "CloseFixture.h"
#include "common/Session.h"
#include "orders/desk/ShippingTransaction.h"
#include "platform/data/Connections.h"
#include "platform/types/Money.h"
#include "support/Drive.h"
#include "support/ScriptedPrompter.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <gtest/gtest.h>

using closetest::CloseTest;
using testsupport::prompter;

class CloseShipSeqTest : public CloseTest {
protected:
    void SetUp() override {
        CloseTest::SetUp();
        const CustomerKey key = closetest::deskCustomer();
        order_ = addOrder(key, QStringLiteral("RR"), QStringLiteral("OPEN"),
                          {{QStringLiteral("ShName1"), QStringLiteral("Dunmore's Books")},
                           {QStringLiteral("ShCtry"), QStringLiteral("IRL")}});
        addLine(key, order_, 1, 1, QStringLiteral("SHIP"));
        addLine(key, order_, 2, 2, QStringLiteral("PACK"));
        addLine(key, order_, 3, 3, QStringLiteral("TRNS"));
        addLine(key, order_, 4, 4, QStringLiteral("CANC"));
        Session::instance().currentOrder() = {order_, QString(), key};
    }
    QDialog* openWindow() { return qobject_cast<QDialog*>(open(QStringLiteral("ManualCloseShipSeq"))); }
    QComboBox* shipments(QWidget* w) { return testsupport::child<QComboBox>(w, QStringLiteral("cboPackShipNum")); }
    int order_ = 0;
};

TEST_P(CloseShipSeqTest, ListsTheOpenShipmentsAndClosesTheChosenOneWithItsTotal) {
    QDialog* w = openWindow();
    ASSERT_EQ(shipments(w)->count(), 2);
    EXPECT_EQ(shipments(w)->itemText(0), QStringLiteral("VK%1-2").arg(order_));
    EXPECT_EQ(shipments(w)->itemText(1), QStringLiteral("VK%1-3").arg(order_));

    testsupport::click(w, QStringLiteral("cmdClose"));
    EXPECT_EQ(prompter().messages(), QStringList{QStringLiteral("Please select a valid shipment number.")});
    shipments(w)->setCurrentIndex(1);
    for (const QString& bad : {QStringLiteral("abc"), QStringLiteral("-1"), QString(), QStringLiteral("1$2"), QStringLiteral("12 50"),
                               QStringLiteral("12.50001")}) {
        prompter().reset();
        testsupport::child<QLineEdit>(w, QStringLiteral("txtTotal"))->setText(bad);
        testsupport::click(w, QStringLiteral("cmdClose"));
        EXPECT_EQ(prompter().messages().size(), 1) << bad.toStdString();
        EXPECT_TRUE(w->isVisible());
    }
    EXPECT_EQ(pending().count(), 0);

    prompter().reset();
    testsupport::child<QLineEdit>(w, QStringLiteral("txtTotal"))->setText(QStringLiteral(" $12.50 "));
    testsupport::click(w, QStringLiteral("cmdClose"));
    EXPECT_EQ(prompter().messages(), QStringList{QStringLiteral("Please wait at least 10 minutes for this order to close")});
    EXPECT_EQ(w->result(), QDialog::Accepted);
    data::Recordset rows = pending();
    ASSERT_EQ(rows.count(), 1);
    EXPECT_EQ(rows.value(QStringLiteral("ShipmentTotal")).value<Money>(), Money::fromRaw(125000));
    EXPECT_EQ(rows.value(QStringLiteral("ScanCode")).toString(), QStringLiteral("VK%1-3").arg(order_));
    EXPECT_EQ(rows.value(QStringLiteral("ShipSeqNo")).toInt(), 3);
    EXPECT_EQ(rows.value(QStringLiteral("ShName1")).toString(), QStringLiteral("Dunmore's Books"));
    EXPECT_EQ(rows.value(QStringLiteral("ShCtry")).toString(), QStringLiteral("IRL"));
    EXPECT_EQ(rows.value(QStringLiteral("CustomerId")).toString(), closetest::deskCustomer().customerId);
    EXPECT_EQ(rows.value(QStringLiteral("UserId")).toString(), QStringLiteral("CLERK"));
}

TEST_P(CloseShipSeqTest, ASecondCloseOfTheSameShipmentIsShownAsAFailure) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        prompter().reset();
        QDialog* w = openWindow();
        shipments(w)->setCurrentIndex(0);
        testsupport::child<QLineEdit>(w, QStringLiteral("txtTotal"))->setText(QStringLiteral("3"));
        testsupport::click(w, QStringLiteral("cmdClose"));
        if (attempt == 1) {
            EXPECT_EQ(prompter().messages(), QStringList{orders::desk::kShipmentPendingMessage});
            EXPECT_TRUE(w->isVisible());
        }
    }
    EXPECT_EQ(pending().count(), 1);
}

// The window works on the order the desk handed over, under that order's customer: another
// customer made current, before or while it is open, changes neither its list nor its write.
TEST_P(CloseShipSeqTest, TheOrdersOwnCustomerHoldsWhileAnotherCustomerIsCurrent) {
    Session::instance().setCurrentCustomer(closetest::otherCustomer());
    QDialog* w = openWindow();
    ASSERT_EQ(shipments(w)->count(), 2);
    Session::instance().setCurrentCustomer(CustomerKey(QStringLiteral("THIRD"), QStringLiteral("X"), QStringLiteral("Y")));
    shipments(w)->setCurrentIndex(0);
    testsupport::child<QLineEdit>(w, QStringLiteral("txtTotal"))->setText(QStringLiteral("3"));
    testsupport::click(w, QStringLiteral("cmdClose"));
    data::Recordset rows = pending();
    ASSERT_EQ(rows.count(), 1);
    EXPECT_EQ(rows.value(QStringLiteral("ScanCode")).toString(), QStringLiteral("VK%1-2").arg(order_));
    EXPECT_EQ(rows.value(QStringLiteral("CustomerId")).toString(), closetest::deskCustomer().customerId);
}

TEST_P(CloseShipSeqTest, AnOrderWithoutOpenShipmentsListsNothing) {
    Session::instance().currentOrder().CurrentOrderId = order_ + 1000;
    QDialog* w = openWindow();
    EXPECT_EQ(shipments(w)->count(), 0);
    testsupport::click(w, QStringLiteral("cmdClose"));
    EXPECT_EQ(prompter().messages(), QStringList{QStringLiteral("Please select a valid shipment number.")});
}

// PostgreSQL: a workstation that the main database refuses after a reconnect (a newer build
// has raised the coordination version meanwhile) closes no shipment: the shipping system's
// database is written through a connection of its own, and the close is refused with the
// plain sentence before anything is written there.
TEST_P(CloseShipSeqTest, ARefusedWorkstationClosesNothing) {
    if (engine() == data::Engine::SQLite) GTEST_SKIP() << "an embedded database holds no coordination lock to lose";
    QDialog* w = openWindow();
    ASSERT_EQ(shipments(w)->count(), 2);
    const auto other = db().otherConnection();
    testsupport::holdShareThenRecordNewerBuild(data::MainConnection(), *other);
    testsupport::endSession(data::MainConnection(), *other);

    shipments(w)->setCurrentIndex(0);
    testsupport::child<QLineEdit>(w, QStringLiteral("txtTotal"))->setText(QStringLiteral("3"));
    testsupport::click(w, QStringLiteral("cmdClose"));
    ASSERT_EQ(prompter().messages().size(), 1);
    EXPECT_TRUE(prompter().messages().first().startsWith(data::DbError::plainDescription(data::ErrorKind::NewerDatabase)))
        << prompter().messages().first().toStdString();
    EXPECT_TRUE(w->isVisible());
    EXPECT_NE(w->result(), QDialog::Accepted);
    EXPECT_EQ(pending().count(), 0);
}

TESSARY_ENGINES(CloseShipSeqTest);
