#include "stock/movements/UsageStatistics.h"

#include "common/WeekMath.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/DataGrid.h"
#include "platform/data/Connections.h"
#include "platform/types/Money.h"

#include <QLocale>
#include <QVariantList>
#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <vector>

namespace stock::movements {

namespace {

// The customer's lines of the product whose order's ActualDte lies in [?, ?).
const QString kUsageLines = QStringLiteral(
    "FROM \"Order Detail\" d INNER JOIN \"Order Header\" h ON h.\"OrderId\" = d.\"OrderId\" "
    "AND h.\"CustomerId\" = d.\"CustomerId\" AND h.\"Division\" = d.\"Division\" AND h.\"Department\" = d.\"Department\" "
    "WHERE ") + CustomerKey::where(QStringLiteral("d")) +
    QStringLiteral(" AND d.\"PubId\" = ? AND h.\"ActualDte\" >= ? AND h.\"ActualDte\" < ? ");

const QString kDollarFormat = QStringLiteral("$#,##0.00");

// A sum that stays empty until a line is added, as SQL's SUM over no line.
struct UsageSum {
    std::optional<std::int64_t> qty;
    void add(std::int64_t q) { qty = qty.value_or(0) + q; }
};

// The figures every row carries.
struct UsageTotals {
    UsageSum span, currentYearQty, currentYearDollars, priorYear;
};

// One period of a monthly or quarterly span: its first day (inside the span) and labels.
struct UsagePeriodSpan {
    QDate start;
    QVariantList labels;
    UsageSum sum;
};

QVariant usageQtyValue(const UsageSum& s) { return s.qty ? QVariant(qint64(*s.qty)) : QVariant(); }

// Σ quantity × cost: empty without lines or without a cost.
QVariant usageDollars(const UsageSum& s, const std::optional<Money>& cost) {
    if (!s.qty || !cost) return QVariant();
    return QVariant::fromValue(*cost * *s.qty);
}

// The customer's catalogue row of the product: nullopt without one; a null cost inside.
std::optional<std::optional<Money>> usageCost(const CustomerKey& key, const QString& productId) {
    data::Recordset rs = data::OpenReadOnlyRecordset(
        QStringLiteral("SELECT \"RolledUpCost\" FROM \"Customer Product Identification\" WHERE ") + CustomerKey::where() +
            QStringLiteral(" AND \"ProductIdentifier\" = ?"),
        QString(), key.values() << productId);
    if (rs.isEmpty()) return std::nullopt;
    const QVariant v = rs.value(0);
    if (v.isNull()) return std::optional<Money>();
    return std::optional<Money>(v.userType() == qMetaTypeId<Money>() ? v.value<Money>() : Money::fromDouble(v.toDouble()));
}

QList<data::FieldInfo> usageFields(UsagePeriod period) {
    using data::ColType;
    QList<data::FieldInfo> f;
    switch (period) {
    case UsagePeriod::Weekly:
        f = {{QStringLiteral("WeekNo"), ColType::Int32}, {QStringLiteral("WkQty"), ColType::Int64},
             {QStringLiteral("WkDoll"), ColType::Money}};
        break;
    case UsagePeriod::Monthly:
        f = {{QStringLiteral("aMonth"), ColType::Int32}, {QStringLiteral("cMonth"), ColType::Text, 30},
             {QStringLiteral("MQty"), ColType::Int64}, {QStringLiteral("MDoll"), ColType::Money}};
        break;
    case UsagePeriod::Quarterly:
        f = {{QStringLiteral("Qtr"), ColType::Text, 10}, {QStringLiteral("QtrQty"), ColType::Int64},
             {QStringLiteral("QtrDoll"), ColType::Money}};
        break;
    }
    f += QList<data::FieldInfo>{{QStringLiteral("AvgQty"), ColType::Int64},   {QStringLiteral("AvgDoll"), ColType::Money},
                                {QStringLiteral("cYearQty"), ColType::Int64}, {QStringLiteral("cYearDoll"), ColType::Money},
                                {QStringLiteral("pYearQty"), ColType::Int64}, {QStringLiteral("pYearDoll"), ColType::Money}};
    for (data::FieldInfo& i : f) i.readOnly = true;
    return f;
}

int usageDivisor(UsagePeriod period) {
    switch (period) {
    case UsagePeriod::Weekly: return 26;
    case UsagePeriod::Monthly: return 12;
    case UsagePeriod::Quarterly: return 8;
    }
    return 1;
}

// The figures that end every row.
QVariantList usageTail(UsagePeriod period, const UsageTotals& t, const std::optional<Money>& cost) {
    const int divisor = usageDivisor(period);
    QVariant avgQty, avgDoll;
    if (t.span.qty) {
        avgQty = qint64(*t.span.qty / divisor);
        if (cost) avgDoll = QVariant::fromValue((*cost * *t.span.qty) / double(divisor));
    }
    return {avgQty, avgDoll, usageQtyValue(t.currentYearQty), usageDollars(t.currentYearDollars, cost),
            usageQtyValue(t.priorYear), usageDollars(t.priorYear, cost)};
}

// The monthly or quarterly periods of the span from `from` through `today`, earliest first.
std::vector<UsagePeriodSpan> usagePeriods(UsagePeriod period, const QDate& from, const QDate& today) {
    std::vector<UsagePeriodSpan> out;
    const int months = period == UsagePeriod::Monthly ? 1 : 3;
    QDate start(from.year(), (from.month() - 1) / months * months + 1, 1);
    for (; start <= today; start = start.addMonths(months)) {
        UsagePeriodSpan p;
        p.start = std::max(start, from);
        if (period == UsagePeriod::Monthly)
            p.labels = {start.month(), QLocale::c().monthName(start.month()) + QLatin1Char(' ') + QString::number(start.year())};
        else
            p.labels = {QString::number((start.month() - 1) / 3 + 1) + QLatin1Char('-') + QString::number(start.year())};
        out.push_back(std::move(p));
    }
    return out;
}

// The customer's lines of the product in [from, to), summed per interval between the
// boundaries (ascending, from first to last): interval k is [b[k], b[k+1]). With the week
// number, sums per week number and interval. Returns (week number or 0, interval, qty).
struct UsageBucket {
    int week = 0;
    int interval = 0;
    std::int64_t qty = 0;
};
std::vector<UsageBucket> usageBuckets(const CustomerKey& key, const QString& productId, const std::vector<QDate>& b,
                                      bool byWeek) {
    QVariantList params;
    QString bucket = QStringLiteral("CASE");
    for (size_t k = 1; k + 1 < b.size(); ++k) {
        bucket += QStringLiteral(" WHEN h.\"ActualDte\" < ? THEN %1").arg(k - 1);
        params << b[k];
    }
    bucket += QStringLiteral(" ELSE %1 END").arg(b.size() - 2);
    const QString sql = (byWeek ? QStringLiteral("SELECT h.\"WeekNo\", ") : QStringLiteral("SELECT 0, ")) + bucket +
                        QStringLiteral(", SUM(d.\"Qty\") ") + kUsageLines +
                        (byWeek ? QStringLiteral("GROUP BY 1, 2") : QStringLiteral("GROUP BY 2"));
    params << key.values() << productId << b.front() << b.back();
    data::Recordset rs = data::OpenReadOnlyRecordset(sql, QString(), params);
    std::vector<UsageBucket> out;
    out.reserve(size_t(rs.count()));
    for (int r = 0; r < rs.count(); ++r) {
        const QVariant week = rs.valueAt(r, 0);
        const QVariant qty = rs.valueAt(r, 2);
        if (qty.isNull()) continue;
        // A line without a week number counts in the year totals only.
        out.push_back({week.isNull() ? std::numeric_limits<int>::min() : week.toInt(), rs.valueAt(r, 1).toInt(), qty.toLongLong()});
    }
    return out;
}

std::vector<QDate> usageBoundaries(std::vector<QDate> b) {
    std::sort(b.begin(), b.end());
    b.erase(std::unique(b.begin(), b.end()), b.end());
    return b;
}

data::Recordset weeklyRows(const CustomerKey& key, const QString& productId, const QDate& today,
                           const std::optional<Money>& cost, data::Recordset out) {
    const int year = today.year();
    const int week = common::WeekOfYear(today);
    const std::vector<QDate> b = {QDate(year - 1, 1, 1), QDate(year, 1, 1), QDate(year + 1, 1, 1)};
    UsageTotals t;
    std::map<int, UsageSum, std::greater<int>> weeks;
    for (const UsageBucket& u : usageBuckets(key, productId, b, true)) {
        if (u.interval == 0) {
            t.priorYear.add(u.qty);
            continue;
        }
        t.currentYearQty.add(u.qty);
        t.currentYearDollars.add(u.qty);
        // The 27 week numbers W - 26 through W; the average still divides by 26.
        if (u.week <= week && u.week >= week - 26) {
            weeks[u.week].add(u.qty);
            t.span.add(u.qty);
        }
    }
    const QVariantList tail = usageTail(UsagePeriod::Weekly, t, cost);
    for (const auto& [w, sum] : weeks) out.appendRow(QVariantList{w, usageQtyValue(sum), usageDollars(sum, cost)} + tail);
    return out;
}

data::Recordset spanRows(UsagePeriod period, const CustomerKey& key, const QString& productId, const QDate& today,
                         const std::optional<Money>& cost, data::Recordset out) {
    const int year = today.year();
    const QDate from = usageSpanStart(period, today);
    const QDate end = today.addDays(1);  // today counts, whatever the time of day
    std::vector<UsagePeriodSpan> periods = usagePeriods(period, from, today);
    std::vector<QDate> cuts = {from, end, QDate(year - 1, 1, 1), QDate(year, 1, 1), QDate(year + 1, 1, 1)};
    for (const UsagePeriodSpan& p : periods) cuts.push_back(p.start);
    const std::vector<QDate> b = usageBoundaries(std::move(cuts));
    UsageTotals t;
    for (const UsageBucket& u : usageBuckets(key, productId, b, false)) {
        const QDate lo = b[size_t(u.interval)];
        const QDate hi = b[size_t(u.interval) + 1];
        if (lo >= from && hi <= end) {
            t.span.add(u.qty);
            const auto p = std::upper_bound(periods.begin(), periods.end(), lo,
                                            [](const QDate& d, const UsagePeriodSpan& s) { return d < s.start; });
            std::prev(p)->sum.add(u.qty);
        }
        if (lo >= QDate(year, 1, 1) && hi <= QDate(year + 1, 1, 1)) {
            t.currentYearDollars.add(u.qty);
            // The quarterly current-year quantity runs from 1 January through today.
            if (period == UsagePeriod::Monthly || hi <= end) t.currentYearQty.add(u.qty);
        }
        if (lo >= QDate(year - 1, 1, 1) && hi <= QDate(year, 1, 1)) t.priorYear.add(u.qty);
    }
    const QVariantList tail = usageTail(period, t, cost);
    for (auto p = periods.rbegin(); p != periods.rend(); ++p)
        if (p->sum.qty) out.appendRow(p->labels + QVariantList{usageQtyValue(p->sum), usageDollars(p->sum, cost)} + tail);
    return out;
}

}  // namespace

QDate usageSpanStart(UsagePeriod period, const QDate& today) {
    // addYears gives 28 February for 29 February in a year without one.
    return today.addYears(period == UsagePeriod::Quarterly ? -2 : -1);
}

data::Recordset usageRows(UsagePeriod period, const CustomerKey& key, const QString& productId, const QDate& today) {
    data::Recordset out = data::Recordset::detached(usageFields(period));
    const auto cost = usageCost(key, productId.trimmed());
    if (!cost) return out;  // without a catalogue row no line has a period row
    if (period == UsagePeriod::Weekly) return weeklyRows(key, productId.trimmed(), today, *cost, out);
    return spanRows(period, key, productId.trimmed(), today, *cost, out);
}

void setUpUsageGrid(controls::DataGrid& grid, UsagePeriod period) {
    QList<controls::DataGrid::ColumnSpec> c;
    switch (period) {
    case UsagePeriod::Weekly:
        c = {{QStringLiteral("Week #"), QStringLiteral("WeekNo"), QString()},
             {QStringLiteral("Wkly Qty"), QStringLiteral("WkQty"), QString()},
             {QStringLiteral("Wkly $"), QStringLiteral("WkDoll"), kDollarFormat},
             {QStringLiteral("Avg Qty"), QStringLiteral("AvgQty"), QString()},
             {QStringLiteral("Avg. $"), QStringLiteral("AvgDoll"), kDollarFormat}};
        break;
    case UsagePeriod::Monthly:
        c = {{QStringLiteral("Month"), QStringLiteral("cMonth"), QString()},
             {QStringLiteral("Qty"), QStringLiteral("MQty"), QString()},
             {QStringLiteral("$"), QStringLiteral("MDoll"), kDollarFormat},
             {QStringLiteral("Avg Monthly Qty"), QStringLiteral("AvgQty"), QString()},
             {QStringLiteral("Avg Monthly $"), QStringLiteral("AvgDoll"), kDollarFormat}};
        break;
    case UsagePeriod::Quarterly:
        c = {{QStringLiteral("Qtr"), QStringLiteral("Qtr"), QString()},
             {QStringLiteral("Qty"), QStringLiteral("QtrQty"), QString()},
             {QStringLiteral("$"), QStringLiteral("QtrDoll"), kDollarFormat},
             {QStringLiteral("Avg Quarter Qty"), QStringLiteral("AvgQty"), QString()},
             {QStringLiteral("Avg Quarter $"), QStringLiteral("AvgDoll"), kDollarFormat}};
        break;
    }
    c += QList<controls::DataGrid::ColumnSpec>{{QStringLiteral("Curr Year Qty"), QStringLiteral("cYearQty"), QString()},
                                               {QStringLiteral("Curr Year $"), QStringLiteral("cYearDoll"), kDollarFormat},
                                               {QStringLiteral("Prior Year Qty"), QStringLiteral("pYearQty"), QString()},
                                               {QStringLiteral("Prior Year $"), QStringLiteral("pYearDoll"), kDollarFormat}};
    grid.addColumns(c);
}

}  // namespace stock::movements
