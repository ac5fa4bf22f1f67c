// A grid of 100,000 rows over a data control: time to open and first paint, and to open,
// go to the last row and paint, against a plain QSqlQueryModel in a QTableView on the
// same query. The data control reads the first rows at once and the rest when needed.
//   build/bench/bench_grid_open

#include "BenchMain.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/DataGrid.h"
#include "platform/data/Connection.h"
#include "platform/data/Transaction.h"

#include <QSqlQueryModel>
#include <QTableView>

using namespace data;

namespace {

constexpr int kRows = 100000;
const QString kQuery = QStringLiteral(
    "SELECT \"OrderId\", \"CustomerId\", \"ShName1\", \"ShCity\", \"OrderTotal\", \"DueDte\" FROM \"Bench Orders\" "
    "ORDER BY \"OrderId\"");

TableDeclaration benchOrders({QStringLiteral("Bench Orders"),
                              {identity(QStringLiteral("OrderId")), text(QStringLiteral("CustomerId"), 7),
                               text(QStringLiteral("ShName1"), 64), text(QStringLiteral("ShCity"), 40),
                               money(QStringLiteral("OrderTotal")), date(QStringLiteral("DueDte"))},
                              {QStringLiteral("OrderId")}});

void fill(Connection& c) {
    Transaction t(c);
    for (int i = 0; i < kRows; ++i)
        c.exec(QStringLiteral("INSERT INTO \"Bench Orders\" (\"CustomerId\", \"ShName1\", \"ShCity\", \"OrderTotal\", \"DueDte\") "
                              "VALUES (?, ?, ?, ?, ?)"),
               {QStringLiteral("C1"), QStringLiteral("Ship to name %1").arg(i), QStringLiteral("City %1").arg(i % 500),
                12.5 + i % 100, QDate(2004, 1, 1).addDays(i % 365)});
    t.commit();
}

Connection& db() { return *bench::benchDatabase(Engine::SQLite, QStringLiteral("bench_grid"), fill); }

void addColumns(controls::DataGrid& g) {
    g.addColumn(QStringLiteral("Order"), QStringLiteral("OrderId"));
    g.addColumn(QStringLiteral("Customer"), QStringLiteral("CustomerId"));
    g.addColumn(QStringLiteral("Ship To"), QStringLiteral("ShName1"));
    g.addColumn(QStringLiteral("City"), QStringLiteral("ShCity"));
    g.addColumn(QStringLiteral("Total"), QStringLiteral("OrderTotal"), QStringLiteral("#,##0.00"));
    g.addColumn(QStringLiteral("Due"), QStringLiteral("DueDte"), QStringLiteral("MM/DD/YYYY"));
}

void DataGridOpen(benchmark::State& state, bool scrollToEnd) {
    Connection& c = db();
    int fetches = 0;
    for (auto _ : state) {
        controls::DataControl dc;
        dc.setSourceConnection(&c);
        dc.setRecordSource(kQuery);
        controls::DataGrid grid;
        grid.resize(1000, 600);
        addColumns(grid);
        grid.setDataControl(&dc);
        dc.refresh();
        if (scrollToEnd) {
            // As the navigator's Last does it: the rest is read and the grid follows.
            dc.moveLast();
            for (int i = 0; i < 100 && grid.currentIndex().row() != kRows - 1; ++i) QCoreApplication::processEvents();
            if (grid.currentIndex().row() != kRows - 1) return state.SkipWithError("the grid did not reach the last row");
        }
        benchmark::DoNotOptimize(grid.grab());
        fetches = dc.fetchCount();
    }
    state.counters["rows"] = kRows;
    state.counters["fetches"] = fetches;
}

void PlainModelOpen(benchmark::State& state, bool scrollToEnd) {
    Connection& c = db();
    for (auto _ : state) {
        QSqlQueryModel model;
        QTableView view;
        view.resize(1000, 600);
        model.setQuery(kQuery, c.database());
        view.setModel(&model);
        if (scrollToEnd) {
            while (model.canFetchMore()) model.fetchMore();
            view.scrollToBottom();
        }
        benchmark::DoNotOptimize(view.grab());
    }
    state.counters["rows"] = kRows;
}

// Named "<case>/<ours|plain>/<engine>" for the summary of scripts/bench.sh.
BENCHMARK_CAPTURE(DataGridOpen, FirstPaint, false)->Name("FirstPaint100k/ours/SQLite")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlainModelOpen, FirstPaint, false)->Name("FirstPaint100k/plain/SQLite")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DataGridOpen, ScrollToEnd, true)->Name("ScrollToEnd100k/ours/SQLite")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlainModelOpen, ScrollToEnd, true)->Name("ScrollToEnd100k/plain/SQLite")->Unit(benchmark::kMillisecond);

}  // namespace

TESSARY_BENCHMARK_MAIN(bench::App::Widgets)
