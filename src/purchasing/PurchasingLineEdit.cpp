#include "purchasing/PurchasingLineEdit.h"

#include "common/UserRights.h"
#include "platform/controls/BoundInputs.h"
#include "platform/controls/DataList.h"
#include "platform/controls/FieldText.h"
#include "platform/controls/RecordHandOver.h"
#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/trace/Trace.h"
#include "platform/types/CustomerKey.h"
#include "platform/types/Values.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/WindowRegistry.h"
#include "purchasing/PurchaseSave.h"
#include "purchasing/PurchasingHandOver.h"
#include "purchasing/PurchasingWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace purchasing {
namespace {

const QString kLineEditWindow = QStringLiteral("PurchasingLineEdit");
const QString kCatalogueQuery =
    QStringLiteral("SELECT \"Description\", \"UOM\" FROM \"Customer Product Identification\" WHERE ") + CustomerKey::where() +
    QStringLiteral(" AND \"ProductIdentifier\" = ?");

ui::WindowRegistration lineEditRegistration({kLineEditWindow, ui::WindowKind::Dialog, [] { return new PurchasingLineEdit; }});

controls::NumberInput* moneyInput(QWidget* parent, const char* name, controls::DataControl* dc, const char* field, int decimals) {
    auto* n = named(new controls::NumberInput(parent), name);
    n->bind(dc, QLatin1String(field));
    n->setDisplayFormat(QStringLiteral("$#,##0.") + QString(decimals, QLatin1Char('0')));
    n->setEditFormat(QStringLiteral("0.") + QString(decimals, QLatin1Char('#')));
    return n;
}

controls::CheckInput* checkInput(QWidget* parent, const char* name, const QString& caption, controls::DataControl* dc, const char* field) {
    auto* c = named(new controls::CheckInput(parent), name);
    c->setText(caption);
    c->bind(dc, QLatin1String(field));
    return c;
}

data::Recordset catalogueRow(const QString& customerId, const QString& division, const QString& department, const QString& product) {
    return data::OpenReadOnlyRecordset(kCatalogueQuery, QString(),
                                       CustomerKey(customerId, division, department).values() << product.trimmed());
}

QString writeError(const QString& lead, const std::exception& e) {
    const auto* db = dynamic_cast<const data::DbError*>(&e);
    return lead + QStringLiteral("\r\nError Number ") + QString::number(db ? db->number() : 0) + QStringLiteral("\r\n") +
           (db ? db->description() : QString::fromUtf8(e.what()));
}

}  // namespace

PurchasingLineEdit::PurchasingLineEdit(QWidget* parent) : QDialog(parent) {
    setObjectName(kLineEditWindow);
    setWindowTitle(QStringLiteral("Edit Purchasing Detail Line"));
    datPurchaseDetail_ = named(new controls::DataControl(this), "datPurchaseDetail");
    datPurchaseDetail_->setWorkingLayout(lineWorkingLayout(), 1);
    datPurchaseDetail_->setVisible(false);
    datCustomers_ = named(new controls::DataControl(this), "datCustomers");
    datCustomers_->setProcedureSource(QStringLiteral("proc_SelectPurchaseCustomers"));
    datCustomers_->setVisible(false);
    datUOM_ = named(new controls::DataControl(this), "datUOM");
    datUOM_->setRecordSource(QStringLiteral("SELECT DISTINCT \"Code\", upper(\"Description\") AS \"Description\" "
                                            "FROM \"Unit Of Measure\" ORDER BY \"Description\", \"Code\""));
    datUOM_->setVisible(false);

    controls::DataControl* line = datPurchaseDetail_;
    cboCustomer_ = named(new QComboBox(this), "cboCustomer");
    txtSeqNo_ = textInput(this, "txtSeqNo", line, "SeqNo");
    txtProductIdentifier_ = textInput(this, "txtProductIdentifier", line, "ProductIdentifier");
    chkNonStock_ = checkInput(this, "chkNonStock", QStringLiteral("Non Stock"), line, "NonStock");
    txtDescription_ = textInput(this, "txtDescription", line, "Description");
    txtOrderQty_ = textInput(this, "txtOrderQty", line, "OrderQty");
    lblRecQty_ = named(new QLabel(QStringLiteral("Received Qty:"), this), "lblRecQty");
    txtRecQty_ = textInput(this, "txtRecQty", line, "RecQty");
    auto* lblVKOwned = named(new QLabel(QStringLiteral("V-K Owned:"), this), "lblVKOwned");
    chkVKOwned_ = checkInput(this, "chkVKOwned", QString(), line, "VKOwned");
    cboUOM_ = named(new controls::DataCombo(this), "cboUOM");
    cboUOM_->setRowSource(datUOM_, QStringLiteral("Description"), QStringLiteral("Code"));
    cboUOM_->bind(line, QStringLiteral("UOM"));
    txtCost_ = moneyInput(this, "txtCost", line, "VendorCost", 6);
    chkSpreadItem_ = checkInput(this, "chkSpreadItem", QStringLiteral("Spread cost across line items"), line, "SpreadItem");
    txtVendorCost_ = moneyInput(this, "txtVendorCost", line, "VKCost", 4);
    txtSell_ = moneyInput(this, "txtSell", line, "VKSell", 6);
    txtComments_ = textInput(this, "txtComments", line, "Comment");
    chkOpen_ = checkInput(this, "chkOpen", QStringLiteral("Open"), line, "Status");
    cmdSave_ = named(new QPushButton(QStringLiteral("&Save"), this), "cmdSave");
    cmdCancel_ = named(new QPushButton(QStringLiteral("&Cancel"), this), "cmdCancel");
    cmdSave_->setAutoDefault(false);
    cmdCancel_->setAutoDefault(false);
    // Enter saves, wherever the focus is.
    cmdSave_->setDefault(true);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Customer"), cboCustomer_);
    form->addRow(QStringLiteral("Seq No:"), txtSeqNo_);
    auto* product = new QHBoxLayout;
    product->addWidget(txtProductIdentifier_, 1);
    product->addWidget(chkNonStock_);
    form->addRow(QStringLiteral("Product:"), product);
    form->addRow(QStringLiteral("Description:"), txtDescription_);
    form->addRow(QStringLiteral("Order Qty:"), txtOrderQty_);
    form->addRow(lblRecQty_, txtRecQty_);
    form->addRow(lblVKOwned, chkVKOwned_);
    form->addRow(QStringLiteral("Unit Of Measure:"), cboUOM_);
    auto* cost = new QHBoxLayout;
    cost->addWidget(txtCost_, 1);
    cost->addWidget(chkSpreadItem_);
    form->addRow(QStringLiteral("Cost:"), cost);
    form->addRow(QStringLiteral("Calc. Cost:"), txtVendorCost_);
    form->addRow(QStringLiteral("Sell:"), txtSell_);
    form->addRow(QStringLiteral("Comments:"), txtComments_);
    form->addRow(chkOpen_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSave_);
    buttons->addWidget(cmdCancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    for (controls::DataControl* dc : {datPurchaseDetail_, datCustomers_, datUOM_}) layout->addWidget(dc);
    resize(560, 520);

    datCustomers_->refresh();
    datUOM_->refresh();
    data::Recordset& customers = datCustomers_->recordset();
    for (int i = 0; i < customers.count(); ++i)
        cboCustomer_->addItem(NullToText(customers.valueAt(i, customers.fieldIndex(QStringLiteral("Name")))), i);
    cboCustomer_->setCurrentIndex(-1);

    connect(cboCustomer_, &QComboBox::activated, this, [this] { cboCustomer_LostFocus(); });
    connect(txtProductIdentifier_, &controls::TextInput::lostFocus, this, [this] { txtProductIdentifier_LostFocus(); });
    connect(cmdCancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdSave_, &QPushButton::clicked, this, [this] { trace::guard(kLineEditWindow, QStringLiteral("cmdSave_Click"), [this] { cmdSave_Click(); }); });
}

void PurchasingLineEdit::takeWorkingLines(controls::DataControl* workingLines) {
    working_ = workingLines;
    datPurchaseDetail_OpenData();
}

void PurchasingLineEdit::datPurchaseDetail_OpenData() {
    mode_ = purchasingHandOver().PurchaseLineEditMode;
    if (mode_ == QLatin1String("E") && working_) controls::LoadEditRecord(working_, datPurchaseDetail_);
    loadedCustomer_ = lineText("CustomerId") + QLatin1Char('|') + lineText("Division") + QLatin1Char('|') + lineText("Department");
    selectCustomerOfLine();
    datPurchaseDetail_->loadInputs();
}

QString PurchasingLineEdit::lineText(const char* field) const { return NullToText(datPurchaseDetail_->value(QLatin1String(field))); }

void PurchasingLineEdit::selectCustomerOfLine() {
    const data::Recordset& customers = datCustomers_->recordset();
    for (int i = 0; i < customers.count(); ++i) {
        auto text = [&](const char* f) { return NullToText(customers.valueAt(i, customers.fieldIndex(QLatin1String(f)))); };
        if (text("CustomerId") == lineText("CustomerId") && text("Division") == lineText("Division") &&
            text("Department") == lineText("Department")) {
            cboCustomer_->setCurrentIndex(i);
            return;
        }
    }
}

void PurchasingLineEdit::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!activated_) Form_Activate();
}

void PurchasingLineEdit::Form_Activate() {
    activated_ = true;
    const PurchasingHandOver& hand = purchasingHandOver();
    if (mode_ != QLatin1String("A")) {
        txtProductIdentifier_->setEnabled(false);
    } else {
        datPurchaseDetail_->setValue(QStringLiteral("SeqNo"), hand.PurchaseLineLastSeq.toInt() + 1);
        for (const char* flag : {"NonStock", "VKOwned", "SpreadItem"}) datPurchaseDetail_->setValue(QLatin1String(flag), 0);
        for (QWidget* w : {static_cast<QWidget*>(lblRecQty_), static_cast<QWidget*>(txtRecQty_), static_cast<QWidget*>(chkOpen_)})
            w->setVisible(false);
    }
    if (hand.PurchaseLineFlag)
        for (QWidget* w : std::initializer_list<QWidget*>{cboCustomer_, txtProductIdentifier_, txtDescription_, txtOrderQty_, chkVKOwned_,
                                                          txtCost_, txtSell_, chkSpreadItem_, chkNonStock_, txtRecQty_})
            w->setEnabled(false);
    if (mode_ != QLatin1String("A") && !chkOpen_->isChecked()) chkOpen_->setEnabled(false);
    datPurchaseDetail_->recordset().update();
    datPurchaseDetail_->loadInputs();
    if (!UserHasRight(QStringLiteral("MaintainPurchaseOrders"))) cmdSave_->setEnabled(false);
}

void PurchasingLineEdit::cboCustomer_LostFocus() {
    if (cboCustomer_->currentText().trimmed().isEmpty() || cboCustomer_->currentIndex() < 0) return;
    const data::Recordset& customers = datCustomers_->recordset();
    const int row = cboCustomer_->currentData().toInt();
    for (const char* f : {"CustomerId", "Division", "Department"})
        datPurchaseDetail_->setValue(QLatin1String(f), NullToText(customers.valueAt(row, customers.fieldIndex(QLatin1String(f)))));
}

void PurchasingLineEdit::txtProductIdentifier_LostFocus() {
    const QString product = txtProductIdentifier_->text();
    if (lineText("CustomerId").isEmpty() || product.isEmpty()) return;
    FillCatalogDescriptionUOM(lineText("CustomerId"), lineText("Division"), lineText("Department"), product);
}

void PurchasingLineEdit::FillCatalogDescriptionUOM(const QString& customerId, const QString& division, const QString& department,
                                                   const QString& product) {
    datPurchaseDetail_->commitInputs();
    const bool hasDescription = !txtDescription_->text().trimmed().isEmpty();
    const bool hasUom = !lineText("UOM").isEmpty();
    if (hasDescription && hasUom) return;
    const data::Recordset row = catalogueRow(customerId, division, department, product);
    if (row.isEmpty()) return;
    if (!hasDescription) datPurchaseDetail_->setValue(QStringLiteral("Description"), NullToText(row.value(QStringLiteral("Description"))));
    if (!hasUom) datPurchaseDetail_->setValue(QStringLiteral("UOM"), NullToText(row.value(QStringLiteral("UOM"))));
    datPurchaseDetail_->loadInputs();
}

QString PurchasingLineEdit::GetCatalogDescription(const QString& customerId, const QString& division, const QString& department,
                                                  const QString& product) {
    const data::Recordset row = catalogueRow(customerId, division, department, product);
    return row.isEmpty() ? QString() : NullToText(row.value(QStringLiteral("Description")));
}

bool PurchasingLineEdit::ValidatePurchaseLine() {
    const auto fail = [](QWidget* focus, const QString& message) {
        ui::msg(message);
        focus->setFocus();
        return false;
    };
    if (IsBlank(cboCustomer_->currentText())) return fail(cboCustomer_, QStringLiteral("A Customer is Required!"));
    const QString qty = txtOrderQty_->text().trimmed();
    if (qty.isEmpty()) return fail(txtOrderQty_, QStringLiteral("An order quantity is Required!"));
    // A quantity is a whole number of units, read by the number reader ("1,500" is 1500).
    const controls::TypedNumber number = controls::readTypedNumber(qty, data::ColType::Double);
    if (!number.refused() && number.value.toDouble() <= 0)
        return fail(txtOrderQty_, QStringLiteral("Order quantity must be greater than zero!"));
    if (controls::readTypedNumber(qty, data::ColType::Int32).refused())
        return fail(txtOrderQty_, QStringLiteral("Order quantity must be a whole number greater than zero!"));
    const QString key = lineText("CustomerId") + QLatin1Char('|') + lineText("Division") + QLatin1Char('|') + lineText("Department");
    // A new stock line, and a stock line moved to another customer, must be in that
    // customer's catalogue.
    const bool lookUp = mode_ == QLatin1String("A") || key != loadedCustomer_;
    if (lookUp && !chkNonStock_->isChecked()) {
        const QString description =
            GetCatalogDescription(lineText("CustomerId"), lineText("Division"), lineText("Department"), txtProductIdentifier_->text());
        if (description.trimmed().isEmpty())
            return fail(txtProductIdentifier_, QStringLiteral("The item was not found in the product catalog for this customer!"));
        datPurchaseDetail_->setValue(QStringLiteral("Description"), description);
        datPurchaseDetail_->loadInputs(QStringLiteral("Description"));
    }
    return true;
}

void PurchasingLineEdit::cmdSave_Click() {
    if (!datPurchaseDetail_->commitInputs()) return;
    cboCustomer_LostFocus();
    if (!ValidatePurchaseLine()) return;
    if (!working_) return;
    ui::BusyCursor busy;
    const bool adding = mode_ == QLatin1String("A");
    if (adding) {
        try {
            working_->addNew();
        } catch (const std::exception& e) {
            working_->cancelUpdate();
            busy.release();
            ui::msg(writeError(QStringLiteral("Unable to add record."), e));
            reject();
            return;
        }
        datPurchaseDetail_->setValue(QStringLiteral("Status"), 1);
        datPurchaseDetail_->setValue(QStringLiteral("RecQty"), 0);
    }
    datPurchaseDetail_->recordset().update();
    // A failed write of the working line leaves the working lines as they were and closes
    // this window only; the purchase order stays open in its editor.
    try {
        controls::SaveEditRecord(datPurchaseDetail_, working_);
        working_->update();
    } catch (const data::DbError& e) {
        working_->cancelUpdate();
        busy.release();
        ui::msg(e.kind() == data::ErrorKind::Concurrency ? data::kConcurrencyMessage : writeError(QStringLiteral("Unable to update record."), e));
        reject();
        return;
    } catch (const std::exception& e) {
        working_->cancelUpdate();
        busy.release();
        ui::msg(writeError(QStringLiteral("Unable to update record."), e));
        reject();
        return;
    }
    working_->rowsChanged(controls::ChangeReason::Update);
    if (adding) {
        const int seq = lineText("SeqNo").toInt();
        working_->find([seq](const data::Recordset& r) { return r.value(QStringLiteral("SeqNo")).toInt() == seq; }, true);
    }
    purchasingHandOver().PurchaseLineEditMode = QStringLiteral(".");
    accept();
}

}  // namespace purchasing
