#include "reports/orders/DistLrnReport.h"

#include "common/Session.h"
#include "platform/controls/BoundInputs.h"
#include "platform/report/Report.h"
#include "platform/report/ReportViewer.h"
#include "platform/trace/Trace.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/WindowManners.h"
#include "platform/ui/WindowRegistry.h"

#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace reports::orders {

namespace {
const QString kSource = QStringLiteral("DistLrnReport");
}

DistLrnReport::DistLrnReport(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("DistLrnReport"));
    setWindowTitle(QStringLiteral("Distance Learning Report"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(QStringLiteral("Enter A Start Date And End Date Below"), this);
    heading->setObjectName(QStringLiteral("lblEnterAStartDateAndEndDat"));
    QFont f = heading->font();
    f.setPointSize(12);
    f.setBold(true);
    heading->setFont(f);
    heading->setAlignment(Qt::AlignCenter);
    layout->addWidget(heading);
    auto* form = new QFormLayout;
    txtStartDate_ = new controls::DateInput(this);
    txtStartDate_->setObjectName(QStringLiteral("txtStartDate"));
    txtEndDate_ = new controls::DateInput(this);
    txtEndDate_->setObjectName(QStringLiteral("txtEndDate"));
    auto* lblStatDate = new QLabel(QStringLiteral("Stat Date:"), this);
    lblStatDate->setObjectName(QStringLiteral("lblStatDate"));
    auto* lblEndDate = new QLabel(QStringLiteral("End Date:"), this);
    lblEndDate->setObjectName(QStringLiteral("lblEndDate"));
    form->addRow(lblStatDate, txtStartDate_);
    form->addRow(lblEndDate, txtEndDate_);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdOk_ = new QPushButton(QStringLiteral("Ok"), this);
    cmdOk_->setObjectName(QStringLiteral("cmdOk"));
    cmdOk_->setDefault(true);
    cmdCancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
    buttons->addWidget(cmdOk_);
    buttons->addWidget(cmdCancel_);
    layout->addLayout(buttons);
    connect(cmdOk_, &QPushButton::clicked, this,
            [this] { trace::guard(kSource, QStringLiteral("Sub cmdOK_Click"), [this] { cmdOK_Click(); }); });
    connect(cmdCancel_, &QPushButton::clicked, this, [this] {
        ui::BusyCursor busy;
        reject();
    });
    ui::escapeClicks(this, cmdCancel_);
    ui::focusOnOpen(this, txtStartDate_);
}

void DistLrnReport::cmdOK_Click() {
    ui::BusyCursor busy;
    const auto refuse = [&](const QString& message, QWidget* focus) {
        busy.release();
        ui::msg(message);
        focus->setFocus();
    };
    if (txtStartDate_->value().isNull()) return refuse(QStringLiteral("A Start Date Is Required!"), txtStartDate_);
    if (txtEndDate_->value().isNull()) return refuse(QStringLiteral("An End Date Is Required!"), txtEndDate_);
    // The report reads the database on the application's own connection: no connect text
    // (and so no password) is handed to it.
    report::Report r = report::Report::open(QStringLiteral("distlrn.rpt"));
    const CustomerKey& key = Session::instance().currentCustomer();
    const auto entry = [](const char* name, const QString& value) {
        return QString::fromLatin1(name) + QLatin1Char(';') + value + QStringLiteral(";TRUE");
    };
    r.setParameterEntry(entry("CustomerId", key.paddedId()));
    r.setParameterEntry(entry("Division", key.paddedDivision()));
    r.setParameterEntry(entry("Department", key.paddedDepartment()));
    r.setParameterEntry(entry("StartDate", txtStartDate_->value().toDate().toString(QStringLiteral("M/d/yyyy"))));
    r.setParameterEntry(entry("EndDate", txtEndDate_->value().toDate().toString(QStringLiteral("M/d/yyyy"))));
    report::PreviewOptions o;
    o.title = QStringLiteral("Print Preview");
    o.modal = true;
    o.maximized = true;
    busy.release();
    report::preview(r, o);
}

namespace {
const ui::WindowRegistration registration({QStringLiteral("DistLrnReport"), ui::WindowKind::Dialog,
                                           [] { return static_cast<QWidget*>(new DistLrnReport); }, QString()});
}

}  // namespace reports::orders
