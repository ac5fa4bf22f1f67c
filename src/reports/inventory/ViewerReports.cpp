#include "reports/inventory/ViewerReports.h"

#include "common/Session.h"
#include "common/reports/ReportWindow.h"
#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/report/ReportViewer.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/WindowRegistry.h"
#include "reports/orders/PerformanceReport.h"

#include <QShowEvent>
#include <QVBoxLayout>

namespace reports::inventory {

data::Recordset obsoleteRows(const CustomerKey& key) {
    return data::OpenReadOnlyRecordset(
        QStringLiteral("SELECT i.\"ProductIdentifier\", i.\"RevisionNumber\", i.\"Description\", oh.\"Qty\" AS \"OnHand\" "
                       "FROM \"Customer Product Identification\" i LEFT OUTER JOIN \"Product Locations\" oh "
                       "ON oh.\"CustomerId\" = i.\"CustomerId\" AND oh.\"Division\" = i.\"Division\" "
                       "AND oh.\"Department\" = i.\"Department\" AND oh.\"ProductIdentifier\" = i.\"ProductIdentifier\" "
                       "AND COALESCE(oh.\"Stockroom\", '') = '' AND oh.\"LocInStockroom\" = 'TOLVANE ONHAND' AND oh.\"Type\" = 'P' "
                       "WHERE ") +
            CustomerKey::where(QStringLiteral("i")) +
            QStringLiteral(" AND i.\"Obsolete\" = 1 ORDER BY i.\"ProductIdentifier\", i.\"RevisionNumber\" NULLS FIRST, i.\"ProductId\""),
        QString(), key.values());
}

ReportViewerWindow::ReportViewerWindow(const QString& objectName, const QString& caption, QWidget* parent)
    : QDialog(parent), customer_(Session::instance().currentCustomer()) {
    setObjectName(objectName);
    setWindowTitle(caption);
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    crViewer1_ = new report::ReportViewer(this);
    crViewer1_->setObjectName(QStringLiteral("CRViewer1"));
    layout->addWidget(crViewer1_);
    connect(crViewer1_, &report::ReportViewer::printButtonClicked, this, &ReportViewerWindow::viewerPrint);
    setWindowState(Qt::WindowMaximized);
}

void ReportViewerWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (loaded_) return;
    loaded_ = true;
    ui::BusyCursor busy;
    try {
        report_ = load();
        crViewer1_->setReport(report_);
    } catch (const data::DbError& e) {
        busy.release();
        ui::msg(common::reports::processingErrorMessage(e.number(), e.description()));
    } catch (const report::ReportError& e) {
        busy.release();
        ui::msg(common::reports::processingErrorMessage(common::reports::kReportEngineErrorNumber, e.message()));
    }
}

void ReportViewerWindow::viewerPrint(bool* useDefault) {
    *useDefault = false;
    try {
        common::reports::printReport(report_, true);
    } catch (const report::ReportError& e) {
        ui::msg(common::reports::processingErrorMessage(common::reports::kReportEngineErrorNumber, e.message()));
    } catch (const data::DbError& e) {
        ui::msg(common::reports::processingErrorMessage(e.number(), e.description()));
    }
}

ObsoleteReport::ObsoleteReport(QWidget* parent)
    : ReportViewerWindow(QStringLiteral("ObsoleteReport"), QStringLiteral("Obsolete Report"), parent) {}

report::Report ObsoleteReport::load() {
    const CustomerKey& key = customer();
    report::Report r = report::Report::open(QStringLiteral("obsolete.rpt"));
    r.setDataSource(QStringLiteral("rows"), obsoleteRows(key));
    r.setParameters({reports::orders::customerName(key)});
    return r;
}

ProductPricesReport::ProductPricesReport(QWidget* parent)
    : ReportViewerWindow(QStringLiteral("ProductPricesReport"), QStringLiteral("Product Prices"), parent) {}

report::Report ProductPricesReport::load() {
    report::Report r = report::Report::open(QStringLiteral("prodprices.rpt"));
    r.setParameters(customer().values());
    return r;
}

namespace {
const ui::WindowRegistration obsoleteReportRegistration({QStringLiteral("ObsoleteReport"), ui::WindowKind::Dialog,
                                                         [] { return static_cast<QWidget*>(new ObsoleteReport); }, QString()});
const ui::WindowRegistration productPricesReportRegistration(
    {QStringLiteral("ProductPricesReport"), ui::WindowKind::Dialog, [] { return static_cast<QWidget*>(new ProductPricesReport); },
     QString()});
}

}  // namespace reports::inventory
