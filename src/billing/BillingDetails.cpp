#include "billing/BillingDetails.h"

#include "billing/BillingControls.h"
#include "billing/BillingRun.h"
#include "billing/BillingWorkbooks.h"
#include "common/ExportFolder.h"
#include "common/Session.h"
#include "platform/controls/BoundInputs.h"
#include "platform/data/Connections.h"
#include "platform/data/Procedures.h"
#include "platform/trace/Trace.h"
#include "platform/types/DateText.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/WindowManners.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/workbook/Workbook.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace billing {

namespace {

const QString kDetailsSource = QStringLiteral("BillingDetailsReport");
constexpr int kMaxColumns = 60;

}  // namespace

bool ExportBillingDetails(const data::Recordset& result, const QString& path) {
    RunProgress progress;
    return saveWorkbook(path, [&](workbook::Workbook& book) {
        const int columns = result.fieldCount();
        if (columns > kMaxColumns)
            throw workbook::WorkbookError(
                QStringLiteral("The billing details have %1 columns; at most %2 can be written.").arg(columns).arg(kMaxColumns));
        workbook::Sheet& sheet = book.addSheet(QStringLiteral("Billing Details"));
        for (int c = 0; c < columns; ++c) {
            const data::FieldInfo& f = result.field(c);
            if (f.type == data::ColType::Money)
                sheet.setColumnFormat(c, workbook::Format().withNumberFormat(workbook::kMoneyFormat));
            else if (f.name == QLatin1String("Account Number"))
                sheet.setColumnFormat(c, workbook::Format().withNumberFormat(QString(40, QLatin1Char('#'))));
        }
        writeBillingTitle(sheet, QStringLiteral("Billing Details Report"));
        const int n = result.count();
        progress.stage(QStringLiteral("Writing the billing details....."), n);
        for (int r = 0; r < n; ++r) {
            progress.step(r + 1);
            for (int c = 0; c < columns; ++c) sheet.write(r + 3, c, billingCellValue(result.valueAt(r, c)));
        }
        for (int c = 0; c < columns; ++c) sheet.write(2, c, result.field(c).name, workbook::Format().withBold());
    });
}

BillingDetailsReport::BillingDetailsReport(QWidget* parent) : QDialog(parent), customer_(Session::instance().currentCustomer()) {
    setObjectName(kDetailsSource);
    setWindowTitle(QStringLiteral("Billing Details"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    lstOrderTypes_ = makeOrderTypeList(this, QStringLiteral("lstOrderTypes"),
                                       {QStringLiteral("Type"), QStringLiteral("Description")});
    layout->addWidget(lstOrderTypes_, 1);

    auto* dates = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("Date range:"), this);
    label->setObjectName(QStringLiteral("Label1"));
    dates->addWidget(label);
    txtStartDate_ = addDateField(this, dates, QStringLiteral("txtStartDate"));
    label->setBuddy(txtStartDate_);
    auto* to = new QLabel(QStringLiteral("To"), this);
    to->setObjectName(QStringLiteral("lbl"));
    dates->addWidget(to);
    txtEndDate_ = addDateField(this, dates, QStringLiteral("txtEndDate"));
    dates->addStretch(1);
    layout->addLayout(dates);

    addButtonRow(this, layout, QStringLiteral("cmdExport"), QStringLiteral("Export"), cmdExport_, cmdCancel_);
    connect(cmdExport_, &QPushButton::clicked, this, [this] { cmdExport_Click(); });
    connect(cmdCancel_, &QPushButton::clicked, this, [this] {
        ui::BusyCursor busy;
        close();
    });
    resize(460, 360);
    fillOrderTypeList();
    connect(&Session::instance(), &Session::currentCustomerChanged, this, [this](const CustomerKey& key) {
        customer_ = key;
        fillOrderTypeList();
    });
    ui::focusOnOpen(this, lstOrderTypes_);
}

void BillingDetailsReport::fillOrderTypeList() {
    trace::guard(kDetailsSource, QStringLiteral("Sub datOrderTypes_OpenData"), [this] { fillOrderTypes(lstOrderTypes_, customer_, {}); });
}

void BillingDetailsReport::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    ui::NormalCursor normal;
}

void BillingDetailsReport::reject() {
    if (running_) return;
    QDialog::reject();
}

void BillingDetailsReport::cmdExport_Click() {
    // The export yields to the window as it goes: a second press meanwhile is ignored.
    if (running_) return;
    if (!dateFieldValid(txtStartDate_) || !dateFieldValid(txtEndDate_)) {
        ui::msg(QStringLiteral("The start or end date provided is invalid.  Please enter a valid start and end date."));
        return;
    }
    if (*types::parseDate(txtStartDate_->displayText()) > *types::parseDate(txtEndDate_->displayText())) {
        ui::msg(QStringLiteral("Start date must be the same or before the end date.  Please enter a valid start and end date."));
        return;
    }
    running_ = true;
    cmdExport_->setEnabled(false);
    cmdCancel_->setEnabled(false);
    trace::guard(kDetailsSource, QStringLiteral("Sub GetBillingDetails"), [this] { GetBillingDetails(); });
    cmdExport_->setEnabled(true);
    cmdCancel_->setEnabled(true);
    running_ = false;
}

void BillingDetailsReport::GetBillingDetails() {
    ui::BusyCursor busy;
    const QStringList types = selectedOrderTypes(lstOrderTypes_);
    if (types.isEmpty()) {
        ui::NormalCursor normal;
        ui::msg(QStringLiteral("You MUST select at least one order type!"));
        lstOrderTypes_->setFocus();
        return;
    }
    const auto folder = common::exportFolderOrRefuse();
    if (!folder) return;
    const CustomerKey& key = customer_;
    data::OpenReadUncommittedConnection();
    const data::ProcResult result = data::CallProcedurePositional(
        QStringLiteral("proc_SelectBillingDetails"),
        {key.paddedId(), key.paddedDivision(), key.paddedDepartment(), types.join(QLatin1Char(',')),
         txtStartDate_->displayText() + QStringLiteral(" 00:00:00"), txtEndDate_->displayText() + QStringLiteral(" 23:59:59")},
        data::ReportConnection());
    if (result.rows.isEmpty()) {
        ui::NormalCursor normal;
        ui::msg(QStringLiteral("There are no records to export!"));
        return;
    }
    const QString path = *folder + QLatin1Char('/') + key.paddedId() + QStringLiteral("-BillingDetails") +
                         exportStamp(QDateTime::currentDateTime()) + QStringLiteral(".xlsx");
    ui::NormalCursor normal;
    ExportBillingDetails(result.rows, path);
}

namespace {
const ui::WindowRegistration detailsRegistration({kDetailsSource, ui::WindowKind::Dialog, [] { return new BillingDetailsReport; }, {}});
}  // namespace

}  // namespace billing
