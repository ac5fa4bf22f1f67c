#include "purchasing/VendorLinkWindows.h"

#include "common/AfterSave.h"
#include "common/UserRights.h"
#include "common/lists/ListFilter.h"
#include "platform/controls/BoundInputs.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/DataGrid.h"
#include "platform/controls/DataList.h"
#include "platform/controls/RecordHandOver.h"
#include "platform/controls/WorkField.h"
#include "platform/data/Connection.h"
#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/trace/Trace.h"
#include "platform/types/Values.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/WindowManners.h"
#include "platform/ui/WindowRegistry.h"
#include "purchasing/PurchasingHandOver.h"
#include "purchasing/PurchasingWidgets.h"

#include <QCheckBox>
#include <QDateTime>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <initializer_list>
#include <utility>

namespace purchasing {
namespace {

const QString kLinkSource = QStringLiteral("Vk020103");
const QString kLinkEditorSource = QStringLiteral("Vk02010301");
const QString kPickerSource = QStringLiteral("Vk02010302");
const QString kLinkRight = QStringLiteral("Vendors");

bool isProductLink(const QString& type) { return type == kProductLink; }

// The names and texts of the twin windows.
QString linkListName(const QString& type) { return isProductLink(type) ? QStringLiteral("ProductVendors") : QStringLiteral("ComponentVendors"); }
QString linkPickerName(const QString& type) { return isProductLink(type) ? QStringLiteral("ProductVendorAdd") : QStringLiteral("ComponentVendorAdd"); }
QString linkEditorName(const QString& type) {
    return isProductLink(type) ? QStringLiteral("ProductVendorUpdate") : QStringLiteral("ComponentVendorUpdate");
}
QString linkEditModeName(const QString& type) {
    return isProductLink(type) ? QStringLiteral("ProductVendorEditMode") : QStringLiteral("ComponentVendorEditMode");
}
QString linkItemWord(const QString& type) { return isProductLink(type) ? QStringLiteral("Product") : QStringLiteral("Component"); }

// The refusal of a vendor that is linked to the item already.
QString alreadyLinkedMessage(const QString& type) {
    return isProductLink(type) ? QStringLiteral("This Product is already linked to this Vendor.")
                               : QStringLiteral("This vendor is already linked to this component.");
}

QString linkValueOf(QObject* source, const QString& field) {
    auto* dc = qobject_cast<controls::DataControl*>(source);
    return dc ? NullToText(dc->value(field)) : QString();
}

QPushButton* linkButton(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

void fixedDialog(QDialog* dialog) {
    dialog->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
}

// Opens a registered dialog by name, modally; returns it after it closed (still alive, so
// its state can be read), to be deleted by the caller.
QPointer<QDialog> runLinkDialog(const QString& name) {
    QPointer<QDialog> dialog(qobject_cast<QDialog*>(ui::WindowRegistry::create(name)));
    if (dialog) {
        dialog->setAttribute(Qt::WA_DeleteOnClose, false);  // read after it closed, deleted by the caller
        ui::NormalCursor normal;
        ui::ModalRunner::exec(dialog);
    }
    return dialog;
}

// The customer of the open link list; the current customer when no list is open.
CustomerKey linkListCustomer() {
    const PurchasingHandOver& hand = purchasingHandOver();
    if (hand.VendorLinkListData && !hand.VendorLinkCustomer.isEmpty()) return hand.VendorLinkCustomer;
    return Session::instance().currentCustomer();
}

}  // namespace

VendorLinkItem currentVendorLinkItem(const QString& type, const CustomerKey& customer) {
    PurchasingHandOver& hand = purchasingHandOver();
    StockHandOver& stock = Session::instance().stock();
    QString item;
    if (isProductLink(type)) {
        item = hand.ProductVendorData ? linkValueOf(hand.ProductVendorData, QStringLiteral("ProductIdentifier")) : stock.CurrentProductId;
    } else if (hand.ComponentVendorData) {
        item = linkValueOf(hand.ComponentVendorData, QStringLiteral("ComponentId"));
    } else if (QWidget* host = ui::WindowRegistry::find(QStringLiteral("ComponentInventory"))) {
        auto* components = host->findChild<controls::DataControl*>(QStringLiteral("TDCComponents"));
        item = components ? linkValueOf(components, QStringLiteral("ComponentId")) : stock.CurrentComponentId;
    } else {
        item = stock.CurrentComponentId;
    }
    return {customer, trimBlanks(item), type};
}

// --- the link list ------------------------------------------------------------------------

VendorLinkList::VendorLinkList(const QString& type, QWidget* parent)
    : QDialog(parent), type_(type), customer_(Session::instance().currentCustomer()) {
    setObjectName(linkListName(type));
    fixedDialog(this);
    setWindowTitle(QStringLiteral("Vendors For ") + linkItemWord(type));
    tgPricing_ = new controls::DataGrid(this);
    tgPricing_->setObjectName(QStringLiteral("tgPricing"));
    TData2_ = new controls::DataControl(this);
    TData2_->setObjectName(QStringLiteral("TData2"));
    TData2_->setCaption(QStringLiteral("Vendors"));
    tgPricing_->setDataControl(TData2_);
    tgPricing_->addColumns({{QStringLiteral("Vendor Id"), QStringLiteral("VendId"), QString()},
                            {QStringLiteral("Primary"), QStringLiteral("IsPrimary"), QStringLiteral("Yes/No")},
                            {QStringLiteral("Cust Price"), QStringLiteral("Price"), QStringLiteral("$#,##0.00")},
                            {QStringLiteral("Cust Last Order Date"), QStringLiteral("LastOrdDate"), QString()},
                            {isProductLink(type) ? QStringLiteral("All Cust Last Order Date") : QStringLiteral(" All Cust Last Order Date"),
                             QStringLiteral("AllCustLOD"), QString()},
                            {QStringLiteral("All Cust Last Price"), QStringLiteral("AllCustLP"), QStringLiteral("$#,##0.00")}});
    cmdAdd1_ = linkButton(this, "cmdAdd1", QStringLiteral("Add"));
    cmdDelete1_ = linkButton(this, "cmdDelete1", QStringLiteral("Delete"));
    cmdEdit_ = linkButton(this, "cmdEdit", QStringLiteral("Edit"));
    QPushButton* cmdClose = linkButton(this, "cmdClose", QStringLiteral("Close"));
    cmdAdd1_->hide();
    cmdDelete1_->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tgPricing_, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(TData2_);
    bottom->addStretch(1);
    for (QPushButton* b : {cmdAdd1_, cmdDelete1_, cmdEdit_, cmdClose}) bottom->addWidget(b);
    layout->addLayout(bottom);
    resize(720, 380);

    connect(TData2_, &controls::DataControl::openData, this, [this] { guard(QStringLiteral("TData2_OpenData"), [this] { openRows(); }); });
    connect(TData2_, &controls::DataControl::buttonPressed, this, &VendorLinkList::navigator);
    connect(tgPricing_, &controls::DataGrid::dblClick, this, [this] {
        if (!TData2_->isBusy()) cmdEdit_->click();
    });
    connect(cmdAdd1_, &QPushButton::clicked, this, [this] { guard(QStringLiteral("cmdAdd1_Click"), [this] { cmdAdd1_Click(); }); });
    connect(cmdEdit_, &QPushButton::clicked, this, [this] { guard(QStringLiteral("cmdEdit_Click"), [this] { cmdEdit_Click(); }); });
    connect(cmdDelete1_, &QPushButton::clicked, this, [this] { guard(QStringLiteral("cmdDelete1_Click"), [this] { cmdDelete1_Click(); }); });
    connect(cmdClose, &QPushButton::clicked, this, [this] {
        ui::BusyCursor busy;
        reject();
    });
    ui::escapeClicks(this, cmdClose);

    Session::instance().codeLists().ListFilter.clear();
    purchasingHandOver().VendorLinkListData = TData2_;
    purchasingHandOver().VendorLinkCustomer = customer_;
    TData2_->refresh();
}

VendorLinkList::~VendorLinkList() = default;

void VendorLinkList::guard(const QString& handler, const std::function<void()>& body) {
    trace::guard(kLinkSource, QStringLiteral("Sub ") + handler, body);
}

QObject* VendorLinkList::productVendorData() const { return purchasingHandOver().ProductVendorData; }

void VendorLinkList::setProductVendorData(QObject* data) {
    purchasingHandOver().ProductVendorData = data;
    TData2_->refresh();
}

QObject* VendorLinkList::componentVendorData() const { return purchasingHandOver().ComponentVendorData; }

void VendorLinkList::setComponentVendorData(QObject* data) {
    purchasingHandOver().ComponentVendorData = data;
    TData2_->refresh();
}

void VendorLinkList::requeryCustomerRows() { TData2_->refresh(); }

void VendorLinkList::openRows() {
    const VendorLinkItem item = currentVendorLinkItem(type_, customer_);
    setWindowTitle(QStringLiteral("Vendors for ") + linkItemWord(type_) + QLatin1Char(' ') + item.itemId);
    purchasingHandOver().VendorLinkListData = TData2_;
    purchasingHandOver().VendorLinkCustomer = customer_;
    TData2_->setRecordset(OpenVendorLinks(item));
}

void VendorLinkList::cmdAdd1_Click() {
    ui::BusyCursor busy;
    cmdAdd1_->setEnabled(false);
    delete runLinkDialog(linkPickerName(type_)).data();
    cmdAdd1_->setEnabled(true);
}

void VendorLinkList::cmdEdit_Click() {
    ui::BusyCursor busy;
    if (TData2_->isBusy()) return;
    if (TData2_->rowCount() == 0 || TData2_->position() < 0) {
        ui::msg(QStringLiteral("Nothing to Change!"));
        return;
    }
    Session::instance().codeLists().editMode(linkEditModeName(type_)) = QStringLiteral("E");
    purchasingHandOver().VendorLinkListData = TData2_;
    cmdEdit_->setEnabled(false);
    QPointer<QDialog> editor = runLinkDialog(linkEditorName(type_));
    const bool closeList = editor && static_cast<VendorLinkEditor*>(editor.data())->closesList();
    delete editor.data();
    cmdEdit_->setEnabled(true);
    if (closeList) reject();
}

void VendorLinkList::cmdDelete1_Click() {
    ui::BusyCursor busy;
    if (TData2_->rowCount() == 0 || TData2_->position() < 0) {
        ui::msg(QStringLiteral("Nothing to Delete!"));
        return;
    }
    if (!UserHasRight(kLinkRight)) {
        ui::msg(kNoRightMessage, ui::MessageIcon::Warning);
        return;
    }
    {
        ui::NormalCursor normal;
        if (!ui::ask(QStringLiteral("Are you sure you want to DELETE this record?"))) return;
    }
    try {
        DeleteVendorLink(TData2_->recordset(), Session::instance().currentUserId());
    } catch (const data::DbError& e) {
        ui::msg(data::failedWriteMessage(QStringLiteral("Unable to delete record."), e));
    }
    // Read again either way: a failed delete may have left the rows on screen out of step.
    TData2_->refresh();
}

void VendorLinkList::navigator(controls::NavButton button, bool* cancel) {
    guard(QStringLiteral("TData2_ButtonPressed"), [&] {
        if (button == controls::NavButton::Add) {
            *cancel = true;
            if (TData2_->isBusy() || !IsBlank(Session::instance().codeLists().ListFilter)) return;
            TData2_->setEnabled(false);
            cmdAdd1_->click();
            TData2_->setEnabled(true);
        } else if (button == controls::NavButton::Delete) {
            *cancel = true;
            if (!TData2_->isBusy()) cmdDelete1_->click();
        } else if (button == controls::NavButton::Filter) {
            common::lists::toggleListFilter(TData2_, tgPricing_);
        }
    });
}

// --- the picker ---------------------------------------------------------------------------

VendorPicker::VendorPicker(const QString& type, QWidget* parent)
    : QDialog(parent), type_(type), customer_(linkListCustomer()) {
    setObjectName(linkPickerName(type));
    fixedDialog(this);
    setWindowTitle(QStringLiteral("Add Vendor to ") + linkItemWord(type));
    tgMain_ = new controls::DataGrid(this);
    tgMain_->setObjectName(QStringLiteral("tgMain"));
    TData1_ = new controls::DataControl(this);
    TData1_->setObjectName(QStringLiteral("TData1"));
    TData1_->setCaption(QStringLiteral("Vendors"));
    tgMain_->setDataControl(TData1_);
    QList<controls::DataGrid::ColumnSpec> vendorColumns;
    for (const auto& [caption, field] : std::initializer_list<std::pair<const char*, const char*>>{{"Vendor Id", "VendId"},
                                                                                                   {"Vendor Name", "VendName"},
                                                                                                   {"Vendor Name2", "VendName2"},
                                                                                                   {"Address 1", "Addr1"},
                                                                                                   {"Address 2", "Addr2"},
                                                                                                   {"City", "City"},
                                                                                                   {"State", "State"},
                                                                                                   {"Zip/Postal", "Zip"},
                                                                                                   {"Contact Name", "ContactName"},
                                                                                                   {"Phone", "Phone"}})
        vendorColumns << controls::DataGrid::ColumnSpec{QLatin1String(caption), QLatin1String(field), QString()};
    tgMain_->addColumns(vendorColumns);
    cmdAdd_ = linkButton(this, "cmdAdd", QStringLiteral("Add"));
    cmdAdd_->hide();
    QPushButton* close = linkButton(this, "Command1", QStringLiteral("Close"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tgMain_, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(TData1_);
    bottom->addStretch(1);
    bottom->addWidget(cmdAdd_);
    bottom->addWidget(close);
    layout->addLayout(bottom);
    resize(820, 400);

    connect(TData1_, &controls::DataControl::openData, this, [this] {
        guard(QStringLiteral("TData1_OpenData"), [this] {
            if (TData1_->isBusy() && TData1_->isOpen()) return;
            TData1_->setRecordset(data::OpenReadOnlyRecordset(
                QStringLiteral("SELECT * FROM %1 ORDER BY %2, %3")
                    .arg(data::q(QStringLiteral("Vendor Identification")), data::q(QStringLiteral("VendId")), data::q(QStringLiteral("VendorId")))));
        });
    });
    connect(TData1_, &controls::DataControl::buttonPressed, this, [this](controls::NavButton button, bool* cancel) {
        if (button != controls::NavButton::Add) return;
        *cancel = true;
        if (TData1_->isBusy() || !IsBlank(Session::instance().codeLists().ListFilter)) return;
        TData1_->setEnabled(false);
        cmdAdd_->click();
        TData1_->setEnabled(true);
    });
    connect(tgMain_, &controls::DataGrid::dblClick, this, [this] {
        if (!TData1_->isBusy()) cmdAdd_->click();
    });
    connect(cmdAdd_, &QPushButton::clicked, this, [this] { guard(QStringLiteral("cmdAdd_Click"), [this] { cmdAdd_Click(); }); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    ui::escapeClicks(this, close);
    TData1_->refresh();
}

VendorPicker::~VendorPicker() = default;

void VendorPicker::guard(const QString& handler, const std::function<void()>& body) {
    trace::guard(kPickerSource, QStringLiteral("Sub ") + handler, body);
}

void VendorPicker::cmdAdd_Click() {
    ui::BusyCursor busy;
    if (TData1_->rowCount() <= 0 || TData1_->position() < 0) {
        ui::msg(QStringLiteral("Nothing to add!"));
        return;
    }
    const QString vendId = NullToText(TData1_->value(QStringLiteral("VendId")));
    if (VendorLinkExists(currentVendorLinkItem(type_, customer_), vendId)) {
        ui::msg(alreadyLinkedMessage(type_));
        return;
    }
    Session::instance().codeLists().editMode(linkEditModeName(type_)) = QStringLiteral("A");
    purchasingHandOver().VendorPickerData = TData1_;
    cmdAdd_->setEnabled(false);
    delete runLinkDialog(linkEditorName(type_)).data();
    cmdAdd_->setEnabled(true);
}

// --- the link editor ----------------------------------------------------------------------

VendorLinkEditor::VendorLinkEditor(const QString& type, QWidget* parent)
    : QDialog(parent), type_(type), customer_(linkListCustomer()) {
    setObjectName(linkEditorName(type));
    fixedDialog(this);
    setWindowTitle(QStringLiteral("Update ") + linkItemWord(type) + QStringLiteral(" Vendor"));
    build();
    openWorkingCopy();
    setWindowTitle((adding() ? QStringLiteral("Add ") : QStringLiteral("Edit ")) + linkItemWord(type) + QStringLiteral(" Vendor"));
}

QString& VendorLinkEditor::editMode() const { return Session::instance().codeLists().editMode(linkEditModeName(type_)); }

bool VendorLinkEditor::adding() const { return editMode() != QLatin1String("E"); }

void VendorLinkEditor::guard(const QString& handler, const std::function<void()>& body) {
    trace::guard(kLinkEditorSource, QStringLiteral("Sub ") + handler, body);
}

void VendorLinkEditor::build() {
    using controls::workField;
    using data::ColType;
    TData1_ = new controls::DataControl(this);
    TData1_->setObjectName(QStringLiteral("TData1"));
    TData1_->hide();
    TData1_->setWorkingLayout({workField(QStringLiteral("VendId"), ColType::Text, 10), workField(QStringLiteral("IsPrimary"), ColType::Int16),
                               workField(QStringLiteral("LastOrdDate"), ColType::Date), workField(QStringLiteral("Price"), ColType::Double),
                               workField(QStringLiteral("PackageQuantity"), ColType::Int32),
                               workField(QStringLiteral("Description"), ColType::Text, 65),
                               workField(QStringLiteral("VendorItemId"), ColType::Text, 20), workField(QStringLiteral("UOM"), ColType::Text, 4),
                               workField(QStringLiteral("AllCustLOD"), ColType::Date), workField(QStringLiteral("AllCustLP"), ColType::Double)},
                              1);
    TData2_ = new controls::DataControl(this);
    TData2_->setObjectName(QStringLiteral("TData2"));
    TData2_->hide();
    TData2_->setRecordset(data::OpenReadOnlyRecordset(
        QStringLiteral("SELECT %1 AS %2, %3 FROM %4 WHERE %5 ORDER BY %3, %1")
            .arg(data::q(QStringLiteral("Code")), data::q(QStringLiteral("UOM")), data::q(QStringLiteral("Description")),
                 data::q(QStringLiteral("Unit Of Measure")), CustomerKey::where()),
        QString(), customer_.values()));

    auto* form = new QFormLayout;
    auto* code = new controls::TextInput(this);
    code->setObjectName(QStringLiteral("TxtCode"));
    code->bind(TData1_, QStringLiteral("VendId"));
    code->setEnabled(false);
    auto* itemNumber = new controls::TextInput(this);
    itemNumber->setObjectName(QStringLiteral("txtVendorItemID"));
    itemNumber->bind(TData1_, QStringLiteral("VendorItemId"));
    cleanedOnLeaving(itemNumber);
    auto* primary = new controls::CheckInput(this);
    primary->setObjectName(QStringLiteral("chkPrimary"));
    primary->bind(TData1_, QStringLiteral("IsPrimary"));
    auto* price = new controls::NumberInput(this);
    price->setObjectName(QStringLiteral("cPrice"));
    price->setDisplayFormat(QStringLiteral("$ ##,###.00;;$0.00;$0.00"));
    price->setEditFormat(QStringLiteral("####0.00"));
    price->bind(TData1_, QStringLiteral("Price"));
    cOrdDate_ = new controls::DateInput(this);
    cOrdDate_->setObjectName(QStringLiteral("cOrdDate"));
    cOrdDate_->bind(TData1_, QStringLiteral("LastOrdDate"));
    auto* packQty = new controls::NumberInput(this);
    packQty->setObjectName(QStringLiteral("txtPackQty"));
    packQty->setDisplayFormat(QStringLiteral("####0;;0"));
    packQty->setEditFormat(QStringLiteral("####0"));
    packQty->setRange(0, 99999);
    packQty->bind(TData1_, QStringLiteral("PackageQuantity"));
    auto* units = new controls::DataCombo(this);
    units->setObjectName(QStringLiteral("cboUOM"));
    units->setRowSource(TData2_, QStringLiteral("Description"), QStringLiteral("UOM"));
    units->bind(TData1_, QStringLiteral("UOM"));
    auto* allDate = new controls::DateInput(this);
    allDate->setObjectName(QStringLiteral("TDBDate1"));
    allDate->bind(TData1_, QStringLiteral("AllCustLOD"));
    allDate->setReadOnly(true);
    auto* allPrice = new controls::NumberInput(this);
    allPrice->setObjectName(QStringLiteral("TDBNumber1"));
    allPrice->setDisplayFormat(QStringLiteral("$ ##,###.00;;$0.00;$0.00"));
    allPrice->bind(TData1_, QStringLiteral("AllCustLP"));
    allPrice->setReadOnly(true);
    form->addRow(QStringLiteral("Vendor Id:"), code);
    form->addRow(QStringLiteral("Vendor Item Number:"), itemNumber);
    form->addRow(QStringLiteral("Primary Vendor:"), primary);
    form->addRow(QStringLiteral("Cust Price:"), price);
    form->addRow(QStringLiteral("Cust Last Order Date:"), cOrdDate_);
    form->addRow(QStringLiteral("Pkg Qty:"), packQty);
    form->addRow(QStringLiteral("Unit Of Measure:"), units);
    form->addRow(QStringLiteral("All Cust Last Order Date:"), allDate);
    form->addRow(QStringLiteral("All Cust Last Price:"), allPrice);

    auto* save = linkButton(this, "cmdSave", QStringLiteral("Save"));
    auto* exit = linkButton(this, "cmdExit", QStringLiteral("Close"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(save);
    buttons->addWidget(exit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(TData1_);
    layout->addWidget(TData2_);
    layout->addLayout(buttons);
    connect(save, &QPushButton::clicked, this, [this] { guard(QStringLiteral("cmdSave_Click"), [this] { cmdSave_Click(); }); });
    connect(exit, &QPushButton::clicked, this, [this] { guard(QStringLiteral("cmdExit_Click"), [this] { cmdExit_Click(); }); });
    ui::escapeClicks(this, exit);
}

void VendorLinkEditor::openWorkingCopy() {
    guard(QStringLiteral("TData1_OpenData"), [this] {
        if (!adding()) {
            if (controls::DataControl* list = purchasingHandOver().VendorLinkListData) controls::LoadEditRecord(list, TData1_);
            return;
        }
        controls::DataControl* picker = purchasingHandOver().VendorPickerData;
        TData1_->setValue(QStringLiteral("VendId"), picker ? NullToText(picker->value(QStringLiteral("VendId"))) : QString());
        TData1_->setValue(QStringLiteral("IsPrimary"), 0);
        addDefaults();
    });
    TData1_->loadInputs();
}

// A new link takes its description, unit and package quantity from the item.
void VendorLinkEditor::addDefaults() {
    const VendorLinkItem item = currentVendorLinkItem(type_, customer_);
    const bool product = isProductLink(type_);
    const QString sql =
        product ? QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %5 AND %6 = ?")
                      .arg(data::q(QStringLiteral("Description")), data::q(QStringLiteral("UOM")), data::q(QStringLiteral("PackageQuantity")),
                           data::q(QStringLiteral("Customer Product Identification")), CustomerKey::where(),
                           data::q(QStringLiteral("ProductIdentifier")))
                : QStringLiteral("SELECT %1, %2, 0 AS %3 FROM %4 WHERE %5 AND %6 = ?")
                      .arg(data::q(QStringLiteral("Description")), data::q(QStringLiteral("UOM")), data::q(QStringLiteral("PackageQuantity")),
                           data::q(QStringLiteral("Component Definition")), CustomerKey::where(), data::q(QStringLiteral("ComponentId")));
    data::Recordset rs = data::OpenReadOnlyRecordset(sql, QString(), item.customer.values() << item.itemId);
    if (rs.isEmpty()) return;
    rs.moveFirst();
    TData1_->setValue(QStringLiteral("Description"), NullToText(rs.value(0)));
    TData1_->setValue(QStringLiteral("UOM"), NullToText(rs.value(1)));
    TData1_->setValue(QStringLiteral("PackageQuantity"), rs.value(2).isNull() ? 0 : rs.value(2).toInt());
}

void VendorLinkEditor::cmdSave_Click() {
    ui::BusyCursor busy;
    if (!UserHasRight(kLinkRight)) {
        ui::msg(kNoRightMessage, ui::MessageIcon::Warning);
        return;
    }
    if (!TData1_->commitInputs()) return;
    controls::DataControl* list = purchasingHandOver().VendorLinkListData;
    if (!list) return;
    const bool add = adding();
    VendorLinkValues values;
    controls::DataControl* picker = purchasingHandOver().VendorPickerData;
    values.vendId = add && picker ? NullToText(picker->value(QStringLiteral("VendId"))) : NullToText(TData1_->value(QStringLiteral("VendId")));
    values.primary = TData1_->value(QStringLiteral("IsPrimary")).toInt() != 0;
    values.price = TData1_->value(QStringLiteral("Price")).toDouble();
    values.packageQuantity = TData1_->value(QStringLiteral("PackageQuantity")).toInt();
    values.vendorItemId = NullToText(TData1_->value(QStringLiteral("VendorItemId")));
    values.description = NullToText(TData1_->value(QStringLiteral("Description")));
    values.uom = NullToText(TData1_->value(QStringLiteral("UOM")));
    values.lastOrdDate = LinkLastOrderDate(add, cOrdDate_->value(), add ? QVariant() : list->value(QStringLiteral("LastOrdDate")),
                                           QDateTime::currentDateTime());
    VendorLinkSave result = VendorLinkSave::Saved;
    try {
        result = SaveVendorLink(list->recordset(), currentVendorLinkItem(type_, customer_), values, add, Session::instance().currentUserId());
    } catch (const data::DbError& e) {
        const int position = list->position();
        if (e.kind() == data::ErrorKind::Concurrency) {
            ui::msg(data::kConcurrencyMessage);
        } else if (add && e.kind() == data::ErrorKind::DuplicateKey) {
            // Another workstation linked the same vendor since the picker's test.
            ui::msg(alreadyLinkedMessage(type_));
        } else {
            ui::msg(data::failedWriteMessage(add ? QStringLiteral("Unable to add record.") : QStringLiteral("Unable to update record."), e));
            closesList_ = !add;
        }
        list->requery();
        list->setPosition(position);
        reject();
        return;
    }
    if (result == VendorLinkSave::SecondPrimary) {
        ui::msg(QStringLiteral("This ") + linkItemWord(type_) + QStringLiteral(" already has a primary vendor"));
        return;
    }
    // Saved: the list shows it; the editor closes even when reading the list again fails.
    AfterSave(QStringLiteral("The vendor link was saved, but the list could not be read again."), [&] {
        if (add) list->requery();
        else list->rowsChanged(controls::ChangeReason::Update);
    });
    editMode() = QStringLiteral(".");
    accept();
}

void VendorLinkEditor::cmdExit_Click() {
    ui::BusyCursor busy;
    editMode() = QStringLiteral(".");
    reject();
}

namespace {

// The windows open by name; the twin of each is the same class with the other link type.
template <typename Window>
ui::WindowInfo linkWindow(const QString& name, const QString& type) {
    ui::WindowInfo info;
    info.name = name;
    info.kind = ui::WindowKind::Dialog;
    info.factory = [type]() -> QWidget* { return new Window(type); };
    return info;
}

const ui::WindowRegistration productLinksRegistration(linkWindow<VendorLinkList>(QStringLiteral("ProductVendors"), kProductLink));
const ui::WindowRegistration componentLinksRegistration(linkWindow<VendorLinkList>(QStringLiteral("ComponentVendors"), kComponentLink));
const ui::WindowRegistration productPickerRegistration(linkWindow<VendorPicker>(QStringLiteral("ProductVendorAdd"), kProductLink));
const ui::WindowRegistration componentPickerRegistration(linkWindow<VendorPicker>(QStringLiteral("ComponentVendorAdd"), kComponentLink));
const ui::WindowRegistration productEditorRegistration(linkWindow<VendorLinkEditor>(QStringLiteral("ProductVendorUpdate"), kProductLink));
const ui::WindowRegistration componentEditorRegistration(
    linkWindow<VendorLinkEditor>(QStringLiteral("ComponentVendorUpdate"), kComponentLink));

}  // namespace

}  // namespace purchasing
