// The on-time performance report over 100,000 orders of 15 order types: our summary (the
// calendar read once, the due orders read once, counted and their working days worked out
// in C++) against the plain counting queries a careful programmer writes over Qt SQL (per
// type: the four counts, and the order and ship dates of the due orders with the working
// days from the calendar), on SQLite and (when TESSARY_TEST_PG names a server) PostgreSQL.
//   build-release/bench/bench_performance_report

#include "BenchMainConnection.h"
#include "platform/data/Transaction.h"
#include "reports/orders/Performance.h"

#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <set>

using namespace data;

namespace {

constexpr int kOrders = 100000;
constexpr int kTypes = 15;
const CustomerKey kCustomer(QStringLiteral("PERF"), QStringLiteral("MAIN"), QStringLiteral("OPS"));
const QDate kFirst(2024, 1, 1);
const QDate kStart(2024, 2, 1), kEnd(2025, 11, 30);

QString typeCode(int i) { return QStringLiteral("T%1").arg(QChar(QLatin1Char('A' + i))); }

// Two years of orders, spread over the 15 types; one in five not shipped, one in forty
// rejected or cancelled; weekends and a few holidays in the calendar.
void fill(Connection& c) {
    Transaction tx(c);
    for (QDate d = kFirst; d <= QDate(2025, 12, 31); d = d.addDays(1))
        if (d.dayOfWeek() >= 6 || (d.month() == 12 && d.day() == 25))
            c.exec(QStringLiteral("INSERT INTO \"Calendar\" (\"dDate\") VALUES (?)"), {d});
    const QString sql = QStringLiteral(
        "INSERT INTO \"Order Header\" (\"CustomerId\", \"Division\", \"Department\", \"OrdTyp\", \"OrdStatus\", \"OrdDte\", "
        "\"DueDte\", \"ReqDueDte\", \"ActualDte\") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    quint32 seed = 7;
    const auto next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 16) % quint32(n));
    };
    for (int i = 0; i < kOrders; ++i) {
        const QDate day = kFirst.addDays(next(730));
        const QDateTime entered(day, QTime(8 + next(10), next(60)));
        const QDateTime due(day.addDays(1 + next(7)), QTime(0, 0));
        const QDateTime requested(due.date().addDays(next(4) - 1), QTime(0, 0));
        const QVariant shipped = next(5) ? QVariant(QDateTime(day.addDays(next(10)), QTime(7 + next(12), 0))) : QVariant();
        const int s = next(40);
        const QString status = s == 0 ? QStringLiteral("REJ") : s == 1 ? QStringLiteral("CANC") : QStringLiteral("OPEN");
        c.exec(sql, {kCustomer.customerId, kCustomer.division, kCustomer.department, typeCode(i % kTypes), status, entered, due,
                     requested, shipped});
    }
    tx.commit();
    c.exec(QStringLiteral("ANALYZE"));
}

QStringList allTypes() {
    QStringList t;
    for (int i = 0; i < kTypes; ++i) t << typeCode(i);
    return t;
}

void PerformanceOurs(benchmark::State& state, Engine engine) {
    if (!bench::useAsMainConnection(engine, QStringLiteral("bench_perf"), fill, kCustomer))
        return state.SkipWithError("no PostgreSQL server (TESSARY_TEST_PG)");
    const reports::orders::PerformanceCriteria criteria{kCustomer, allTypes(), kStart, kEnd};
    for (auto _ : state) {
        const reports::orders::WorkingDays days = reports::orders::WorkingDays::load();
        const report::DataTable summary = reports::orders::buildOnTimeSummary(criteria, days);
        benchmark::DoNotOptimize(summary.rows.size());
    }
}

// A date bound as the engine stores it.
QVariant bound(Engine engine, const QDateTime& dt) {
    return engine == Engine::SQLite ? QVariant(dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))) : QVariant(dt);
}

QDateTime readDate(const QVariant& v) {
    if (v.userType() == QMetaType::QDateTime) return v.toDateTime();
    return QDateTime::fromString(v.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

void PerformancePlain(benchmark::State& state, Engine engine) {
    Connection* c = bench::benchDatabase(engine, QStringLiteral("bench_perf"), fill);
    if (!c) return state.SkipWithError("no PostgreSQL server (TESSARY_TEST_PG)");
    const QString where = QStringLiteral(
        " FROM \"Order Header\" WHERE \"CustomerId\" = ? AND \"Division\" = ? AND \"Department\" = ? AND \"OrdTyp\" = ? "
        "AND \"DueDte\" >= ? AND \"DueDte\" < ? AND (\"OrdStatus\" IS NULL OR \"OrdStatus\" NOT IN ('REJ', 'CANC'))");
    // The day after a column's date: shipped before it is shipped on or before that date.
    const auto dayAfter = [engine](const char* column) {
        return engine == Engine::SQLite ? QStringLiteral("datetime(\"%1\", '+1 day')").arg(QLatin1String(column))
                                        : QStringLiteral("\"%1\" + INTERVAL '1 day'").arg(QLatin1String(column));
    };
    const QStringList engineCounts = {
        QStringLiteral("SELECT COUNT(*)") + where + QStringLiteral(" AND \"ActualDte\" IS NOT NULL"),
        QStringLiteral("SELECT COUNT(*)") + where,
        QStringLiteral("SELECT COUNT(*)") + where + QStringLiteral(" AND \"ActualDte\" < ") + dayAfter("DueDte"),
        QStringLiteral("SELECT COUNT(*)") + where + QStringLiteral(" AND \"ActualDte\" < ") + dayAfter("ReqDueDte"),
    };
    const QString turnaround = QStringLiteral("SELECT \"OrdDte\", \"ActualDte\"") + where +
                               QStringLiteral(" AND \"OrdDte\" IS NOT NULL AND \"ActualDte\" IS NOT NULL");
    const QVariant from = bound(engine, QDateTime(kStart, QTime(0, 0))), to = bound(engine, QDateTime(kEnd.addDays(1), QTime(0, 0)));
    for (auto _ : state) {
        std::vector<QDate> holidays;
        QSqlQuery cal = bench::plainPrepare(c->database(), QStringLiteral("SELECT \"dDate\" FROM \"Calendar\""));
        bench::plainExec(cal);
        while (cal.next()) holidays.push_back(cal.value(0).toDate());
        std::sort(holidays.begin(), holidays.end());
        qint64 total = 0;
        for (const QString& type : allTypes()) {
            for (const QString& sql : engineCounts) {
                QSqlQuery q = bench::plainPrepare(c->database(), sql);
                for (const QVariant& v : {QVariant(kCustomer.customerId), QVariant(kCustomer.division), QVariant(kCustomer.department),
                                          QVariant(type), from, to})
                    q.addBindValue(v);
                bench::plainExec(q);
                if (q.next()) total += q.value(0).toInt();
            }
            QSqlQuery q = bench::plainPrepare(c->database(), turnaround);
            for (const QVariant& v : {QVariant(kCustomer.customerId), QVariant(kCustomer.division), QVariant(kCustomer.department),
                                      QVariant(type), from, to})
                q.addBindValue(v);
            bench::plainExec(q);
            qint64 sum = 0, n = 0;
            while (q.next()) {
                const QDate a = readDate(q.value(0)).date(), b = readDate(q.value(1)).date();
                const auto off = b < a ? 0 : std::upper_bound(holidays.begin(), holidays.end(), b) -
                                                 std::lower_bound(holidays.begin(), holidays.end(), a);
                sum += a.daysTo(b) - off;
                ++n;
            }
            total += n ? qint64(std::nearbyint(double(sum) / double(n))) : 0;
        }
        benchmark::DoNotOptimize(total);
    }
}

TESSARY_TWIN(PerformanceOurs, "PerformanceReport/ours", SQLite);
TESSARY_TWIN(PerformancePlain, "PerformanceReport/plain", SQLite);
TESSARY_TWIN(PerformanceOurs, "PerformanceReport/ours", PostgreSQL);
TESSARY_TWIN(PerformancePlain, "PerformanceReport/plain", PostgreSQL);

}  // namespace

TESSARY_BENCHMARK_MAIN(bench::App::Core)
