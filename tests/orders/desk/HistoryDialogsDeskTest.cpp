// The order status history viewer, the ship date dialog for a caller of its own, the
// order criteria dialog, and the open print and re-print order lists.

#include "CloseFixture.h"
#include "common/Session.h"
#include "orders/desk/DeskHandOvers.h"
#include "orders/core/LineStatusChange.h"
#include "platform/data/Connections.h"
#include "support/Drive.h"
#include "support/ScriptedPrompter.h"

#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableWidget>
#include <gtest/gtest.h>

using closetest::CloseTest;
using testsupport::prompter;

namespace {

QStringList gridColumn(QWidget* w, const QString& grid, int column) {
    auto* table = testsupport::child<QTableWidget>(w, grid);
    QStringList out;
    for (int r = 0; r < table->rowCount(); ++r) out << table->item(r, column)->text();
    return out;
}

}  // namespace

class HistoryDeskTest : public CloseTest {
protected:
    void addChange(const CustomerKey& key, int orderId, const QDate& date, const QString& time, const QString& status) {
        data::MainConnection().insert(
            QStringLiteral("Order Status History"),
            {{QStringLiteral("CustomerId"), key.customerId}, {QStringLiteral("Division"), key.division},
             {QStringLiteral("Department"), key.department}, {QStringLiteral("OrderId"), orderId},
             {QStringLiteral("OldStatus"), QStringLiteral("OPEN")}, {QStringLiteral("NewStatus"), status},
             {QStringLiteral("StatusDte"), date}, {QStringLiteral("StatusTi"), time},
             {QStringLiteral("EmpId"), QStringLiteral("CLERK")}, {QStringLiteral("Workdays"), 0}});
    }
};

TEST_P(HistoryDeskTest, StatusHistoryListsByDateAndTimeOfDay) {
    const CustomerKey key = closetest::deskCustomer();
    addChange(key, 501, QDate(2024, 3, 5), QStringLiteral("10:00:00 AM"), QStringLiteral("B"));
    addChange(key, 501, QDate(2024, 3, 5), QStringLiteral("9:05:00 AM"), QStringLiteral("A"));
    addChange(key, 501, QDate(2024, 3, 4), QStringLiteral("11:30:00 PM"), QStringLiteral("Z"));
    addChange(closetest::otherCustomer(), 501, QDate(2024, 3, 1), QStringLiteral("8:00:00 AM"), QStringLiteral("X"));
    Session::instance().historyOrderId().orderId = 0;  // never set
    QWidget* w = open(QStringLiteral("OrderStatHist"));
    EXPECT_TRUE(gridColumn(w, QStringLiteral("tgHist"), 1).isEmpty());  // HistoryOrderId not set: order 0

    Session::instance().historyOrderId() = {501, 0, key};
    w = open(QStringLiteral("OrderStatHist"));
    EXPECT_EQ(gridColumn(w, QStringLiteral("tgHist"), 1), (QStringList{"Z", "A", "B"}));
    EXPECT_EQ(gridColumn(w, QStringLiteral("tgHist"), 3), (QStringList{"11:30:00 PM", "9:05:00 AM", "10:00:00 AM"}));
    EXPECT_EQ(gridColumn(w, QStringLiteral("tgHist"), 2).first(), QStringLiteral("03/04/2024"));
    // Every column and caption is shown whole at the starting size.
    auto* table = testsupport::child<QTableWidget>(w, QStringLiteral("tgHist"));
    QHeaderView* header = table->horizontalHeader();
    int columns = 0;
    for (int c = 0; c < header->count(); ++c) {
        EXPECT_GE(header->sectionSize(c), header->sectionSizeHint(c)) << c;
        columns += header->sectionSize(c);
    }
    EXPECT_LE(columns, table->viewport()->width());
}

TEST_P(HistoryDeskTest, ShipDateDialogKeepsTheAcceptedDateForItsCaller) {
    auto* w = qobject_cast<QDialog*>(open(QStringLiteral("frmShipDateUpdate")));
    auto* date = testsupport::child<QLineEdit>(w, QStringLiteral("txtShipDate"));
    EXPECT_EQ(date->text(), QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy")));
    EXPECT_TRUE(orders::core::shipDatePrompt().EnteredShipDate.isEmpty());
    date->setText(QStringLiteral("02/29/2024"));
    testsupport::click(w, QStringLiteral("cmdSave"));
    EXPECT_TRUE(prompter().messages().isEmpty());
    EXPECT_EQ(orders::core::shipDatePrompt().EnteredShipDate, QStringLiteral("02/29/2024"));
    EXPECT_TRUE(w->isVisible());
    for (const QString& bad : {QStringLiteral("02/30/2024"), QString()}) {
        prompter().reset();
        date->setText(bad);
        testsupport::click(w, QStringLiteral("cmdSave"));
        EXPECT_EQ(prompter().messages(), QStringList{QStringLiteral("You must use a valid date to update the Ship Date!")});
        EXPECT_TRUE(w->isVisible());
    }
    EXPECT_EQ(orders::core::shipDatePrompt().EnteredShipDate, QStringLiteral("02/29/2024"));
    testsupport::click(w, QStringLiteral("cmdCancel"));
    EXPECT_TRUE(orders::core::shipDatePrompt().EnteredShipDate.isEmpty());
    EXPECT_EQ(date->displayText(), QStringLiteral("__/__/____"));
    EXPECT_TRUE(w->isVisible());
}

TEST_P(HistoryDeskTest, CriteriaProposeThisMonthAndAllAndCancelSaysSo) {
    orders::desk::OrderCriteriaHandOver& criteria = orders::desk::orderCriteria();
    criteria.CriteriaBillingStatus = QStringLiteral("CANCEL");
    auto* w = qobject_cast<QDialog*>(open(QStringLiteral("OrderCriteria")));
    EXPECT_EQ(testsupport::child<QComboBox>(w, QStringLiteral("cBillingStatus"))->currentText(), QStringLiteral("All"));
    testsupport::click(w, QStringLiteral("cmdOK"));
    const QDate today = QDate::currentDate();
    EXPECT_EQ(criteria.CriteriaStartDate, QDate(today.year(), today.month(), 1).toString(QStringLiteral("MM/dd/yyyy")));
    EXPECT_EQ(criteria.CriteriaEndDate, today.toString(QStringLiteral("MM/dd/yyyy")));
    EXPECT_EQ(criteria.CriteriaBillingStatus, QStringLiteral("A"));

    criteria.CriteriaBillingStatus = QStringLiteral("R");
    w = qobject_cast<QDialog*>(open(QStringLiteral("OrderCriteria")));
    EXPECT_EQ(testsupport::child<QComboBox>(w, QStringLiteral("cBillingStatus"))->currentText(), QStringLiteral("Ready to Bill"));
    testsupport::click(w, QStringLiteral("cmdCancel"));
    EXPECT_EQ(criteria.CriteriaBillingStatus, QStringLiteral("CANCEL"));
    EXPECT_EQ(criteria.CriteriaEndDate, today.toString(QStringLiteral("MM/dd/yyyy")));
}

TEST_P(HistoryDeskTest, PrintOrderListsHoldOnlyOpenPrintAndReprintOrdersOfTheProduct) {
    const CustomerKey key = closetest::deskCustomer();
    QList<int> listed;
    auto order = [&](const char* type, const char* status, bool expected) {
        const int id = addOrder(key, QString::fromLatin1(type), QString::fromLatin1(status));
        addLine(key, id, 1, QVariant(), QStringLiteral("OPEN"), QStringLiteral("MAP-9"), 4);
        addLine(key, id, 2, QVariant(), QStringLiteral("OPEN"), QStringLiteral("OTHER-1"), 2);
        if (expected) listed << id;
        return id;
    };
    const int closed = order("RP", "CLSD", true);
    addLine(key, closed, 3, QVariant(), QStringLiteral("OPEN"), QStringLiteral("MAP-9"), 6);  // listed twice
    order("PR", "OPEN", true);
    for (const char* status : {"COMP", "SHIP", "CANC", "REJ"}) order("RP", status, false);
    order("DR", "OPEN", false);
    order("VK", "OPEN", false);
    const int other = addOrder(closetest::otherCustomer(), QStringLiteral("RP"), QStringLiteral("OPEN"));
    addLine(closetest::otherCustomer(), other, 1, QVariant(), QStringLiteral("OPEN"), QStringLiteral("MAP-9"));
    QStringList expected;
    for (int id : {listed[0], listed[0], listed[1]}) expected << QString::number(id);

    orders::desk::reprintList().ReprintListPubId = QStringLiteral("MAP-9");
    orders::desk::reprintList().CancelReprintGeneration = true;
    auto* reprints = qobject_cast<QDialog*>(open(QStringLiteral("CurrentReprints")));
    EXPECT_EQ(gridColumn(reprints, QStringLiteral("tgMain"), 0), expected);
    EXPECT_EQ(gridColumn(reprints, QStringLiteral("tgMain"), 4), (QStringList{"4", "6", "4"}));
    EXPECT_EQ(gridColumn(reprints, QStringLiteral("tgMain"), 5), (QStringList{"CLSD", "CLSD", "OPEN"}));
    reprints->reject();  // the close box leaves the answer
    EXPECT_TRUE(orders::desk::reprintList().CancelReprintGeneration);
    reprints = qobject_cast<QDialog*>(open(QStringLiteral("CurrentReprints")));
    testsupport::click(reprints, QStringLiteral("cmdClose"));
    EXPECT_FALSE(orders::desk::reprintList().CancelReprintGeneration);

    orders::desk::duplicateList().DuplicateListPubId = QStringLiteral("MAP-9");
    auto* duplicates = qobject_cast<QDialog*>(open(QStringLiteral("DuplicatePublications")));
    EXPECT_EQ(gridColumn(duplicates, QStringLiteral("TDBGrid1"), 0), expected);
    EXPECT_EQ(gridColumn(duplicates, QStringLiteral("TDBGrid1"), 2), (QStringList{"4", "6", "4"}));
    testsupport::click(duplicates, QStringLiteral("cmd"));
    EXPECT_TRUE(orders::desk::duplicateList().EditCurrentOrderChosen);

    orders::desk::duplicateList().DuplicateListPubId.clear();
    duplicates = qobject_cast<QDialog*>(open(QStringLiteral("DuplicatePublications")));
    EXPECT_TRUE(gridColumn(duplicates, QStringLiteral("TDBGrid1"), 0).isEmpty());

    // The desk's own hand-overs are cleared with the session's.
    orders::desk::duplicateList().EditCurrentOrderChosen = true;
    orders::desk::orderCriteria().CriteriaBillingStatus = QStringLiteral("CANCEL");
    Session::instance().reset();
    EXPECT_TRUE(orders::desk::reprintList().ReprintListPubId.isEmpty());
    EXPECT_FALSE(orders::desk::reprintList().CancelReprintGeneration);
    EXPECT_FALSE(orders::desk::duplicateList().EditCurrentOrderChosen);
    EXPECT_TRUE(orders::desk::orderCriteria().CriteriaBillingStatus.isEmpty());
}

TESSARY_ENGINES(HistoryDeskTest);
