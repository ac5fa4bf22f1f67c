// Copying a customer's set-up of 1,000 products with 20 bill-of-materials rows each
// (20,000 rows) to an empty account through the copy engine, against the same copy written
// as plain INSERT ... SELECT statements through Qt SQL, each in one transaction, on SQLite
// and (when TESSARY_TEST_PG names a server) on PostgreSQL. The target's rows are removed
// between runs, outside the timing.
//   build/bench/bench_customer_copy

#include "BenchMain.h"
#include "customers/SetupCopy.h"
#include "platform/data/Connections.h"
#include "platform/data/Dialect.h"
#include "platform/data/Transaction.h"

#include <QSet>
#include <QSqlQuery>

using namespace data;

namespace {

constexpr int kProducts = 1000;
constexpr int kBomRows = 20;
const CustomerKey kSource(QStringLiteral("SRC1"), QStringLiteral("EAST"), QStringLiteral("SALES"));
const CustomerKey kTarget(QStringLiteral("TGT1"), QStringLiteral("WEST"), QString());
const QSet<int> kSteps = {8, 9};  // bills of materials and products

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
    // Statistics settled before either side runs: on PostgreSQL the copy's NOT EXISTS test
    // otherwise gets a plan that reads the target once per source row until the server
    // happens to analyse the tables, and whichever side runs first pays for it.
    c.exec(QStringLiteral("ANALYZE"));
}

Connection* openDb(Engine engine) { return bench::benchDatabase(engine, QStringLiteral("bench_copy"), seed); }

void clearTarget(Connection& c) {
    for (const char* t : {"Customer Product Detail", "Customer Product Identification"})
        c.exec(QStringLiteral("DELETE FROM %1 WHERE \"CustomerId\" = ?").arg(q(QString::fromLatin1(t))), {kTarget.customerId});
}

void CopyThroughEngine(benchmark::State& state, Engine engine) {
    Connection* db = openDb(engine);
    if (!db) return state.SkipWithError("no PostgreSQL server (TESSARY_TEST_PG)");
    for (auto _ : state) {
        state.PauseTiming();
        clearTarget(*db);
        state.ResumeTiming();
        if (customers::CopySetup(kSource, kTarget, kSteps, *db) != kProducts * (kBomRows + 1))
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
    Connection* db = openDb(engine);
    if (!db) return state.SkipWithError("no PostgreSQL server (TESSARY_TEST_PG)");
    Connection& c = *db;
    const QList<std::pair<QString, QStringList>> steps = {
        {QStringLiteral("Customer Product Detail"), {QStringLiteral("ProductIdentifier"), QStringLiteral("ComponentId"), QStringLiteral("Type")}},
        {QStringLiteral("Customer Product Identification"), {QStringLiteral("ProductIdentifier")}}};
    // Bound as stored (a blank key part is an empty text, not Null), worked out once.
    QVariantList params;
    for (const QVariant& v : keyOf(kTarget) + keyOf(kSource) + keyOf(kTarget)) params << c.toStorage(v);
    for (auto _ : state) {
        state.PauseTiming();
        clearTarget(c);
        state.ResumeTiming();
        bench::PlainTransaction tx(c);
        int added = 0;
        for (const auto& [table, testKey] : steps) {
            QSqlQuery insert = bench::plainPrepare(c.database(), plainCopy(table, testKey));
            for (int i = 0; i < params.size(); ++i) insert.bindValue(i, params[i]);
            added += bench::plainExec(insert).numRowsAffected();
        }
        tx.commit();
        if (added != kProducts * (kBomRows + 1)) return state.SkipWithError("the plain copy added the wrong number of rows");
    }
    state.SetItemsProcessed(state.iterations() * kProducts * (kBomRows + 1));
}

TESSARY_TWIN(CopyPlainQt, "CopySetup20kBom/plain", SQLite);
TESSARY_TWIN(CopyThroughEngine, "CopySetup20kBom/ours", SQLite);
TESSARY_TWIN(CopyPlainQt, "CopySetup20kBom/plain", PostgreSQL);
TESSARY_TWIN(CopyThroughEngine, "CopySetup20kBom/ours", PostgreSQL);

}  // namespace

TESSARY_BENCHMARK_MAIN(bench::App::Core)
