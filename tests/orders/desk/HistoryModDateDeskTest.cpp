// A new modify date on one line of a stored order, from outside the order editor, through
// the editor's own "Set Modify Date" dialog: one history row and the line's date, together.

#include "common/Session.h"
#include "orders/desk/OrderModifyDate.h"
#include "orders/editor/LineStatusWindows.h"
#include "orders/editor/OrderEditorEntry.h"
#include "orders/core/OrderWorkingSet.h"
#include "platform/data/Connections.h"
#include "platform/ui/ModalRunner.h"
#include "support/Drive.h"
#include "support/FaultSweep.h"
#include "support/OrderFixture.h"
#include "support/ScriptedPrompter.h"

#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QLineEdit>
#include <gtest/gtest.h>

using testsupport::prompter;

class HistoryModDateDeskTest : public testsupport::OrderTest {
protected:
    // Drives the dialog: the date, the reason at that index of the list, and Save.
    void answer(const QString& date, int reason) {
        // The dialog carries the order editor's name, whichever name opened it.
        ui::ModalRunner::setDriver(QStringLiteral("OrderSetModDate"), [=](QDialog* d) {
            testsupport::child<QLineEdit>(d, QStringLiteral("txtModifyDate"))->setText(date);
            testsupport::child<QComboBox>(d, QStringLiteral("cboReason"))->setCurrentIndex(reason);
            testsupport::click(d, QStringLiteral("cmdSave"));
            if (d->isVisible()) d->reject();
        });
    }
    QVariant lineDate(int seqNo) {
        return data::MainConnection().scalar(
            QStringLiteral("SELECT \"ModifyDate\" FROM \"Order Detail\" WHERE \"OrderId\" = ? AND \"SeqNo\" = ?"),
            {storedOrderId(), seqNo});
    }
    int historyRows() {
        return data::MainConnection()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM \"Order Modify History\" WHERE \"OrderID\" = ?"), {storedOrderId()})
            .toInt();
    }
};

TEST_P(HistoryModDateDeskTest, SavedDialogWritesTheHistoryRowAndTheLineDate) {
    Session::instance().setCurrentUserId(QStringLiteral("CLERK"));
    answer(QStringLiteral("05/06/2024"), 0);  // no reason chosen
    EXPECT_FALSE(orders::desk::SetOrderModifyDate({orderKey(), storedOrderId()}, 2));
    EXPECT_EQ(prompter().messages(), QStringList{QStringLiteral("You must enter a reason.")});
    EXPECT_EQ(historyRows(), 0);

    answer(QStringLiteral("05/06/2024"), 1);
    EXPECT_TRUE(orders::desk::SetOrderModifyDate({orderKey(), storedOrderId()}, 2));
    EXPECT_EQ(historyRows(), 1);
    EXPECT_EQ(lineDate(2).toDate(), QDate(2024, 5, 6));
    EXPECT_NE(lineDate(1).toDate(), QDate(2024, 5, 6));
    const QVariant seq = data::MainConnection().scalar(
        QStringLiteral("SELECT \"SeqNo\" FROM \"Order Modify History\" WHERE \"OrderID\" = ?"), {storedOrderId()});
    EXPECT_EQ(seq.toInt(), 2);
}

TEST_P(HistoryModDateDeskTest, WriteIsAllOrNothing) {
    auto set = orders::core::OrderWorkingSet::open(orders::core::kModeEdit, orderKey(), storedOrderId());
    set->lines().moveFirst();
    set->lines().moveNext();
    answer(QStringLiteral("05/06/2024"), 1);
    orders::editor::openWorkingSetDialog(QStringLiteral("frmSetModDate"), *set, {});
    ASSERT_EQ(set->modHistory().count(), 1);
    const int statements = testsupport::expectAllOrNothing(
        data::MainConnection(), [&] { orders::desk::WriteOrderModifyDate(*set, 2, data::MainConnection()); });
    EXPECT_GE(statements, 2);
}

TESSARY_ENGINES(HistoryModDateDeskTest);
