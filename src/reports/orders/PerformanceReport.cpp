#include "reports/orders/PerformanceReport.h"

#include "common/Session.h"
#include "common/reports/ReportWindow.h"
#include "platform/controls/BoundInputs.h"
#include "platform/data/Connections.h"
#include "platform/report/ReportViewer.h"
#include "platform/trace/Trace.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/WindowManners.h"
#include "platform/ui/WindowRegistry.h"
#include "reports/orders/CodeList.h"
#include "reports/orders/Performance.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace reports::orders {

namespace {

const QString kPerformanceReportSource = QStringLiteral("Qv1301");

const PerformanceView kSummaryView{"PerformanceReportView3", "Qv130103", "On-Time Performance", "performance.rpt", 1, 2, 3};
const PerformanceView kOpenLateView{"PerformanceReportView", "Qv130101", "Open Late Orders", "performancelate.rpt", 0, 1, 2};
const PerformanceView kClosedLateView{"PerformanceReportView2", "Qv130102", "Closed Late Orders", "performancelate2.rpt", 1, 2, 4};

// Shows one viewer modally over the criteria window.
void showView(const PerformanceView& view, const report::DataTable& rows, const QDate& start, const QDate& end,
              QWidget* parent) {
    auto* viewer = new PerformanceViewer(view, rows, start, end, parent);
    if (viewer->loaded()) ui::ModalRunner::exec(viewer);
    delete viewer;
}

}  // namespace

QString customerName(const CustomerKey& key) {
    const data::Recordset rs = data::OpenReadOnlyRecordset(
        QStringLiteral("SELECT \"Name\" FROM \"Customer Identification\" WHERE ") + CustomerKey::where(), QString(),
        key.values());
    return rs.count() ? rs.valueAt(0, 0).toString().trimmed() : QString();
}

PerformanceReport::PerformanceReport(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("PerformanceReport"));
    setWindowTitle(QStringLiteral("Performance Report"));
    auto* layout = new QVBoxLayout(this);
    auto* fraOrderType = new QGroupBox(QStringLiteral("Order Type(s):"), this);
    fraOrderType->setObjectName(QStringLiteral("fraOrderType"));
    auto* fl = new QVBoxLayout(fraOrderType);
    txtOrderType_ = new CodeList(false, fraOrderType);
    txtOrderType_->setObjectName(QStringLiteral("txtOrderType"));
    fl->addWidget(txtOrderType_);
    layout->addWidget(fraOrderType);

    auto* form = new QFormLayout;
    cboReport_ = new QComboBox(this);
    cboReport_->setObjectName(QStringLiteral("cboReport"));
    cboReport_->addItems({QStringLiteral("All"), QStringLiteral("On Time"), QStringLiteral("Open Late"),
                          QStringLiteral("Closed Late")});
    cboReport_->setCurrentIndex(-1);
    auto* lblReport = new QLabel(QStringLiteral("Report:"), this);
    lblReport->setObjectName(QStringLiteral("lblReport"));
    form->addRow(lblReport, cboReport_);
    auto* heading = new QLabel(QStringLiteral("Enter A Start Date And End Date Below"), this);
    heading->setObjectName(QStringLiteral("lblEnterAStartDateAndEndDat"));
    form->addRow(heading);
    txtStartDte_ = new controls::DateInput(this);
    txtStartDte_->setObjectName(QStringLiteral("txtStartDte"));
    txtEndDte_ = new controls::DateInput(this);
    txtEndDte_->setObjectName(QStringLiteral("txtEndDte"));
    form->addRow(QStringLiteral("Start Date:"), txtStartDte_);
    form->addRow(QStringLiteral("End Date:"), txtEndDte_);
    layout->addLayout(form);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdShowReport_ = new QPushButton(QStringLiteral("Show Report"), this);
    cmdShowReport_->setObjectName(QStringLiteral("cmdShowReport"));
    cmd_ = new QPushButton(QStringLiteral("Cancel"), this);
    cmd_->setObjectName(QStringLiteral("cmd"));
    buttons->addWidget(cmdShowReport_);
    buttons->addWidget(cmd_);
    layout->addLayout(buttons);

    txtOrderType_->setRows(orderTypeRows(Session::instance().currentCustomer(), true));
    // The list follows the current customer, whose orders the run reports on.
    connect(&Session::instance(), &Session::currentCustomerChanged, this, [this](const CustomerKey& key) {
        trace::guard(kPerformanceReportSource, QStringLiteral("Sub followCustomer"),
                     [this, key] { txtOrderType_->setRows(orderTypeRows(key, true)); });
    });
    txtStartDte_->setValue(QDate::currentDate());
    txtEndDte_->setValue(QDate::currentDate());

    connect(cmdShowReport_, &QPushButton::clicked, this, [this] {
        trace::guard(kPerformanceReportSource, QStringLiteral("Sub cmdShowReport_Click"), [this] { cmdShowReport_Click(); });
    });
    connect(cmd_, &QPushButton::clicked, this, [this] {
        ui::BusyCursor busy;
        reject();
    });
    ui::escapeClicks(this, cmd_);
    ui::focusOnOpen(this, txtOrderType_);
}

QDate PerformanceReport::startDate() const { return txtStartDte_->value().toDate(); }
QDate PerformanceReport::endDate() const { return txtEndDte_->value().toDate(); }

void PerformanceReport::cmdShowReport_Click() {
    ui::BusyCursor busy;
    const auto refuse = [&](const QString& message, QWidget* focus) {
        busy.release();
        ui::msg(message);
        focus->setFocus();
    };
    if (txtStartDte_->value().isNull()) return refuse(QStringLiteral("Start Date is Required!"), txtStartDte_);
    if (txtEndDte_->value().isNull()) return refuse(QStringLiteral("End Date is Required!"), txtEndDte_);
    if (cboReport_->currentText().trimmed().isEmpty()) return refuse(QStringLiteral("Please Select A Report to Run!"), cboReport_);
    if (txtOrderType_->selectedCodes().isEmpty())
        return refuse(QStringLiteral("You MUST select at least 1 order type!"), txtOrderType_);

    cmdShowReport_->setEnabled(false);
    const PerformanceCriteria c{Session::instance().currentCustomer(), txtOrderType_->selectedCodes(), startDate(), endDate()};
    const WorkingDays days = WorkingDays::load();
    PerformanceResults& results = performanceResults();
    const QString choice = cboReport_->currentText();
    results.PerfOnTimeRs = buildOnTimeSummary(c, days);
    if (choice != QLatin1String("On Time")) results.PerfLateRs = BuildOpenLateList(c, days);
    if (choice == QLatin1String("Closed Late") || choice == QLatin1String("All"))
        results.PerfClosedLateRs = BuildClosedLateList(c, days);
    busy.release();

    QPointer<PerformanceReport> self(this);
    if (choice == QLatin1String("On Time") || choice == QLatin1String("All"))
        showView(kSummaryView, results.PerfOnTimeRs, c.start, c.end, this);
    if (self && (choice == QLatin1String("Open Late") || choice == QLatin1String("All")))
        showView(kOpenLateView, results.PerfLateRs, c.start, c.end, this);
    if (self && (choice == QLatin1String("Closed Late") || choice == QLatin1String("All")))
        showView(kClosedLateView, results.PerfClosedLateRs, c.start, c.end, this);
    if (!self) return;
    cmdShowReport_->setEnabled(true);
    accept();
}

PerformanceViewer::PerformanceViewer(const PerformanceView& view, const report::DataTable& rows, const QDate& start,
                                     const QDate& end, QWidget* parent)
    : QDialog(parent), view_(view) {
    setObjectName(QString::fromLatin1(view.name));
    setWindowTitle(QString::fromLatin1(view.caption));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    CRViewer1_ = new report::ReportViewer(this);
    CRViewer1_->setObjectName(QStringLiteral("CRViewer1"));
    layout->addWidget(CRViewer1_);
    const QString source = QString::fromLatin1(view.source);
    trace::guard(source, QStringLiteral("Sub Form_Load"), [&] {
        report::Report r = report::Report::open(QString::fromLatin1(view.reportFile));
        r.setDataSource(QStringLiteral("rows"), rows);
        if (view.startParam) r.setParameter(view.startParam, start);
        if (view.endParam) r.setParameter(view.endParam, end);
        r.setParameter(view.nameParam, customerName(Session::instance().currentCustomer()));
        // A position the viewer leaves without a value gets the empty text.
        for (int p = 1; p <= r.parameterCount(); ++p)
            if (p != view.startParam && p != view.endParam && p != view.nameParam) r.setParameter(p, QString());
        CRViewer1_->setReport(r);
        report_ = r;
    });
    connect(CRViewer1_, &report::ReportViewer::printButtonClicked, this, [this](bool* useDefault) {
        *useDefault = false;
        trace::guard(QString::fromLatin1(view_.source), QStringLiteral("Sub CRViewer1_PrintButtonClicked"),
                     [this] { common::reports::printReport(report_, true); });
    });
    setWindowState(windowState() | Qt::WindowMaximized);
}

namespace {
const ui::WindowRegistration performanceReportRegistration({QStringLiteral("PerformanceReport"), ui::WindowKind::Dialog,
                                                            [] { return static_cast<QWidget*>(new PerformanceReport); }, QString()});
}

}  // namespace reports::orders
