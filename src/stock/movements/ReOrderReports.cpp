#include "stock/movements/ReOrderReports.h"

#include "common/WeekMath.h"
#include "platform/data/Connections.h"
#include "platform/report/ReportData.h"
#include "platform/types/DateText.h"
#include "platform/ui/WindowRegistry.h"
#include "stock/movements/ReorderHandOver.h"
#include "stock/movements/ReorderReview.h"
#include "stock/movements/UsageStatistics.h"

#include <QLocale>

namespace stock::movements {

namespace {

struct UsageChartKind {
    const char* period;
    const char* file;
    UsagePeriod usage;
    const char* label;  // the usage rows' period field
    const char* qty;
    const char* dollars;
};

constexpr UsageChartKind kUsageCharts[] = {
    {"WEEKLY", "WeeklyChart.rpt", UsagePeriod::Weekly, "WeekNo", "WkQty", "WkDoll"},
    {"MONTHLY", "MonthlyChart.rpt", UsagePeriod::Monthly, "cMonth", "MQty", "MDoll"},
    {"QUARTERLY", "QuarterlyChart.rpt", UsagePeriod::Quarterly, "Qtr", "QtrQty", "QtrDoll"},
};

// The chart's rows, earliest period first: the axis label, the full label, quantity and
// dollars.
report::DataTable usageChartRows(const UsageChartKind& kind, data::Recordset usage) {
    report::DataTable t;
    t.names = {QStringLiteral("Period"), QStringLiteral("Label"), QStringLiteral("Qty"), QStringLiteral("Dollars")};
    t.types = {data::ColType::Text, data::ColType::Text, data::ColType::Int64, data::ColType::Money};
    const int label = usage.fieldIndex(QLatin1String(kind.label));
    const int qty = usage.fieldIndex(QLatin1String(kind.qty));
    const int dollars = usage.fieldIndex(QLatin1String(kind.dollars));
    const int month = usage.fieldIndex(QStringLiteral("aMonth"));
    for (int r = usage.count() - 1; r >= 0; --r) {
        const QString full = usage.valueAt(r, label).toString();
        QString axis = full;
        if (kind.usage == UsagePeriod::Weekly) {
            axis = QStringLiteral("Wk ") + full;
        } else if (kind.usage == UsagePeriod::Monthly) {
            // "Mar 2024": the short month name and the year.
            axis = QLocale::c().monthName(usage.valueAt(r, month).toInt(), QLocale::ShortFormat) + QStringLiteral(" ") +
                   full.right(4);
        }
        t.rows.push_back({axis, kind.usage == UsagePeriod::Weekly ? QStringLiteral("Week ") + full : full,
                          usage.valueAt(r, qty), usage.valueAt(r, dollars)});
    }
    return t;
}

// The product's description, empty without a catalogue row.
QString usageChartDescription(const CustomerKey& key, const QString& productId) {
    const QVariant d = data::OpenReadOnlyRecordset(
                           QStringLiteral("SELECT \"Description\" FROM \"Customer Product Identification\" WHERE ") +
                               CustomerKey::where() + QStringLiteral(" AND \"ProductIdentifier\" = ?"),
                           QString(), key.values() << productId)
                           .valueAt(0, 0);
    return d.toString();
}

}  // namespace

report::Report openUsageChart(const ReorderHandOver& h, const CustomerKey& key, const QDate& today) {
    const UsageChartKind* kind = nullptr;
    for (const UsageChartKind& k : kUsageCharts)
        if (h.UsageReportPeriod == QLatin1String(k.period)) kind = &k;
    if (!kind) throw report::ReportError(QStringLiteral("There is no usage chart for the period \"%1\".").arg(h.UsageReportPeriod));
    report::Report r = report::Report::open(QLatin1String(kind->file));
    const QString product = h.UsageReportProductId.trimmed();
    r.setParameter(1, product);
    QDate asOf = today;
    QString span;
    if (kind->usage == UsagePeriod::Weekly) {
        r.setParameter(2, h.UsageReportFrom.trimmed());
        const int week = r.parameterValues().value(1).toInt();
        span = QStringLiteral("Weeks %1 to %2 of %3").arg(std::max(1, week - 26)).arg(week).arg(today.year());
    } else {
        r.setParameter(2, h.UsageReportFrom);
        r.setParameter(3, h.UsageReportTo);
        // The span ends on the hand-over's last day, the day the review asked for the chart.
        if (const auto to = types::parseDate(h.UsageReportTo)) asOf = *to;
        span = QStringLiteral("From %1 through %2").arg(h.UsageReportFrom.trimmed(), h.UsageReportTo.trimmed());
    }
    r.setDataSource(QStringLiteral("usage"), usageChartRows(*kind, usageRows(kind->usage, key, product, asOf)));
    report::DataTable about;
    about.names = {QStringLiteral("Product"), QStringLiteral("Description"), QStringLiteral("Span")};
    about.types = {data::ColType::Text, data::ColType::Text, data::ColType::Text};
    about.rows.push_back({product, usageChartDescription(key, product), span});
    r.setDataSource(QStringLiteral("product"), std::move(about));
    return r;
}

ReOrderReports::ReOrderReports(QWidget* parent)
    : ReportViewerWindow(kReorderChart, QStringLiteral("Usage Chart"), parent) {}

report::Report ReOrderReports::load() {
    report::Report r = openUsageChart(reorderHandOver(), customer(), QDate::currentDate());
    setWindowTitle(r.title());
    return r;
}

namespace {
const ui::WindowRegistration reOrderReportsRegistration({kReorderChart, ui::WindowKind::Dialog,
                                                         [] { return static_cast<QWidget*>(new ReOrderReports); }, QString()});
}

}  // namespace stock::movements
