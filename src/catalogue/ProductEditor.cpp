// The product editor's controls, data controls and layout, and its opening: load, working
// copy, activation. Its rules and its save are in ProductEditorRules.cpp.

#include "catalogue/ProductEditor.h"

#include "catalogue/ProductList.h"
#include "catalogue/ProductRecord.h"
#include "catalogue/ProductSave.h"
#include "catalogue/WebLinks.h"
#include "common/FieldRules.h"
#include "common/NamedCustomers.h"
#include "common/Session.h"
#include "common/UserEmailAddress.h"
#include "common/UserRights.h"
#include "mail/OrderMail.h"
#include "platform/controls/BoundInputs.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/DataList.h"
#include "platform/controls/EditorInputs.h"
#include "platform/controls/RecordHandOver.h"
#include "platform/data/Connections.h"
#include "platform/data/Schema.h"
#include "platform/trace/Trace.h"
#include "platform/types/CustomerKey.h"
#include "platform/types/DateText.h"
#include "platform/types/Values.h"
#include "platform/ui/WindowManners.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace catalogue {

namespace {

using controls::checkInput;
using controls::EditorInput;
using controls::numberInput;
using controls::textInput;

const char* const kMoney = "#,##0.00##";

// The bound text and number inputs outside the tabs, in the window's order.
QList<EditorInput> mainInputs() {
    auto num = [](const char* n, const char* l, const char* f, const char* fmt = "0") {
        EditorInput i = numberInput(QString::fromLatin1(n), QString::fromLatin1(l), QString::fromLatin1(f),
                                    QString::fromLatin1(fmt), QStringLiteral("0.####"));
        i.minimum = -1e12;
        i.maximum = 1e12;
        return i;
    };
    auto txt = [](const char* n, const char* l, const char* f) {
        return textInput(QString::fromLatin1(n), QString::fromLatin1(l), QString::fromLatin1(f), 0);
    };
    return {txt("cPRODUCTIDENTIFIER", "Product Identifier:", "ProductIdentifier"),
            txt("cREVISION", "Revision:", "RevisionNumber"),
            txt("cDESCRIPTION", "Description:", "Description"),
            num("tdbnPRICE", "Price:", "Price", kMoney),
            num("tdbnPACKAGEQTY", "Package Qty:", "PackageQuantity"),
            num("tdbnRolledUpCost", "Rolled Up Cost:", "RolledUpCost", kMoney),
            txt("cACCOUNTNUMBER", "Account #:", "AccountNumber"),
            num("cRetailPrice", "Retail Price:", "RetailPrice", kMoney),
            txt("txtAuthor", "Author:", "Author"),
            txt("txtAuthorEmail", "Author E-Mail:", "AuthorEmail"),
            num("txtBreakPt", "Break Pt.:", "BreakPt"),
            num("txtMaxOH", "Max On Hand:", "MaxOH"),
            num("txtMaxOrder", "Max Order Qty:", "MaxOrder"),
            num("txtReorderQty", "Reorder Qty:", "ReorderQty"),
            txt("txtReplacedBy", "Replaced By:", "ReplacedBy"),
            num("txtWeight", "Weight:", "Weight", "0.####"),
            num("cCustCost", "Customer Cost:", "CustCost", kMoney),
            num("txtXMPie", "XMPie:", "XMPieProductId")};
}

// The fifteen order-form flags of the Flags tab.
QList<EditorInput> orderFormFlags() {
    auto chk = [](const char* n, const char* l, const char* f) {
        return checkInput(QString::fromLatin1(n), QString::fromLatin1(l), QString::fromLatin1(f));
    };
    return {chk("chkInTechPub", "In Tech Pub:", "InTechPub"), chk("chkInPrintReq", "In Print Req:", "InPrintReq"),
            chk("chkInReprint", "In Reprint:", "InReprint"), chk("chkInDistribution", "In Distribution:", "InDistribution"),
            chk("chkInPrintandDist", "In Print & Dist:", "InPrintAndDist"), chk("chkInPurchReq", "In Forms:", "InPurchReqForms"),
            chk("chkInTraining", "In Training:", "InTraining"), chk("chkInLum", "In Lum:", "InLum"),
            chk("chkKAJ", "In Dlrn:", "InDlrn"), chk("chkNUV", "In NUV:", "InNUV"), chk("chkShowPr", "Show Price", "ShowPr"),
            chk("chkInCat", "In Catalog:", "InCat"), chk("chkInMarcom", "In Marcom:", "InMarcom"),
            chk("chkInLumacast", "In LUMACAST:", "InLumacast"),
            chk("chkInExtFulfillment", "In Ext Fulfill:", "InExtFulfill")};
}

// The flags outside the tabs.
QList<EditorInput> editorFlags() {
    auto chk = [](const char* n, const char* l, const char* f) {
        return checkInput(QString::fromLatin1(n), QString::fromLatin1(l), QString::fromLatin1(f));
    };
    return {chk("chkReleaseToProduction", "Release To Production", "Release"), chk("chkObsolete", "Obsolete", "Obsolete"),
            chk("chkCustNoReq", "Cust # Required", "CustNoReq"), chk("chkExternalSupplier", "External Supplier", "ExternalSupplier"),
            chk("chkOverridePrice", "Override BOM Price", "OverrideRollUp"),
            chk("chkOverrideWeight", "Override Weight", "OverrideWeightRollUp")};
}

struct ComboSpec {
    const char* name;
    const char* caption;
    const char* field;
    const char* lookup;
    const char* listField;
    const char* bound;
};

const ComboSpec kCombos[] = {
    {"cModality", "Modality:", "Modality", "TData4", "Description", "Modality"},
    {"cProprietaryCode", "Proprietary Code:", "ProprietaryCode", "TData5", "Description", "Code"},
    {"cboUOM", "Unit Of Measure:", "UOM", "TData7", "Description", "Code"},
    {"cboBillingType", "Invoice As:", "BillType", "TDBillType", "Description", "Code"},
    {"cboMediaType", "Media Type:", "MediaTyp", "TData8", "Description", "Code"},
    {"cboInvProc", "Inventory Source:", "InvProc", "TData9", "Description", "Code"},
    {"cStatus", "Status:", "Status", "TDStatus", "Description", "Code"},
    {"cboDistChCode", "Distribution Charge Code:", "DistChargeCode", "datDistChCodes", "Code", "Code"},
    {"cboExtSource", "External Source:", "GetElsewhere", "datExtSources", "SourceCode", "SourceCode"},
};

QPushButton* button(QWidget* parent, const char* name, const char* caption) {
    auto* b = new QPushButton(QString::fromLatin1(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

QLabel* labelFor(const QString& caption, QWidget* parent) {
    auto* l = new QLabel(caption, parent);
    l->setTextFormat(Qt::PlainText);
    return l;
}

}  // namespace

QString& ProductIdentificationEditMode() {
    static QString mode = QStringLiteral(".");
    return mode;
}

CustomerProductIdentificationMaintenance::CustomerProductIdentificationMaintenance(CustomerMaintenance* list,
                                                                                   QWidget* parent)
    : QDialog(parent), list_(list) {
    setObjectName(QStringLiteral("CustomerProductIdentificationMaintenance"));
    setWindowTitle(QStringLiteral("Update Customer Products"));
    TData1 = new controls::DataControl(this);
    TData1->setObjectName(QStringLiteral("TData1"));
    TData1->setNavigatorVisible(false);
    TData1->hide();  // the working copy behind the inputs: no frame of its own on the window
    TData1->setWorkingLayout(productWorkingLayout(), 1);
    buildLookups();
    buildInputs();
    layoutWindow();
    connectRules();
    Form_Load();
    openWorkingCopy();
}

CustomerProductIdentificationMaintenance::~CustomerProductIdentificationMaintenance() = default;

QWidget* CustomerProductIdentificationMaintenance::input(const QString& name) const { return inputs_.value(name); }

void CustomerProductIdentificationMaintenance::buildLookups() {
    const CustomerKey key = Session::instance().currentCustomer();
    const QVariantList k = key.values();
    const QString where = QStringLiteral(" WHERE ") + CustomerKey::where();
    auto lookup = [&](const char* name, const QString& sql, const QVariantList& params) {
        auto* dc = new controls::DataControl(this);
        dc->setObjectName(QString::fromLatin1(name));
        dc->setNavigatorVisible(false);
        dc->hide();
        dc->setRecordset(data::OpenReadOnlyRecordset(sql, QString(), params));
        lookups_ << dc;
    };
    lookup("TData4", QStringLiteral("SELECT * FROM \"Modality Codes\"") + where + QStringLiteral(" ORDER BY \"Description\", \"Modality\""), k);
    lookup("TData5", QStringLiteral("SELECT * FROM \"Proprietary Codes\"") + where + QStringLiteral(" ORDER BY \"Description\", \"Code\""), k);
    lookup("TData7", QStringLiteral("SELECT * FROM \"Unit Of Measure\"") + where + QStringLiteral(" ORDER BY \"Code\""), k);
    lookup("TDBillType", QStringLiteral("SELECT * FROM \"Billing Order Types\"") + where + QStringLiteral(" ORDER BY \"Code\""), k);
    lookup("TData8", QStringLiteral("SELECT ' ' AS \"Code\", ' ' AS \"Description\" UNION SELECT \"Code\", \"Description\" "
                                    "FROM \"Media Types\"") + where + QStringLiteral(" AND \"WebViewable\" <> 0 ORDER BY 2, 1"), k);
    lookup("TData9", QStringLiteral("SELECT * FROM \"Inventory Procurement\" ORDER BY \"Code\""), {});
    lookup("TDStatus", QStringLiteral("SELECT * FROM \"ProductStatus\" ORDER BY \"Code\""), {});
    // The charge codes (a table of the customer accounts) and external sources, each with a blank entry.
    const bool haveCharges = data::Schema::table(QStringLiteral("NonStandDistChargeCodes")) != nullptr;
    lookup("datDistChCodes", haveCharges ? QStringLiteral("SELECT ' ' AS \"Code\" UNION SELECT \"Code\" FROM \"NonStandDistChargeCodes\"") +
                                               where + QStringLiteral(" ORDER BY 1")
                                         : QStringLiteral("SELECT ' ' AS \"Code\""),
           haveCharges ? k : QVariantList{});
    lookup("datExtSources", QStringLiteral("SELECT ' ' AS \"SourceCode\" UNION SELECT \"SourceCode\" FROM \"Other Sources\"") +
                                where + QStringLiteral(" ORDER BY 1"), k);
}

void CustomerProductIdentificationMaintenance::buildInputs() {
    for (const QList<EditorInput>& group : {mainInputs(), orderFormFlags(), editorFlags()})
        for (const EditorInput& spec : group) inputs_.insert(spec.name, controls::makeBoundInput(spec, TData1, this));
    for (const ComboSpec& c : kCombos) {
        auto* combo = new controls::DataCombo(this);
        combo->setObjectName(QString::fromLatin1(c.name));
        controls::DataControl* rows = findChild<controls::DataControl*>(QString::fromLatin1(c.lookup));
        combo->setRowSource(rows, QString::fromLatin1(c.listField), QString::fromLatin1(c.bound));
        combo->bind(TData1, QString::fromLatin1(c.field));
        inputs_.insert(combo->objectName(), combo);
    }
    cStatus = qobject_cast<controls::DataCombo*>(input(QStringLiteral("cStatus")));
    auto* revised = new controls::DateInput(this);
    revised->setObjectName(QStringLiteral("txtCustomerRevisedDate"));
    revised->bind(TData1, QStringLiteral("CustomerRevisedDate"));
    inputs_.insert(revised->objectName(), revised);
    for (const char* name : {"txtDetailDesc", "txtFileName", "txtThumbnail", "txtComments", "txtStatusComments"}) {
        static const QHash<QString, QString> fields{{QStringLiteral("txtDetailDesc"), QStringLiteral("DetailDesc")},
                                                    {QStringLiteral("txtFileName"), QStringLiteral("FileName")},
                                                    {QStringLiteral("txtThumbnail"), QStringLiteral("Thumbnail")},
                                                    {QStringLiteral("txtComments"), QStringLiteral("Comments")},
                                                    {QStringLiteral("txtStatusComments"), QStringLiteral("StatusComments")}};
        auto* t = new controls::TextInput(this);
        t->setObjectName(QString::fromLatin1(name));
        t->bind(TData1, fields.value(t->objectName()));
        if (t->objectName() == QLatin1String("txtComments")) t->setMaxLength(8000);
        inputs_.insert(t->objectName(), t);
    }
    cboSD = new QComboBox(this);
    cboSD->setObjectName(QStringLiteral("cboSD"));
    cboSD->addItems({QString(), QStringLiteral("Manufacture"), QStringLiteral("Inventory"), QStringLiteral("On Release")});
    chkAutoProdID = new QCheckBox(QStringLiteral("Automatic Product ID"), this);
    chkAutoProdID->setObjectName(QStringLiteral("chkAutoProdID"));
    cRolledPrice = new QLineEdit(this);
    cRolledPrice->setObjectName(QStringLiteral("cRolledPrice"));
    cRolledPrice->setReadOnly(true);
    lstDistLocSelect = new QListWidget(this);
    lstDistLocSelect->setObjectName(QStringLiteral("lstDistLocSelect"));
    lstDistLocList = new QListWidget(this);
    lstDistLocList->setObjectName(QStringLiteral("lstDistLocList"));
    for (QListWidget* l : {lstDistLocSelect, lstDistLocList}) l->setSelectionMode(QAbstractItemView::ExtendedSelection);
    cmdDistLocAdd = button(this, "cmdDistLocAdd", "< Add");
    cmdDistLocRemove = button(this, "cmdDistLocRemove", "Remove >");
    cmdSave = button(this, "cmdSave", "Save");
    cmdExit = button(this, "cmdExit", "Close");
    cmdPriceTier = button(this, "cmdPriceTier", "Price Tier");
    cmdWebEdit = button(this, "cmdWebEdit", "Web Edit");
    cmdPriceTier->hide();
    cmdWebEdit->hide();
    cmdVendors = button(this, "cmdVendors", "Vendors");
    cmdVendors->hide();
}

void CustomerProductIdentificationMaintenance::layoutWindow() {
    auto* fields = new QFormLayout;
    for (const EditorInput& spec : mainInputs()) fields->addRow(labelFor(spec.label, this), input(spec.name));
    for (const ComboSpec& c : kCombos) fields->addRow(labelFor(QString::fromLatin1(c.caption), this), input(QString::fromLatin1(c.name)));
    fields->addRow(labelFor(QStringLiteral("Revised Date:"), this), input(QStringLiteral("txtCustomerRevisedDate")));
    fields->addRow(labelFor(QStringLiteral("Stock Type:"), this), cboSD);
    fields->addRow(labelFor(QStringLiteral("Rolled Up Price:"), this), cRolledPrice);
    auto* flags = new QVBoxLayout;
    flags->addWidget(chkAutoProdID);
    for (const EditorInput& spec : editorFlags()) {
        qobject_cast<QCheckBox*>(input(spec.name))->setText(spec.label);
        flags->addWidget(input(spec.name));
    }
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    auto* info = new QWidget;
    auto* infoForm = new QFormLayout(info);
    infoForm->addRow(labelFor(QStringLiteral("Internal Comments:"), info), input(QStringLiteral("txtComments")));
    infoForm->addRow(labelFor(QStringLiteral("Status Comments:"), info), input(QStringLiteral("txtStatusComments")));
    auto* detail = new QWidget;
    auto* detailForm = new QFormLayout(detail);
    detailForm->addRow(labelFor(QStringLiteral("Product Detail Description"), detail), input(QStringLiteral("txtDetailDesc")));
    detailForm->addRow(labelFor(QStringLiteral("File Name:"), detail), input(QStringLiteral("txtFileName")));
    detailForm->addRow(labelFor(QStringLiteral("Thumbnail File Name:"), detail), input(QStringLiteral("txtThumbnail")));
    detailForm->addRow(labelFor(QStringLiteral("PDF"), detail));
    auto* flagsPage = new QWidget;
    auto* Frame1 = new QGroupBox(QStringLiteral("Include in Web Order form(s)..."), flagsPage);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* frameForm = new QFormLayout(Frame1);
    for (const EditorInput& spec : orderFormFlags()) frameForm->addRow(labelFor(spec.label, Frame1), input(spec.name));
    auto* fra = new QGroupBox(QStringLiteral("Reporting Type"), Frame1);
    fra->setObjectName(QStringLiteral("fra"));
    auto* fraForm = new QFormLayout(fra);
    for (const EditorInput& spec : {checkInput(QStringLiteral("chkIsMarcom"), QStringLiteral("Marcom:"), QStringLiteral("IsMarcom")),
                                    checkInput(QStringLiteral("chkIsLumacast"), QStringLiteral("LUMACAST:"), QStringLiteral("IsLumacast"))}) {
        inputs_.insert(spec.name, controls::makeBoundInput(spec, TData1, fra));
        fraForm->addRow(labelFor(spec.label, fra), input(spec.name));
    }
    frameForm->addRow(fra);
    (new QVBoxLayout(flagsPage))->addWidget(Frame1);
    SSTab1->addTab(info, QStringLiteral("Info"));
    SSTab1->addTab(detail, QStringLiteral("Product Detail "));
    SSTab1->addTab(flagsPage, QStringLiteral("Flags"));

    auto* moves = new QVBoxLayout;
    moves->addWidget(cmdDistLocAdd);
    moves->addWidget(cmdDistLocRemove);
    auto* locations = new QHBoxLayout;
    locations->addWidget(lstDistLocSelect);
    locations->addLayout(moves);
    locations->addWidget(lstDistLocList);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {cmdVendors, cmdPriceTier, cmdWebEdit, cmdSave, cmdExit}) buttons->addWidget(b);
    auto* right = new QVBoxLayout;
    right->addLayout(flags);
    right->addWidget(labelFor(QStringLiteral("Distribution Locations:"), this));
    right->addLayout(locations);
    right->addWidget(SSTab1, 1);
    auto* top = new QHBoxLayout;
    top->addLayout(fields, 1);
    top->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);
    resize(980, 720);
    ui::escapeClicks(this, cmdExit);
}

void CustomerProductIdentificationMaintenance::Form_Load() {
    SSTab1->setCurrentIndex(0);
    const bool adding = ProductIdentificationEditMode() == QLatin1String("A");
    input(QStringLiteral("cPRODUCTIDENTIFIER"))->setEnabled(adding);
    chkAutoProdID->setVisible(adding);
    const bool fixed = common::isNamedCustomer(common::kFixedCatalogueCostCustomers, Session::instance().currentCustomer().customerId);
    input(QStringLiteral("cRetailPrice"))->setEnabled(!fixed);
    input(QStringLiteral("cCustCost"))->setEnabled(!fixed);
}

void CustomerProductIdentificationMaintenance::openWorkingCopy() {
    if (ProductIdentificationEditMode() == QLatin1String("E")) controls::LoadEditRecord(list_->TData2, TData1);
    else setDefaults();
    rollUpCost();
    rollUpPrice();
    TData1->loadInputs();
    if (NullToZero(statusCode()).toInt() == 4) input(QStringLiteral("txtReplacedBy"))->setEnabled(true);
}

void CustomerProductIdentificationMaintenance::setDefaults() {
    for (const char* f : {"CustomerId", "Division", "Department"})
        TData1->setValue(QString::fromLatin1(f), list_->TData1->value(QString::fromLatin1(f)));
    for (const char* f : {"PackageQuantity", "InTechPub", "InPrintReq", "InReprint", "InDistribution", "InPrintAndDist", "InKaj",
                          "InPurchReqForms", "InTraining", "InLum", "InNUV", "InCat", "ShowPr", "InMarcom", "InLumacast",
                          "IsMarcom", "IsLumacast", "InExtFulfill", "InDlrn", "DoNotReorder", "ObsoleteBreakPt", "Status"})
        TData1->setValue(QString::fromLatin1(f), 0);
    TData1->setValue(QStringLiteral("CustomerRevisedDate"), QDate::currentDate());
}

void CustomerProductIdentificationMaintenance::rollUpPrice() {
    cRolledPrice->setText(RolledUpPriceOnOpen(data::MainConnection(), Session::instance().currentCustomer(),
                                              TData1->value(QStringLiteral("ProductIdentifier")).toString())
                              .toString(2));
}

void CustomerProductIdentificationMaintenance::rollUpCost() {
    if (NullToZero(TData1->value(QStringLiteral("RolledUpCost"))).toDouble() != 0) return;
    TData1->setValue(QStringLiteral("RolledUpCost"),
                     QVariant::fromValue(RolledUpCostOnOpen(data::MainConnection(), Session::instance().currentCustomer(),
                                                            TData1->value(QStringLiteral("ProductIdentifier")).toString())));
}

QVariant CustomerProductIdentificationMaintenance::statusCode() const { return cStatus->boundText(); }

void CustomerProductIdentificationMaintenance::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (activated_) return;
    activated_ = true;
    // A read that fails while opening leaves a working copy that is not the product (its
    // locations unread, say): the editor closes and its Save writes nothing.
    if (!trace::guard(QStringLiteral("CustomerProductIdentificationMaintenance"), QStringLiteral("Form_Activate"),
                      [this] { Form_Activate(); })) {
        loadFailed_ = true;
        QMetaObject::invokeMethod(this, [this] { reject(); }, Qt::QueuedConnection);
    }
}

void CustomerProductIdentificationMaintenance::Form_Activate() {
    const bool editing = ProductIdentificationEditMode() == QLatin1String("E");
    if (editing) activateEdit();
    else activateAdd();
    for (const char* f : {"OverrideWeightRollUp", "OverrideRollUp", "Release", "ExternalSupplier"})
        if (IsBlank(TData1->value(QString::fromLatin1(f)))) TData1->setValue(QString::fromLatin1(f), false);
    TData1->loadInputs();
    input(QStringLiteral("tdbnPRICE"))->setEnabled(NullToZero(TData1->value(QStringLiteral("OverrideRollUp"))).toInt() != 0);
    input(QStringLiteral("txtWeight"))->setEnabled(NullToZero(TData1->value(QStringLiteral("OverrideWeightRollUp"))).toInt() != 0);
    input(QStringLiteral("txtReplacedBy"))->setEnabled(NullToZero(statusCode()).toInt() == 4);
    locations = LoadDistributionLocations(data::MainConnection(), Session::instance().currentCustomer(),
                                          TData1->value(QStringLiteral("ProductIdentifier")).toString());
    showLocations();
    CheckRequiredFields(false, this, Session::instance().currentCustomer());
    const QString name = productStatusName(TData1->value(QStringLiteral("Status")));
    if (!name.isEmpty()) StatusNameAtOpen = name;
    ShowWebEditForWebUsers();
    ShowPriceTierWhenEnabled();
    if (editing) cmdVendors->show();  // a stored product has vendor links
    ApplyFieldControl(this);
}

// Web Edit is offered in edit mode to every user (the web-user lookup decides nothing); the
// page behind it receives the user's e-mail address.
void CustomerProductIdentificationMaintenance::ShowWebEditForWebUsers() {
    userEmail_ = GetUserEmailAddress();
    if (ProductIdentificationEditMode() == QLatin1String("E")) cmdWebEdit->show();
}

void CustomerProductIdentificationMaintenance::ShowPriceTierWhenEnabled() {
    if (ProductIdentificationEditMode() == QLatin1String("E"))
        cmdPriceTier->setVisible(priceTierEnabled(Session::instance().currentCustomer()));
}

void CustomerProductIdentificationMaintenance::activateEdit() {
    const QString sd = stockTypeText(list_->TData2->value(QStringLiteral("SDType")));
    if (!sd.isEmpty()) cboSD->setCurrentText(sd);
    for (const char* f : {"InMarcom", "InLumacast", "IsMarcom", "IsLumacast"})
        if (IsBlank(TData1->value(QString::fromLatin1(f)))) TData1->setValue(QString::fromLatin1(f), false);
    if (IsBlank(TData1->value(QStringLiteral("Status")))) TData1->setValue(QStringLiteral("Status"), 0);
    if (TData1->value(QStringLiteral("Status")).toInt() != 0 && !UserHasRight(QStringLiteral("ProductStatus")))
        cStatus->setEnabled(false);
}

void CustomerProductIdentificationMaintenance::activateAdd() {
    input(QStringLiteral("chkReleaseToProduction"))->setEnabled(false);
    for (const char* f : {"Release", "CustNoReq", "OverrideRollUp", "OverrideWeightRollUp", "ExternalSupplier"})
        TData1->setValue(QString::fromLatin1(f), false);
    TData1->setValue(QStringLiteral("Status"), 0);
    chkAutoProdID->setChecked(false);
    if (StatusNameAtOpen.isEmpty()) StatusNameAtOpen = QStringLiteral("Active");
}

void CustomerProductIdentificationMaintenance::showLocations() {
    auto fill = [](QListWidget* list, const LocationStore& store) {
        list->clear();
        for (const LocationRow& row : store) list->addItem(row.name);
    };
    fill(lstDistLocSelect, locations.selected);
    fill(lstDistLocList, locations.available);
    cmdDistLocAdd->setEnabled(!IsLocationListEmpty(locations.available));
    cmdDistLocRemove->setEnabled(!IsLocationListEmpty(locations.selected));
}

}  // namespace catalogue
