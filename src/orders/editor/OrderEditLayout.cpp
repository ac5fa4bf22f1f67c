// The order editor's controls: the tabs, the header inputs bound to the working header,
// the grids over the working lines and boxes, and the lists behind the combo boxes.

#include "orders/editor/OrderEdit.h"

#include "common/Session.h"
#include "platform/controls/BoundInputs.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/DataGrid.h"
#include "platform/controls/DataList.h"
#include "platform/data/Connections.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace orders::editor {

using controls::DataControl;

// Builds the window's controls into an OrderEdit.
class OrderEditLayout {
public:
    explicit OrderEditLayout(OrderEdit& w) : w_(w) {}
    void build();

private:
    QWidget* headerTab();
    QWidget* publicationsTab();
    QWidget* shippingTab();
    QWidget* billingTab();
    QWidget* cardTab();
    QWidget* checkTab();
    QWidget* invoiceTab();
    QGroupBox* requestorFrame();
    QGroupBox* shipToFrame();
    QGroupBox* serviceTabFrame();
    QGroupBox* billToFrame();
    QGroupBox* chargesFrame(const QString& title, bool current);

    DataControl* workingCopy(const QString& name, const QString& caption, data::Recordset& rows);
    DataControl* list(const QString& name, const QString& caption, const QString& procedure, bool keyed);
    DataControl* pickList(const QString& name, const QString& spec);
    controls::TextInput* text(QFormLayout* form, const QString& name, const QString& field, const QString& caption,
                              int maxLength = 0);
    controls::DateInput* date(QFormLayout* form, const QString& name, const QString& field, const QString& caption);
    controls::NumberInput* number(QFormLayout* form, const QString& name, const QString& field, const QString& caption,
                                  const QString& format);
    controls::CheckInput* check(const QString& name, const QString& field, const QString& caption);
    controls::DataCombo* combo(QFormLayout* form, const QString& name, const QString& field, const QString& caption,
                               DataControl* rows, const QString& listField, const QString& boundColumn,
                               bool editable = false);
    QPushButton* button(const QString& name, const QString& caption);
    QGroupBox* frame(const QString& name, const QString& title, QFormLayout*& form);

    OrderEdit& w_;
};

void OrderEditLayout::build() {
    core::OrderWorkingSet& set = *w_.set_;
    auto* top = new QVBoxLayout(&w_);
    w_.datOrderHeader_ = workingCopy(QStringLiteral("datOrderHeader"), QStringLiteral("Orders"), set.header());
    w_.datModHistory_ = workingCopy(QStringLiteral("datModHistory"), QStringLiteral("Mod Hist"), set.modHistory());
    w_.datLineStatHist_ = workingCopy(QStringLiteral("datLineStatHist"), QStringLiteral("Stat Hist"),
                                      set.lineStatHistory());
    w_.datQVCustProdDetail_ =
        workingCopy(QStringLiteral("datQVCustProdDetail"), QStringLiteral("Prod Detail"), set.bomRows());

    // The order's number, date and status; the check box and the buttons stand beside it.
    auto* idFrame = new QGroupBox(&w_);
    idFrame->setObjectName(QStringLiteral("fraOrderId"));
    auto* idRow = new QHBoxLayout(idFrame);
    w_.lblOrderNum_ = new QLabel(idFrame);
    w_.lblOrderNum_->setObjectName(QStringLiteral("lblOrderNum"));
    w_.lblOrderDate_ = new QLabel(idFrame);
    w_.lblOrderDate_->setObjectName(QStringLiteral("lblOrderDate"));
    w_.lblOrderStatus_ = new QLabel(idFrame);
    w_.lblOrderStatus_->setObjectName(QStringLiteral("lblOrderStatus"));
    for (QLabel* l : {w_.lblOrderNum_, w_.lblOrderDate_, w_.lblOrderStatus_}) {
        l->setTextFormat(Qt::PlainText);
        idRow->addWidget(l);
    }
    w_.chkSuppressEmail_ = new QCheckBox(QStringLiteral("Suppress Email"), &w_);
    w_.chkSuppressEmail_->setObjectName(QStringLiteral("chkSuppressEmail"));
    w_.cmdSave_ = button(QStringLiteral("cmdSave"), QStringLiteral("&Save"));
    w_.cmdClose_ = button(QStringLiteral("cmdClose"), QStringLiteral("&Cancel"));
    auto* topRow = new QHBoxLayout;
    topRow->addWidget(idFrame, 1);
    topRow->addWidget(w_.chkSuppressEmail_);
    topRow->addWidget(w_.cmdSave_);
    topRow->addWidget(w_.cmdClose_);
    top->addLayout(topRow);

    w_.SSTab1_ = new QTabWidget(&w_);
    w_.SSTab1_->setObjectName(QStringLiteral("SSTab1"));
    // Each page scrolls where the screen is lower than the page; the unnamed scroll area
    // leaves the page's controls in the frames they were in.
    const auto scrolled = [](QWidget* page) {
        auto* area = new QScrollArea;
        area->setFrameShape(QFrame::NoFrame);
        area->setFocusPolicy(Qt::NoFocus);  // Tab goes from the tabs straight to the page's controls
        area->setWidgetResizable(true);
        area->setWidget(page);
        return area;
    };
    w_.SSTab1_->addTab(scrolled(headerTab()), QStringLiteral("Header"));
    w_.SSTab1_->addTab(scrolled(publicationsTab()), QStringLiteral("Publications"));
    w_.SSTab1_->addTab(scrolled(shippingTab()), QStringLiteral("Shipping Information"));
    w_.SSTab1_->addTab(scrolled(billingTab()), QStringLiteral("&Billing Information"));
    top->addWidget(w_.SSTab1_, 1);
    for (DataControl* dc : {w_.datOrderHeader_, w_.datModHistory_, w_.datLineStatHist_, w_.datQVCustProdDetail_})
        top->addWidget(dc);
}

DataControl* OrderEditLayout::workingCopy(const QString& name, const QString& caption, data::Recordset& rows) {
    auto* dc = new DataControl(&w_);
    dc->setObjectName(name);
    dc->setCaption(caption);
    dc->setRecordset(rows);
    dc->hide();
    return dc;
}

DataControl* OrderEditLayout::list(const QString& name, const QString& caption, const QString& procedure, bool keyed) {
    auto* dc = new DataControl(&w_);
    dc->setObjectName(name);
    dc->setCaption(caption);
    dc->setProcedureSource(procedure);
    if (keyed) {
        dc->declareParameters({QStringLiteral("pCustomerId"), QStringLiteral("pDivision"), QStringLiteral("pDepartment")});
        QObject::connect(dc, &DataControl::willOpenData, dc, [dc, editor = &w_] {
            const CustomerKey& key = editor->set_->customer();
            dc->setParameter(QStringLiteral("pCustomerId"), key.customerId);
            dc->setParameter(QStringLiteral("pDivision"), key.division);
            dc->setParameter(QStringLiteral("pDepartment"), key.department);
        });
    }
    dc->hide();
    w_.lists_.insert(name, dc);
    return dc;
}

// A code list filled from a pick-list text: an in-memory list of Code and Text.
DataControl* OrderEditLayout::pickList(const QString& name, const QString& spec) {
    auto* dc = new DataControl(&w_);
    dc->setObjectName(name);
    QList<QVariantList> rows;
    for (const data::PickItem& item : data::ParsePickList(spec)) rows << QVariantList{item.code, item.text};
    dc->setRowArray({controls::workField(QStringLiteral("Code"), data::ColType::Text, 10),
                     controls::workField(QStringLiteral("Text"), data::ColType::Text, 40)},
                    rows);
    dc->hide();
    return dc;
}

QPushButton* OrderEditLayout::button(const QString& name, const QString& caption) {
    auto* b = new QPushButton(caption, &w_);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

QGroupBox* OrderEditLayout::frame(const QString& name, const QString& title, QFormLayout*& form) {
    auto* box = new QGroupBox(title);
    box->setObjectName(name);
    form = new QFormLayout(box);
    return box;
}

controls::TextInput* OrderEditLayout::text(QFormLayout* form, const QString& name, const QString& field,
                                           const QString& caption, int maxLength) {
    auto* t = new controls::TextInput;
    t->setObjectName(name);
    t->bind(w_.datOrderHeader_, field);
    if (maxLength > 0) t->setMaxLength(maxLength);
    form->addRow(caption, t);
    return t;
}

controls::DateInput* OrderEditLayout::date(QFormLayout* form, const QString& name, const QString& field,
                                           const QString& caption) {
    auto* d = new controls::DateInput;
    d->setObjectName(name);
    d->bind(w_.datOrderHeader_, field);
    form->addRow(caption, d);
    return d;
}

controls::NumberInput* OrderEditLayout::number(QFormLayout* form, const QString& name, const QString& field,
                                               const QString& caption, const QString& format) {
    auto* n = new controls::NumberInput;
    n->setObjectName(name);
    n->setDisplayFormat(format);
    n->bind(w_.datOrderHeader_, field);
    form->addRow(caption, n);
    return n;
}

controls::CheckInput* OrderEditLayout::check(const QString& name, const QString& field, const QString& caption) {
    auto* c = new controls::CheckInput;
    c->setObjectName(name);
    c->setText(caption);
    c->bind(w_.datOrderHeader_, field);
    return c;
}

controls::DataCombo* OrderEditLayout::combo(QFormLayout* form, const QString& name, const QString& field,
                                            const QString& caption, DataControl* rows, const QString& listField,
                                            const QString& boundColumn, bool editable) {
    auto* c = new controls::DataCombo;
    c->setObjectName(name);
    c->setEditable(editable);
    c->setRowSource(rows, listField, boundColumn);
    c->bind(w_.datOrderHeader_, field);
    form->addRow(caption, c);
    return c;
}

QWidget* OrderEditLayout::headerTab() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    auto* left = new QFormLayout;
    w_.txtOrderType_ = combo(left, QStringLiteral("txtOrderType"), QStringLiteral("OrdTyp"), QStringLiteral("Order Type:"),
                             list(QStringLiteral("datOrderTypes"), QStringLiteral("Types"),
                                  QStringLiteral("proc_SelectOrderTypes"), true),
                             QStringLiteral("OrdTyp"), QStringLiteral("OrdTyp"), true);
    w_.txtOrderType_->setDescriptionField(QStringLiteral("Description"));
    w_.txtDueDate_ = date(left, QStringLiteral("txtDueDate"), QStringLiteral("DueDte"), QStringLiteral("Due Date:"));
    date(left, QStringLiteral("txtActualDate"), QStringLiteral("ActualDte"), QStringLiteral("Actual Date:"));
    w_.txtModifyDate_ =
        date(left, QStringLiteral("txtModifyDate"), QStringLiteral("ModifyDte"), QStringLiteral("Modify Date:"));
    date(left, QStringLiteral("txtDeliveryDate"), QStringLiteral("ReqDeliveryDate"), QStringLiteral("Delivery Date:"));
    text(left, QStringLiteral("txtBillToPO"), QStringLiteral("ThirdPartyPO"), QStringLiteral("PO Number:"), 20);
    text(left, QStringLiteral("txtBusinessUnit"), QStringLiteral("BusinessUnit"), QStringLiteral("Cost Center:"), 30);
    text(left, QStringLiteral("txtBusinessGrp"), QStringLiteral("BusinessGrp"), QStringLiteral("Business Group:"), 30);
    combo(left, QStringLiteral("cboOriginator"), QStringLiteral("Originator"), QStringLiteral("Originator:"),
          pickList(QStringLiteral("lstOriginator"), QStringLiteral("N|Y~E|Email~X|Fax~F|NUV~I|Internet~M|Mail~P|Phone")),
          QStringLiteral("Text"), QStringLiteral("Code"));
    combo(left, QStringLiteral("cboModality"), QStringLiteral("Modality"), QStringLiteral("Modality:"),
          list(QStringLiteral("datModality"), QStringLiteral("Modality"), QStringLiteral("proc_SelectModalityCodes"), true),
          QStringLiteral("Modality"), QStringLiteral("Modality"), true);
    combo(left, QStringLiteral("cboOrPole"), QStringLiteral("Pole"), QStringLiteral("Originating Pole:"),
          list(QStringLiteral("datPole"), QStringLiteral("Pole"), QStringLiteral("proc_SelectPoleCodes"), true),
          QStringLiteral("Pole"), QStringLiteral("Pole"), true);
    number(left, QStringLiteral("txtBulk"), QStringLiteral("BulkCnt"), QStringLiteral("Bulk Shipment for TARQ E:"),
           QStringLiteral("####0;;0"));
    text(left, QStringLiteral("txtWUXOrderNum"), QStringLiteral("WUXOrderNum"), QStringLiteral("WUX Order #:"), 12);
    text(left, QStringLiteral("txtComm"), QStringLiteral("Comment"), QStringLiteral("Packslip Comments:"));
    text(left, QStringLiteral("txtTolvComm"), QStringLiteral("Tolvcomm"), QStringLiteral("Pickslip Comments:"));
    text(left, QStringLiteral("txtTolvaneiComm"), QStringLiteral("Tolvicomm"),
         QStringLiteral("Non-printed Internal Comments:"));
    left->addRow(check(QStringLiteral("chkProblem"), QStringLiteral("Problem"), QStringLiteral("Discrepancy/Problem")));
    grid->addLayout(left, 0, 0, 2, 1);
    grid->addWidget(requestorFrame(), 0, 1);
    grid->addWidget(shipToFrame(), 0, 2);
    grid->addWidget(serviceTabFrame(), 1, 1, 1, 2);
    return page;
}

QGroupBox* OrderEditLayout::requestorFrame() {
    QFormLayout* f = nullptr;
    QGroupBox* box = frame(QStringLiteral("fraRequestorInformation"), QStringLiteral("Requestor Information"), f);
    text(f, QStringLiteral("txtClockNo"), QStringLiteral("ClockNo"), QStringLiteral("Clock/SSO#:"), 15);
    text(f, QStringLiteral("txtFName"), QStringLiteral("ReqFirst"), QStringLiteral("Name:"), 15);
    text(f, QStringLiteral("txtInit"), QStringLiteral("ReqInit"), QString(), 1);
    text(f, QStringLiteral("txtLName"), QStringLiteral("ReqLast"), QStringLiteral("Last"), 20);
    text(f, QStringLiteral("txtPhone"), QStringLiteral("ReqPhone"), QStringLiteral("Phone:"), 20);
    text(f, QStringLiteral("txtReqExt"), QStringLiteral("ReqPhoneExt"), QStringLiteral("Ext:"), 10);
    text(f, QStringLiteral("txtFax"), QStringLiteral("ReqFax"), QStringLiteral("Fax:"), 20);
    text(f, QStringLiteral("txtMailCd"), QStringLiteral("MailCd"), QStringLiteral("Mail Code:"), 10);
    text(f, QStringLiteral("txtUnitNo"), QStringLiteral("Dept"), QStringLiteral("PO No:"), 30);
    text(f, QStringLiteral("txtEmail"), QStringLiteral("Email"), QStringLiteral("Email:"), 100);
    date(f, QStringLiteral("txtReqDueDte"), QStringLiteral("ReqDueDte"), QStringLiteral("Req's Due Date:"));
    return box;
}

QGroupBox* OrderEditLayout::shipToFrame() {
    QFormLayout* f = nullptr;
    QGroupBox* box = frame(QStringLiteral("fraShipInfo"), QStringLiteral("Ship To"), f);
    text(f, QStringLiteral("txtN1"), QStringLiteral("ShName1"), QStringLiteral("Name 1:"), 64);
    text(f, QStringLiteral("txtN2"), QStringLiteral("ShName2"), QStringLiteral("Name 2:"), 64);
    text(f, QStringLiteral("txtA1"), QStringLiteral("ShAddr1"), QStringLiteral("Address 1:"), 64);
    text(f, QStringLiteral("txtA2"), QStringLiteral("ShAddr2"), QStringLiteral("Address 2:"), 64);
    text(f, QStringLiteral("txtA3"), QStringLiteral("ShAddr3"), QStringLiteral("Address 3:"), 64);
    text(f, QStringLiteral("txtCity"), QStringLiteral("ShCity"), QStringLiteral("City:"), 64);
    text(f, QStringLiteral("txtSt"), QStringLiteral("ShStprov"), QStringLiteral("State:"), 25);
    text(f, QStringLiteral("txtZip"), QStringLiteral("ShPostal"), QStringLiteral("ZIP:"), 10);
    text(f, QStringLiteral("txtCtry"), QStringLiteral("ShCtry"), QStringLiteral("Country:"), 20);
    text(f, QStringLiteral("txtShPhone"), QStringLiteral("ShPhone"), QStringLiteral("Phone:"), 20);
    text(f, QStringLiteral("txtShFax"), QStringLiteral("ShFax"), QStringLiteral("Fax:"), 20);
    w_.cboShippingMethod_ =
        combo(f, QStringLiteral("cboShippingMethod"), QStringLiteral("ShipMeth"), QStringLiteral("Shipping:"),
              list(QStringLiteral("datShippingMethods"), QStringLiteral("Ship Meth"), QStringLiteral("proc_SelectShipService"),
                   true),
              QStringLiteral("Code"), QStringLiteral("Code"), true);
    text(f, QStringLiteral("txtF39"), QStringLiteral("F39No"), QStringLiteral("F39 #:"), 3);
    text(f, QStringLiteral("txtShipAcctNum"), QStringLiteral("ShipAcctNum"), QStringLiteral("Acct #:"), 50);
    f->addRow(check(QStringLiteral("chkShipPartial"), QStringLiteral("ShipPartial"), QStringLiteral("Ship Partial")));
    return box;
}

QGroupBox* OrderEditLayout::serviceTabFrame() {
    auto* box = new QGroupBox(QStringLiteral("Service Tab Numbers"));
    box->setObjectName(QStringLiteral("fraServiceTabNumbers"));
    auto* grid = new QGridLayout(box);
    for (int i = 1; i <= 12; ++i) {
        auto* t = new controls::TextInput;
        t->setObjectName(QStringLiteral("txtTab%1").arg(i));
        t->bind(w_.datOrderHeader_, QStringLiteral("Tab%1").arg(i));
        t->setMaxLength(10);
        grid->addWidget(t, (i - 1) / 6, (i - 1) % 6);
    }
    return box;
}

QWidget* OrderEditLayout::publicationsTab() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    w_.datWorkingOrderDetail_ =
        workingCopy(QStringLiteral("datWorkingOrderDetail"), QStringLiteral("Publications"), w_.set_->lines());
    w_.datWorkingOrderDetail_->show();
    w_.tgPub_ = new controls::DataGrid;
    w_.tgPub_->setObjectName(QStringLiteral("tgPub"));
    w_.tgPub_->setDataControl(w_.datWorkingOrderDetail_);
    w_.tgPub_->setMultiSelect(true);
    w_.tgPub_->addPictureColumn(QStringLiteral("HasBOM"));
    const std::pair<const char*, const char*> columns[] = {
        {"Seq #", "SeqNo"}, {"Ship#", "ShipSeqNo"}, {"Location", "Location"}, {"OH Qty", "OHQty"}, {"Pkgs", "Qty"},
        {"Pkg Qty", "PkgQty"}, {"Pub ID", "PubId"}, {"Rev", "PubRev"}, {"Status", "Status"}, {"M/I", "SplitType"},
        {"Prop", "Propriet"}, {"Description", "Description"}, {"Comment", "Comment"}};
    for (const auto& [caption, field] : columns) w_.tgPub_->addColumn(QString::fromLatin1(caption), QString::fromLatin1(field));
    w_.tgPub_->addColumn(QStringLiteral("Price"), QStringLiteral("Price"), QStringLiteral("Currency"));
    const std::pair<const char*, const char*> more[] = {
        {"Print Outsource", "PrintOutTo"}, {"Finish Outsource", "FinishOutTo"},
        {"Distribution Billed Date", "DistBilledDate"}, {"Print Billed Date", "PrintBilledDate"},
        {"StatusDate", "StatusDate"}, {"ShipDate", "ShipDate"}, {"ShipQty", "ShipQty"}};
    for (const auto& [caption, field] : more) w_.tgPub_->addColumn(QString::fromLatin1(caption), QString::fromLatin1(field));
    layout->addWidget(w_.tgPub_, 1);
    auto* row = new QHBoxLayout;
    row->addWidget(w_.datWorkingOrderDetail_, 1);
    for (auto [name, caption] : {std::pair{"cmdEdit", "&Edit"}, std::pair{"cmdSplit", "Split"}, std::pair{"cmdBOM", "BOM"},
                                 std::pair{"cmdClearBOM", "Clear BOMs"}, std::pair{"cmdAllBOMs", "Atch All BOM"},
                                 std::pair{"cmdHistory", "History"}})
        row->addWidget(button(QString::fromLatin1(name), QString::fromLatin1(caption)));
    layout->addLayout(row);
    return page;
}

QWidget* OrderEditLayout::shippingTab() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    w_.Shipping_ = workingCopy(QStringLiteral("Shipping"), QStringLiteral("Shipping"), w_.set_->boxes());
    w_.Shipping_->show();
    w_.tgShipping_ = new controls::DataGrid;
    w_.tgShipping_->setObjectName(QStringLiteral("tgShipping"));
    w_.tgShipping_->setDataControl(w_.Shipping_);
    const std::tuple<const char*, const char*, const char*> columns[] = {
        {"Box Id", "BoxId", ""},          {"Ship#", "ShipSeqNo", "General Number"}, {"Weight", "Weight", ""},
        {"Tracking Number", "TrackingNo", ""}, {"Courier", "Courier", ""},       {"Ship Charge", "ShipCharge", "Currency"},
        {"Ship Date", "ShipDate", ""},    {"Ship Time", "ShipTime", "Medium Time"}, {"Rated Charge", "RatedCharge", "Currency"}};
    for (const auto& [caption, field, format] : columns)
        w_.tgShipping_->addColumn(QString::fromLatin1(caption), QString::fromLatin1(field), QString::fromLatin1(format));
    layout->addWidget(w_.tgShipping_, 1);
    auto* row = new QHBoxLayout;
    row->addWidget(w_.Shipping_, 1);
    row->addWidget(button(QStringLiteral("cmdEditShip"), QStringLiteral("Edit")));
    row->addWidget(button(QStringLiteral("cmdAddShip"), QStringLiteral("Add")));
    layout->addLayout(row);
    return page;
}

QWidget* OrderEditLayout::billingTab() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    auto* f = new QFormLayout;
    combo(f, QStringLiteral("cBillingStatus"), QStringLiteral("BillingStatus"), QStringLiteral("Billing Status:"),
          pickList(QStringLiteral("lstBillingStatus"),
                   QStringLiteral("N|Y~N|None~I|In Billing~R|Ready to Bill~P|Partial Billed~B|Billed")),
          QStringLiteral("Text"), QStringLiteral("Code"));
    date(f, QStringLiteral("cBilledDate"), QStringLiteral("BilledDate"), QStringLiteral("Billed Date:"));
    date(f, QStringLiteral("txtPrintBillingDte"), QStringLiteral("PrintBillingDte"), QStringLiteral("Print Billed Date:"));
    date(f, QStringLiteral("txtDistBillingDte"), QStringLiteral("DistBillingDte"),
         QStringLiteral("Distribution Billed Date:"));
    text(f, QStringLiteral("txtBillingAcctNum"), QStringLiteral("BillingAcctNum"), QStringLiteral("Billing Account #:"), 40);
    combo(f, QStringLiteral("cboUserCat"), QStringLiteral("UserType"), QStringLiteral("User Type:"),
          list(QStringLiteral("datUserCat"), QStringLiteral("User Cat"), QStringLiteral("proc_SelectUserCategories"), true),
          QStringLiteral("Code"), QStringLiteral("Code"), true);
    combo(f, QStringLiteral("cboPayMethod"), QStringLiteral("PayMethod"), QStringLiteral("Payment Method:"),
          list(QStringLiteral("datPayMethod"), QStringLiteral("Pay Meth"), QStringLiteral("proc_SelectPayMethod"), false),
          QStringLiteral("PayMethod"), QStringLiteral("PayMethod"), true);
    f->addRow(check(QStringLiteral("chkHome"), QStringLiteral("HomeAddr"), QStringLiteral("Home Address")));
    grid->addLayout(f, 0, 0);
    grid->addWidget(billToFrame(), 0, 1);
    w_.SSTab2_ = new QTabWidget;
    w_.SSTab2_->setObjectName(QStringLiteral("SSTab2"));
    w_.SSTab2_->addTab(cardTab(), QStringLiteral("Credit Card Information"));
    w_.SSTab2_->addTab(checkTab(), QStringLiteral("Check Information/Misc"));
    w_.SSTab2_->addTab(invoiceTab(), QStringLiteral("&Invoice Information"));
    grid->addWidget(w_.SSTab2_, 1, 0, 1, 2);
    return page;
}

QGroupBox* OrderEditLayout::billToFrame() {
    QFormLayout* f = nullptr;
    QGroupBox* box = frame(QStringLiteral("fraBillTo"), QStringLiteral("Third Party Bill To"), f);
    const std::tuple<const char*, const char*, const char*, int> inputs[] = {
        {"txtBillToName", "BillToName", "Name:", 64},         {"txtBillToCompany", "BillToCompany", "Company:", 64},
        {"txtBillToAddr1", "BillToAddr1", "Address 1:", 64},  {"txtBillToAddr2", "BillToAddr2", "Address 2:", 64},
        {"txtBillToCity", "BillToCity", "City:", 64},         {"txtBillToStProv", "BillToStProv", "State:", 25},
        {"txtBillToPostal", "BillToPostal", "ZIP:", 10},      {"txtBillToCtry", "BillToCtry", "Country:", 20},
        {"txtBillToPhone", "BillToPhone", "Phone:", 20},      {"txtBillToPhoneExt", "BillToPhoneExt", "Ext:", 10},
        {"txtBillToEmail", "BillToEmail", "Email:", 100},     {"txtCounty", "CountyCode", "County:", 20}};
    for (const auto& [name, field, caption, width] : inputs)
        text(f, QString::fromLatin1(name), QString::fromLatin1(field), QString::fromLatin1(caption), width);
    return box;
}

QWidget* OrderEditLayout::cardTab() {
    auto* page = new QWidget;
    auto* f = new QFormLayout(page);
    text(f, QStringLiteral("txtCardName"), QStringLiteral("CCName"), QStringLiteral("Name On Card:"), 35);
    number(f, QStringLiteral("txtExpYear"), QStringLiteral("CCExpY"), QStringLiteral("Exp Year:"), QStringLiteral("0000;;0000"));
    number(f, QStringLiteral("txtExpMonth"), QStringLiteral("CCExpM"), QStringLiteral("Exp Month:"), QStringLiteral("00;;00"));
    text(f, QStringLiteral("txtAccessCode"), QStringLiteral("CCACode"), QStringLiteral("Access Code:"), 5);
    text(f, QStringLiteral("txtCardNumber"), QStringLiteral("CCNo"), QStringLiteral("Card Number:"));
    text(f, QStringLiteral("txtCCAddr1"), QStringLiteral("CCAddr1"), QStringLiteral("Address 1:"), 40);
    text(f, QStringLiteral("txtCCAddr2"), QStringLiteral("CCAddr2"), QStringLiteral("Address 2:"), 40);
    text(f, QStringLiteral("txtCCCity"), QStringLiteral("CCCity"), QStringLiteral("City:"), 30);
    text(f, QStringLiteral("txtCCSt"), QStringLiteral("CCSt"), QStringLiteral("State:"), 25);
    text(f, QStringLiteral("txtCCZip"), QStringLiteral("CCZip"), QStringLiteral("Postal:"), 10);
    text(f, QStringLiteral("txtCCCtry"), QStringLiteral("CCAccountCode"), QStringLiteral("Account Code:"), 16);
    w_.chkSameAsShipTo_ = new QCheckBox(QStringLiteral("Same As Ship To"));
    w_.chkSameAsShipTo_->setObjectName(QStringLiteral("chkSameAsShipTo"));
    f->addRow(w_.chkSameAsShipTo_);
    auto* types = new QGroupBox(QStringLiteral("Credit Card Type"));
    types->setObjectName(QStringLiteral("fraCCType"));
    auto* row = new QHBoxLayout(types);
    for (auto [name, caption] : {std::pair{"optAMEX", "American Express"}, std::pair{"optVisa", "Visa"},
                                 std::pair{"optMasterCard", "MasterCard"}}) {
        auto* option = new QRadioButton(QString::fromLatin1(caption));
        option->setObjectName(QString::fromLatin1(name));
        row->addWidget(option);
    }
    f->addRow(types);
    return page;
}

QWidget* OrderEditLayout::checkTab() {
    auto* page = new QWidget;
    auto* f = new QFormLayout(page);
    text(f, QStringLiteral("txtRedemCde"), QStringLiteral("RedemptionCode"), QStringLiteral("Redemption Code:"), 20);
    text(f, QStringLiteral("txtPriorityCde"), QStringLiteral("PriorityCode"), QStringLiteral("Priority Code:"), 20);
    text(f, QStringLiteral("txtNUVNum"), QStringLiteral("NUV"), QStringLiteral("NUV #:"), 10);
    text(f, QStringLiteral("txtOSMNum"), QStringLiteral("OSM"), QStringLiteral("OSM #:"), 10);
    text(f, QStringLiteral("txtCheckNum"), QStringLiteral("CheckNum"), QStringLiteral("Check #:"), 10);
    number(f, QStringLiteral("txtCheckAmt"), QStringLiteral("CheckAmt"), QStringLiteral("Check Amount :"),
           QStringLiteral("#,##0.00"));
    f->addRow(button(QStringLiteral("cmdEditPO"), QStringLiteral("Edit")));
    return page;
}

QWidget* OrderEditLayout::invoiceTab() {
    auto* page = new QWidget;
    auto* row = new QHBoxLayout(page);
    row->addWidget(chargesFrame(QStringLiteral("Original "), false));
    row->addWidget(chargesFrame(QStringLiteral("Current"), true));
    return page;
}

QGroupBox* OrderEditLayout::chargesFrame(const QString& title, bool current) {
    auto* box = new QGroupBox(title);
    auto* f = new QFormLayout(box);
    const QString money = QStringLiteral("$#,##0.00");
    if (!current) {
        f->addRow(check(QStringLiteral("chkTaxExempt"), QStringLiteral("TaxExempt"), QStringLiteral("Tax Exempt :")));
        text(f, QStringLiteral("txtTaxExemptNum"), QStringLiteral("TaxExemptNum"), QStringLiteral("Tax Exempt #:"), 25);
    }
    const QString p = current ? QStringLiteral("Cur") : QString();
    const std::tuple<const char*, const char*, const char*, bool> amounts[] = {
        {"Subtotal", "OrderSubtotal", "Subtotal $:", true}, {"Handling", "Handling", "Handling $:", true},
        {"Shipping", "Shipping", "Shipping $:", true},       {"Tax", "Tax", "Tax $:", true},
        {"OrderTotal", "OrderTotal", "Order Total $:", true}, {"POAmount", "POAmount", "PO Fee:", true},
        {"DiscPercent", "DiscPercentDisplay", "Discount %:", false},
        {"ItmVolDiscQty", "ItmVolDisc_Qty", "Item Volume Discount Qty:", false},
        {"ItmVolDiscPerc", "ItmVolDisc_PercDisplay", "Item Volume Discount %:", false}};
    for (const auto& [name, field, caption, isMoney] : amounts) {
        QString control = QStringLiteral("txt") + p + QString::fromLatin1(name);
        if (!current && QLatin1String(name) == QLatin1String("Subtotal")) control = QStringLiteral("txtOrderSubtotal");
        const QString format = isMoney ? money : QStringLiteral("######0.00");
        auto* n = number(f, control, p + QString::fromLatin1(field), QString::fromLatin1(caption), format);
        n->setReadOnly(true);
    }
    return box;
}

void OrderEdit::buildWindow() { OrderEditLayout(*this).build(); }

}  // namespace orders::editor
