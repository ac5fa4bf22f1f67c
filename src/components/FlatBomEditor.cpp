#include "components/FlatBomEditor.h"

#include "common/AfterSave.h"
#include "common/UnknownSave.h"
#include "components/BomLineEditor.h"
#include "components/BomWorkingSet.h"
#include "components/OrderLineBomCopy.h"

#include "catalogue/ProductList.h"
#include "common/UserRights.h"
#include "database/ProductBomHistory.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/DataGrid.h"
#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/data/Procedures.h"
#include "platform/data/Transaction.h"
#include "platform/types/Values.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/Routines.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace components {

namespace {

QPushButton* button(QWidget* parent, const QString& name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

}  // namespace

CustomerBOMs::CustomerBOMs(QWidget* parent) : QDialog(parent), lines_(newBomWorkingSet()) {
    setObjectName(kFlatBomWindow);
    setWindowTitle(QStringLiteral("Bill of Material Maintenance"));
    const BomTreeHandOver& bom = Session::instance().bomTree();
    key_ = Session::instance().currentCustomer();
    orderId_ = bom.BomOrderId;
    productId_ = bom.BomProductId;
    productRev_ = bom.BomProductRev;
    lineSeq_ = bom.BomOrderLineSeq;
    buildControls();
    applyRights();
    openSource();
}

// Without ProductBOMS no line can be added; a catalogue product's bill of materials is then
// read-only altogether, as in the tree editor.
void CustomerBOMs::applyRights() {
    const bool right = UserHasRight(QStringLiteral("ProductBOMS"));
    const bool writable = right || isOrderMode();
    cmdAddComponent_->setEnabled(right);
    cmdAddProduct_->setEnabled(right);
    cmdSave_->setEnabled(writable);
    datWorkingCustomerProductDetail->setButtonEnabled(controls::NavButton::Add, right);
    datWorkingCustomerProductDetail->setButtonEnabled(controls::NavButton::Delete, writable);
}

CustomerBOMs::~CustomerBOMs() { Session::instance().bomTree().BomOrderId = 0; }

void CustomerBOMs::buildControls() {
    datCustomerProductDetail = new controls::DataControl(this);
    datCustomerProductDetail->setObjectName(QStringLiteral("datCustomerProductDetail"));
    datCustomerProductDetail->setCaption(QStringLiteral("Customer Product Detail"));
    datCustomerProductDetail->setProcedureSource(QStringLiteral("proc_SelectCustomerProductDetail"));
    datCustomerProductDetail->declareParameters({QStringLiteral("pCustomerId"), QStringLiteral("pDivision"),
                                                 QStringLiteral("pDepartment"), QStringLiteral("pProductIdentifier")});
    datCustomerProductDetail->setVisible(false);
    datWorkingCustomerProductDetail = new controls::DataControl(this);
    datWorkingCustomerProductDetail->setObjectName(QStringLiteral("datWorkingCustomerProductDetail"));
    datWorkingCustomerProductDetail->setCaption(QStringLiteral("Bill of Material"));
    datWorkingCustomerProductDetail->setRecordset(lines_);
    connect(datWorkingCustomerProductDetail, &controls::DataControl::buttonPressed, this,
            [this](controls::NavButton b, bool* cancel) { workingButtonPressed(static_cast<int>(b), cancel); });
    tgBOM = new controls::DataGrid(this);
    tgBOM->setObjectName(QStringLiteral("tgBOM"));
    tgBOM->setDataControl(datWorkingCustomerProductDetail);
    for (const char* field : {"ComponentId", "Type", "Quantity", "Price", "NUV", "Invoice", "Comments", "BOMSeq", "Description"})
        tgBOM->addColumn(QString::fromLatin1(field), QString::fromLatin1(field),
                         QLatin1String(field) == QLatin1String("Price") ? QStringLiteral("$ 0.000") : QString());
    tgBOM->setAllowUpdate(false);
    connect(tgBOM, &controls::DataGrid::dblClick, this, [this] { tgBOM_DblClick(); });

    cmdAddComponent_ = button(this, QStringLiteral("cmdAddComponent"), QStringLiteral("Add Component"));
    cmdAddProduct_ = button(this, QStringLiteral("cmdAddProduct"), QStringLiteral("Add Product"));
    cmdSave_ = button(this, QStringLiteral("cmdSave"), QStringLiteral("Save"));
    auto* cmdCancel = button(this, QStringLiteral("cmdCancel"), QStringLiteral("Cancel"));
    connect(cmdAddComponent_, &QPushButton::clicked, this, [this] { cmdAddComponent_Click(); });
    connect(cmdAddProduct_, &QPushButton::clicked, this, [this] { cmdAddProduct_Click(); });
    connect(cmdSave_, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {cmdAddComponent_, cmdAddProduct_}) buttons->addWidget(b);
    buttons->addStretch();
    for (QPushButton* b : {cmdSave_, cmdCancel}) buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tgBOM);
    layout->addWidget(datWorkingCustomerProductDetail);
    layout->addLayout(buttons);
}

// The source lines of the product, and the caption by mode.
void CustomerBOMs::openSource() {
    const CustomerKey& key = Session::instance().currentCustomer();
    datCustomerProductDetail->setParameter(QStringLiteral("pCustomerId"), key.paddedId());
    datCustomerProductDetail->setParameter(QStringLiteral("pDivision"), key.paddedDivision());
    datCustomerProductDetail->setParameter(QStringLiteral("pDepartment"), key.paddedDepartment());
    datCustomerProductDetail->setParameter(QStringLiteral("pProductIdentifier"), productId_);
    datCustomerProductDetail->refresh();
    QString caption = productId_.trimmed() + QStringLiteral(" - Bill of Material Maintenance");
    if (orderId_ > 0)
        caption = productId_.trimmed() + QStringLiteral(" - Bill of Material Maintenance for Order# ") + QString::number(orderId_);
    else if (orderId_ < 0)
        caption = productId_.trimmed() + QStringLiteral(" - Bill of Material Maintenance for New Order");
    setWindowTitle(caption);
}

void CustomerBOMs::requeryCustomerRows() { openSource(); }

void CustomerBOMs::takeWorkingSet(orders::core::OrderWorkingSet& set, const orders::editor::OrderDialogContext&) { set_ = &set; }

void CustomerBOMs::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (firstActivation_) {
        firstActivation_ = false;
        firstActivation();
    }
}

// Fills the working lines once: the order line's rows, or the catalogue's source lines.
void CustomerBOMs::firstActivation() {
    ui::BusyCursor busy;
    if (isOrderMode()) {
        if (set_) copyOrderLineBomToWorking(*set_, lineSeq_, lines_);
    } else {
        lines_.clearRows();
        data::Recordset source = datCustomerProductDetail->recordset().clone();
        if (source.isOpen())
            for (source.moveFirst(); !source.eof(); source.moveNext()) {
                QVariantHash row;
                for (const data::FieldInfo& f : bomWorkingFields())
                    if (source.hasField(f.name)) row.insert(f.name, source.value(f.name));
                appendBomRow(lines_, row);
            }
        if (!lines_.isEmpty()) lines_.moveFirst();
    }
    datWorkingCustomerProductDetail->rowsChanged();
}

// A request on this window's working lines at the product's own level.
BomLineRequest CustomerBOMs::request(const QString& mode, const QString& type) {
    BomLineRequest r;
    r.lines = lines_;
    r.mode = mode;
    r.lineType = type;
    r.orderId = orderId_;
    r.productId = productId_;
    r.parentId = productId_;
    r.parentRev = productRev_;
    r.changed = [this] { datWorkingCustomerProductDetail->rowsChanged(); };
    BomTreeHandOver& bom = Session::instance().bomTree();
    bom.BomComponentFilter = productId_;
    bom.BomRevisionFilter = productRev_;
    bom.BomLineEditMode = mode;
    if (!type.isEmpty()) bom.BomLineType = type;
    return r;
}

void CustomerBOMs::openPicker(const QString& window, const QString& type, QPushButton* pressed) {
    if (!pressed->isEnabled()) return;
    ui::BusyCursor busy;
    const QPointer<QWidget> picker(ui::WindowRegistry::create(window));
    auto* dialog = qobject_cast<QDialog*>(picker.data());
    if (!dialog) {
        delete picker.data();
        return;
    }
    const BomLineRequest base = request(QStringLiteral("A"), type);
    // A picker that takes the lines is handed them; another finds this window by name.
    if (auto* target = dynamic_cast<BomLinesPicker*>(dialog)) target->takeBomLines(base);
    busy.release();
    ui::ModalRunner::exec(dialog);
    delete picker.data();  // unless it deleted itself on closing
}

void CustomerBOMs::cmdAddComponent_Click() { openPicker(kComponentPickerWindow, QStringLiteral("C"), cmdAddComponent_); }

void CustomerBOMs::cmdAddProduct_Click() { openPicker(kProductPickerWindow, QStringLiteral("P"), cmdAddProduct_); }

void CustomerBOMs::tgBOM_DblClick() {
    if (lines_.count() <= 0) {
        ui::msg(QStringLiteral("Nothing to Change!"));
        return;
    }
    EditBomLine(request(QStringLiteral("E"), QString()), this);
}

// The navigator's own Add and Delete are replaced: Add presses Add Component, Delete
// removes the current working line.
void CustomerBOMs::workingButtonPressed(int pressed, bool* cancel) {
    if (pressed == static_cast<int>(controls::NavButton::Add)) {
        *cancel = true;
        cmdAddComponent_Click();
    } else if (pressed == static_cast<int>(controls::NavButton::Delete)) {
        *cancel = true;
        if (!datWorkingCustomerProductDetail->isButtonEnabled(controls::NavButton::Delete)) return;
        if (lines_.count() <= 0 || lines_.bof() || lines_.eof()) {
            ui::msg(QStringLiteral("Nothing to Delete!"));
            return;
        }
        lines_.remove();
        if (lines_.eof() && !lines_.isEmpty()) lines_.moveLast();
        datWorkingCustomerProductDetail->rowsChanged(controls::ChangeReason::Delete);
    }
}

void CustomerBOMs::cmdSave_Click() {
    if (!cmdSave_->isEnabled()) return;
    ui::BusyCursor busy;
    try {
        if (isOrderMode())
            saveToOrder();
        else
            saveToCatalogue();
    } catch (const data::DbError& e) {
        busy.release();
        if (CloseOnUnknownCommit(e, this)) return;
        ui::msg(QStringLiteral("The following error occurred while attemping to update the BOM.  ") + QStringLiteral("\n\n") +
                QStringLiteral("Error: ") + QString::number(e.number()) + QStringLiteral(": ") + e.description());
    }
}

// Order mode: the order line's rows in the order editor's working set, every column kept.
void CustomerBOMs::saveToOrder() {
    if (!set_) return;
    copyWorkingToOrderLineBom(*set_, lineSeq_, lines_, !lines_.isEmpty());
    Session::instance().bomTree().BomOrderId = 0;
    accept();
}

void saveCatalogueBom(const CustomerKey& key, const QString& productId, const QString& productRev,
                      const data::Recordset& lines, const QString& userId) {
    const QVariantList keyValues = key.values();
    data::Transaction t;
    database::ProductBomChanges changes(data::MainConnection(), keyValues, productId);
    data::Recordset walk = lines.clone();
    for (walk.moveFirst(); !walk.eof(); walk.moveNext())
        data::CallProcedurePositional(
            QStringLiteral("proc_InsertIntoCustomerProductDetail"),
            QVariantList{productId, productRev} + keyValues +
                QVariantList{walk.value(QStringLiteral("ComponentId")), walk.value(QStringLiteral("Type")),
                             walk.value(QStringLiteral("Quantity")), walk.value(QStringLiteral("NUV")),
                             walk.value(QStringLiteral("Invoice")), walk.value(QStringLiteral("Comments")),
                             walk.value(QStringLiteral("BOMSeq"))});
    changes.record(userId);
    data::CallProcedurePositional(QStringLiteral("proc_RollUpCPDBOM"), keyValues + QVariantList{productId, userId});
    t.commit();
}

// Catalogue mode: the stored lines replaced, then the product list put on the product.
void CustomerBOMs::saveToCatalogue() {
    saveCatalogueBom(key_, productId_, productRev_, lines_, Session::instance().currentUserId());
    AfterSave(QStringLiteral("The bill of materials was saved, but the product list could not be read again."), [this] {
        for (QWidget* w : ui::WindowRegistry::openWindows())
            if (auto* list = qobject_cast<catalogue::CustomerMaintenance*>(w)) list->showProduct(productId_);
    });
    accept();
}

void CustomerBOMs::cmdCancel_Click() { reject(); }

void ShowCustomerBOMs() {
    catalogue::CustomerMaintenance* list = catalogue::productListOnAProduct();
    if (!list) return;
    BomTreeHandOver& bom = Session::instance().bomTree();
    bom.BomProductId = list->TData2->value(QStringLiteral("ProductIdentifier")).toString();
    bom.BomProductRev = list->TData2->value(QStringLiteral("RevisionNumber")).toString();
    bom.BomOrderId = 0;
    ui::WindowRegistry::open(kFlatBomWindow, ui::OpenPattern::M);
}

namespace {
const ui::WindowRegistration flatEditor({kFlatBomWindow, ui::WindowKind::Dialog, [] { return new CustomerBOMs; }, {}});
const shell::RoutineRegistration flatEditorKey(kShowFlatBomRoutine, [] { ShowCustomerBOMs(); });
}  // namespace

}  // namespace components
