#include "purchasing/FinishedGoodsUpdate.h"

#include "common/AfterSave.h"
#include "common/Session.h"
#include "common/UnknownSave.h"
#include "common/UserRights.h"
#include "platform/controls/BoundInputs.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/DataList.h"
#include "platform/controls/RecordHandOver.h"
#include "platform/data/Connection.h"
#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/data/Recordset.h"
#include "platform/trace/Trace.h"
#include "platform/types/Values.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/WindowManners.h"
#include "platform/ui/WindowRegistry.h"
#include "purchasing/PurchasingWidgets.h"
#include "purchasing/SupplierTerms.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <stdexcept>

namespace purchasing {
namespace {

const QString kTermsSource = QStringLiteral("Vk210103");
const QString kTermsEditMode = QStringLiteral("FinishedGoodsEditMode");
const QString kTermsRight = QStringLiteral("Vendors");

QString termsText(const char* text) { return QString::fromLatin1(text); }

controls::NumberInput* termsNumber(QWidget* parent, const char* name, const char* display, const char* edit,
                                   controls::DataControl* work, const char* field) {
    auto* n = new controls::NumberInput(parent);
    n->setObjectName(termsText(name));
    n->setDisplayFormat(termsText(display));
    n->setEditFormat(termsText(edit));
    n->setRange(0, 99999);
    n->bind(work, termsText(field));
    return n;
}

}  // namespace

FinishedGoodsUpdate::FinishedGoodsUpdate(QWidget* parent) : QDialog(parent) {
    setObjectName(termsText("FinishedGoodsUpdate"));
    // No control box: Save and Cancel close the window.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    build();
    openData();
    formActivate();
}

QString& FinishedGoodsUpdate::editMode() const { return Session::instance().codeLists().editMode(kTermsEditMode); }
bool FinishedGoodsUpdate::adding() const { return editMode() == QLatin1String("A") || editMode() == QLatin1String("CA"); }
bool FinishedGoodsUpdate::productMode() const { return editMode() == QLatin1String("A") || editMode() == QLatin1String("E"); }

void FinishedGoodsUpdate::guard(const QString& handler, const std::function<void()>& body) {
    trace::guard(kTermsSource, QStringLiteral("Sub ") + handler, body);
}

// A data control of the host window (the product or component stock analysis).
controls::DataControl* FinishedGoodsUpdate::hostControl(const QString& name) const {
    QWidget* host = ui::WindowRegistry::find(productMode() ? termsText("ProductInventory") : termsText("ComponentInventory"));
    return host ? host->findChild<controls::DataControl*>(name) : nullptr;
}

void FinishedGoodsUpdate::build() {
    TData1_ = new controls::DataControl(this);
    TData1_->setObjectName(termsText("TData1"));
    TData1_->hide();
    TData1_->setWorkingLayout(data::workingLayout(termsText("Finished Goods"), {termsText("ProductId"), termsText("SuppId"),
                                                                              termsText("IsPrimary"), termsText("UOM"),
                                                                              termsText("LastOrdDte"), termsText("LastOrdQty"),
                                                                              termsText("UnitPrice"), termsText("Terms"),
                                                                              termsText("LeadDays"), termsText("Type")}),
                              1);
    TData2_ = new controls::DataControl(this);
    TData2_->setObjectName(termsText("TData2"));
    TData2_->hide();
    TData3_ = new controls::DataControl(this);
    TData3_->setObjectName(termsText("TData3"));
    TData3_->hide();

    txtPubId_ = new controls::TextInput(this);
    txtPubId_->setObjectName(termsText("txtPubId"));
    txtPubId_->bind(TData1_, termsText("ProductId"));
    cboSupp_ = new controls::DataCombo(this);
    cboSupp_->setObjectName(termsText("cboSupp"));
    auto* chkPrimary = new controls::CheckInput(this);
    chkPrimary->setObjectName(termsText("chkPrimary"));
    chkPrimary->bind(TData1_, termsText("IsPrimary"));
    cboUOM_ = new controls::DataCombo(this);
    cboUOM_->setObjectName(termsText("cboUOM"));
    auto* lastDate = new controls::DateInput(this);
    lastDate->setObjectName(termsText("txtLastOrdDte"));
    lastDate->bind(TData1_, termsText("LastOrdDte"));
    auto* lastQty = termsNumber(this, "txtLastOrdQty", "####0;;0", "####0", TData1_, "LastOrdQty");
    txtUnitPrice_ = termsNumber(this, "txtUnitPrice", "$##,##0.000;;$0.000", "##,##0.000", TData1_, "UnitPrice");
    auto* leadDays = termsNumber(this, "txtLeadDays", "####0;;0", "####0", TData1_, "LeadDays");
    auto* txtTerms = new controls::TextInput(this);
    txtTerms->setObjectName(termsText("txtTerms"));
    txtTerms->bind(TData1_, termsText("Terms"));
    // Text is stored as typed: leaving the id or the terms turns a double quote into a backquote.
    for (controls::TextInput* box : {txtPubId_, txtTerms}) cleanedOnLeaving(box);
    lblProductID_ = new QLabel(termsText("Product ID:"), this);
    lblProductID_->setObjectName(termsText("lblProductID"));
    auto* form = new QFormLayout;
    form->addRow(lblProductID_, txtPubId_);
    form->addRow(termsText("Supplier:"), cboSupp_);
    form->addRow(termsText("Primary?:"), chkPrimary);
    form->addRow(termsText("Unit Of Measure:"), cboUOM_);
    form->addRow(termsText("Last Order Date:"), lastDate);
    form->addRow(termsText("Last Order Qty:"), lastQty);
    form->addRow(termsText("Unit Price:"), txtUnitPrice_);
    form->addRow(termsText("Lead Days:"), leadDays);
    form->addRow(termsText("Terms:"), txtTerms);
    auto* save = new QPushButton(termsText("Save"), this);
    save->setObjectName(termsText("cmdSave"));
    save->setDefault(true);
    auto* cancel = new QPushButton(termsText("Cancel"), this);
    cancel->setObjectName(termsText("cmdCancel"));
    cancel->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(TData1_);
    layout->addWidget(TData2_);
    layout->addWidget(TData3_);
    layout->addLayout(buttons);
    connect(save, &QPushButton::clicked, this, [this] { guard(termsText("cmdSave_Click"), [this] { cmdSave_Click(); }); });
    connect(cancel, &QPushButton::clicked, this, [this] { guard(termsText("cmdCancel_Click"), [this] { cmdCancel_Click(); }); });
    ui::escapeClicks(this, cancel);
}

void FinishedGoodsUpdate::openData() {
    guard(termsText("TData1_OpenData"), [this] {
        list_ = hostControl(termsText("TDCSuppliers"));
        if (!list_) throw std::runtime_error("The supplier list of the stock analysis window is not open.");
    });
    guard(termsText("TData1_OpenDataComplete"), [this] {
        if (adding() || !list_) return;
        controls::LoadEditRecord(list_, TData1_);
        originalItem_ = NullToText(TData1_->value(termsText("ProductId")));
        originalSupplier_ = NullToText(TData1_->value(termsText("SuppId")));
    });
    guard(termsText("TData2_OpenData"), [this] {
        TData2_->setRecordset(data::OpenReadOnlyRecordset(QStringLiteral("SELECT * FROM %1 ORDER BY %2, %3")
                                                              .arg(data::q(termsText("Vendor Identification")),
                                                                   data::q(termsText("VendId")), data::q(termsText("VendorId")))));
    });
    guard(termsText("TData3_OpenData"), [this] {
        const CustomerKey& key = Session::instance().currentCustomer();
        TData3_->setRecordset(data::OpenReadOnlyRecordset(
            QStringLiteral("SELECT * FROM %1 WHERE %2 ORDER BY %3, %4")
                .arg(data::q(termsText("Unit Of Measure")), CustomerKey::where(), data::q(termsText("Description")),
                     data::q(termsText("Code"))),
            QString(), key.values()));
    });
    cboSupp_->setRowSource(TData2_, termsText("VendName"), termsText("VendId"));
    cboSupp_->bind(TData1_, termsText("SuppId"));
    cboUOM_->setRowSource(TData3_, termsText("Description"), termsText("Code"));
    cboUOM_->bind(TData1_, termsText("UOM"));
}

void FinishedGoodsUpdate::formActivate() {
    guard(termsText("Form_Activate"), [this] {
        const bool product = productMode();
        setWindowTitle(product ? (adding() ? termsText("Finished Goods Add") : termsText("Finished Goods Update"))
                               : (adding() ? termsText("Raw Materials Add") : termsText("Raw Materials Update")));
        lblProductID_->setText(product ? termsText("Product ID:") : termsText("Component ID:"));
        if (adding()) {
            const StockHandOver& stock = Session::instance().stock();
            TData1_->setValue(termsText("ProductId"), product ? stock.CurrentProductId : stock.CurrentComponentId);
            TData1_->setValue(termsText("IsPrimary"), 0);
        }
        cboSupp_->setEnabled(adding());
        TData1_->loadInputs();
    });
}

bool FinishedGoodsUpdate::refused(QWidget* focus, const QString& message) {
    ui::msg(message);
    focus->setFocus();
    return true;
}

void FinishedGoodsUpdate::cmdSave_Click() {
    ui::BusyCursor busy;
    if (!UserHasRight(kTermsRight)) {
        ui::msg(kNoRightMessage, ui::MessageIcon::Warning);
        return;
    }
    if (!TData1_->commitInputs()) return;
    const QVariant supplier = cboSupp_->currentIndex() < 0 ? QVariant() : cboSupp_->boundText();
    if (IsBlank(supplier) && refused(cboSupp_, termsText("A Supplier Is Required!"))) return;
    const QVariant unit = cboUOM_->currentIndex() < 0 ? QVariant() : cboUOM_->boundText();
    if (IsBlank(unit) && refused(cboUOM_, termsText("Unit Of Measure Is Required!"))) return;
    const QVariant price = TData1_->value(termsText("UnitPrice"));  // as the box checked and took it
    if (IsBlank(price) && refused(txtUnitPrice_, termsText("A Unit Price Is Required!"))) return;
    if (price.toDouble() <= 0 && refused(txtUnitPrice_, termsText("Unit Price Must Be Greater Than 0!"))) return;

    const bool product = productMode();
    const QString word = product ? termsText("Product") : termsText("Component");
    SupplierTermsRow row;
    row.productId = NullToText(TData1_->value(termsText("ProductId")));
    row.suppId = NullToText(supplier);
    row.primary = TData1_->value(termsText("IsPrimary")).toInt() != 0;
    row.uom = NullToText(unit);
    row.lastOrdDte = TData1_->value(termsText("LastOrdDte"));
    row.lastOrdQty = TData1_->value(termsText("LastOrdQty")).toInt();
    row.unitPrice = price.toDouble();
    row.terms = NullToText(TData1_->value(termsText("Terms")));
    row.leadDays = TData1_->value(termsText("LeadDays")).toInt();
    row.type = product ? termsText("P") : termsText("C");
    SupplierTermsRow original;
    original.productId = originalItem_;
    original.suppId = originalSupplier_;
    original.type = adding() ? row.type : NullToText(TData1_->value(termsText("Type")));
    SupplierTermsSave saved = SupplierTermsSave::Saved;
    try {
        saved = SaveSupplierTerms(row, adding(), original);
    } catch (const data::DbError& e) {
        // Perhaps stored: the editor closes, so that the supplier is not written again, and
        // the list shows what the server holds, for the user to check.
        if (!TellUnknownSave(e, [this] {
                if (list_) RefreshRows(*list_);
            }))
            throw;
        editMode() = termsText(".");
        reject();
        return;
    }
    switch (saved) {
        case SupplierTermsSave::SupplierExists:
            refused(cboSupp_, termsText("This Supplier Already Exists For this ") + word + termsText(".\r\nCan Not Add!"));
            return;
        case SupplierTermsSave::SecondPrimary:
            refused(findChild<QWidget*>(termsText("chkPrimary")),
                    termsText("There is Already A Primary Supplier For this ") + word + QLatin1Char('!'));
            return;
        case SupplierTermsSave::Saved:
            break;
    }
    // Saved: the lists read the rows again; the editor closes even when that fails.
    AfterSave(termsText("The supplier was saved, but the lists could not be read again."), [&] {
        if (list_) {
            RefreshRows(*list_);
            const QString saved = row.suppId;
            list_->find(
                [&saved](const data::Recordset& r) {
                    return trimBlanks(NullToText(r.value(termsText("SuppId")))).compare(saved, Qt::CaseInsensitive) == 0;
                },
                true);
        }
        if (controls::DataControl* item = hostControl(product ? termsText("TDCProducts") : termsText("TDCComponents"))) item->requery();
    });
    editMode() = termsText(".");
    accept();
}

void FinishedGoodsUpdate::cmdCancel_Click() {
    ui::BusyCursor busy;
    editMode() = termsText(".");
    reject();
}

namespace {
const ui::WindowRegistration finishedGoodsRegistration([] {
    ui::WindowInfo info;
    info.name = termsText("FinishedGoodsUpdate");
    info.kind = ui::WindowKind::Dialog;
    info.factory = []() -> QWidget* { return new FinishedGoodsUpdate; };
    return info;
}());
}  // namespace

}  // namespace purchasing
