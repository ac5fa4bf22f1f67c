// A decrease of 50,000 units over a product's 100,000 cost layers of one unit each, with
// the current cost of what is left, in one transaction: through the layer procedures
// (first in, first out, one history row per layer taken) against the plain ordered
// select, the same history rows, one update per layer taken and the sum, on SQLite and
// (when TESSARY_TEST_PG names a server) on PostgreSQL. The layers are refilled and their
// history emptied between runs, outside the timing.
//   build/bench/bench_stock_layers

#include "BenchMain.h"
#include "platform/data/Procedures.h"
#include "platform/data/Transaction.h"
#include "platform/types/CustomerKey.h"
#include "platform/types/Money.h"

#include <QDateTime>
#include <QSqlQuery>

using namespace data;

namespace {

constexpr int kLayers = 100000;
constexpr int kDecrease = 50000;
const CustomerKey kKey(QStringLiteral("BENCH1"), QStringLiteral("EAST"), QString());
const QString kProduct = QStringLiteral("LAYERED-1");

QVariantList keyAndProduct() { return {kKey.customerId, kKey.division, kKey.department, kProduct}; }

void seed(Connection& c) {
    Transaction tx(c);
    c.insert(QStringLiteral("Customer Identification"), {{QStringLiteral("CustomerId"), kKey.customerId},
                                                         {QStringLiteral("Division"), kKey.division},
                                                         {QStringLiteral("Department"), kKey.department},
                                                         {QStringLiteral("ProductValuation"), true}});
    const QDateTime first(QDate(2024, 1, 1), QTime(0, 0));
    for (int i = 0; i < kLayers; ++i)
        c.exec(QStringLiteral("INSERT INTO \"ProductValuations\" (\"CustomerId\", \"Division\", \"Department\", \"ProductIdentifier\", "
                              "\"ValDate\", \"Qty\", \"Cost\", \"Sell\", \"VKOwned\", \"RefId\", \"SeqNo\") VALUES (?, ?, ?, ?, ?, 1, ?, ?, 0, 0, 0)"),
               keyAndProduct() << first.addSecs(i * 60) << QVariant::fromValue(Money::fromRaw(10000 + i % 5000))
                               << QVariant::fromValue(Money::fromRaw(20000 + i % 7000)));
    tx.commit();
}

Connection* openDb(Engine engine) { return bench::benchDatabase(engine, QStringLiteral("bench_layers"), seed); }

void refill(Connection& c) {
    c.exec(QStringLiteral("UPDATE \"ProductValuations\" SET \"Qty\" = 1 WHERE \"CustomerId\" = ? AND \"Division\" = ? "
                          "AND \"Department\" = ? AND \"ProductIdentifier\" = ?"),
           keyAndProduct());
    c.exec(QStringLiteral("DELETE FROM \"ProductValuationHistory\""));
}

// After the last run: both sides must have emptied exactly the 50,000 oldest layers, each
// with its history row.
void expectTaken(Connection& c, benchmark::State& state) {
    const int emptied = c.scalar(QStringLiteral("SELECT COUNT(*) FROM \"ProductValuations\" WHERE \"Qty\" = 0")).toInt();
    const int history = c.scalar(QStringLiteral("SELECT COUNT(*) FROM \"ProductValuationHistory\" WHERE \"Qty\" = -1")).toInt();
    if (emptied != kDecrease || history != kDecrease)
        state.SkipWithError(QStringLiteral("%1 layers emptied and %2 history rows written, not %3 each")
                                .arg(emptied)
                                .arg(history)
                                .arg(kDecrease)
                                .toStdString()
                                .c_str());
}

void DecreaseThroughProcedures(benchmark::State& state, Engine engine) {
    Connection* db = openDb(engine);
    if (!db) return state.SkipWithError("no PostgreSQL server (TESSARY_TEST_PG)");
    Connection& c = *db;
    const QList<std::pair<QString, QVariant>> key{{QStringLiteral("@pCustomerId"), kKey.customerId},
                                                  {QStringLiteral("@pDivision"), kKey.division},
                                                  {QStringLiteral("@pDepartment"), kKey.department}};
    for (auto _ : state) {
        state.PauseTiming();
        refill(c);
        state.ResumeTiming();
        Transaction tx(c);
        CallProcedure(QStringLiteral("Proc_AdjustProductValuations"),
                      key + QList<std::pair<QString, QVariant>>{{QStringLiteral("@pAdj"), -kDecrease},
                                                                {QStringLiteral("@pProdId"), kProduct},
                                                                {QStringLiteral("@pUserId"), QStringLiteral("BENCH")},
                                                                {QStringLiteral("@pReasonCode"), QStringLiteral("ADJ")},
                                                                {QStringLiteral("@pRefId"), 0},
                                                                {QStringLiteral("@pSeqNo"), 0}},
                      c);
        Recordset cost = CallProcedure(QStringLiteral("proc_SelectProductValuationSumCost"),
                                       key + QList<std::pair<QString, QVariant>>{{QStringLiteral("@pProdId"), kProduct}}, c)
                             .rows;
        tx.commit();
        cost.moveFirst();
        benchmark::DoNotOptimize(cost.value(0));
    }
    expectTaken(c, state);
    state.SetItemsProcessed(state.iterations() * kDecrease);
}

void DecreasePlainQt(benchmark::State& state, Engine engine) {
    Connection* db = openDb(engine);
    if (!db) return state.SkipWithError("no PostgreSQL server (TESSARY_TEST_PG)");
    Connection& c = *db;
    QVariantList key;
    for (const QVariant& v : keyAndProduct()) key << c.toStorage(v);
    for (auto _ : state) {
        state.PauseTiming();
        refill(c);
        state.ResumeTiming();
        bench::PlainTransaction tx(c);
        QSqlQuery open = bench::plainPrepare(
            c.database(),
            QStringLiteral("SELECT \"VALID\", \"Qty\", \"Cost\", \"Sell\", \"VKOwned\" FROM \"ProductValuations\" "
                           "WHERE \"CustomerId\" = ? AND \"Division\" = ? AND \"Department\" = ? AND \"ProductIdentifier\" = ? "
                           "AND \"Qty\" > 0 ORDER BY \"ValDate\", \"VALID\""));
        for (int i = 0; i < key.size(); ++i) open.bindValue(i, key[i]);
        bench::plainExec(open);
        // The layers to take are read to the end before the first update: a forward-only
        // PostgreSQL result is cut off by the next statement on the connection.
        struct Taking {
            int valId, taken, left;
            QVariant cost, sell, owned;
        };
        std::vector<Taking> taking;
        int whole = 0;  // the layers at the front that are taken whole
        for (int need = kDecrease; need > 0 && open.next();) {
            const int qty = open.value(1).toInt();
            const int taken = std::min(need, qty);
            taking.push_back({open.value(0).toInt(), taken, qty - taken, open.value(2), open.value(3), open.value(4)});
            if (taken == qty) ++whole;
            need -= taken;
        }
        open.finish();
        // The history rows as a plain program writes them: those of the layers taken whole in
        // one statement over the same order, read before their quantities change, and the one
        // of a layer taken in part on its own.
        const QVariant now = c.toStorage(QDateTime::currentDateTime());
        QSqlQuery wholeHistory = bench::plainPrepare(
            c.database(),
            QStringLiteral("INSERT INTO \"ProductValuationHistory\" (\"UserId\", \"AdjDate\", \"Qty\", \"Cost\", \"Sell\", "
                           "\"ReasonCode\", \"VALID\", \"RefId\", \"SeqNo\", \"VKOwned\") SELECT 'BENCH', ?, -\"Qty\", \"Cost\", "
                           "\"Sell\", 'ADJ', \"VALID\", 0, 0, \"VKOwned\" FROM \"ProductValuations\" WHERE \"CustomerId\" = ? "
                           "AND \"Division\" = ? AND \"Department\" = ? AND \"ProductIdentifier\" = ? AND \"Qty\" > 0 "
                           "ORDER BY \"ValDate\", \"VALID\" LIMIT ?"));
        wholeHistory.bindValue(0, now);
        for (int i = 0; i < key.size(); ++i) wholeHistory.bindValue(i + 1, key[i]);
        wholeHistory.bindValue(key.size() + 1, whole);
        bench::plainExec(wholeHistory);
        if (whole < int(taking.size())) {
            const Taking& t = taking.back();
            QSqlQuery partHistory = bench::plainPrepare(
                c.database(),
                QStringLiteral("INSERT INTO \"ProductValuationHistory\" (\"UserId\", \"AdjDate\", \"Qty\", \"Cost\", \"Sell\", "
                               "\"ReasonCode\", \"VALID\", \"RefId\", \"SeqNo\", \"VKOwned\") VALUES ('BENCH', ?, ?, ?, ?, 'ADJ', ?, 0, 0, ?)"));
            for (const QVariant& v : {now, QVariant(-t.taken), t.cost, t.sell, QVariant(t.valId), t.owned}) partHistory.addBindValue(v);
            bench::plainExec(partHistory);
        }
        QSqlQuery take = bench::plainPrepare(c.database(), QStringLiteral("UPDATE \"ProductValuations\" SET \"Qty\" = ? WHERE \"VALID\" = ?"));
        for (const Taking& t : taking) {
            take.bindValue(0, t.left);
            take.bindValue(1, t.valId);
            bench::plainExec(take);
        }
        QSqlQuery sum = bench::plainPrepare(c.database(), QStringLiteral("SELECT SUM(\"Qty\" * \"Cost\") FROM \"ProductValuations\" WHERE \"CustomerId\" = ? "
                                                                         "AND \"Division\" = ? AND \"Department\" = ? AND \"ProductIdentifier\" = ? AND \"Qty\" > 0"));
        for (int i = 0; i < key.size(); ++i) sum.bindValue(i, key[i]);
        bench::plainExec(sum);
        sum.next();
        benchmark::DoNotOptimize(sum.value(0));
        tx.commit();
    }
    expectTaken(c, state);
    state.SetItemsProcessed(state.iterations() * kDecrease);
}

TESSARY_TWIN(DecreasePlainQt, "LayerDecrease50kOf100k/plain", SQLite);
TESSARY_TWIN(DecreaseThroughProcedures, "LayerDecrease50kOf100k/ours", SQLite);
TESSARY_TWIN(DecreasePlainQt, "LayerDecrease50kOf100k/plain", PostgreSQL);
TESSARY_TWIN(DecreaseThroughProcedures, "LayerDecrease50kOf100k/ours", PostgreSQL);

}  // namespace

TESSARY_BENCHMARK_MAIN(bench::App::Core)
