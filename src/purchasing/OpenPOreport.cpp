#include "purchasing/OpenPOreport.h"

#include "platform/data/Connections.h"
#include "platform/ui/WindowRegistry.h"

#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace purchasing {

namespace {

common::reports::ReportWindowOptions openPoReportOptions() {
    common::reports::ReportWindowOptions o;
    o.reportFile = QStringLiteral("OpenPOReport.rpt");
    o.caption = QStringLiteral("Open Purchase Orders Report");
    o.label = QStringLiteral("Open Purchase Orders");
    o.okButton = true;
    // Its own name, not the stockroom report's, so the two exports of a day stay apart.
    o.fixedExportPrefix = QStringLiteral("\\OpenPOs");
    o.printerPrompt = true;
    o.viewerPrompt = false;
    return o;
}

}  // namespace

data::Recordset openPoRows(bool openOnly) {
    return data::OpenReadOnlyRecordset(
        QStringLiteral("SELECT h.\"VendorId\", h.\"VendName1\", h.\"PONo\", d.\"SeqNo\", h.\"PODate\", h.\"Status\", d.\"ComponentId\", "
                       "d.\"Description\", d.\"Qty\", d.\"Price\", d.\"ReconDate\", SUM(r.\"ActualQty\") AS \"ActualQtySum\" "
                       "FROM \"POHeader\" h LEFT OUTER JOIN \"PODetail\" d ON h.\"PONo\" = d.\"PONo\" "
                       "LEFT OUTER JOIN \"ReconcilablePOLines\" r ON d.\"PONo\" = r.\"PONo\" AND d.\"SeqNo\" = r.\"SeqNo\" ") +
        (openOnly ? QStringLiteral("WHERE h.\"Status\" = 'OPEN' ") : QString()) +
        QStringLiteral("GROUP BY h.\"VendorId\", h.\"VendName1\", h.\"PONo\", d.\"SeqNo\", h.\"PODate\", h.\"Status\", "
                       "d.\"ComponentId\", d.\"Description\", d.\"Qty\", d.\"Price\", d.\"ReconDate\" "
                       "ORDER BY h.\"PONo\", d.\"SeqNo\" NULLS FIRST"));
}

OpenPOreport::OpenPOreport(QWidget* parent) : ReportWindow(QStringLiteral("OpenPOreport"), openPoReportOptions(), parent) {
    auto* box = new QGroupBox(this);
    auto* layout = new QVBoxLayout(box);
    optOpenPOs_ = new QRadioButton(QStringLiteral("OPEN PURCHASE ORDERS"), box);
    optOpenPOs_->setObjectName(QStringLiteral("optOpenPOs"));
    optAllPOs_ = new QRadioButton(QStringLiteral("ALL PURCHASE ORDERS"), box);
    optAllPOs_->setObjectName(QStringLiteral("optAllPOs"));
    optAllPOs_->setChecked(true);
    layout->addWidget(optOpenPOs_);
    layout->addWidget(optAllPOs_);
    criteriaArea()->addWidget(box);
}

QVariantList OpenPOreport::parameters(common::reports::Destination) {
    return {optOpenPOs_->isChecked() ? QStringLiteral("Open Purchase Orders") : QStringLiteral("ALL Purchase Orders")};
}

void OpenPOreport::prepare(report::Report& report, common::reports::Destination destination) {
    report.setDataSource(QStringLiteral("rows"), openPoRows(optOpenPOs_->isChecked()));
    ReportWindow::prepare(report, destination);
}

namespace {
const ui::WindowRegistration openPoReportRegistration({QStringLiteral("OpenPOreport"), ui::WindowKind::Dialog,
                                                       [] { return static_cast<QWidget*>(new OpenPOreport); }, QString()});
}

}  // namespace purchasing
