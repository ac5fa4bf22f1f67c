// The weekly, monthly and quarterly usage of one product over 1,000,000 order lines
// (250,000 orders over three years, four lines each, half of them the product under
// review, one order in five another customer's); against the plain twin: one aggregate
// statement per period over the same lines and days, grouped by the engine's own date
// functions. SQLite and (when TESSARY_TEST_PG names a server) PostgreSQL.
//   build-release/bench/bench_stock_usage

#include "BenchMain.h"
#include "BenchMainConnection.h"
#include "common/WeekMath.h"
#include "platform/data/Connections.h"
#include "platform/data/Transaction.h"
#include "platform/types/Money.h"
#include "stock/movements/UsageStatistics.h"

#include <QSqlQuery>
#include <QVariantList>

using namespace data;
using stock::movements::UsagePeriod;

namespace {

constexpr int kUsageOrders = 250000;
constexpr int kUsageDays = 1096;
const CustomerKey kUsageKey(QStringLiteral("C043"), QString(), QString());
const QString kUsageProduct = QStringLiteral("P-0");
const QDate kUsageToday(2026, 6, 15);

// The days of the three years up to today, with their week numbers, for the fill.
void fillUsageDays(Connection& c) {
    const bool pg = c.engine() == Engine::PostgreSQL;
    c.exec(QStringLiteral("CREATE TABLE bench_usage_days (i INTEGER PRIMARY KEY, d %1, w INTEGER)")
               .arg(pg ? QStringLiteral("TIMESTAMP") : QStringLiteral("TEXT")));
    const QDate first = kUsageToday.addDays(1 - kUsageDays);
    for (int i = 0; i < kUsageDays; ++i) {
        const QDate d = first.addDays(i);
        c.exec(QStringLiteral("INSERT INTO bench_usage_days (i, d, w) VALUES (?, ?, ?)"),
               {i, QDateTime(d, QTime(8 + i % 10, 30)), common::WeekOfYear(d)});
    }
}

void fillUsage(Connection& c) {
    Transaction tx(c);
    fillUsageDays(c);
    for (const CustomerKey& key : {kUsageKey, CustomerKey(QStringLiteral("C044"), QString(), QString())})
        c.insert(QStringLiteral("Customer Product Identification"),
                 {{QStringLiteral("CustomerId"), key.customerId}, {QStringLiteral("Division"), QString()},
                  {QStringLiteral("Department"), QString()}, {QStringLiteral("ProductIdentifier"), kUsageProduct},
                  {QStringLiteral("Description"), QStringLiteral("Bench product")},
                  {QStringLiteral("RolledUpCost"), QVariant::fromValue(Money::fromRaw(12500))}});
    c.exec(QStringLiteral(
        "INSERT INTO \"Order Header\" (\"CustomerId\", \"Division\", \"Department\", \"OrdStatus\", \"ActualDte\", \"WeekNo\") "
        "SELECT CASE WHEN n.i % 5 = 0 THEN 'C044' ELSE 'C043' END, '', '', 'SHIP', b.d, b.w "
        "FROM (WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < %1) SELECT i FROM s) n "
        "INNER JOIN bench_usage_days b ON b.i = n.i % %2")
               .arg(kUsageOrders)
               .arg(kUsageDays));
    c.exec(QStringLiteral(
        "INSERT INTO \"Order Detail\" (\"CustomerId\", \"Division\", \"Department\", \"OrderId\", \"SeqNo\", \"PubId\", "
        "\"Status\", \"Qty\") "
        "SELECT h.\"CustomerId\", '', '', h.\"OrderId\", k.k, CASE WHEN k.k <= 2 THEN 'P-0' ELSE 'P-' || CAST(k.k AS VARCHAR(2)) END, "
        "'SHIP', 1 + (h.\"OrderId\" + k.k) % 7 FROM \"Order Header\" h CROSS JOIN "
        "(SELECT 1 AS k UNION ALL SELECT 2 UNION ALL SELECT 3 UNION ALL SELECT 4) k"));
    c.exec(QStringLiteral("DROP TABLE bench_usage_days"));
    tx.commit();
    c.exec(QStringLiteral("ANALYZE"));
}

bool useUsage(Engine engine) {
    return bench::useAsMainConnection(engine, QStringLiteral("bench_usage"), fillUsage, kUsageKey) != nullptr;
}

template <typename Round>
void runUsageWarm(benchmark::State& state, const Round& round) {
    for (int i = 0; i < 2; ++i) round();
    for (auto _ : state) round();
}

void usageOurs(benchmark::State& state, Engine engine, UsagePeriod period) {
    if (!useUsage(engine)) return state.SkipWithError("no PostgreSQL server (TESSARY_TEST_PG)");
    runUsageWarm(state, [period] {
        const Recordset rows = stock::movements::usageRows(period, kUsageKey, kUsageProduct, kUsageToday);
        if (rows.isEmpty()) throw std::runtime_error("no usage rows");
        benchmark::DoNotOptimize(rows.count());
    });
}

// One aggregate over the same lines and days: the period's quantity, grouped by the
// engine's own date function (weekly: the stored week number of this year).
void usagePlain(benchmark::State& state, Engine engine, UsagePeriod period) {
    if (!useUsage(engine)) return state.SkipWithError("no PostgreSQL server (TESSARY_TEST_PG)");
    const bool pg = engine == Engine::PostgreSQL;
    const int year = kUsageToday.year();
    QString group;
    QDate from(year - 1, 1, 1);
    switch (period) {
    case UsagePeriod::Weekly: group = QStringLiteral("h.\"WeekNo\""); break;
    case UsagePeriod::Monthly:
        group = pg ? QStringLiteral("date_trunc('month', h.\"ActualDte\")") : QStringLiteral("strftime('%Y-%m', h.\"ActualDte\")");
        break;
    case UsagePeriod::Quarterly:
        group = pg ? QStringLiteral("date_trunc('quarter', h.\"ActualDte\")")
                   : QStringLiteral("strftime('%Y', h.\"ActualDte\") || ((CAST(strftime('%m', h.\"ActualDte\") AS INTEGER) + 2) / 3)");
        from = kUsageToday.addYears(-2);
        break;
    }
    QSqlQuery query = bench::plainPrepare(
        MainConnection().database(),
        QStringLiteral("SELECT %1, SUM(d.\"Qty\") FROM \"Order Detail\" d INNER JOIN \"Order Header\" h "
                       "ON h.\"OrderId\" = d.\"OrderId\" AND h.\"CustomerId\" = d.\"CustomerId\" "
                       "AND h.\"Division\" = d.\"Division\" AND h.\"Department\" = d.\"Department\" "
                       "WHERE d.\"CustomerId\" = ? AND d.\"Division\" = ? AND d.\"Department\" = ? AND d.\"PubId\" = ? "
                       "AND h.\"ActualDte\" >= ? AND h.\"ActualDte\" < ? GROUP BY 1 ORDER BY 1 DESC")
            .arg(group));
    const QString start = from.toString(Qt::ISODate);
    const QString end = QDate(year + 1, 1, 1).toString(Qt::ISODate);
    runUsageWarm(state, [&] {
        query.addBindValue(kUsageKey.customerId);
        query.addBindValue(QString(QLatin1String("")));
        query.addBindValue(QString(QLatin1String("")));
        query.addBindValue(kUsageProduct);
        query.addBindValue(start);
        query.addBindValue(end);
        bench::plainExec(query);
        int rows = 0;
        while (query.next()) rows += query.value(1).toInt() > 0;
        if (rows == 0) throw std::runtime_error("no usage rows");
        benchmark::DoNotOptimize(rows);
    });
}

void UsageWeekly(benchmark::State& s, Engine e) { usageOurs(s, e, UsagePeriod::Weekly); }
void UsageWeeklyPlain(benchmark::State& s, Engine e) { usagePlain(s, e, UsagePeriod::Weekly); }
void UsageMonthly(benchmark::State& s, Engine e) { usageOurs(s, e, UsagePeriod::Monthly); }
void UsageMonthlyPlain(benchmark::State& s, Engine e) { usagePlain(s, e, UsagePeriod::Monthly); }
void UsageQuarterly(benchmark::State& s, Engine e) { usageOurs(s, e, UsagePeriod::Quarterly); }
void UsageQuarterlyPlain(benchmark::State& s, Engine e) { usagePlain(s, e, UsagePeriod::Quarterly); }

TESSARY_TWIN(UsageWeekly, "UsageWeekly/ours", SQLite);
TESSARY_TWIN(UsageWeeklyPlain, "UsageWeekly/plain", SQLite);
TESSARY_TWIN(UsageMonthly, "UsageMonthly/ours", SQLite);
TESSARY_TWIN(UsageMonthlyPlain, "UsageMonthly/plain", SQLite);
TESSARY_TWIN(UsageQuarterly, "UsageQuarterly/ours", SQLite);
TESSARY_TWIN(UsageQuarterlyPlain, "UsageQuarterly/plain", SQLite);
TESSARY_TWIN(UsageWeekly, "UsageWeekly/ours", PostgreSQL);
TESSARY_TWIN(UsageWeeklyPlain, "UsageWeekly/plain", PostgreSQL);
TESSARY_TWIN(UsageMonthly, "UsageMonthly/ours", PostgreSQL);
TESSARY_TWIN(UsageMonthlyPlain, "UsageMonthly/plain", PostgreSQL);
TESSARY_TWIN(UsageQuarterly, "UsageQuarterly/ours", PostgreSQL);
TESSARY_TWIN(UsageQuarterlyPlain, "UsageQuarterly/plain", PostgreSQL);

}  // namespace

TESSARY_BENCHMARK_MAIN(bench::App::Core)
