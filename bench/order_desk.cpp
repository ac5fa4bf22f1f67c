// The order desk opening, for a signed-in user, on one customer's open orders among
// 1,000,000 orders of 100 customers and then, after Clear and Filter, listing all of that
// customer's orders and painting the grid each time; against the plain twin: a
// QSqlQueryModel in a QTableView on the same two queries. Neither reads the rows the grid
// does not show. SQLite and (when TESSARY_TEST_PG names a server) PostgreSQL; prints the
// ratios.
//   build/bench/bench_order_desk

#include "BenchMain.h"
#include "BenchMainConnection.h"
#include "common/Session.h"
#include "platform/data/Connections.h"
#include "platform/ui/WindowRegistry.h"

#include <QPushButton>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QWidget>

#include <map>
#include <memory>

using namespace data;

namespace {

constexpr int kOrders = 1000000;
constexpr int kCustomers = 100;
const CustomerKey kKey(QStringLiteral("C042"), QString(), QString());
const QString kUser = QStringLiteral("BENCH");

// 1,000,000 orders: customers C000..C099 in turn, every fifth round of them open (so each
// customer has open orders). Set-based.
void addOrders(Connection& c) {
    c.exec(QStringLiteral(
               "INSERT INTO \"Order Header\" (\"CustomerId\", \"Division\", \"Department\", \"OrdTyp\", \"OrdStatus\", "
               "\"OrdDte\", \"ReqFirst\", \"ReqLast\", \"ShName1\", \"ShCity\", \"OrderTotal\", \"DiscPercent\", \"Viewed\", "
               "\"Problem\") "
               "SELECT 'C' || SUBSTR(CAST(1000 + n.i % %1 AS VARCHAR(8)), 2, 3), '', '', 'RR', "
               "CASE WHEN n.i / %1 % 5 = 0 THEN 'OPEN' ELSE 'CLSD' END, ?, 'Pat', 'Lee', 'Ship to name', 'Dayton', 12.5, 0.1, "
               "0, 0 FROM (WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < %2) SELECT i FROM s) n")
               .arg(kCustomers)
               .arg(kOrders),
           {QDate(2024, 3, 1)});
}

bool use(Engine engine) { return bench::useAsDeskDatabase(engine, QStringLiteral("bench_desk"), addOrders, kKey, kUser); }

void click(QWidget* window, const char* name) { window->findChild<QPushButton*>(QString::fromLatin1(name))->click(); }

// Both sides are timed warm (bench::runWarm): a run of the desk is only about ten rounds.
constexpr int kWarmUpRounds = 3;

void DeskOpenAndFilter(benchmark::State& state, Engine engine) {
    if (!use(engine)) return state.SkipWithError("no PostgreSQL server (TESSARY_TEST_PG)");
    bench::runWarm(state, kWarmUpRounds, [] {
        std::unique_ptr<QWidget> desk(ui::WindowRegistry::create(QStringLiteral("OrderMaint")));
        desk->resize(1200, 700);
        benchmark::DoNotOptimize(desk->grab());
        click(desk.get(), "cmdClear");
        click(desk.get(), "cmdFilter");
        benchmark::DoNotOptimize(desk->grab());
    });
}

// The same two lists through Qt SQL: the customer's open orders, then all its orders.
void DeskOpenAndFilterPlain(benchmark::State& state, Engine engine) {
    if (!use(engine)) return state.SkipWithError("no PostgreSQL server (TESSARY_TEST_PG)");
    Connection& c = MainConnection();
    const QString sql = QStringLiteral(
        "SELECT h.*, h.\"DiscPercent\" * 100, h.\"ItmVolDisc_Perc\" * 100, h.\"CurDiscPercent\" * 100, "
        "h.\"CurItmVolDisc_Perc\" * 100 FROM \"Order Header\" h WHERE h.\"CustomerId\" = ? AND h.\"Division\" = ? "
        "AND h.\"Department\" = ?%1 ORDER BY h.\"OrderId\" DESC");
    bench::runWarm(state, kWarmUpRounds, [&c, &sql] {
        QTableView view;
        view.resize(1200, 700);
        QSqlQueryModel model;
        for (const bool openOnly : {true, false}) {
            QSqlQuery query(c.database());
            query.prepare(sql.arg(openOnly ? QStringLiteral(" AND h.\"OrdStatus\" = ?") : QString()));
            query.addBindValue(kKey.customerId);
            query.addBindValue(QString(QLatin1String("")));
            query.addBindValue(QString(QLatin1String("")));
            if (openOnly) query.addBindValue(QStringLiteral("OPEN"));
            query.exec();
            model.setQuery(std::move(query));
            view.setModel(&model);
            benchmark::DoNotOptimize(view.grab());
        }
    });
}

TESSARY_TWIN(DeskOpenAndFilter, "DeskOpenAndFilter/ours", SQLite);
TESSARY_TWIN(DeskOpenAndFilterPlain, "DeskOpenAndFilter/plain", SQLite);
TESSARY_TWIN(DeskOpenAndFilter, "DeskOpenAndFilter/ours", PostgreSQL);
TESSARY_TWIN(DeskOpenAndFilterPlain, "DeskOpenAndFilter/plain", PostgreSQL);

}  // namespace

TESSARY_BENCHMARK_MAIN(bench::App::Widgets)
