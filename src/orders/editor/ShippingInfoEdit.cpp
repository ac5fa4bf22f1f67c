// The shipment box editor.

#include "orders/editor/ShippingInfoEdit.h"

#include "common/NamedCustomers.h"
#include "common/Session.h"
#include "orders/core/OrderWorkingSet.h"
#include "platform/controls/DataList.h"
#include "platform/controls/FieldText.h"
#include "platform/data/Connections.h"
#include "platform/trace/Trace.h"
#include "platform/types/CustomerKey.h"
#include "platform/types/Money.h"
#include "platform/types/Values.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/WindowRegistry.h"

#include <QComboBox>
#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <optional>

namespace orders::editor {

namespace {

using data::Recordset;

// The courier list is always this customer's shipping methods, whoever the order is for.
const CustomerKey kCourierListCustomerKey{common::kCourierListCustomer, QString(), QString()};
const QString kShippingInfoEditDateFormat = QStringLiteral("MM/dd/yyyy");

void fill(QComboBox* box, Recordset rows, const QString& shown, const QString& kept) {
    box->addItem(QString(), QVariant());
    for (rows.moveFirst(); !rows.eof(); rows.moveNext())
        box->addItem(rows.value(shown).toString(), rows.value(kept));
}

void select(QComboBox* box, const QVariant& value) {
    controls::chooseOrKeep(box, value);
    if (box->currentIndex() < 0) box->setCurrentIndex(0);
}

QString moneyText(const QVariant& v) {
    if (v.isNull()) return QString();
    const Money m = v.userType() == qMetaTypeId<Money>() ? v.value<Money>() : Money::fromDouble(v.toDouble());
    // Cents as a rule; an amount stored with more places shows them all, so a Save keeps it.
    return m.rounded(2) == m ? m.toString(2) : m.toString();
}

// The number a box holds as the number reader takes it for a column of `type` (Null when
// blank; a "$" before an amount is no part of it). A text the reader refuses gives nothing:
// the message says why, the box keeps the text and takes the focus.
std::optional<QVariant> typedNumber(QLineEdit* box, data::ColType type) {
    const controls::TypedNumber typed = controls::readTypedAmount(box->text(), type);
    if (!typed.refused()) return typed.value;
    ui::msg(typed.refusal);
    box->setFocus();
    return std::nullopt;
}

}  // namespace

int nextBoxId(const core::OrderWorkingSet& set) {
    int highest = 0;
    const Recordset& boxes = set.boxes();
    const int id = boxes.fieldIndex(QStringLiteral("BoxId"));
    for (int r = 0; r < boxes.count(); ++r) highest = qMax(highest, boxes.valueAt(r, id).toInt());
    for (auto it = set.loadedBoxes().cbegin(); it != set.loadedBoxes().cend(); ++it) highest = qMax(highest, it.key());
    return highest + 1;
}

ShippingInfoEdit::ShippingInfoEdit(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ShippingInfoEdit"));
    setWindowTitle(QStringLiteral("Edit Shipping Information"));
    new QFormLayout(this);
    txtQty_ = textBox(QStringLiteral("txtQty"), QStringLiteral("Quantity:"));
    cboAccount_ = list(QStringLiteral("cboAccount"), QStringLiteral("Account:"));
    txtCharge_ = textBox(QStringLiteral("txtCharge"), QStringLiteral("Ship Charge:"));
    cboCourier_ = list(QStringLiteral("cboCourier"), QStringLiteral("Courier:"));
    txtTrackingNo_ = textBox(QStringLiteral("txtTrackingNo"), QStringLiteral("Tracking #:"));
    txtWeight_ = textBox(QStringLiteral("txtWeight"), QStringLiteral("Weight (lbs):"));
    txtShipDate_ = textBox(QStringLiteral("txtShipDate"), QStringLiteral("Ship Date:"));
    txtRatedCharge_ = textBox(QStringLiteral("txtRatedCharge"), QStringLiteral("Rated Charge:"));
    txtRatedCharge_->setReadOnly(true);
    // Double quotes become backquotes when the box is left; apostrophes stay as typed.
    connect(txtTrackingNo_, &QLineEdit::editingFinished, this,
            [this] { txtTrackingNo_->setText(txtTrackingNo_->text().replace(QLatin1Char('"'), QLatin1Char('`'))); });
    auto* row = new QHBoxLayout;
    auto* save = new QPushButton(QStringLiteral("Save"), this);
    save->setObjectName(QStringLiteral("cmdSave"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    row->addWidget(save);
    row->addWidget(cancel);
    static_cast<QFormLayout*>(layout())->addRow(row);
    connect(save, &QPushButton::clicked, this, [this] {
        trace::guard(QStringLiteral("ShippingInfoEdit"), QStringLiteral("Sub cmdSave_Click"), [this] { cmdSave_Click(); });
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    data::Connection& db = data::MainConnection();
    fill(cboCourier_,
         db.select(QStringLiteral("SELECT \"Code\", \"Description\" FROM \"Shipping Methods\" WHERE ") + CustomerKey::where() +
                       QStringLiteral(" ORDER BY \"Description\", \"Code\""),
                   kCourierListCustomerKey.values()),
         QStringLiteral("Description"), QStringLiteral("Code"));
}

QLineEdit* ShippingInfoEdit::textBox(const QString& name, const QString& caption) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(name);
    static_cast<QFormLayout*>(layout())->addRow(caption, edit);
    return edit;
}

QComboBox* ShippingInfoEdit::list(const QString& name, const QString& caption) {
    auto* box = new QComboBox(this);
    box->setObjectName(name);
    static_cast<QFormLayout*>(layout())->addRow(caption, box);
    return box;
}

void ShippingInfoEdit::takeWorkingSet(core::OrderWorkingSet& set, const OrderDialogContext& context) {
    set_ = &set;
    mode_ = context.boxEditMode;
    // The postage accounts of the order's own customer.
    cboAccount_->clear();
    fill(cboAccount_,
         data::MainConnection().select(QStringLiteral("SELECT \"AccountNo\" FROM \"Postage\" WHERE ") + CustomerKey::where() +
                                           QStringLiteral(" ORDER BY \"AccountNo\""),
                                       set.customer().values()),
         QStringLiteral("AccountNo"), QStringLiteral("AccountNo"));
    if (mode_ == core::kModeEdit) loadCurrentBox();
}

void ShippingInfoEdit::loadCurrentBox() {
    const Recordset& boxes = set_->boxes();
    if (boxes.isEmpty() || boxes.bof() || boxes.eof()) return;
    auto text = [&boxes](const char* field) { return valueText(boxes.value(QString::fromLatin1(field))).trimmed(); };
    txtQty_->setText(text("Qty"));
    select(cboAccount_, boxes.value(QStringLiteral("AccountNumber")));
    txtCharge_->setText(moneyText(boxes.value(QStringLiteral("ShipCharge"))));
    select(cboCourier_, boxes.value(QStringLiteral("Courier")));
    txtTrackingNo_->setText(text("TrackingNo"));
    txtWeight_->setText(text("Weight"));
    txtShipDate_->setText(boxes.value(QStringLiteral("ShipDate")).toDate().toString(kShippingInfoEditDateFormat));
    txtRatedCharge_->setText(moneyText(boxes.value(QStringLiteral("RatedCharge"))));
}

void ShippingInfoEdit::cmdSave_Click() {
    if (cboCourier_->currentData().toString().trimmed().isEmpty()) {
        ui::msg(QStringLiteral("A Courier is required!"));
        cboCourier_->setFocus();
        return;
    }
    if (cboAccount_->currentData().toString().trimmed().isEmpty()) {
        ui::msg(QStringLiteral("An Account number is required!"));
        cboAccount_->setFocus();
        return;
    }
    const QDate shipDate = QDate::fromString(txtShipDate_->text().trimmed(), kShippingInfoEditDateFormat);
    if (!txtShipDate_->text().trimmed().isEmpty() && !shipDate.isValid()) {
        ui::msg(QStringLiteral("You must enter a valid Ship Date!"));
        txtShipDate_->setFocus();
        return;
    }
    const std::optional<QVariant> qty = typedNumber(txtQty_, data::ColType::Int32);
    if (!qty) return;
    const std::optional<QVariant> charge = typedNumber(txtCharge_, data::ColType::Money);
    if (!charge) return;
    const std::optional<QVariant> weight = typedNumber(txtWeight_, data::ColType::Double);
    if (!weight) return;
    if (!set_) return;
    ui::BusyCursor busy;
    core::WorkingSetEdit edit(*set_);
    Recordset& boxes = set_->boxes();
    if (mode_ != core::kModeEdit) {
        const int boxId = nextBoxId(*set_);
        boxes.addNew();
        boxes.setValue(QStringLiteral("BoxId"), boxId);
    } else if (boxes.isEmpty() || boxes.bof() || boxes.eof()) {
        return;
    }
    boxes.setValue(QStringLiteral("Qty"), *qty);
    boxes.setValue(QStringLiteral("AccountNumber"), cboAccount_->currentData());
    boxes.setValue(QStringLiteral("ShipCharge"), *charge);
    boxes.setValue(QStringLiteral("Courier"), cboCourier_->currentData());
    boxes.setValue(QStringLiteral("TrackingNo"), txtTrackingNo_->text());
    boxes.setValue(QStringLiteral("Weight"), *weight);
    boxes.setValue(QStringLiteral("ShipDate"), shipDate.isValid() ? QVariant(shipDate) : QVariant());
    boxes.update();
    edit.commit();
    accept();
}

namespace {
const ui::WindowRegistration shippingInfoEditRegistration(
    {kBoxEditorWindow, ui::WindowKind::Dialog, [] { return new ShippingInfoEdit; }, {}});
}  // namespace

}  // namespace orders::editor
