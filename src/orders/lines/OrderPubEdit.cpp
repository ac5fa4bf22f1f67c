#include "orders/lines/OrderPubEdit.h"

#include "common/NamedCustomers.h"
#include "common/Session.h"
#include "common/UserRights.h"
#include "common/Values.h"
#include "orders/core/LineRules.h"
#include "orders/core/OrderLineStatus.h"
#include "orders/core/OrderWorkingSet.h"
#include "platform/controls/BoundInputs.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/DataList.h"
#include "platform/controls/RecordHandOver.h"
#include "platform/data/Connections.h"
#include "platform/data/Procedures.h"
#include "platform/trace/Trace.h"
#include "platform/ui/WindowManners.h"
#include "platform/ui/WindowRegistry.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <tuple>

namespace orders::lines {

namespace {

const QString kWindow = editor::kLineEditorWindow;

const ui::WindowRegistration registration({kWindow, ui::WindowKind::Dialog, [] { return new OrderPubEdit; }, {}});

QString fieldName(const char* name) { return QString::fromLatin1(name); }

}  // namespace

OrderPubEdit::OrderPubEdit(QWidget* parent) : QDialog(parent) {
    setObjectName(kWindow);
    setWindowTitle(QStringLiteral("Edit Publication"));
    build();
}

OrderPubEdit::~OrderPubEdit() = default;

// --- building ---------------------------------------------------------------------------

void OrderPubEdit::build() {
    datOrderDetail_ = new controls::DataControl(this);
    datOrderDetail_->setObjectName(QStringLiteral("datOrderDetail"));
    datOrderDetail_->hide();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildFields());
    layout->addWidget(buildPrintFrames());
    auto* buttons = new QHBoxLayout;
    auto button = [this, buttons](QPushButton*& b, const char* name, const char* caption) {
        b = new QPushButton(QString::fromLatin1(caption), this);
        b->setObjectName(fieldName(name));
        buttons->addWidget(b);
        controls_.insert(b->objectName(), b);
    };
    button(cmdLookup_, "cmdLookup", "Lookup");
    button(cmdBOM_, "cmdBOM", "BOM");
    buttons->addStretch();
    button(cmdSave_, "cmdSave", "&Save");
    button(cmdCancel_, "cmdCancel", "&Cancel");
    layout->addLayout(buttons);
    connectHandlers();
    ui::escapeClicks(this, cmdCancel_);
    // Enter saves the line, wherever the focus is; Lookup and BOM only when clicked or chosen.
    for (QPushButton* b : {cmdLookup_, cmdBOM_}) b->setAutoDefault(false);
    cmdSave_->setDefault(true);
}

QWidget* OrderPubEdit::buildFields() {
    auto* box = new QWidget(this);
    auto* grid = new QGridLayout(box);
    int row = 0;
    int col = 0;
    auto place = [&](QWidget* w, const char* caption, QLabel** labelOut = nullptr) {
        auto* label = new QLabel(QString::fromLatin1(caption), box);
        label->setObjectName(QStringLiteral("lbl") + w->objectName().mid(3));
        label->setBuddy(w);
        if (labelOut) *labelOut = label;
        grid->addWidget(label, row, col * 2);
        grid->addWidget(w, row, col * 2 + 1);
        controls_.insert(w->objectName(), w);
        if (++col == 2) {
            col = 0;
            ++row;
        }
    };
    auto text = [&](controls::TextInput*& out, const char* name, const char* column, const char* caption) {
        out = new controls::TextInput(box);
        out->setObjectName(fieldName(name));
        out->bind(datOrderDetail_, fieldName(column));
        place(out, caption);
    };
    auto combo = [&](QComboBox*& out, const char* name, const char* caption, QLabel** labelOut = nullptr) {
        out = new QComboBox(box);
        out->setObjectName(fieldName(name));
        place(out, caption, labelOut);
    };
    auto money = [&](controls::NumberInput*& out, const char* name, const char* column, const char* caption,
                     const char* format, QLabel** labelOut = nullptr) {
        out = new controls::NumberInput(box);
        out->setObjectName(fieldName(name));
        out->setDisplayFormat(QString::fromLatin1(format));
        out->bind(datOrderDetail_, fieldName(column));
        place(out, caption, labelOut);
    };
    auto date = [&](controls::DateInput*& out, const char* name, const char* column, const char* caption) {
        out = new controls::DateInput(box);
        out->setObjectName(fieldName(name));
        out->bind(datOrderDetail_, fieldName(column));
        place(out, caption);
    };
    auto check = [&](const char* name, const char* column, const char* caption) {
        auto* c = new controls::CheckInput(box);
        c->setObjectName(fieldName(name));
        c->bind(datOrderDetail_, fieldName(column));
        place(c, caption);
        return c;
    };
    controls::TextInput* unused = nullptr;
    controls::NumberInput* unitPrice = nullptr;
    controls::NumberInput* retailPrice = nullptr;
    controls::DateInput* specialDate = nullptr;
    text(txtSeqNo_, "txtSeqNo", "SeqNo", "Seq No:");
    text(txtPubId_, "txtPubId", "PubId", "Pub ID:");
    text(txtRev_, "txtRev", "PubRev", "Rev #:");
    text(txtDesc_, "txtDesc", "Description", "Description:");
    text(txtQty_, "txtQty", "Qty", "Qty:");
    combo(cboPubStat_, "cboPubStat", "Pub Status:");
    combo(cBillAs_, "cBillAs", "Bill As:");
    combo(cboBillingType_, "cboBillingType", "Invoice As:");
    combo(cboProp_, "cboProp", "Proprietary:", &lblProp_);
    text(txtComm_, "txtComm", "Comment", "Comment:");
    text(txtOnHand_, "txtOnHand", "OHQty", "On Hand Qty:");
    text(unused, "txtPkgQty", "PkgQty", "Pkg Qty:");
    money(txtPrice_, "txtPrice", "Price", "Price:", "$#,##0.00");
    money(unitPrice, "txtUnitPrice", "UnitPrice", "Unit Price:", "$#,##0.00", &lblUnitPrice_);
    money(retailPrice, "txtRetailPrice", "RetailPrice", "Retail Price:", "$#,##0.00", &lblRetailPrice_);
    chkOverridePrice_ = check("chkOverridePrice", "AutoAttach", "Override Price:");
    date(txtShipDate_, "txtShipDate", "ShipDate", "Ship Date:");
    date(specialDate, "txtSpecialDte", "DistSpecialDT", "Special Run Date:");
    date(txtPrintBilledDate_, "txtPrintBilledDate", "PrintBilledDate", "Print Billed Date:");
    date(txtDistBilledDate_, "txtDistBilledDate", "DistBilledDate", "Distribution Billed Date:");
    date(txtModifyDate_, "txtModifyDate", "ModifyDate", "Modify Date:");
    text(unused, "txtXmpieDocumentId", "NewRev", "XMPie #:");
    check("chkDoNotBill", "DoNotBill", "Do Not Bill");
    check("chkBilled", "Billed", "Billed");
    check("chkReadyToBill", "ReadyToBill", "Ready To Bill");
    combo(cboDistribLoc_, "cboDistribLoc", "Distribution Location");
    return box;
}

QWidget* OrderPubEdit::buildPrintFrames() {
    auto* box = new QWidget(this);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    auto frame = [&](QGroupBox*& out, const char* name, const char* caption) {
        out = new QGroupBox(QString::fromLatin1(caption), box);
        out->setObjectName(fieldName(name));
        layout->addWidget(out);
        return new QFormLayout(out);
    };
    auto add = [&](QFormLayout* form, QWidget* w, const char* name, const char* caption) {
        w->setObjectName(fieldName(name));
        form->addRow(QString::fromLatin1(caption), w);
        controls_.insert(w->objectName(), w);
    };
    auto text = [&](QFormLayout* form, const char* name, const char* column, const char* caption) {
        auto* t = new controls::TextInput(box);
        t->bind(datOrderDetail_, fieldName(column));
        add(form, t, name, caption);
    };
    auto check = [&](QFormLayout* form, const char* name, const char* column, const char* caption) {
        auto* c = new controls::CheckInput(box);
        c->bind(datOrderDetail_, fieldName(column));
        add(form, c, name, caption);
    };
    QGroupBox* outsourcing = nullptr;
    QFormLayout* form = frame(outsourcing, "fraOutsourcing", "Outsourcing");
    cboPrint_ = new QComboBox(box);
    add(form, cboPrint_, "cboPrint", "Print:");
    cboFinish_ = new QComboBox(box);
    add(form, cboFinish_, "cboFinish", "Finish:");
    form = frame(fraForInternalUse_, "fraForInternalUse", "For Internal Use");
    check(form, "chkProof", "Proof", "Proof:");
    check(form, "chkMicro", "MicroFiche", "Microfiche:");
    text(form, "txtFullBooks", "FullBks", "Full Books:");
    text(form, "txtUpdates", "UpdateNo", "Updates:");
    text(form, "txtTabDist", "TabDist", "Tab Dist:");
    text(form, "txtAsiaPole", "AsiaPole", "Asia Pole:");
    text(form, "txtMasters", "Masters", "Masters:");
    text(form, "txtLanguage", "Lang", "Language:");
    txtCost_ = new controls::NumberInput(box);
    txtCost_->setDisplayFormat(QStringLiteral("$#,##0.0000"));
    txtCost_->bind(datOrderDetail_, QStringLiteral("Cost"));
    add(form, txtCost_, "txtCost", "Cost:");
    form = frame(fraImpressionCounts_, "fraImpressionCounts", "Impression Counts");
    text(form, "txtASize", "ImprA", "A Size:");
    text(form, "txtBSize", "ImprB", "B Size:");
    text(form, "txtOther", "ImprOthr", "Other:");
    form = frame(fraPrint_, "fraPrint", "");
    // Whole-number columns shown as check boxes: kept as 0 or 1.
    for (const auto& [name, column, caption] : {std::tuple{"chkCollector", "Collector", "Receive as Client Owned:"},
                                                std::tuple{"chkNew", "NewRev", "New:"}}) {
        auto* c = new QCheckBox(box);
        add(form, c, name, caption);
        const QString field = fieldName(column);
        connect(c, &QCheckBox::clicked, this, [this, field](bool on) { setCopy(field, on ? 1 : 0); });
    }
    text(form, "txtPCN", "PCN", "PCN:");
    return box;
}

void OrderPubEdit::connectHandlers() {
    auto handler = [this](const char* name, void (OrderPubEdit::*member)()) {
        return [this, name, member] { trace::guard(kWindow, QString::fromLatin1(name), [this, member] { (this->*member)(); }); };
    };
    connect(cmdLookup_, &QPushButton::clicked, this, handler("Sub cmdLookup_Click", &OrderPubEdit::cmdLookup_Click));
    connect(cmdBOM_, &QPushButton::clicked, this, handler("Sub cmdBOM_Click", &OrderPubEdit::cmdBOM_Click));
    connect(cmdSave_, &QPushButton::clicked, this, handler("Sub cmdSave_Click", &OrderPubEdit::cmdSave_Click));
    connect(cmdCancel_, &QPushButton::clicked, this, handler("Sub cmdCancel_Click", &OrderPubEdit::cmdCancel_Click));
    connect(txtPubId_, &controls::TextInput::lostFocus, this,
            handler("Sub txtPubId_LostFocus", &OrderPubEdit::txtPubId_LostFocus));
    connect(txtModifyDate_, &controls::DateInput::lostFocus, this,
            handler("Sub txtModifyDate_LostFocus", &OrderPubEdit::txtModifyDate_LostFocus));
    connect(cboPubStat_, &QComboBox::activated, this, handler("Sub cboPubStat_Click", &OrderPubEdit::cboPubStat_Click));
    connect(chkOverridePrice_, &QCheckBox::toggled, this, [this] { updatePriceBoxes(); });
    connect(chkOverridePrice_, &QCheckBox::clicked, this, [this] {
        // Leaving the box is when the line is priced again; a click that unticks it counts.
        if (!chkOverridePrice_->isChecked())
            trace::guard(kWindow, QStringLiteral("Sub chkOverridePrice_LostFocus"), [this] { chkOverridePrice_LostFocus(); });
    });
    connect(txtPrintBilledDate_, &controls::DateInput::lostFocus, this, [this] {
        billedDateLeft(txtPrintBilledDate_, PrintBilledDateAtOpen,
                       QStringLiteral("Warning! Do you want to clear the Print Billed Date?"));
    });
    connect(txtDistBilledDate_, &controls::DateInput::lostFocus, this, [this] {
        billedDateLeft(txtDistBilledDate_, DistBilledDateAtOpen,
                       QStringLiteral("Warning! Do you want to clear the Distribution Billed Date?"));
    });
}

// --- taking the working set -------------------------------------------------------------

void OrderPubEdit::takeWorkingSet(core::OrderWorkingSet& set, const editor::OrderDialogContext& context) {
    // The order editor owns the dialog while it is open and deletes it after it has closed.
    setAttribute(Qt::WA_DeleteOnClose, false);
    set_ = &set;
    context_ = context;
    addMode_ = context.lineEditMode.trimmed() == QLatin1String("A");
    data::Recordset& lines = set.lines();
    workingRow_ = addMode_ ? -1 : lines.position();
    QList<data::FieldInfo> layout;
    for (int i = 0; i < lines.fieldCount(); ++i) {
        data::FieldInfo f = lines.field(i);
        f.readOnly = false;
        layout << f;
    }
    datOrderDetail_->setWorkingLayout(layout, 1);
    LoadOrderTypeFlagsForLine();
    fillLists();
    takeWorkingLine();
    setUpMode();
    applyLayout();
    applyLocks();
    DistribLocProductId = NullToText(copy(QStringLiteral("PubId")));
    FillDistributionLocations();
    updatePriceBoxes();
}

QString OrderPubEdit::orderType() const {
    if (QWidget* editor = context_.orderEditor) {
        if (auto* combo = editor->findChild<QComboBox*>(QStringLiteral("txtOrderType"))) return combo->currentText().trimmed();
        if (auto* box = editor->findChild<QLineEdit*>(QStringLiteral("txtOrderType"))) return box->text().trimmed();
    }
    return set_ ? NullToText(set_->headerValue(QStringLiteral("OrdTyp"))) : QString();
}

QVariant OrderPubEdit::working(const QString& field) const {
    if (addMode_ || !set_) return QVariant();
    const data::Recordset& lines = set_->lines();
    return lines.bof() || lines.eof() ? QVariant() : lines.value(field);
}

QVariant OrderPubEdit::copy(const QString& field) const { return datOrderDetail_->value(field); }

void OrderPubEdit::setCopy(const QString& field, const QVariant& value) {
    datOrderDetail_->setValue(field, value);
    datOrderDetail_->loadInputs(field);
}

void OrderPubEdit::takeWorkingLine() {
    StatusAtOpen = NullToText(working(QStringLiteral("Status")));
    LastChosenStatus = StatusAtOpen;
    auto dateText = [](const QVariant& v) { return IsBlank(v) ? QString() : v.toDate().toString(QStringLiteral("MM/dd/yyyy")); };
    PrintBilledDateAtOpen = dateText(working(QStringLiteral("PrintBilledDate")));
    DistBilledDateAtOpen = dateText(working(QStringLiteral("DistBilledDate")));
    const QVariant modify = working(QStringLiteral("ModifyDate"));
    ModifyDateAtOpen = IsBlank(modify) ? QDate() : modify.toDate();
    LastModifyDate = ModifyDateAtOpen;
    if (!addMode_) {
        auto* lines = new controls::DataControl(this);
        lines->hide();
        lines->setRecordset(set_->lines());
        controls::LoadEditRecord(lines, datOrderDetail_);
        delete lines;
    }
    for (const char* zeroWhenNull : {"Collector", "Proof", "MicroFiche"})
        if (IsBlank(copy(fieldName(zeroWhenNull)))) setCopy(fieldName(zeroWhenNull), 0);
}

// The mode's set-up, once: the caption, and for a new line its number and defaults.
void OrderPubEdit::setUpMode() {
    if (addMode_) {
        setWindowTitle(QStringLiteral("Add Publication"));
        setCopy(QStringLiteral("SeqNo"), set_->nextLineSeqNo());
        setCopy(QStringLiteral("HasBOM"), false);
        // SetNewLineDefaults.
        for (const char* unticked : {"ReadyToBill", "Billed", "DoNotBill", "AutoAttach"}) setCopy(fieldName(unticked), false);
        setCopy(QStringLiteral("Status"), QStringLiteral("REC"));
        setCopy(QStringLiteral("Qty"), 1);
        setCopy(QStringLiteral("ShipSeqNo"), 0);
        setCopy(QStringLiteral("SplitType"), QStringLiteral("D"));
    } else {
        setWindowTitle(QStringLiteral("Edit Publication"));
    }
    LastChosenStatus = addMode_ ? QString() : StatusAtOpen;
    loadCombos();
    for (const auto& [box, column] : {std::pair{"chkCollector", "Collector"}, std::pair{"chkNew", "NewRev"}})
        if (auto* c = findChild<QCheckBox*>(fieldName(box))) c->setChecked(NullToZero(copy(fieldName(column))).toInt() != 0);
}

// --- lists --------------------------------------------------------------------------------

namespace {

// The rows of a list procedure of the order's customer (the key as held, blank-padded).
data::Recordset customerList(const QString& procedure, const CustomerKey& key) {
    return data::CallProcedure(procedure, {{QStringLiteral("pCustomerId"), key.paddedId()},
                                           {QStringLiteral("pDivision"), key.paddedDivision()},
                                           {QStringLiteral("pDepartment"), key.paddedDepartment()}})
        .rows;
}

// Fills a list: each row shows its display column and carries its code.
void fillFrom(QComboBox* list, data::Recordset rows, const char* shown, const char* code, bool blankFirst) {
    list->clear();
    if (blankFirst) list->addItem(QString(), QString());
    for (rows.moveFirst(); !rows.eof(); rows.moveNext())
        list->addItem(NullToText(rows.value(QLatin1String(shown))), NullToText(rows.value(QLatin1String(code))));
}

// Chooses the entry whose code is the value; a stored code that the list lacks is kept.
void chooseCode(QComboBox* list, const QVariant& value) { controls::chooseOrKeep(list, value); }

QString chosenCode(const QComboBox* list) {
    return list->currentIndex() < 0 ? QString() : list->currentData().toString();
}

}  // namespace

void OrderPubEdit::fillLists() {
    const CustomerKey& key = set_->customer();
    controls::FillList(cBillAs_, QStringLiteral("N|Y~D|Manufacture~S|Inventory~O|On Release"));
    fillStatusList();
    fillFrom(cboBillingType_, customerList(QStringLiteral("proc_SelectBillType"), key), "Code", "Code", true);
    fillFrom(cboProp_, customerList(QStringLiteral("proc_SelectProprietaryCodes"), key), "Description", "Code", true);
    const data::Recordset vendors =
        data::CallProcedure(QStringLiteral("proc_SelectVendId"), {{QStringLiteral("pOutSource"), 1}}).rows;
    fillFrom(cboPrint_, vendors, "VendName", "VendId", true);
    fillFrom(cboFinish_, vendors, "VendName", "VendId", true);
}

// The customer's stages that the order type lets the user choose.
void OrderPubEdit::fillStatusList() {
    data::Recordset stages = customerList(QStringLiteral("proc_SelectStatusDefinitions"), set_->customer());
    cboPubStat_->clear();
    for (stages.moveFirst(); !stages.eof(); stages.moveNext()) {
        const QString stage = NullToText(stages.value(QStringLiteral("Stage")));
        if (core::ValidStatus(stage, flags_.AutoShippingInv, flags_.AutoReroute)) cboPubStat_->addItem(stage, stage);
    }
}

void OrderPubEdit::loadCombos() {
    // A status the order type no longer offers is still shown as the line's own.
    const QString status = NullToText(copy(QStringLiteral("Status")));
    chooseCode(cboPubStat_, status);
    if (cboPubStat_->currentIndex() < 0 && !status.isEmpty()) {
        cboPubStat_->insertItem(0, status, status);
        cboPubStat_->setCurrentIndex(0);
    }
    chooseCode(cBillAs_, copy(QStringLiteral("SplitType")));
    chooseCode(cboBillingType_, copy(QStringLiteral("BillType")));
    chooseCode(cboProp_, copy(QStringLiteral("Propriet")));
    chooseCode(cboPrint_, copy(QStringLiteral("PrintOutTo")));
    chooseCode(cboFinish_, copy(QStringLiteral("FinishOutTo")));
}

// The lists' choices into the copy (the status, split type, bill type and proprietary code).
void OrderPubEdit::storeCombos() {
    if (cboPubStat_->currentIndex() >= 0) setCopy(QStringLiteral("Status"), chosenCode(cboPubStat_));
    setCopy(QStringLiteral("SplitType"), chosenCode(cBillAs_));
    setCopy(QStringLiteral("BillType"), chosenCode(cboBillingType_));
    setCopy(QStringLiteral("Propriet"), chosenCode(cboProp_));
}

// FillDistributionLocations: the product's locations; the line's own chosen, else the first
// (the second for a new line with two or more).
void OrderPubEdit::LoadOrderTypeFlagsForLine() { flags_ = core::LoadOrderTypeFlags(set_->customer(), orderType()); }

void OrderPubEdit::FillDistributionLocations() {
    const CustomerKey& key = set_->customer();
    data::Recordset rows = data::CallProcedure(QStringLiteral("proc_SelectDistributionLocationByProduct"),
                                               {{QStringLiteral("pCustomerID"), key.paddedId()},
                                                {QStringLiteral("pDivision"), key.paddedDivision()},
                                                {QStringLiteral("pDepartment"), key.paddedDepartment()},
                                                {QStringLiteral("pProductIdentifier"), DistribLocProductId}})
                               .rows;
    cboDistribLoc_->clear();
    const QString own = NullToText(copy(QStringLiteral("DistributionLocationID")));
    int match = 0;
    for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
        const int id = NullToZero(rows.value(QStringLiteral("DistributionLocationID"))).toInt();
        if (!own.isEmpty() && own == QString::number(id)) match = cboDistribLoc_->count();
        cboDistribLoc_->addItem(NullToText(rows.value(QStringLiteral("DistributionLocation"))), id);
    }
    if (cboDistribLoc_->count() == 0) return;
    if (!own.isEmpty() && own.toInt() > 0)
        cboDistribLoc_->setCurrentIndex(match);
    else
        cboDistribLoc_->setCurrentIndex(addMode_ && cboDistribLoc_->count() >= 2 ? 1 : 0);
}

// --- layout and locks ---------------------------------------------------------------------

void OrderPubEdit::applyLayout() {
    const QString& customer = set_->customer().customerId;
    const bool retail = common::isNamedCustomer(common::kRetailPriceLineCustomers, customer);
    const bool unit = common::isNamedCustomer(common::kUnitPriceLineCustomers, customer);
    lblRetailPrice_->setVisible(retail);
    controls_.value(QStringLiteral("txtRetailPrice"))->setVisible(retail);
    lblUnitPrice_->setVisible(unit);
    controls_.value(QStringLiteral("txtUnitPrice"))->setVisible(unit);
    const QString type = orderType();
    const bool print = type == QLatin1String("PR") || type == QLatin1String("PD") || type == QLatin1String("RP");
    for (QWidget* w : {static_cast<QWidget*>(fraPrint_), static_cast<QWidget*>(fraImpressionCounts_),
                       static_cast<QWidget*>(fraForInternalUse_), static_cast<QWidget*>(lblProp_),
                       static_cast<QWidget*>(cboProp_)})
        w->setVisible(print);
    adjustSize();
}

void OrderPubEdit::applyLocks() {
    core::LineLockInput in;
    in.addMode = addMode_;
    in.orderOverride = UserHasRight(QStringLiteral("OrderOverride"));
    in.invoicesRight = UserHasRight(QStringLiteral("Invoices"));
    in.billingRight = UserHasRight(QStringLiteral("Billing"));
    in.qtyRight = UserHasRight(QStringLiteral("Qty"));
    in.orderType = orderType();
    in.billingStatus = NullToText(set_->headerValue(QStringLiteral("BillingStatus")));
    const QVariant print = working(QStringLiteral("PrintBilledDate"));
    const QVariant dist = working(QStringLiteral("DistBilledDate"));
    in.billedDateSet = !IsBlank(print) || !IsBlank(dist);
    in.workingStatus = NullToText(working(QStringLiteral("Status")));
    const QVariant billed = working(QStringLiteral("Billed"));
    in.workingBilled = !IsBlank(billed) && billed.toBool();
    QHash<QString, bool> enabled;
    for (auto it = controls_.cbegin(); it != controls_.cend(); ++it) enabled.insert(it.key(), true);
    core::applyLineLocks(in, enabled);
    // The tree editor works on a line of the working set: a new line is not there yet.
    if (addMode_) enabled[QStringLiteral("cmdBOM")] = false;
    for (auto it = enabled.cbegin(); it != enabled.cend(); ++it) controls_.value(it.key())->setEnabled(it.value());
}

void OrderPubEdit::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

}  // namespace orders::lines
