// The weekly, monthly and quarterly usage rows against an aggregation written here line by
// line over the fixture, on both engines and on several days: the year's last day, 29
// February, early January. A few sums are also spelled out, so that whole days, the
// customer's own lines and the per-customer cost are pinned by number.

#include "UsageFixture.h"

#include "common/WeekMath.h"
#include "platform/data/Recordset.h"
#include "platform/types/Values.h"
#include "stock/movements/UsageStatistics.h"

#include <gtest/gtest.h>
#include <map>
#include <optional>

using namespace testsupport;
using stock::movements::UsagePeriod;

namespace {

struct UsageExpectation {
    // Period sort key (descending) -> label and quantity.
    std::map<qint64, std::pair<QString, qint64>, std::greater<qint64>> rows;
    std::optional<qint64> span, currentYearQty, currentYearDollarQty, priorYear;
};

void addTo(std::optional<qint64>& sum, qint64 qty) { sum = sum.value_or(0) + qty; }

// The same day `years` back, 28 February for 29 February.
QDate daysBack(const QDate& today, int years) {
    const int y = today.year() - years;
    return QDate(y, today.month(), std::min(today.day(), QDate(y, today.month(), 1).daysInMonth()));
}

const char* const kUsageMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                        "July",    "August",   "September", "October", "November", "December"};

class UsageStatisticsTest : public UsageTest {
protected:
    UsageExpectation expect(UsagePeriod period, const QDate& today) const {
        UsageExpectation e;
        const int year = today.year();
        const int week = common::WeekOfYear(today);
        for (const UsageLine& l : lines()) {
            if (l.key != usageKey() || l.product != usageProduct() || !l.actual.isValid()) continue;
            const QDate d = l.actual.date();
            if (d.year() == year - 1) addTo(e.priorYear, l.qty);
            if (d.year() == year) {
                addTo(e.currentYearDollarQty, l.qty);
                if (period != UsagePeriod::Quarterly || d <= today) addTo(e.currentYearQty, l.qty);
            }
            qint64 key = 0;
            QString label;
            bool inSpan = false;
            switch (period) {
            case UsagePeriod::Weekly: {
                const int w = common::WeekOfYear(d);
                inSpan = d.year() == year && w >= week - 26 && w <= week;
                key = w;
                label = QString::number(w);
                break;
            }
            case UsagePeriod::Monthly:
                inSpan = d >= daysBack(today, 1) && d <= today;
                key = d.year() * 100 + d.month();
                label = QLatin1String(kUsageMonthNames[d.month() - 1]) + QLatin1Char(' ') + QString::number(d.year());
                break;
            case UsagePeriod::Quarterly: {
                const int q = (d.month() + 2) / 3;
                inSpan = d >= daysBack(today, 2) && d <= today;
                key = d.year() * 10 + q;
                label = QStringLiteral("%1-%2").arg(q).arg(d.year());
                break;
            }
            }
            if (!inSpan) continue;
            addTo(e.span, l.qty);
            auto& row = e.rows[key];
            row.first = label;
            row.second += l.qty;
        }
        return e;
    }

    static QVariant dollarsOf(const std::optional<qint64>& qty) {
        return qty ? QVariant::fromValue(usageCost() * std::int64_t(*qty)) : QVariant();
    }
    static void expectSame(const QVariant& actual, const QVariant& expected, const char* what) {
        SCOPED_TRACE(what);
        ASSERT_EQ(actual.isNull(), expected.isNull()) << valueText(actual).toStdString();
        if (expected.isNull()) return;
        if (expected.userType() == qMetaTypeId<Money>())
            EXPECT_EQ(actual.value<Money>(), expected.value<Money>()) << valueText(actual).toStdString();
        else
            EXPECT_EQ(actual.toLongLong(), expected.toLongLong());
    }

    void compare(UsagePeriod period, const QDate& today) {
        SCOPED_TRACE(today.toString(Qt::ISODate).toStdString() + " period " + std::to_string(int(period)));
        const UsageExpectation e = expect(period, today);
        data::Recordset rs = stock::movements::usageRows(period, usageKey(), usageProduct(), today);
        const QString labelField = period == UsagePeriod::Weekly ? QStringLiteral("WeekNo")
                                   : period == UsagePeriod::Monthly ? QStringLiteral("cMonth")
                                                                    : QStringLiteral("Qtr");
        const QString prefix = period == UsagePeriod::Weekly ? QStringLiteral("Wk")
                               : period == UsagePeriod::Monthly ? QStringLiteral("M")
                                                                : QStringLiteral("Qtr");
        ASSERT_EQ(rs.count(), int(e.rows.size()));
        const int divisor = period == UsagePeriod::Weekly ? 26 : period == UsagePeriod::Monthly ? 12 : 8;
        int r = 0;
        for (const auto& [key, row] : e.rows) {
            rs.setPosition(r++);
            EXPECT_EQ(valueText(rs.value(labelField)), row.first);
            if (period == UsagePeriod::Monthly) {
                EXPECT_EQ(rs.value(QStringLiteral("aMonth")).toInt(), int(key % 100));
            }
            expectSame(rs.value(prefix + QStringLiteral("Qty")), row.second, "period qty");
            expectSame(rs.value(prefix + QStringLiteral("Doll")), dollarsOf(row.second), "period dollars");
            expectSame(rs.value(QStringLiteral("AvgQty")), *e.span / divisor, "AvgQty");
            expectSame(rs.value(QStringLiteral("AvgDoll")), QVariant::fromValue(usageCost() * std::int64_t(*e.span) / double(divisor)),
                       "AvgDoll");
            const auto qtyOf = [](const std::optional<qint64>& q) { return q ? QVariant(*q) : QVariant(); };
            expectSame(rs.value(QStringLiteral("cYearQty")), qtyOf(e.currentYearQty), "cYearQty");
            expectSame(rs.value(QStringLiteral("cYearDoll")), dollarsOf(e.currentYearDollarQty), "cYearDoll");
            expectSame(rs.value(QStringLiteral("pYearQty")), qtyOf(e.priorYear), "pYearQty");
            expectSame(rs.value(QStringLiteral("pYearDoll")), dollarsOf(e.priorYear), "pYearDoll");
        }
    }
};

TEST_P(UsageStatisticsTest, MatchesALineByLineAggregation) {
    const QDate days[] = {QDate(2028, 2, 29), QDate(2027, 12, 31), QDate(2028, 1, 4), QDate(2027, 2, 28), QDate(2027, 7, 1)};
    for (const QDate& today : days)
        for (UsagePeriod period : {UsagePeriod::Weekly, UsagePeriod::Monthly, UsagePeriod::Quarterly}) compare(period, today);
}

TEST_P(UsageStatisticsTest, WholeDaysOwnLinesAndOwnCost) {
    // On 29 February 2028 the quarterly span starts on 28 February 2026 (00:30 counts, the
    // 27th does not), 31 December 2027 at 23:00 is in 2027, today at 10:00 counts, 15 March
    // is in the year's dollars but not in its quantity to date, and the other customer's
    // lines of the same product count nowhere.
    data::Recordset q = stock::movements::usageRows(UsagePeriod::Quarterly, usageKey(), usageProduct(), QDate(2028, 2, 29));
    ASSERT_EQ(q.count(), 7);
    EXPECT_EQ(valueText(q.value(QStringLiteral("Qtr"))), QStringLiteral("1-2028"));
    EXPECT_EQ(q.value(QStringLiteral("QtrQty")).toLongLong(), 4096 + 8192);
    EXPECT_EQ(q.value(QStringLiteral("AvgQty")).toLongLong(), 16368 / 8);
    EXPECT_EQ(q.value(QStringLiteral("cYearQty")).toLongLong(), 4096 + 8192);
    EXPECT_EQ(q.value(QStringLiteral("cYearDoll")).value<Money>(), Money::fromWhole(71680));
    EXPECT_EQ(q.value(QStringLiteral("pYearQty")).toLongLong(), 4032);
    q.moveLast();
    EXPECT_EQ(valueText(q.value(QStringLiteral("Qtr"))), QStringLiteral("1-2026"));
    EXPECT_EQ(q.value(QStringLiteral("QtrQty")).toLongLong(), 16);

    // The monthly span of 29 February 2028 starts on 28 February 2027: its rows run from
    // February 2028 back to February 2027, latest first.
    data::Recordset m = stock::movements::usageRows(UsagePeriod::Monthly, usageKey(), usageProduct(), QDate(2028, 2, 29));
    ASSERT_EQ(m.count(), 6);
    EXPECT_EQ(valueText(m.value(QStringLiteral("cMonth"))), QStringLiteral("February 2028"));
    m.moveLast();
    EXPECT_EQ(valueText(m.value(QStringLiteral("cMonth"))), QStringLiteral("February 2027"));
    EXPECT_EQ(m.value(QStringLiteral("MQty")).toLongLong(), 128);
    EXPECT_EQ(m.value(QStringLiteral("MDoll")).value<Money>(), Money::fromWhole(320));

    // On the year's last day its 23:00 line is in this week's row with the 10:00 one.
    data::Recordset w = stock::movements::usageRows(UsagePeriod::Weekly, usageKey(), usageProduct(), QDate(2027, 12, 31));
    ASSERT_GE(w.count(), 1);
    EXPECT_EQ(w.value(QStringLiteral("WeekNo")).toInt(), common::WeekOfYear(QDate(2027, 12, 31)));
    EXPECT_EQ(w.value(QStringLiteral("WkQty")).toLongLong(), 1024 + 2048);
}

TEST_P(UsageStatisticsTest, NoLinesOrNoCatalogueRowGiveNoRows) {
    for (UsagePeriod period : {UsagePeriod::Weekly, UsagePeriod::Monthly, UsagePeriod::Quarterly}) {
        // The other customer has lines of the product but is asked for a product it lacks.
        EXPECT_EQ(stock::movements::usageRows(period, otherKey(), QStringLiteral("OTHER-1"), QDate(2027, 12, 31)).count(), 0);
        // The customer's catalogue row of the product exists but no line lies in 2030's spans.
        EXPECT_EQ(stock::movements::usageRows(period, usageKey(), usageProduct(), QDate(2031, 6, 1)).count(), 0);
    }
}

TESSARY_ENGINES(UsageStatisticsTest);

}  // namespace
