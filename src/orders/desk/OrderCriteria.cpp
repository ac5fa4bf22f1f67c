// The order criteria dialog.

#include "orders/desk/OrderCriteria.h"

#include "common/Session.h"
#include "orders/desk/DeskControls.h"
#include "orders/desk/DeskHandOvers.h"
#include "common/UserRights.h"
#include "platform/data/Connections.h"
#include "platform/trace/Trace.h"
#include "platform/types/DateText.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/WindowRegistry.h"

#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <optional>

namespace orders::desk {

namespace {

const QString kOrderCriteriaSource = QStringLiteral("OrderCriteria");
const QString kStatusPicks =
    QStringLiteral("N|Y~A|All~N|None~I|In Billing~R|Ready to Bill~P|Partial Billed~B|Billed");
const QString kCancel = QStringLiteral("CANCEL");

// The proposed date, or the default when it is blank or no date: the date boxes are hidden,
// so a date the user could not correct is never proposed.
QString proposedDate(const QString& proposed, const QDate& fallback) {
    const std::optional<QDate> d = types::parseDate(proposed);
    return types::mdy(d ? *d : fallback);
}

}  // namespace

OrderCriteria::OrderCriteria(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("OrderCriteria"));
    setWindowTitle(QStringLiteral("Criteria"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    auto* grid = new QGridLayout(this);
    cBillingStatus_ = new QComboBox(this);
    cBillingStatus_->setObjectName(QStringLiteral("cBillingStatus"));
    for (const data::PickItem& item : data::ParsePickList(kStatusPicks)) cBillingStatus_->addItem(item.text, item.code);
    cStartDate_ = new QLineEdit(this);
    cStartDate_->setObjectName(QStringLiteral("cStartDate"));
    cEndDate_ = new QLineEdit(this);
    cEndDate_->setObjectName(QStringLiteral("cEndDate"));
    auto* to = deskLabel(this, QStringLiteral("lblTo"), QStringLiteral("To"));
    grid->addWidget(deskLabel(this, QStringLiteral("lblBillingStatus"), QStringLiteral("Billing Status:")), 0, 0);
    grid->addWidget(cBillingStatus_, 0, 1);
    grid->addWidget(cStartDate_, 1, 0);
    grid->addWidget(to, 1, 1);
    grid->addWidget(cEndDate_, 1, 2);
    for (QWidget* w : std::initializer_list<QWidget*>{cStartDate_, cEndDate_, to}) w->hide();
    auto* row = new QHBoxLayout;
    auto* ok = deskButton(this, QStringLiteral("cmdOK"), QStringLiteral("OK"));
    auto* cancel = deskButton(this, QStringLiteral("cmdCancel"), QStringLiteral("Cancel"));
    row->addWidget(ok);
    row->addWidget(cancel);
    grid->addLayout(row, 2, 0, 1, 3);
    connect(ok, &QPushButton::clicked, this,
            [this] { trace::guard(kOrderCriteriaSource, QStringLiteral("Sub cmdOK_Click"), [this] { cmdOK_Click(); }); });
    connect(cancel, &QPushButton::clicked, this,
            [this] { trace::guard(kOrderCriteriaSource, QStringLiteral("Sub cmdCancel_Click"), [this] { cmdCancel_Click(); }); });

    const OrderCriteriaHandOver& shared = orderCriteria();
    const QDate today = QDate::currentDate();
    cEndDate_->setText(proposedDate(shared.CriteriaEndDate, today));
    cStartDate_->setText(proposedDate(shared.CriteriaStartDate, QDate(today.year(), today.month(), 1)));
    const QString status = shared.CriteriaBillingStatus.trimmed();
    const int index = cBillingStatus_->findData(status.isEmpty() || status == kCancel ? QStringLiteral("A") : status);
    cBillingStatus_->setCurrentIndex(index);
}

void OrderCriteria::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    ui::NormalCursor normal;
    const bool billing = UserHasRight(QStringLiteral("Billing"));
    cBillingStatus_->setVisible(billing);
    findChild<QLabel*>(QStringLiteral("lblBillingStatus"))->setVisible(billing);
}

void OrderCriteria::cmdOK_Click() {
    if (cStartDate_->text().trimmed().isEmpty()) {
        ui::msg(QStringLiteral("Start Date is required"));
        return;
    }
    if (cEndDate_->text().trimmed().isEmpty()) {
        ui::msg(QStringLiteral("End Date is required"));
        return;
    }
    if (cBillingStatus_->currentIndex() < 0) {
        ui::msg(QStringLiteral("A billing status must be selected"));
        cBillingStatus_->setFocus();
        return;
    }
    OrderCriteriaHandOver& shared = orderCriteria();
    shared.CriteriaStartDate = cStartDate_->text();
    shared.CriteriaEndDate = cEndDate_->text();
    shared.CriteriaBillingStatus = cBillingStatus_->currentData().toString();
    accept();
}

void OrderCriteria::cmdCancel_Click() {
    orderCriteria().CriteriaBillingStatus = kCancel;
    reject();
}

namespace {
const ui::WindowRegistration orderCriteria({QStringLiteral("OrderCriteria"), ui::WindowKind::Dialog,
                                            [] { return new OrderCriteria; }, {}});
}  // namespace

}  // namespace orders::desk
