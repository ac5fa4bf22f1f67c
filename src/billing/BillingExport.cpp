#include "billing/BillingExport.h"

#include "billing/BillingControls.h"
#include "billing/BillingRun.h"
#include "billing/BillingSelection.h"
#include "billing/DistributionBillingLines.h"
#include "billing/PrintBillingLines.h"
#include "common/ExportFolder.h"
#include "common/Session.h"
#include "platform/controls/BoundInputs.h"
#include "platform/trace/Trace.h"
#include "platform/types/DateText.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/WindowManners.h"
#include "platform/ui/WindowRegistry.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace billing {

namespace {

const QString kNoRecords = QStringLiteral("There are no records to export!");

}  // namespace

BillingExportWindow::BillingExportWindow(BillingKind kind, QWidget* parent)
    : QDialog(parent), kind_(kind), customer_(Session::instance().currentCustomer()) {
    const bool print = kind == BillingKind::Print;
    setObjectName(sourceName());
    setWindowTitle(print ? QStringLiteral("Print Billing Report") : QStringLiteral("Distribution Billing Report"));
    setAttribute(Qt::WA_DeleteOnClose);

    auto* layout = new QVBoxLayout(this);
    auto* frame = new QGroupBox(QStringLiteral("Select Desired Order Types (hold ctrl for multiple):"), this);
    frame->setObjectName(QStringLiteral("fraCheckDesiredTypes"));
    auto* frameLayout = new QVBoxLayout(frame);
    TDBList1_ = makeOrderTypeList(frame, QStringLiteral("TDBList1"), {QStringLiteral("Description")});
    frameLayout->addWidget(TDBList1_);
    layout->addWidget(frame, 1);

    auto* dates = new QHBoxLayout;
    auto* lblStart = new QLabel(QStringLiteral("Start Date:"), this);
    lblStart->setObjectName(QStringLiteral("lblStartDate"));
    dates->addWidget(lblStart);
    txtSdte_ = addDateField(this, dates, QStringLiteral("txtSdte"));
    lblStart->setBuddy(txtSdte_);
    dates->addSpacing(16);
    auto* lblEnd = new QLabel(QStringLiteral("End Date:"), this);
    lblEnd->setObjectName(QStringLiteral("lblEndDate"));
    dates->addWidget(lblEnd);
    txtEdte_ = addDateField(this, dates, QStringLiteral("txtEdte"));
    lblEnd->setBuddy(txtEdte_);
    dates->addStretch(1);
    layout->addLayout(dates);

    addButtonRow(this, layout, QStringLiteral("cmdOK"), QStringLiteral("OK"), cmdOK_, cmdCancel_);
    connect(cmdOK_, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel_, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    resize(460, 360);

    fillOrderTypeList();
    connect(&Session::instance(), &Session::currentCustomerChanged, this, [this](const CustomerKey& key) {
        customer_ = key;
        fillOrderTypeList();
    });
    ui::focusOnOpen(this, TDBList1_);
}

void BillingExportWindow::fillOrderTypeList() {
    trace::guard(sourceName(), QStringLiteral("Sub TData1_OpenData"), [this] {
        fillOrderTypes(
            TDBList1_, customer_,
            kind_ == BillingKind::Print ? QStringList{QStringLiteral("DR")} : QStringList{QStringLiteral("PR"), QStringLiteral("RP")});
    });
}

QString BillingExportWindow::sourceName() const {
    return kind_ == BillingKind::Print ? QStringLiteral("PrintBillingReport") : QStringLiteral("DistBillingReport");
}

void BillingExportWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    ui::NormalCursor normal;
}

void BillingExportWindow::reject() {
    // Escape closes the window like Cancel, but not while a run goes on.
    if (running_) return;
    QDialog::reject();
}

bool BillingExportWindow::checkEntries() {
    struct Check {
        bool refused;
        QString message;
        QWidget* focus;
    };
    const Check checks[] = {
        {dateFieldBlank(txtSdte_), "A Start Date is Required!", txtSdte_},
        {dateFieldBlank(txtEdte_), "A End Date is Required!", txtEdte_},
        // The list's value is that of its selected rows: with none selected it has none.
        {selectedOrderTypes(TDBList1_).isEmpty(), "You must select at least ONE Status!", TDBList1_},
        {!dateFieldValid(txtSdte_), "Start Date is NOT valid!", txtSdte_},
        {!dateFieldValid(txtEdte_), "End Date is NOT valid!", txtEdte_},
        {!common::exportFolder(), common::kExportFolderNotSetMessage, cmdCancel_},
    };
    for (const Check& c : checks) {
        if (!c.refused) continue;
        ui::NormalCursor normal;
        ui::msg(c.message);
        c.focus->setFocus();
        return false;
    }
    return true;
}

void BillingExportWindow::cmdOK_Click() {
    if (running_) return;
    ui::BusyCursor busy;
    if (!checkEntries()) return;
    running_ = true;
    cmdOK_->setEnabled(false);
    cmdCancel_->setEnabled(false);
    BillingRunState& run = billingRun();
    run.BillingStartDate = txtSdte_->displayText();
    run.BillingEndDate = txtEdte_->displayText();
    run.BillingWorkArray = selectedOrderTypes(TDBList1_);
    run.BillingOrderTypeIndex = qint16(run.BillingWorkArray.size());
    trace::guard(sourceName(), kind_ == BillingKind::Print ? QStringLiteral("Sub GetRecords") : QStringLiteral("Sub getRecords"),
                 [this] { getRecords(); });
    cmdCancel_->setEnabled(true);
    cmdOK_->setEnabled(true);
    running_ = false;
    close();
}

void BillingExportWindow::cmdCancel_Click() {
    ui::BusyCursor busy;
    close();
}

void BillingExportWindow::getRecords() {
    const BillingRunState& run = billingRun();
    const auto first = types::parseDate(run.BillingStartDate), last = types::parseDate(run.BillingEndDate);
    if (!first || !last) throw std::runtime_error("The billing period is not a pair of dates.");
    const ShipPeriod period = ShipPeriod::ofDays(*first, *last);
    const CustomerKey& key = customer_;
    const QStringList types = run.BillingWorkArray.mid(0, run.BillingOrderTypeIndex);
    const bool print = kind_ == BillingKind::Print;
    data::Recordset selected = print ? selectPrintLines(key, period, types) : selectDistributionLines(key, period, types);
    if (selected.isEmpty()) {
        ui::NormalCursor normal;
        ui::msg(kNoRecords);
        return;
    }
    selected.moveFirst();
    RunProgress progress;
    const QString folder = common::exportFolder().value_or(QString());
    const QDateTime now = QDateTime::currentDateTime();
    // Each line goes into the workbook as it is built: no line set is kept.
    if (print)
        ExportPrintBilling(key, selected, exportPath(folder, QStringLiteral("PrintBilling"), now), &progress);
    else
        ExportDistributionBilling(key, selected, exportPath(folder, QStringLiteral("DistBilling"), now), &progress);
}

namespace {
const ui::WindowRegistration printRegistration({QStringLiteral("PrintBillingReport"), ui::WindowKind::Dialog,
                                                [] { return new BillingExportWindow(BillingKind::Print); }, {}});
const ui::WindowRegistration distRegistration({QStringLiteral("DistBillingReport"), ui::WindowKind::Dialog,
                                               [] { return new BillingExportWindow(BillingKind::Distribution); }, {}});
}  // namespace

}  // namespace billing
