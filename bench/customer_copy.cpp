// Copying a customer's set-up of 1,000 products with 20 bill-of-materials rows each
// (20,000 rows) to an empty account through the copy engine, against the same copy written
// as plain INSERT ... SELECT statements through Qt SQL, each in one transaction, on SQLite
// and (when TESSARY_TEST_PG names a server) on PostgreSQL. The target's rows are removed
// between runs, outside the timing.
//   build/bench/bench_customer_copy

#include "BenchDatabase.h"
#include "customers/SetupCopy.h"
#include "platform/data/Connections.h"
#include "platform/data/Dialect.h"
#include "platform/data/Transaction.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>

using namespace data;

namespace {

constexpr int kProducts = 1000;
constexpr int kBomRows = 20;
const CustomerKey kSource(QStringLiteral("SRC1"), QStringLiteral("EAST"), QStringLiteral("SALES"));
const CustomerKey kTarget(QStringLiteral("TGT1"), QStringLiteral("WEST"), QString());
const QSet<int> kSteps = {8, 9};  // bills of materials and products

struct Db {
    std::unique_ptr<Connection> conn;
    QTemporaryDir dir;
};

std::map<Engine, std::unique_ptr<Db>> dbs;

QVariantList keyOf(const CustomerKey& k) { return {k.customerId, k.division, k.department}; }

void seed(Connection& c) {
    Transaction tx(c);
    for (int p = 0; p < kProducts; ++p) {
        const QString product = QStringLiteral("PROD-%1").arg(p, 5, 10, QLatin1Char('0'));
        c.exec(QStringLiteral("INSERT INTO \"Customer Product Identification\" (\"CustomerId\", \"Division\", \"Department\", "
                              "\"ProductIdentifier\", \"Description\", \"Price\") VALUES (?, ?, ?, ?, ?, ?)"),
               keyOf(kSource) << product << QStringLiteral("Product %1").arg(p) << 12.5);
        for (int b = 0; b < kBomRows; ++b)
            c.exec(QStringLiteral("INSERT INTO \"Customer Product Detail\" (\"CustomerId\", \"Division\", \"Department\", "
                                  "\"ProductIdentifier\", \"ComponentId\", \"Type\", \"Quantity\", \"BOMSeq\") VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                   keyOf(kSource) << product << QStringLiteral("COMP-%1").arg(b) << QStringLiteral("C") << 1.0 + b << b + 1);
    }
    tx.commit();
}

Db* openDb(Engine engine) {
    auto& slot = dbs[engine];
    if (slot) return slot.get();
    auto db = std::make_unique<Db>();
    db->conn = bench::openBenchDatabase(engine, db->dir.path(), QStringLiteral("bench_copy"));
    if (!db->conn) return nullptr;
    seed(*db->conn);
    slot = std::move(db);
    return slot.get();
}

void clearTarget(Connection& c) {
    for (const char* t : {"Customer Product Detail", "Customer Product Identification"})
        c.exec(QStringLiteral("DELETE FROM %1 WHERE \"CustomerId\" = ?").arg(q(QString::fromLatin1(t))), {kTarget.customerId});
}

void CopyThroughEngine(benchmark::State& state, Engine engine) {
    Db* db = openDb(engine);
    if (!db) return state.SkipWithError("no PostgreSQL server (TESSARY_TEST_PG)");
    for (auto _ : state) {
        state.PauseTiming();
        clearTarget(*db->conn);
        state.ResumeTiming();
        if (customers::CopySetup(kSource, kTarget, kSteps, *db->conn) != kProducts * (kBomRows + 1))
            return state.SkipWithError("the copy added the wrong number of rows");
    }
    state.SetItemsProcessed(state.iterations() * kProducts * (kBomRows + 1));
}

// The plain statements: every column but the generated ones, the target key in place of
// the source's, rows the target has (by the same test keys) left out.
QString plainCopy(const QString& table, const QStringList& testKey) {
    const Table* t = Schema::table(table);
    QStringList into, picked;
    for (const Column& c : t->columns) {
        if (c.type == ColType::Identity || c.type == ColType::RowVersion) continue;
        into << q(c.name);
        const bool key = c.name == QLatin1String("CustomerId") || c.name == QLatin1String("Division") || c.name == QLatin1String("Department");
        picked << (key ? QStringLiteral("?") : QStringLiteral("s.") + q(c.name));
    }
    QStringList same = {QStringLiteral("t.\"CustomerId\" = ?"), QStringLiteral("t.\"Division\" = ?"), QStringLiteral("t.\"Department\" = ?")};
    for (const QString& k : testKey) same << QStringLiteral("t.%1 = s.%1").arg(q(k));
    return QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %1 s WHERE s.\"CustomerId\" = ? AND s.\"Division\" = ? "
                          "AND s.\"Department\" = ? AND NOT EXISTS (SELECT 1 FROM %1 t WHERE %4)")
        .arg(q(table), into.join(QStringLiteral(", ")), picked.join(QStringLiteral(", ")), same.join(QStringLiteral(" AND ")));
}

void CopyPlainQt(benchmark::State& state, Engine engine) {
    Db* db = openDb(engine);
    if (!db) return state.SkipWithError("no PostgreSQL server (TESSARY_TEST_PG)");
    Connection& c = *db->conn;
    const QList<std::pair<QString, QStringList>> steps = {
        {QStringLiteral("Customer Product Detail"), {QStringLiteral("ProductIdentifier"), QStringLiteral("ComponentId"), QStringLiteral("Type")}},
        {QStringLiteral("Customer Product Identification"), {QStringLiteral("ProductIdentifier")}}};
    const QVariantList params = keyOf(kTarget) + keyOf(kSource) + keyOf(kTarget);
    for (auto _ : state) {
        state.PauseTiming();
        clearTarget(c);
        state.ResumeTiming();
        QSqlQuery control(c.database());
        control.exec(c.dialect().beginStatement());
        for (const auto& [table, testKey] : steps) {
            QSqlQuery insert(c.database());
            insert.prepare(plainCopy(table, testKey));
            for (int i = 0; i < params.size(); ++i) insert.bindValue(i, params[i]);
            insert.exec();
        }
        control.exec(QStringLiteral("COMMIT"));
    }
    state.SetItemsProcessed(state.iterations() * kProducts * (kBomRows + 1));
}

// Named "<case>/<ours|plain>/<engine>" for the summary of scripts/bench.sh.
#define TWIN(fn, name, engine) \
    BENCHMARK_CAPTURE(fn, engine, Engine::engine)->Name(name "/" #engine)->Unit(benchmark::kMillisecond)
TWIN(CopyPlainQt, "CopySetup20kBom/plain", SQLite);
TWIN(CopyThroughEngine, "CopySetup20kBom/ours", SQLite);
TWIN(CopyPlainQt, "CopySetup20kBom/plain", PostgreSQL);
TWIN(CopyThroughEngine, "CopySetup20kBom/ours", PostgreSQL);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    dbs.clear();
    return 0;
}
