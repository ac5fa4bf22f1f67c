#include "reports/inventory/ViewerReports.h"

#include "common/Session.h"
#include "platform/data/Connections.h"
#include "platform/ui/WindowRegistry.h"
#include "reports/orders/PerformanceReport.h"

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
