#include "purchasing/PurchasingMaint.h"

#include "common/UserRights.h"
#include "mail/EmailToPO.h"
#include "platform/controls/BoundInputs.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/DataGrid.h"
#include "platform/controls/DataList.h"
#include "platform/controls/WindowHelpers.h"
#include "platform/trace/Trace.h"
#include "platform/types/Values.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/WindowManners.h"
#include "platform/ui/WindowRegistry.h"
#include "purchasing/POReportView.h"
#include "purchasing/PurchasingHandOver.h"
#include "purchasing/PurchasingWidgets.h"

#include <QComboBox>
#include <QDate>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>

namespace purchasing {
namespace {

const QString kMaintWindow = QStringLiteral("PurchasingMaint");
const QString kMaintEmptyDate = QStringLiteral("__/__/____");
const QString kEmptyList = QStringLiteral("No purchase orders available.  Please click the plus to create a new order.");

ui::WindowRegistration maintRegistration(
    {kMaintWindow, ui::WindowKind::Child, [] { return new PurchasingMaint; }, QStringLiteral("ViewPurchaseOrders")});

QString typed(const QLineEdit* box) { return box->text().remove(QLatin1Char('\'')).trimmed(); }

}  // namespace

PurchasingMaint::PurchasingMaint(QWidget* parent) : QWidget(parent) {
    setObjectName(kMaintWindow);
    setWindowTitle(QStringLiteral("Purchasing"));
    datPurchaseHeaders_ = named(new controls::DataControl(this), "datPurchaseHeaders");
    datPurchaseHeaders_->setProcedureSource(QStringLiteral("proc_SelectPurchaseHeaderFilter"));
    datPurchaseHeaders_->declareParameters({QStringLiteral("pPurchaseOrder"), QStringLiteral("pStatus"), QStringLiteral("pStartDate"),
                                            QStringLiteral("pEndDate"), QStringLiteral("pShName1"), QStringLiteral("pShName2"),
                                            QStringLiteral("pBillName1"), QStringLiteral("pBillName2"), QStringLiteral("pVendorId"),
                                            QStringLiteral("pItem"), QStringLiteral("pCustomerId"), QStringLiteral("pDivision"),
                                            QStringLiteral("pDepartment"), QStringLiteral("pReference")});
    const QDate none(1900, 1, 1);
    for (const char* p : {"pPurchaseOrder", "pStatus", "pShName1", "pShName2", "pBillName1", "pBillName2", "pItem", "pCustomerId",
                          "pDivision", "pDepartment", "pReference"})
        datPurchaseHeaders_->setParameter(QLatin1String(p), QString());
    datPurchaseHeaders_->setParameter(QStringLiteral("pStatus"), QStringLiteral("OPEN"));
    datPurchaseHeaders_->setParameter(QStringLiteral("pStartDate"), none);
    datPurchaseHeaders_->setParameter(QStringLiteral("pEndDate"), none);
    datPurchaseHeaders_->setParameter(QStringLiteral("pVendorId"), 0);
    datCustomer_ = named(new controls::DataControl(this), "datCustomer");
    datCustomer_->setRecordSource(QStringLiteral("SELECT ltrim(rtrim(\"Name\")) AS \"tName\", \"CustomerId\", \"Division\", \"Department\"\r\n"
                                                 "FROM \"Customer Identification\"\r\n"
                                                 "ORDER BY \"Name\" NULLS FIRST, \"CustomerId\", \"Division\", \"Department\""));
    datCustomer_->setVisible(false);
    datVendors_ = named(new controls::DataControl(this), "datVendors");
    datVendors_->setProcedureSource(QStringLiteral("proc_SelectVendorLookup"));
    datVendors_->setVisible(false);

    tgPurchaseHeaders_ = named(new controls::DataGrid(this), "tgPurchaseHeaders");
    tgPurchaseHeaders_->setDataControl(datPurchaseHeaders_);
    tgPurchaseHeaders_->addColumns({{QStringLiteral("Purchase Id"), QStringLiteral("PurchaseId"), QString()},
                                    {QStringLiteral("Purchase Order"), QStringLiteral("PurchaseOrder"), QString()},
                                    {QStringLiteral("Order Date"), QStringLiteral("OrderDate"), QStringLiteral("MM/DD/YYYY")},
                                    {QStringLiteral("Due Date"), QStringLiteral("DueDate"), QStringLiteral("MM/DD/YYYY")},
                                    {QStringLiteral("Ship Name1"), QStringLiteral("ShName1"), QString()},
                                    {QStringLiteral("Ship Name2"), QStringLiteral("ShName2"), QString()},
                                    {QStringLiteral("Ship Addr1"), QStringLiteral("ShAddr1"), QString()},
                                    {QStringLiteral("Ship Addr2"), QStringLiteral("ShAddr2"), QString()},
                                    {QStringLiteral("Ship City"), QStringLiteral("ShCity"), QString()},
                                    {QStringLiteral("Ship State"), QStringLiteral("ShStProv"), QString()},
                                    {QStringLiteral("Ship Zip"), QStringLiteral("ShPostal"), QString()},
                                    {QStringLiteral("Ship Country"), QStringLiteral("ShCountry"), QString()},
                                    {QStringLiteral("Email"), QStringLiteral("Email"), QString()},
                                    {QStringLiteral("Comment"), QStringLiteral("Comment"), QString()}});

    txtPurchaseOrder_ = named(new QLineEdit(this), "txtPurchaseOrder");
    cboStatus_ = named(new QComboBox(this), "cboStatus");
    controls::FillList(cboStatus_, QStringLiteral("N|Y~OPEN|OPEN~CLSD|CLOSED~|ALL"));
    cboStatus_->setCurrentIndex(cboStatus_->findData(QStringLiteral("OPEN")));
    txtStartDate_ = named(new controls::DateInput(this), "txtStartDate");
    txtEndDate_ = named(new controls::DateInput(this), "txtEndDate");
    txtShName1_ = named(new QLineEdit(this), "txtShName1");
    txtShName2_ = named(new QLineEdit(this), "txtShName2");
    txtBillName1_ = named(new QLineEdit(this), "txtBillName1");
    txtBillName2_ = named(new QLineEdit(this), "txtBillName2");
    cboVendor_ = named(new controls::DataCombo(this), "cboVendor");
    cboVendor_->setRowSource(datVendors_, QStringLiteral("VendName"), QStringLiteral("VendorId"));
    txtItem_ = named(new QLineEdit(this), "txtItem");
    cboCustomer_ = named(new controls::DataCombo(this), "cboCustomer");
    cboCustomer_->setRowSource(datCustomer_, QStringLiteral("tName"), QStringLiteral("CustomerId"));
    txtReference_ = named(new QLineEdit(this), "txtReference");

    auto* filter = new QGridLayout;
    const QList<std::pair<QString, QWidget*>> fields{
        {QStringLiteral("Purchase Order:"), txtPurchaseOrder_}, {QStringLiteral("Status:"), cboStatus_},
        {QStringLiteral("Begin Date:"), txtStartDate_},         {QStringLiteral("End Date:"), txtEndDate_},
        {QStringLiteral("Shipper Name1:"), txtShName1_},        {QStringLiteral("Shipper Name2:"), txtShName2_},
        {QStringLiteral("Billing Name1:"), txtBillName1_},      {QStringLiteral("Billing Name2:"), txtBillName2_},
        {QStringLiteral("Vendor:"), cboVendor_},                {QStringLiteral("Item:"), txtItem_},
        {QStringLiteral("Customer:"), cboCustomer_},            {QStringLiteral("Reference:"), txtReference_}};
    for (int i = 0; i < fields.size(); ++i) {
        filter->addWidget(new QLabel(fields.at(i).first, this), i / 3, (i % 3) * 2);
        filter->addWidget(fields.at(i).second, i / 3, (i % 3) * 2 + 1);
        filter->setColumnStretch((i % 3) * 2 + 1, 1);
    }
    auto* buttons = new QHBoxLayout;
    const auto addButton = [&](const char* name, const QString& caption, std::function<void()> action) {
        auto* b = named(new QPushButton(caption, this), name);
        b->setAutoDefault(false);
        buttons->addWidget(b);
        connect(b, &QPushButton::clicked, this,
                [b, action] { trace::guard(kMaintWindow, b->objectName() + QStringLiteral("_Click"), action); });
    };
    addButton("cmdFilter", QStringLiteral("Filter"), [this] { cmdFilter_Click(); });
    addButton("cmdClear", QStringLiteral("Clear"), [this] { cmdClear_Click(); });
    buttons->addStretch();
    addButton("cmdViewPO", QStringLiteral("View PO"), [this] { openReport(false); });
    addButton("cmdPrintPO", QStringLiteral("Print PO"), [this] { openReport(true); });
    addButton("cmdEmailPO", QStringLiteral("Email PO"), [this] { cmdEmailPO_Click(); });
    addButton("cmdCopyPO", QStringLiteral("Copy PO"), [this] { openEditor(QStringLiteral("C")); });
    addButton("cmdClose", QStringLiteral("Close"), [this] {
        ui::BusyCursor busy;
        if (frame_) frame_->close();
        else close();
    });
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filter);
    layout->addWidget(tgPurchaseHeaders_, 1);
    layout->addWidget(datPurchaseHeaders_);
    layout->addLayout(buttons);
    layout->addWidget(datCustomer_);
    layout->addWidget(datVendors_);
    resize(980, 560);

    connect(datPurchaseHeaders_, &controls::DataControl::willOpenData, this, [this] {
        ui::BusyCursor busy;
        SetPurchaseFilter();
    });
    connect(datPurchaseHeaders_, &controls::DataControl::moveComplete, this, [this] { controls::ShowRecordPosition(datPurchaseHeaders_); });
    connect(datPurchaseHeaders_, &controls::DataControl::recordsetChangeComplete, this,
            [this] { controls::ShowRecordPosition(datPurchaseHeaders_); });
    connect(datPurchaseHeaders_, &controls::DataControl::buttonPressed, this, [this](controls::NavButton b, bool* cancel) {
        if (b != controls::NavButton::Add) return;
        *cancel = true;
        if (datPurchaseHeaders_->isBusy()) return;
        openEditor(QStringLiteral("A"));
    });
    connect(tgPurchaseHeaders_, &controls::DataGrid::dblClick, this, [this] {
        if (!datPurchaseHeaders_->isBusy()) EditSelectedPurchaseOrder();
    });
    // Erasing the text of a pick list removes its condition.
    for (QComboBox* box : {cboStatus_, static_cast<QComboBox*>(cboVendor_), static_cast<QComboBox*>(cboCustomer_)}) {
        box->setEditable(box != cboStatus_);
        if (box->isEditable())
            connect(box, &QComboBox::editTextChanged, this, [box](const QString& text) {
                if (text.trimmed().isEmpty()) box->setCurrentIndex(-1);
            });
    }
    datVendors_->refresh();
    datCustomer_->refresh();
    cboVendor_->setCurrentIndex(-1);
    cboCustomer_->setCurrentIndex(-1);
}

void PurchasingMaint::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (QMdiSubWindow* sub = ui::fixChildFrame(this, frame_, [this] { Form_Activate(); })) frame_ = sub;
}

bool PurchasingMaint::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate && isWindow()) Form_Activate();
    return QWidget::event(event);
}

void PurchasingMaint::Form_Activate() {
    trace::guard(kMaintWindow, QStringLiteral("Form_Activate"), [this] {
        // Without the right to maintain orders the list deletes nothing; the editor refuses saving.
        if (!UserHasRight(QStringLiteral("MaintainPurchaseOrders"))) datPurchaseHeaders_->setButtonEnabled(controls::NavButton::Delete, false);
        cmdFilter_Click();
    });
}

// The fourteen parameters from the filter fields; an invalid date ends it with the
// parameters set so far, and the list opens with what they then hold.
void PurchasingMaint::SetPurchaseFilter() {
    try {
        controls::DataControl* dc = datPurchaseHeaders_;
        const QDate none(1900, 1, 1);
        const auto date = [&](controls::DateInput* box, const char* param, const QString& message) {
            if (box->maskedText() == kMaintEmptyDate) {
                dc->setParameter(QLatin1String(param), none);
                return true;
            }
            if (IsNullValue(box->value())) {
                ui::msg(message);
                return false;
            }
            dc->setParameter(QLatin1String(param), box->value());
            return true;
        };
        if (!date(txtStartDate_, "pStartDate", QStringLiteral("Start date is not valid."))) return;
        if (!date(txtEndDate_, "pEndDate", QStringLiteral("End date is not valid."))) return;
        dc->setParameter(QStringLiteral("pPurchaseOrder"), typed(txtPurchaseOrder_));
        dc->setParameter(QStringLiteral("pStatus"), cboStatus_->currentIndex() < 0 ? QString() : cboStatus_->currentData().toString().trimmed());
        dc->setParameter(QStringLiteral("pShName1"), typed(txtShName1_));
        dc->setParameter(QStringLiteral("pShName2"), typed(txtShName2_));
        dc->setParameter(QStringLiteral("pBillName1"), typed(txtBillName1_));
        dc->setParameter(QStringLiteral("pBillName2"), typed(txtBillName2_));
        const QVariant vendor = cboVendor_->currentIndex() < 0 ? QVariant() : cboVendor_->boundText();
        dc->setParameter(QStringLiteral("pVendorId"), isNumericValue(vendor) ? vendor.toInt() : 0);
        dc->setParameter(QStringLiteral("pItem"), typed(txtItem_));
        QString key[3];
        if (const int row = cboCustomer_->currentIndex(); row >= 0 && !cboCustomer_->currentText().trimmed().isEmpty()) {
            const data::Recordset& customers = datCustomer_->recordset();
            const char* fields[] = {"CustomerId", "Division", "Department"};
            for (int i = 0; i < 3; ++i) key[i] = NullToText(customers.valueAt(row, customers.fieldIndex(QLatin1String(fields[i]))));
        }
        dc->setParameter(QStringLiteral("pCustomerId"), key[0]);
        dc->setParameter(QStringLiteral("pDivision"), key[1]);
        dc->setParameter(QStringLiteral("pDepartment"), key[2]);
        dc->setParameter(QStringLiteral("pReference"), typed(txtReference_));
    } catch (const std::exception& e) {
        ui::msg(QStringLiteral("The following error occured while attemmpting to set the filter parameters. "
                               "The data displayed may be incorrect.  Please contact your application administator if "
                               "the problem persists.  Err: 0: ") +
                QString::fromUtf8(e.what()));
    }
}

void PurchasingMaint::cmdFilter_Click() {
    datPurchaseHeaders_->refresh();
    controls::ShowRecordPosition(datPurchaseHeaders_);
}

void PurchasingMaint::cmdClear_Click() {
    for (QLineEdit* box : {txtPurchaseOrder_, txtShName1_, txtShName2_, txtBillName1_, txtBillName2_, txtItem_, txtReference_}) box->clear();
    txtStartDate_->setValue(QVariant());
    txtEndDate_->setValue(QVariant());
    txtStartDate_->clear();
    txtEndDate_->clear();
    cboStatus_->setCurrentIndex(cboStatus_->findData(QString()));
    cboVendor_->setCurrentIndex(-1);
    cboCustomer_->setCurrentIndex(-1);
}

bool PurchasingMaint::listIsEmpty() {
    if (!UserHasRight(QStringLiteral("ViewPurchaseOrders")) && !UserHasRight(QStringLiteral("MaintainPurchaseOrders"))) {
        ui::msg(kNoRightMessage);
        return true;
    }
    if (datPurchaseHeaders_->rowCount() > 0 && datPurchaseHeaders_->position() >= 0) return false;
    ui::msg(kEmptyList);
    return true;
}

void PurchasingMaint::EditSelectedPurchaseOrder() {
    if (listIsEmpty()) return;
    openEditor(QStringLiteral("E"));
}

void PurchasingMaint::openEditor(const QString& mode) {
    if (mode == QLatin1String("C") && listIsEmpty()) return;
    if (!UserHasRight(QStringLiteral("ViewPurchaseOrders")) && !UserHasRight(QStringLiteral("MaintainPurchaseOrders"))) {
        ui::msg(kNoRightMessage);
        return;
    }
    PurchasingHandOver& hand = purchasingHandOver();
    hand.PurchaseOrderEditMode = mode;
    hand.PurchaseListData = datPurchaseHeaders_;
    ui::BusyCursor busy;
    QPointer<QWidget> editor(ui::WindowRegistry::create(QStringLiteral("PurchasingEdit")));
    if (auto* dialog = qobject_cast<QDialog*>(editor.data())) {
        ui::NormalCursor normal;
        ui::ModalRunner::exec(dialog);
    }
    delete editor.data();
}

void PurchasingMaint::openReport(bool print) {
    if (listIsEmpty()) return;
    ui::BusyCursor busy;
    QPointer<QWidget> window(ui::WindowRegistry::create(QStringLiteral("POReportView")));
    auto* view = qobject_cast<POReportView*>(window.data());
    if (!view) return;
    view->POPrint = print;
    view->PurchaseId = datPurchaseHeaders_->value(QStringLiteral("PurchaseId")).toInt();
    ui::NormalCursor normal;
    ui::ModalRunner::exec(view);
    delete window.data();
}

void PurchasingMaint::cmdEmailPO_Click() {
    if (listIsEmpty()) return;
    ui::BusyCursor busy;
    QPointer<QWidget> window(ui::WindowRegistry::create(QStringLiteral("frmEmailToPO")));
    auto* mail = qobject_cast<frmEmailToPO*>(window.data());
    if (!mail) return;
    mail->PurchaseId = datPurchaseHeaders_->value(QStringLiteral("PurchaseId")).toInt();
    ui::NormalCursor normal;
    ui::ModalRunner::exec(mail);
    delete window.data();
}

}  // namespace purchasing
