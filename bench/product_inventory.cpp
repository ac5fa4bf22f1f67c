// The product stock analysis opening on a product with 100,000 ledger rows among 300,000
// of three products, newest first, and painted; against the plain twin: a QSqlQueryModel
// in a QTableView on the same ordered select. Neither reads more rows than it shows at once
// (the window reads the rest while idle). SQLite and (when TESSARY_TEST_PG names a server)
// PostgreSQL.
//   build-release/bench/bench_product_inventory

#include "BenchMain.h"
#include "BenchMainConnection.h"
#include "common/Session.h"
#include "platform/data/Connections.h"
#include "platform/data/Transaction.h"
#include "platform/ui/WindowRegistry.h"

#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QWidget>

#include <memory>

using namespace data;

namespace {

constexpr int kLedgerRows = 300000;
const CustomerKey kInventoryKey(QStringLiteral("C007"), QString(), QString());
const QString kBenchProduct = QStringLiteral("P-1");

// Three products P-0..P-2 of C007, each with 100,000 ledger rows of one day.
void fillLedger(Connection& c) {
    Transaction tx(c);
    for (int p = 0; p < 3; ++p)
        c.insert(QStringLiteral("Customer Product Identification"),
                 {{QStringLiteral("CustomerId"), kInventoryKey.customerId}, {QStringLiteral("Division"), QString()},
                  {QStringLiteral("Department"), QString()}, {QStringLiteral("ProductIdentifier"), QStringLiteral("P-%1").arg(p)},
                  {QStringLiteral("Description"), QStringLiteral("Bench product")}, {QStringLiteral("SDType"), QStringLiteral("S")}});
    c.exec(QStringLiteral(
               "INSERT INTO \"Adjustments\" (\"CustomerId\", \"Division\", \"Department\", \"AdjDate\", \"AdjTime\", \"UserId\", "
               "\"Qty\", \"ReasonCode\", \"Comment\", \"PubId\", \"Type\", \"Stockroom\", \"LocInStockroom\", \"oldQty\", "
               "\"AdjReasonId\") "
               "SELECT 'C007', '', '', ?, '10:00:00', 'BENCH', 1 + n.i % 50, 'ADJ', 'Bench row', 'P-' || CAST(n.i % 3 AS VARCHAR(2)), "
               "'P', '', 'TOLVANE ONHAND', 0, 0 FROM (WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < %1) "
               "SELECT i FROM s) n")
               .arg(kLedgerRows),
           {QDate(2024, 3, 1)});
    tx.commit();
    c.exec(QStringLiteral("ANALYZE"));
}

bool useLedger(Engine engine) {
    return bench::useAsMainConnection(engine, QStringLiteral("bench_inventory"), fillLedger, kInventoryKey) != nullptr;
}

constexpr int kInventoryWarmUp = 3;

template <typename Round>
void runInventoryWarm(benchmark::State& state, const Round& round) {
    for (int i = 0; i < kInventoryWarmUp; ++i) round();
    for (auto _ : state) round();
}

void ProductInventoryOpen(benchmark::State& state, Engine engine) {
    if (!useLedger(engine)) return state.SkipWithError("no PostgreSQL server (TESSARY_TEST_PG)");
    Session::instance().stock().CurrentProductId = kBenchProduct;
    runInventoryWarm(state, [] {
        std::unique_ptr<QWidget> w(ui::WindowRegistry::create(QStringLiteral("ProductInventory")));
        w->resize(1000, 700);
        benchmark::DoNotOptimize(w->grab());
    });
}

void ProductInventoryOpenPlain(benchmark::State& state, Engine engine) {
    if (!useLedger(engine)) return state.SkipWithError("no PostgreSQL server (TESSARY_TEST_PG)");
    Connection& c = MainConnection();
    runInventoryWarm(state, [&c] {
        QTableView view;
        view.resize(1000, 700);
        QSqlQueryModel model;
        QSqlQuery query(c.database());
        query.prepare(QStringLiteral(
            "SELECT a.*, r.\"Reason\" FROM \"Adjustments\" a LEFT JOIN \"AdjustmentReasons\" r ON r.\"AdjReasonId\" = a.\"AdjReasonId\" "
            "WHERE a.\"CustomerId\" = ? AND a.\"Division\" = ? AND a.\"Department\" = ? AND a.\"PubId\" = ? AND a.\"Type\" = 'P' "
            "ORDER BY a.\"AdjDate\" DESC NULLS LAST, a.\"AdjTime\" DESC NULLS LAST, a.\"AutoId\" DESC"));
        query.addBindValue(kInventoryKey.customerId);
        query.addBindValue(QString(QLatin1String("")));
        query.addBindValue(QString(QLatin1String("")));
        query.addBindValue(kBenchProduct);
        query.exec();
        model.setQuery(std::move(query));
        view.setModel(&model);
        benchmark::DoNotOptimize(view.grab());
    });
}

TESSARY_TWIN(ProductInventoryOpen, "ProductInventoryOpen/ours", SQLite);
TESSARY_TWIN(ProductInventoryOpenPlain, "ProductInventoryOpen/plain", SQLite);
TESSARY_TWIN(ProductInventoryOpen, "ProductInventoryOpen/ours", PostgreSQL);
TESSARY_TWIN(ProductInventoryOpenPlain, "ProductInventoryOpen/plain", PostgreSQL);

}  // namespace

TESSARY_BENCHMARK_MAIN(bench::App::Widgets)
