// The order editor's form state (which controls the order's type, status and lines leave
// open) and the header fields that act when the user leaves them.

#include "common/NamedCustomers.h"
#include "orders/editor/OrderEdit.h"

#include "orders/core/OrderLineStatus.h"

#include "common/Session.h"
#include "common/UserRights.h"
#include "platform/controls/BoundInputs.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/DataGrid.h"
#include "platform/controls/DataList.h"
#include "platform/controls/WindowHelpers.h"
#include "platform/data/Connections.h"
#include "platform/data/Procedures.h"
#include "platform/trace/Trace.h"
#include "platform/types/CustomerKey.h"
#include "platform/types/Values.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Prompter.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>

namespace orders::editor {

namespace {

const QString kOrderFormStateSource = QStringLiteral("OrderEdit");
const QString kOrderFormStateEmptyDate = QStringLiteral("__/__/____");

// The controls a web order ("GB", "OPEN") leaves open to its user.
const QStringList& webOrderControls() {
    static const QStringList names = {
        QStringLiteral("cmdSave"), QStringLiteral("cmdClose"), QStringLiteral("cmdSplit"), QStringLiteral("SSTab1"),
        QStringLiteral("SSTab2"), QStringLiteral("tgPub"), QStringLiteral("tgShipping"), QStringLiteral("txtComm"),
        QStringLiteral("txtTolvComm"), QStringLiteral("txtTolvaneiComm"), QStringLiteral("fraShipInfo"),
        QStringLiteral("txtA1"), QStringLiteral("txtA2"), QStringLiteral("txtN1"), QStringLiteral("txtN2"),
        QStringLiteral("txtCity"), QStringLiteral("txtZip"), QStringLiteral("txtSt"), QStringLiteral("txtCtry"),
        QStringLiteral("txtShPhone"), QStringLiteral("cboShippingMethod"), QStringLiteral("chkShipPartial"),
        QStringLiteral("chkSuppressEmail"), QStringLiteral("txtDueDate")};
    return names;
}

// The controls a closed or all-packed order leaves open to a user without OrderOverride.
const QStringList& lockedOrderControls() {
    static const QStringList names = {QStringLiteral("cmdSave"), QStringLiteral("cmdClose"), QStringLiteral("SSTab1"),
                                      QStringLiteral("SSTab2"), QStringLiteral("tgPub"), QStringLiteral("txtComm"),
                                      QStringLiteral("txtTolvComm"), QStringLiteral("txtTolvaneiComm"),
                                      QStringLiteral("tgShipping")};
    return names;
}

// What changes lines, boxes, BOM rows or histories: a closed order's save writes its header
// only, so none of it may be changed there.
const QStringList& lineChangingControls() {
    static const QStringList names = {QStringLiteral("cmdEdit"),    QStringLiteral("cmdSplit"),
                                      QStringLiteral("cmdBOM"),     QStringLiteral("cmdClearBOM"),
                                      QStringLiteral("cmdAllBOMs"), QStringLiteral("cmdEditShip"),
                                      QStringLiteral("cmdAddShip")};
    return names;
}

}  // namespace

void OrderEdit::SetFormState() {
    const QString type = trimBlanks(valueText(set_->headerValue(QStringLiteral("OrdTyp")))).toUpper();
    const QString status = valueText(set_->headerValue(QStringLiteral("OrdStatus")));
    control(QStringLiteral("fraServiceTabNumbers"))->setVisible(type == QLatin1String("DR") || type == QLatin1String("PD"));
    if (status == QLatin1String("CLSD") && !common::isNamedCustomer(common::kClosedOrderTypeOpenCustomers, set_->customer().customerId))
        txtOrderType_->setEnabled(false);
    if (valueText(set_->headerValue(QStringLiteral("OrdTyp"))) == QLatin1String("GB") && status == QLatin1String("OPEN")) {
        controls::DisableVisibleControls(this);
        for (const QString& name : webOrderControls()) control(name)->setEnabled(true);
    }
    const bool packed = core::AllLinesPacked(set_->lines());
    if ((status == QLatin1String("CLSD") || packed) && !UserHasRight(QStringLiteral("OrderOverride"))) {
        controls::DisableVisibleControls(this);
        for (const QString& name : lockedOrderControls()) control(name)->setEnabled(true);
    }
    control(QStringLiteral("cmdHistory"))->setEnabled(true);
    applyClosedOrderLocks();
}

void OrderEdit::applyClosedOrderLocks() {
    // Card data is changed only by users with PCard.
    if (!UserHasRight(QStringLiteral("PCard")))
        for (const char* name : {"txtCardNumber", "txtAccessCode"})
            findChild<controls::TextInput*>(QString::fromLatin1(name))->setReadOnly(true);
    if (!set_->isClosed()) return;
    for (const QString& name : lineChangingControls()) control(name)->setEnabled(false);
    for (controls::DataControl* dc : {datWorkingOrderDetail_, Shipping_})
        for (controls::NavButton b : {controls::NavButton::Add, controls::NavButton::Delete}) dc->setButtonEnabled(b, false);
}

void OrderEdit::SetDueDateFromOrderType() {
    core::SetDueDateFromOrderType(*set_, txtOrderType_->currentText());
    datOrderHeader_->loadInputs(QStringLiteral("DueDte"));
}

void OrderEdit::connectFieldHandlers() {
    auto guarded = [this](const QString& signature, void (OrderEdit::*handler)()) {
        return [this, signature, handler] {
            // A field left because the editor closes after its save changes nothing.
            if (closing_) return;
            trace::guard(kOrderFormStateSource, signature, [this, handler] { (this->*handler)(); });
        };
    };
    connect(txtOrderType_, &controls::DataCombo::lostFocus, this,
            guarded(QStringLiteral("Sub txtOrderType_LostFocus"), &OrderEdit::txtOrderType_LostFocus));
    connect(findChild<controls::TextInput*>(QStringLiteral("txtClockNo")), &controls::TextInput::lostFocus, this,
            guarded(QStringLiteral("Sub txtClockNo_LostFocus"), &OrderEdit::txtClockNo_LostFocus));
    connect(txtDueDate_, &controls::DateInput::lostFocus, this,
            guarded(QStringLiteral("Sub txtDueDate_LostFocus"), &OrderEdit::txtDueDate_LostFocus));
    connect(txtModifyDate_, &controls::DateInput::lostFocus, this,
            guarded(QStringLiteral("Sub txtModifyDate_LostFocus"), &OrderEdit::txtModifyDate_LostFocus));
    connect(chkSameAsShipTo_, &QCheckBox::clicked, this,
            guarded(QStringLiteral("Sub chkSameAsShipTo_Click"), &OrderEdit::chkSameAsShipTo_Click));
    txtDueDate_->installEventFilter(this);
}

bool OrderEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtDueDate_ && event->type() == QEvent::FocusIn) txtDueDate_GotFocus();
    return QDialog::eventFilter(watched, event);
}

void OrderEdit::refuseWebOrderType() {
    ui::msg(QStringLiteral("You cannot manually place this order. It must be done through the website."));
    txtOrderType_->setCurrentIndex(-1);
    txtOrderType_->setEditText(QString());
    set_->setHeaderValue(QStringLiteral("OrdTyp"), QString());
    datOrderHeader_->loadInputs(QStringLiteral("OrdTyp"));
    webTypeRefused_ = true;
}

bool OrderEdit::leaveFocusedField() {
    QWidget* focused = QApplication::focusWidget();
    if (!focused) return true;
    // A box that holds what cannot be stored (a date that is no date) has said so and keeps
    // the focus: the field's own handler does not run over it.
    if (!datOrderHeader_->commitInputs()) return false;
    if (focused == txtOrderType_ || txtOrderType_->isAncestorOf(focused))
        txtOrderType_LostFocus();
    else if (focused->objectName() == QLatin1String("txtClockNo"))
        txtClockNo_LostFocus();
    else if (focused == txtDueDate_)
        txtDueDate_LostFocus();
    else if (focused == txtModifyDate_)
        txtModifyDate_LostFocus();
    return true;
}

void OrderEdit::txtOrderType_LostFocus() {
    datOrderHeader_->commitInputs();
    SetFormState();
    LoadOrderTypeFlags();
    if (!core::isNewOrderMode(mode_)) return;
    const QString text = txtOrderType_->currentText();
    // A due date box refusing what was typed keeps it for correction.
    const bool dueRefused = trimBlanks(txtDueDate_->maskedText()) != kOrderFormStateEmptyDate && !txtDueDate_->hasValidDate();
    if (!dueRefused && (!trimBlanks(text).isEmpty() || trimBlanks(txtDueDate_->maskedText()) == kOrderFormStateEmptyDate))
        SetDueDateFromOrderType();
    if (mode_ != core::kModeAdd) return;
    if (common::isWebOnlyOrderType(text, set_->customer().customerId)) {
        refuseWebOrderType();
    } else if (text == QLatin1String("RP") || text == QLatin1String("PR")) {
        set_->setHeaderValue(QStringLiteral("ShipMeth"), QStringLiteral("TLVN INV"));
        datOrderHeader_->loadInputs();
    }
}

// Fills the requester from the customer's requester list by clock number. The clock number
// is stored as typed (quotes become backquotes; apostrophes stay single).
void OrderEdit::txtClockNo_LostFocus() {
    auto* box = findChild<controls::TextInput*>(QStringLiteral("txtClockNo"));
    QString clock = box->text();
    clock.replace(QLatin1Char('"'), QLatin1Char('`'));
    if (clock != box->text()) {
        box->setText(clock);
        box->commitToField();
    }
    const CustomerKey& key = set_->customer();
    data::Recordset row = data::OpenReadOnlyRecordset(
        QStringLiteral("SELECT \"ReqFirst\", \"ReqLast\", \"ReqInit\", \"ReqPhone\", \"MailCd\", \"EMAIL\" FROM "
                       "\"Requestor Identification\" WHERE ") + CustomerKey::where() + QStringLiteral(" AND \"ClockNo\" = ?"),
        QString(), key.values() << clock.toUpper());
    if (!row.isEmpty()) {
        row.moveFirst();
        const std::pair<const char*, const char*> columns[] = {{"ReqFirst", "ReqFirst"}, {"ReqLast", "ReqLast"},
                                                               {"ReqInit", "ReqInit"},   {"ReqPhone", "ReqPhone"},
                                                               {"MailCd", "MailCd"},     {"Email", "EMAIL"}};
        for (const auto& [header, requester] : columns)
            set_->setHeaderValue(QString::fromLatin1(header), NullToText(row.value(QString::fromLatin1(requester))));
        datOrderHeader_->loadInputs();
    }
    QApplication::processEvents();
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

void OrderEdit::txtDueDate_GotFocus() { dueDateOnEntry_ = txtDueDate_->maskedText(); }

void OrderEdit::txtDueDate_LostFocus() {
    if (txtDueDate_->maskedText() == kOrderFormStateEmptyDate) return;
    const QVariant due = txtDueDate_->value();
    if (due.isNull() || due.toDate() >= QDate::currentDate()) return;
    // The box the user was going to when the date was left: the question takes the focus,
    // and after Yes it goes on there, not back into the date.
    QPointer<QWidget> next = QApplication::focusWidget();
    if (next == txtDueDate_) next = nullptr;
    ui::NormalCursor normal;
    if (ui::Prompter::instance().question(QStringLiteral("The Due Date is earlier than the current Date.\r\nAre you sure?"))) {
        if (next && next->isVisible() && next->isEnabled()) next->setFocus(Qt::OtherFocusReason);
        return;
    }
    txtDueDate_->setText(dueDateOnEntry_);
    txtDueDate_->commitToField();
}

void OrderEdit::txtModifyDate_LostFocus() {
    const QString text = txtModifyDate_->maskedText();
    if (text == kOrderFormStateEmptyDate || trimBlanks(text).isEmpty()) return;
    const QDate typed = txtModifyDate_->value().toDate();
    if (!typed.isValid() || typed == lastModifyDte_) return;
    lastModifyDte_ = typed;
    OrderDialogContext context;
    context.orderEditor = this;
    openOrderDialog(kModifyReasonWindow, context);
}

void OrderEdit::chkSameAsShipTo_Click() {
    const std::pair<const char*, const char*> pairs[] = {{"txtA1", "txtCCAddr1"}, {"txtA2", "txtCCAddr2"},
                                                         {"txtCity", "txtCCCity"}, {"txtSt", "txtCCSt"},
                                                         {"txtZip", "txtCCZip"}};
    const bool same = chkSameAsShipTo_->isChecked();
    for (const auto& [from, to] : pairs) {
        auto* target = findChild<controls::TextInput*>(QString::fromLatin1(to));
        target->setText(same ? findChild<controls::TextInput*>(QString::fromLatin1(from))->text() : QString());
        target->commitToField();
    }
}

}  // namespace orders::editor
