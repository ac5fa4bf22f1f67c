#include "purchasing/PurchasingEdit.h"

#include "common/AfterSave.h"
#include "common/Session.h"
#include "common/UnknownSave.h"
#include "common/UserRights.h"
#include "platform/controls/BoundInputs.h"
#include "platform/controls/DataGrid.h"
#include "platform/controls/DataList.h"
#include "platform/controls/FieldText.h"
#include "platform/controls/RecordHandOver.h"
#include "platform/controls/WindowHelpers.h"
#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/trace/Trace.h"
#include "platform/types/Money.h"
#include "platform/types/Values.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/WindowRegistry.h"
#include "purchasing/FirmAddress.h"
#include "purchasing/PurchaseSave.h"
#include "purchasing/PurchaseSpread.h"
#include "purchasing/PurchasingHandOver.h"
#include "purchasing/PurchasingLineEdit.h"
#include "purchasing/PurchasingWidgets.h"

#include <QApplication>
#include <algorithm>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <tuple>

namespace purchasing {
namespace {

const QString kEditWindow = QStringLiteral("PurchasingEdit");
const QString kSystemGenerated = QStringLiteral("(system generated)");
const QString kEditEmptyDate = QStringLiteral("__/__/____");

ui::WindowRegistration editRegistration({kEditWindow, ui::WindowKind::Dialog, [] { return new PurchasingEdit; }});

// A rate shown as a percentage with two decimals (a stored 0.055 shows as 5.50%).
class PercentInput : public QLineEdit, public controls::FieldBinding {
public:
    explicit PercentInput(QWidget* parent) : QLineEdit(parent) {}
    void bind(controls::DataControl* dc, const QString& field) { attach(this, dc, field); }
    void loadFromField() override {
        const std::optional<Money> rate = amountOf(fieldValue());
        setText(rate ? QString::number(rate->toDouble() * 100.0, 'f', 2) + QLatin1Char('%') : QString());
    }
    void commitToField() override {
        // The "%" and blanks around the number are no part of it; one inside it is refused.
        const QString typed = controls::numberWithoutLiterals(text(), QStringLiteral("%"));
        if (typed.isEmpty()) {
            write(QVariant());
            return;
        }
        // Two decimals of a percentage are the four places the rate keeps, so nothing is rounded.
        const controls::TypedNumber percent = controls::readTypedNumber(typed, data::ColType::Money, 2);
        if (percent.refused()) {
            ui::msg(percent.refusal);
            loadFromField();
            return;
        }
        write(QVariant::fromValue(Money::fromRaw(percent.value.value<Money>().raw() / 100)));
    }

protected:
    void focusOutEvent(QFocusEvent* event) override {
        QLineEdit::focusOutEvent(event);
        commitToField();
        loadFromField();
    }
};

QPushButton* button(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

controls::DataControl* lookup(QWidget* parent, const char* name) {
    auto* dc = named(new controls::DataControl(parent), name);
    dc->setVisible(false);
    return dc;
}

// The one thing that is shown of an error: its description, with the number of a database one.
QString errorText(const std::exception& e) {
    if (const auto* db = dynamic_cast<const data::DbError*>(&e))
        return QString::number(db->number()) + QStringLiteral(": ") + db->description();
    return QStringLiteral("0: ") + QString::fromUtf8(e.what());
}

}  // namespace

PurchasingEdit::PurchasingEdit(QWidget* parent) : QDialog(parent) {
    setObjectName(kEditWindow);
    setWindowTitle(QStringLiteral("Purchasing Edit"));
    PurchasingHandOver& hand = purchasingHandOver();
    mode_ = hand.PurchaseOrderEditMode;
    list_ = hand.PurchaseListData;

    datPurchaseHeader_ = lookup(this, "datPurchaseHeader");
    datPurchaseHeader_->setWorkingLayout(headerWorkingLayout(), 1);
    datPurchaseDetail_ = lookup(this, "datPurchaseDetail");
    datPurchaseDetail_->setProcedureSource(QStringLiteral("proc_SelectPurchaseDetail"));
    datPurchaseDetail_->declareParameters({QStringLiteral("pPurchaseId")});
    datVendors_ = lookup(this, "datVendors");
    datVendors_->setProcedureSource(QStringLiteral("proc_SelectVendorLookup"));
    datStates_ = lookup(this, "datStates");
    datStates_->setRecordSource(QStringLiteral("SELECT * FROM \"State Codes\" ORDER BY \"Description\", \"Code\""));
    datCountry_ = lookup(this, "datCountry");
    datCountry_->setRecordSource(
        QStringLiteral("SELECT rtrim(\"ISO3\") AS \"ISO3\", rtrim(\"FriendlyName\") AS \"FriendlyName\" FROM \"Country Codes\" "
                       "WHERE \"ISO3\" IS NOT NULL ORDER BY \"FriendlyName\", \"ISO3\""));
    datWorkingPurchaseDetail_ = named(new controls::DataControl(this), "datWorkingPurchaseDetail");
    datWorkingPurchaseDetail_->setCaption(QStringLiteral("Detail"));
    datWorkingPurchaseDetail_->setWorkingLayout(lineWorkingLayout(), 0);

    auto* frame = named(new QGroupBox(this), "fraPurchaseOrderId");
    lblPurchaseOrderNum_ = named(new QLabel(frame), "lblPurchaseOrderNum");
    auto* frameLayout = new QHBoxLayout(frame);
    frameLayout->addWidget(new QLabel(QStringLiteral("Purchase Id:"), frame));
    frameLayout->addWidget(lblPurchaseOrderNum_, 1);
    cmdSave_ = button(this, "cmdSave", QStringLiteral("&Save"));
    cmdClose_ = button(this, "cmdClose", QStringLiteral("&Cancel"));
    sstPurchaseOrder_ = named(new QTabWidget(this), "sstPurchaseOrder");
    auto* header = new QWidget;
    auto* detail = new QWidget;
    sstPurchaseOrder_->addTab(header, QStringLiteral("Header"));
    sstPurchaseOrder_->addTab(detail, QStringLiteral("Detail"));
    buildHeaderTab(header);
    buildDetailTab(detail);

    auto* top = new QHBoxLayout;
    top->addWidget(frame, 1);
    top->addWidget(cmdSave_);
    top->addWidget(cmdClose_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(sstPurchaseOrder_, 1);
    for (controls::DataControl* dc : {datPurchaseHeader_, datPurchaseDetail_, datVendors_, datStates_, datCountry_})
        layout->addWidget(dc);
    resize(900, 640);

    connect(cmdClose_, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdSave_, &QPushButton::clicked, this, [this] { trace::guard(kEditWindow, QStringLiteral("cmdSave_Click"), [this] { cmdSave_Click(); }); });
    connect(datPurchaseDetail_, &controls::DataControl::willOpenData, this, [this] {
        const QVariant id = datPurchaseHeader_->value(QStringLiteral("PurchaseId"));
        datPurchaseDetail_->setParameter(QStringLiteral("pPurchaseId"), mode_ == QLatin1String("A") || IsNullValue(id) ? 0 : id.toInt());
    });
    connect(datWorkingPurchaseDetail_, &controls::DataControl::buttonPressed, this, [this](controls::NavButton b, bool* cancel) {
        if (b != controls::NavButton::Add) return;
        *cancel = true;
        if (datWorkingPurchaseDetail_->isBusy()) return;
        AddPurchaseLine();
    });

    // The header first, so the lines' parameter can be taken from it; then the lists.
    datPurchaseHeader_OpenData();
    for (controls::DataControl* dc : {datVendors_, datStates_, datCountry_, datPurchaseDetail_}) dc->refresh();
    datPurchaseHeader_->loadInputs();
}

void PurchasingEdit::buildHeaderTab(QWidget* page) {
    controls::DataControl* h = datPurchaseHeader_;
    txtPurchaseOrder_ = textInput(page, "txtPurchaseOrder", h, "PurchaseOrder");
    chkPurchaseOrder_ = named(new QCheckBox(QStringLiteral("System generated"), page), "chkPurchaseOrder");
    cboVendor_ = named(new controls::DataCombo(page), "cboVendor");
    cboVendor_->setRowSource(datVendors_, QStringLiteral("VendName"), QStringLiteral("VendorId"));
    cboVendor_->bind(h, QStringLiteral("VendorId"));
    cboOrderDate_ = named(new controls::DateInput(page), "cboOrderDate");
    cboOrderDate_->bind(h, QStringLiteral("OrderDate"));
    cboDueDate_ = named(new controls::DateInput(page), "cboDueDate");
    cboDueDate_->bind(h, QStringLiteral("DueDate"));
    auto* handling = named(new controls::NumberInput(page), "txtHandling");
    handling->bind(h, QStringLiteral("Handling"));
    handling->setDisplayFormat(QStringLiteral("$#,##0.0000"));
    handling->setEditFormat(QStringLiteral("0.####"));
    auto* handlingSpread = named(new controls::CheckInput(page), "chkHandlingSpread");
    handlingSpread->setText(QStringLiteral("Spread cost across line items"));
    handlingSpread->bind(h, QStringLiteral("HandlingSpread"));
    chkHandlingSpread_ = handlingSpread;
    auto* tax = named(new PercentInput(page), "txtTax");
    tax->bind(h, QStringLiteral("Tax"));
    auto* taxSpread = named(new controls::CheckInput(page), "chkTaxSpread");
    taxSpread->setText(QStringLiteral("Spread cost across line items"));
    taxSpread->bind(h, QStringLiteral("TaxSpread"));
    chkTaxSpread_ = taxSpread;
    auto* overage = named(new PercentInput(page), "txtOveragePercent");
    overage->bind(h, QStringLiteral("OveragePercent"));
    auto* units = named(new controls::NumberInput(page), "txtOverageUnits");
    units->bind(h, QStringLiteral("OverageUnits"));
    units->setDisplayFormat(QStringLiteral("0"));
    units->setEditFormat(QStringLiteral("0"));
    auto* type = named(new QGroupBox(page), "fraRecordType");
    optPurchase_ = named(new QRadioButton(QStringLiteral("Purchase"), type), "optPurchase");
    optReceipt_ = named(new QRadioButton(QStringLiteral("Receipt"), type), "optReceipt");
    optPurchase_->setChecked(true);
    auto* typeLayout = new QHBoxLayout(type);
    typeLayout->addWidget(optPurchase_);
    typeLayout->addWidget(optReceipt_);

    auto* form = new QFormLayout;
    auto* number = new QHBoxLayout;
    number->addWidget(txtPurchaseOrder_, 1);
    number->addWidget(chkPurchaseOrder_);
    form->addRow(QStringLiteral("Purchase Order:"), number);
    form->addRow(QStringLiteral("Vendor:"), cboVendor_);
    form->addRow(QStringLiteral("Order Date:"), cboOrderDate_);
    form->addRow(QStringLiteral("Due Date:"), cboDueDate_);
    form->addRow(QStringLiteral("Requestor:"), textInput(page, "txtRequestor", h, "Requestor"));
    form->addRow(QStringLiteral("Authorized Signature:"), textInput(page, "txtAuthSignature", h, "AuthSignature"));
    form->addRow(QStringLiteral("Ship Via:"), textInput(page, "txtShipVia", h, "ShipVia"));
    auto* handlingRow = new QHBoxLayout;
    handlingRow->addWidget(handling, 1);
    handlingRow->addWidget(chkHandlingSpread_);
    // A label with a buddy shows "&&" as one ampersand.
    auto* handlingLabel = new QLabel(QStringLiteral("Freight && Handling:"), page);
    handlingLabel->setBuddy(handling);
    form->addRow(handlingLabel, handlingRow);
    auto* taxRow = new QHBoxLayout;
    taxRow->addWidget(tax, 1);
    taxRow->addWidget(chkTaxSpread_);
    form->addRow(QStringLiteral("Tax Percentage:"), taxRow);
    form->addRow(QStringLiteral("Overage Percentage:"), overage);
    form->addRow(QStringLiteral("Overage Units:"), units);
    form->addRow(QStringLiteral("Reference(s):"), textInput(page, "Text1", h, "Reference"));
    form->addRow(QStringLiteral("Comment:"), textInput(page, "txtComment", h, "Comment"));
    form->addRow(QStringLiteral("Internal Comment:"), textInput(page, "txtInternalComment", h, "InternalComment"));
    form->addRow(type);

    fraShipping_ = buildAddressFrame(page, true);
    fraBilling_ = buildAddressFrame(page, false);
    auto* addresses = new QVBoxLayout;
    addresses->addWidget(fraShipping_);
    addresses->addWidget(fraBilling_);
    addresses->addStretch();
    auto* layout = new QHBoxLayout(page);
    layout->addLayout(form, 1);
    layout->addLayout(addresses, 1);

    connect(chkPurchaseOrder_, &QCheckBox::clicked, this, [this] { chkPurchaseOrder_Click(); });
}

QGroupBox* PurchasingEdit::buildAddressFrame(QWidget* page, bool shipping) {
    controls::DataControl* h = datPurchaseHeader_;
    auto* frame = new QGroupBox(shipping ? QStringLiteral("Shipping") : QStringLiteral("Billing"), page);
    frame->setObjectName(shipping ? QStringLiteral("fraShipping") : QStringLiteral("fraBilling"));
    auto* box = new QCheckBox(QStringLiteral("DRN"), frame);
    box->setObjectName(shipping ? QStringLiteral("chkTolvaneTechShipping") : QStringLiteral("chkTolvaneTechBilling"));
    (shipping ? chkShipping_ : chkBilling_) = box;
    const QString p = shipping ? QStringLiteral("Sh") : QStringLiteral("Bill");
    const QString t = shipping ? QStringLiteral("txtSh") : QStringLiteral("txtBill");
    auto text = [&](const QString& name, const QString& field) {
        auto* input = new controls::TextInput(frame);
        input->setObjectName(name);
        input->bind(h, field);
        return input;
    };
    auto combo = [&](const QString& name, controls::DataControl* rows, const char* shown, const char* stored, const QString& field) {
        auto* c = new controls::DataCombo(frame);
        c->setObjectName(name);
        c->setRowSource(rows, QLatin1String(shown), QLatin1String(stored));
        c->bind(h, field);
        return c;
    };
    auto* form = new QFormLayout(frame);
    form->addRow(box);
    form->addRow(QStringLiteral(" Name:"), text(t + QStringLiteral("Name1"), p + QStringLiteral("Name1")));
    form->addRow(QString(), text(t + QStringLiteral("Name2"), p + QStringLiteral("Name2")));
    form->addRow(QStringLiteral("Address:"), text(t + QStringLiteral("Addr1"), p + QStringLiteral("Addr1")));
    form->addRow(QString(), text(t + QStringLiteral("Addr2"), p + QStringLiteral("Addr2")));
    form->addRow(QStringLiteral("City:"), text(t + QStringLiteral("City"), p + QStringLiteral("City")));
    form->addRow(QStringLiteral("State:"), combo(t + QStringLiteral("StProv"), datStates_, "Description", "Code", p + QStringLiteral("StProv")));
    form->addRow(QStringLiteral("Zip/Postal:"), text(t + QStringLiteral("Zip"), p + QStringLiteral("Postal")));
    form->addRow(QStringLiteral("Country:"),
                 combo(t + QStringLiteral("Country"), datCountry_, "FriendlyName", "ISO3", p + QStringLiteral("Country")));
    if (shipping) form->addRow(QStringLiteral("Email:"), text(QStringLiteral("txtEmail"), QStringLiteral("Email")));
    connect(box, &QCheckBox::clicked, this, [this, shipping] { addressBoxClicked(shipping); });
    return frame;
}

void PurchasingEdit::buildDetailTab(QWidget* page) {
    tgPurchaseDetail_ = named(new controls::DataGrid(page), "tgPurchaseDetail");
    tgPurchaseDetail_->setDataControl(datWorkingPurchaseDetail_);
    QList<controls::DataGrid::ColumnSpec> columns;
    for (const auto& [caption, field, format] : std::initializer_list<std::tuple<const char*, const char*, const char*>>{
             {"Line", "SeqNo", ""}, {"Status", "Status", "1=Open|0=Closed"}, {"Product", "ProductIdentifier", ""},
             {"Description", "Description", ""}, {"Ordered", "OrderQty", ""}, {"Received", "RecQty", ""},
             {"Landed Cost", "VKCost", ""}, {"Sell", "VKSell", ""}, {"Non Stock", "NonStock", "Yes/No"},
             {"Owned", "VKOwned", "Yes/No"}, {"Comment", "Comment", ""}})
        columns << controls::DataGrid::ColumnSpec{QLatin1String(caption), QLatin1String(field), QLatin1String(format)};
    tgPurchaseDetail_->addColumns(columns);
    cmdEdit_ = button(page, "cmdEdit", QStringLiteral("&Edit"));
    cmdCalculate_ = button(page, "cmdCalculate", QStringLiteral("&Calculate"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(datWorkingPurchaseDetail_, 1);
    buttons->addWidget(cmdEdit_);
    buttons->addWidget(cmdCalculate_);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(tgPurchaseDetail_, 1);
    layout->addLayout(buttons);
    connect(cmdEdit_, &QPushButton::clicked, this, [this] { trace::guard(kEditWindow, QStringLiteral("cmdEdit_Click"), [this] { cmdEdit_Click(); }); });
    connect(cmdCalculate_, &QPushButton::clicked, this, [this] { cmdCalculate_Click(); });
    connect(tgPurchaseDetail_, &controls::DataGrid::dblClick, this, [this] {
        if (datWorkingPurchaseDetail_->isBusy() || datWorkingPurchaseDetail_->rowCount() == 0) return;
        if (tgPurchaseDetail_->selectedPositions().size() == 1 && cmdEdit_->isEnabled()) cmdEdit_->click();
    });
}

// The header record: a copy of the list's current order in edit and copy mode.
void PurchasingEdit::datPurchaseHeader_OpenData() {
    if (mode_ != QLatin1String("A") && list_) controls::LoadEditRecord(list_, datPurchaseHeader_);
    loading_ = true;
}

QString PurchasingEdit::ReturnPurchaseOrder(const QDate& enterDate, int recordTypeFlag) const {
    return purchasing::ReturnPurchaseOrder(enterDate, recordTypeFlag);
}

void PurchasingEdit::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!activated_) Form_Activate();
}

void PurchasingEdit::closeEvent(QCloseEvent* event) {
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    QDialog::closeEvent(event);
}

void PurchasingEdit::setHeader(const QString& field, const QVariant& value) { datPurchaseHeader_->setValue(field, value); }

void PurchasingEdit::refreshHeader() {
    if (datPurchaseHeader_->recordset().editMode() != data::EditMode::None) datPurchaseHeader_->recordset().update();
    // A box holding what it refused (a due date that is no date) keeps it for the save to refuse.
    datPurchaseHeader_->reloadInputsKeepingRefused();
}

void PurchasingEdit::Form_Activate() {
    trace::guard(kEditWindow, QStringLiteral("Form_Activate"), [this] {
        ui::BusyCursor busy;
        PurchasingHandOver& hand = purchasingHandOver();
        const bool first = !activated_;
        activated_ = true;
        if (!UserHasRight(QStringLiteral("MaintainPurchaseOrders"))) {
            datWorkingPurchaseDetail_->setButtonEnabled(controls::NavButton::Add, false);
            cmdSave_->setEnabled(false);
        }
        if (first) {
            if (datPurchaseDetail_->rowCount() > 0) datPurchaseDetail_->moveFirst();
            controls::FillGridArray(datPurchaseDetail_, datWorkingPurchaseDetail_);
        }
        if (first && mode_ == QLatin1String("A")) {
            SetDefaultShipTo();
            SetDefaultBillTo();
            MarkNumberSystemGenerated();
            LoadRequestorFromUser();
            lockAddressFrame(true);
            lockAddressFrame(false);
            txtPurchaseOrder_->setEnabled(false);
            chkPurchaseOrder_->setChecked(true);
            setHeader(QStringLiteral("HandlingSpread"), false);
            setHeader(QStringLiteral("TaxSpread"), false);
            setHeader(QStringLiteral("OrderDate"), QDate::currentDate());
        }
        if (mode_ == QLatin1String("E")) {
            chkBilling_->setVisible(false);
            chkShipping_->setVisible(false);
            chkPurchaseOrder_->setVisible(false);
            txtPurchaseOrder_->setEnabled(false);
            // The record type is taken from the order once: a change the user made stays.
            if (first) (datPurchaseHeader_->value(QStringLiteral("RecordType")).toInt() == 0 ? optPurchase_ : optReceipt_)->setChecked(true);
            lblPurchaseOrderNum_->setText(datPurchaseHeader_->value(QStringLiteral("PurchaseId")).toString());
            datWorkingPurchaseDetail_->setButtonEnabled(controls::NavButton::Delete, false);
        }
        if (first && mode_ == QLatin1String("C")) {
            MarkNumberSystemGenerated();
            LoadRequestorFromUser();
            txtPurchaseOrder_->setEnabled(false);
            chkPurchaseOrder_->setChecked(true);
            setHeader(QStringLiteral("OrderDate"), QDate::currentDate());
            setHeader(QStringLiteral("Status"), QStringLiteral("OPEN"));
            setHeader(QStringLiteral("EnterDate"), QVariant());
            setHeader(QStringLiteral("DueDate"), QVariant());
            ReopenCopiedLines();
        }
        if (first) {
            hand.PurchaseLineFlag = false;
            refreshHeader();
            runSpread();
            loading_ = false;
        }
        if (hand.PurchaseLineFlag) {
            datWorkingPurchaseDetail_->setButtonEnabled(controls::NavButton::Add, false);
            cmdCalculate_->setEnabled(false);
        }
        if (datPurchaseHeader_->value(QStringLiteral("Status")).toString().trimmed() == QLatin1String("CLSD")) {
            controls::DisableVisibleControls(this);
            for (QWidget* w : {static_cast<QWidget*>(cmdClose_), static_cast<QWidget*>(sstPurchaseOrder_),
                               static_cast<QWidget*>(tgPurchaseDetail_)})
                w->setEnabled(true);
        }
        refreshHeader();
    });
}

void PurchasingEdit::setFirmAddress(bool shipping) {
    const FirmAddress a = shipping ? firmShipTo() : firmBillTo();
    const QString p = shipping ? QStringLiteral("Sh") : QStringLiteral("Bill");
    (shipping ? chkShipping_ : chkBilling_)->setChecked(true);
    setHeader(p + QStringLiteral("Name1"), a.name);
    setHeader(p + QStringLiteral("Name2"), QString());
    setHeader(p + QStringLiteral("Addr1"), a.street);
    setHeader(p + QStringLiteral("Addr2"), QString());
    setHeader(p + QStringLiteral("City"), a.city);
    setHeader(p + QStringLiteral("StProv"), a.state);
    setHeader(p + QStringLiteral("Postal"), a.postal);
    setHeader(p + QStringLiteral("Country"), a.country);
}

void PurchasingEdit::SetDefaultShipTo() { setFirmAddress(true); }

void PurchasingEdit::SetDefaultBillTo() { setFirmAddress(false); }

void PurchasingEdit::MarkNumberSystemGenerated() {
    chkPurchaseOrder_->setChecked(true);
    txtPurchaseOrder_->setText(kSystemGenerated);
    setHeader(QStringLiteral("PurchaseOrder"), kSystemGenerated);
}

void PurchasingEdit::LoadRequestorFromUser() {
    const QString user = Session::instance().currentUserId();
    const data::Recordset row = data::OpenReadOnlyRecordset(
        QStringLiteral("SELECT \"UserName\", \"EmailAddress\" FROM \"Security\" WHERE \"UserId\" = ?"), QString(), {user});
    if (row.isEmpty()) return;
    const QString name = NullToText(row.value(QStringLiteral("UserName")));
    setHeader(QStringLiteral("Requestor"), name);
    setHeader(QStringLiteral("AuthSignature"), name);
    setHeader(QStringLiteral("Email"), NullToText(row.value(QStringLiteral("EmailAddress"))));
    setHeader(QStringLiteral("UserId"), user);
}

void PurchasingEdit::ReopenCopiedLines() {
    data::Recordset& lines = datWorkingPurchaseDetail_->recordset();
    if (lines.isEmpty()) return;
    for (lines.moveFirst(); !lines.eof(); lines.moveNext()) {
        lines.setValue(QStringLiteral("Status"), 1);
        lines.setValue(QStringLiteral("RecQty"), 0);
        lines.update();
    }
    lines.moveFirst();
    datWorkingPurchaseDetail_->rowsChanged();
}

// Only the address fields are locked: the check box and its frame stay usable.
void PurchasingEdit::lockAddressFrame(bool shipping) {
    QGroupBox* frame = shipping ? fraShipping_ : fraBilling_;
    QCheckBox* box = shipping ? chkShipping_ : chkBilling_;
    if (!box->isChecked()) return;
    controls::DisableFrameControls(this, frame);
    frame->setEnabled(true);
    box->setEnabled(true);
}

void PurchasingEdit::addressBoxClicked(bool shipping) {
    if (loading_) return;
    QGroupBox* frame = shipping ? fraShipping_ : fraBilling_;
    QCheckBox* box = shipping ? chkShipping_ : chkBilling_;
    if (box->isChecked()) {
        const QString question = shipping ? QStringLiteral("Reset Shipping Address Information to Tolvane-Tech?")
                                          : QStringLiteral("Reset Billing Address Information to Tolvane-Tech?");
        if (ui::ask(question)) {
            datPurchaseHeader_->commitInputs();
            lockAddressFrame(shipping);
            setFirmAddress(shipping);
            refreshHeader();
            return;
        }
        box->setChecked(false);
    }
    controls::EnableFrameControls(this, frame);
}

void PurchasingEdit::chkPurchaseOrder_Click() {
    if (loading_) return;
    if (chkPurchaseOrder_->isChecked()) {
        txtPurchaseOrder_->setEnabled(false);
        MarkNumberSystemGenerated();
    } else {
        txtPurchaseOrder_->setEnabled(true);
        txtPurchaseOrder_->clear();
        setHeader(QStringLiteral("PurchaseOrder"), QString());
    }
    refreshHeader();
}

int PurchasingEdit::GetMaxSeqNo() {
    data::Recordset& lines = datWorkingPurchaseDetail_->recordset();
    if (lines.isEmpty()) return 0;
    const int keep = lines.position();
    int highest = 0;
    for (int i = 0; i < lines.count(); ++i)
        highest = std::max(highest, IsNullValue(lines.valueAt(i, lines.fieldIndex(QStringLiteral("SeqNo"))))
                                        ? 0
                                        : lines.valueAt(i, lines.fieldIndex(QStringLiteral("SeqNo"))).toInt());
    lines.setPosition(keep < 0 ? 0 : keep);
    return highest;
}

void PurchasingEdit::AddPurchaseLine() {
    if (!UserHasRight(QStringLiteral("MaintainPurchaseOrders"))) {
        ui::msg(kNoRightMessage);
        return;
    }
    ui::BusyCursor busy;
    try {
        PurchasingHandOver& hand = purchasingHandOver();
        hand.PurchaseLineEditMode = QStringLiteral("A");
        hand.PurchaseLineLastSeq = QString::number(GetMaxSeqNo());
        openLineEditor();
    } catch (const std::exception& e) {
        busy.release();
        ui::msg(QStringLiteral("The following error occurred while attemping to add a purchase dee order.  \r\n\r\nError: ") + errorText(e));
    }
}

void PurchasingEdit::cmdEdit_Click() {
    if (datWorkingPurchaseDetail_->isBusy()) return;
    ui::BusyCursor busy;
    if (datWorkingPurchaseDetail_->rowCount() == 0) {
        ui::NormalCursor normal;
        ui::msg(QStringLiteral("Nothing to Change!"));
        return;
    }
    if (tgPurchaseDetail_->selectedPositions().size() != 1) {
        ui::NormalCursor normal;
        ui::msg(QStringLiteral("Select a record to edit."));
        return;
    }
    purchasingHandOver().PurchaseLineEditMode = QStringLiteral("E");
    cmdEdit_->setEnabled(false);
    openLineEditor();
    cmdEdit_->setEnabled(true);
}

// The line editor works on this window's working lines, handed to it; then this window
// activates again.
void PurchasingEdit::openLineEditor() {
    // A header box that refuses its text (a due date that is no date) has said why and holds
    // the focus; the line editor waits, since this window shows the stored header again when
    // it comes back, and the refused text would be lost without a word.
    if (!datPurchaseHeader_->commitInputs()) return;
    QPointer<QWidget> window(ui::WindowRegistry::create(QStringLiteral("PurchasingLineEdit")));
    if (!window) return;
    if (auto* lineEditor = qobject_cast<PurchasingLineEdit*>(window.data())) lineEditor->takeWorkingLines(datWorkingPurchaseDetail_);
    if (auto* dialog = qobject_cast<QDialog*>(window.data())) {
        ui::NormalCursor normal;
        ui::ModalRunner::exec(dialog);
    }
    delete window.data();
    Form_Activate();
}

bool PurchasingEdit::runSpread() {
    try {
        CalcSpreadCost(spreadHeaderOf(datPurchaseHeader_->recordset()), datWorkingPurchaseDetail_->recordset(),
                       purchasingHandOver().PurchaseLineFlag);
    } catch (const std::exception& e) {
        datWorkingPurchaseDetail_->rowsChanged();
        ui::msg(QString::fromUtf8(e.what()));
        return false;
    }
    datWorkingPurchaseDetail_->rowsChanged();
    return true;
}

void PurchasingEdit::cmdCalculate_Click() {
    datPurchaseHeader_->commitInputs();
    runSpread();
}

bool PurchasingEdit::ValidatePurchaseOrder() {
    const auto fail = [](QWidget* focus, const QString& message) {
        ui::msg(message);
        focus->setFocus();
        return false;
    };
    if (optPurchase_->isChecked() && cboVendor_->currentText().isEmpty()) return fail(cboVendor_, QStringLiteral("A vendor must be selected."));
    if (cboDueDate_->maskedText() == kEditEmptyDate) return fail(cboDueDate_, QStringLiteral("A due date must be entered."));
    if (cboOrderDate_->maskedText() == kEditEmptyDate) return fail(cboOrderDate_, QStringLiteral("An order date must be entered."));
    return true;
}

void PurchasingEdit::cmdSave_Click() {
    if (!UserHasRight(QStringLiteral("MaintainPurchaseOrders"))) {
        ui::msg(kNoRightMessage);
        return;
    }
    ui::BusyCursor busy;
    if (!datPurchaseHeader_->commitInputs()) return;
    if (datPurchaseHeader_->recordset().editMode() != data::EditMode::None) datPurchaseHeader_->recordset().update();
    {
        ui::NormalCursor normal;
        if (!ValidatePurchaseOrder()) return;
    }
    PurchaseSaveWork work{mode_, datPurchaseHeader_->recordset(), datWorkingPurchaseDetail_->recordset(), optPurchase_->isChecked(),
                          mode_ != QLatin1String("E") && chkPurchaseOrder_->isChecked(), &purchasingHandOver().PurchaseLineFlag};
    try {
        SavePurchaseOrder(work);
    } catch (const std::exception& e) {
        // Perhaps stored: the editor closes, so that the order is checked before it is keyed
        // again and a second Save cannot store it twice.
        if (TellUnknownSave(e, [this] {
                if (list_) RefreshRows(*list_);
            })) {
            reject();
            return;
        }
        datPurchaseHeader_->loadInputs();
        datWorkingPurchaseDetail_->rowsChanged();
        busy.release();
        ui::msg(QStringLiteral("The following error occurred while attemping to update the purchase order.  \r\n\r\nError: ") + errorText(e));
        return;
    }
    // The order is stored. The list shows its rows anew; the editor closes even when that
    // fails, so that a second Save cannot store the order twice.
    if (list_)
        AfterSave(QStringLiteral("The purchase order was saved, but the purchase order list could not be read again."),
                  [this] { RefreshRows(*list_); });
    accept();
}

}  // namespace purchasing
