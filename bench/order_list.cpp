// The order desk's list: proc_SelectOrders for one customer's open orders among 1,000,000
// orders of 100 customers, against the plain query that reads the same rows with Qt SQL,
// on SQLite and (when TESSARY_TEST_PG names a server) on PostgreSQL. Prints the ratios.
//   build/bench/bench_order_list

#include "BenchMain.h"
#include "platform/data/Connections.h"
#include "platform/data/Procedures.h"
#include "platform/data/Transaction.h"

#include <QSqlQuery>
#include <QSqlRecord>

using namespace data;

namespace {

constexpr int kOrders = 1000000;
constexpr int kCustomers = 100;

// 1,000,000 orders: customer C000..C099 in turn, one in five open, the rest closed.
void fill(Connection& c) {
    Transaction tx(c);
    c.exec(QStringLiteral(
               "INSERT INTO \"Order Header\" (\"CustomerId\", \"Division\", \"Department\", \"OrdTyp\", \"OrdStatus\", "
               "\"OrdDte\", \"ReqFirst\", \"ReqLast\", \"ShName1\", \"ShCity\", \"OrderTotal\", \"DiscPercent\") "
               "SELECT 'C' || SUBSTR(CAST(1000 + n.i % %1 AS VARCHAR(8)), 2, 3), '', '', 'RR', "
               "CASE WHEN n.i % 5 = 0 THEN 'OPEN' ELSE 'CLSD' END, ?, 'Pat', 'Lee', 'Ship to name', 'Dayton', 12.5, 0.1 "
               "FROM (WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < %2) SELECT i FROM s) n")
               .arg(kCustomers)
               .arg(kOrders),
           {QDate(2024, 3, 1)});
    c.exec(QStringLiteral("UPDATE \"Order Header\" SET \"nOrderId\" = \"OrderId\""));
    tx.commit();
    c.exec(c.engine() == Engine::SQLite ? QStringLiteral("ANALYZE") : QStringLiteral("ANALYZE \"Order Header\""));
}

Connection* openDb(Engine engine) { return bench::benchDatabase(engine, QStringLiteral("bench_orders"), fill); }

const QVariantList kOpenOfOneCustomer = {QStringLiteral("C042"), QString(), QString(), QString(), QString(),
                                         QStringLiteral("OPEN"), QStringLiteral("1/1/1900"), QStringLiteral("1/1/1900"),
                                         QString(), QString(), QString(), QString(), QString(), QString()};

void SelectOrdersProcedure(benchmark::State& state, Engine engine) {
    Connection* c = openDb(engine);
    if (!c) return state.SkipWithError("no PostgreSQL server (TESSARY_TEST_PG)");
    for (auto _ : state) {
        Recordset rows = CallProcedurePositional(QStringLiteral("proc_SelectOrders"), kOpenOfOneCustomer, *c).rows;
        benchmark::DoNotOptimize(rows.count());
    }
}

// The same rows and columns with a hand-written query through Qt SQL.
void SelectOrdersPlain(benchmark::State& state, Engine engine) {
    Connection* c = openDb(engine);
    if (!c) return state.SkipWithError("no PostgreSQL server (TESSARY_TEST_PG)");
    const QString sql = QStringLiteral(
        "SELECT h.*, h.\"DiscPercent\" * 100, h.\"ItmVolDisc_Perc\" * 100, h.\"CurDiscPercent\" * 100, "
        "h.\"CurItmVolDisc_Perc\" * 100 FROM \"Order Header\" h WHERE h.\"CustomerId\" = ? AND h.\"Division\" = ? "
        "AND h.\"Department\" = ? AND h.\"OrdStatus\" = ? ORDER BY h.\"OrderId\" DESC");
    for (auto _ : state) {
        QSqlQuery query = bench::plainPrepare(c->database(), sql);
        query.addBindValue(QStringLiteral("C042"));
        query.addBindValue(QString(QLatin1String("")));
        query.addBindValue(QString(QLatin1String("")));
        query.addBindValue(QStringLiteral("OPEN"));
        bench::plainExec(query);
        benchmark::DoNotOptimize(bench::plainRows(query).size());
    }
}

TESSARY_TWIN(SelectOrdersProcedure, "SelectOrders/ours", SQLite);
TESSARY_TWIN(SelectOrdersPlain, "SelectOrders/plain", SQLite);
TESSARY_TWIN(SelectOrdersProcedure, "SelectOrders/ours", PostgreSQL);
TESSARY_TWIN(SelectOrdersPlain, "SelectOrders/plain", PostgreSQL);

}  // namespace

TESSARY_BENCHMARK_MAIN(bench::App::Core)
