// 1,000 adjustment saves of one unit out of a product's on-hand place, each in its own
// transaction: through the save routine (the checks, the ledger row, the guarded quantity
// change with its availability check, the stamp, the cost layer taken first in, first out
// and the break-point check) against the plain statements the same save needs, on SQLite
// and (when TESSARY_TEST_PG names a server) on PostgreSQL. The stock is put back between
// runs, outside the timing.
//   build-release/bench/bench_stock_movements

#include "BenchMainConnection.h"
#include "platform/data/Transaction.h"
#include "platform/types/Money.h"
#include "stock/movements/StockMovements.h"

#include <QDateTime>
#include <QSqlQuery>

using namespace data;

namespace {

constexpr int kSaves = 1000;
constexpr int kStock = 1000000;
const CustomerKey kKey(QStringLiteral("BENCH2"), QStringLiteral("EAST"), QString());
const QString kProduct = QStringLiteral("MOVED-1");
const QString kOnHand = QStringLiteral("TOLVANE ONHAND");

QVariantList keyAnd(const QVariantList& more = {}) { return QVariantList{kKey.customerId, kKey.division, kKey.department} + more; }

void fill(Connection& c) {
    Transaction tx(c);
    const QVariantHash key{{QStringLiteral("CustomerId"), kKey.customerId}, {QStringLiteral("Division"), kKey.division},
                           {QStringLiteral("Department"), kKey.department}};
    QVariantHash account = key;
    account.insert(QStringLiteral("ProductValuation"), true);
    c.insert(QStringLiteral("Customer Identification"), account);
    QVariantHash product = key;
    product.insert(QStringLiteral("ProductIdentifier"), kProduct);
    product.insert(QStringLiteral("Description"), QStringLiteral("Moved item"));
    product.insert(QStringLiteral("SDType"), QStringLiteral("S"));
    c.insert(QStringLiteral("Customer Product Identification"), product);
    QVariantHash place = key;
    place.insert(QStringLiteral("ProductIdentifier"), kProduct);
    place.insert(QStringLiteral("Stockroom"), QString());
    place.insert(QStringLiteral("LocInStockroom"), kOnHand);
    place.insert(QStringLiteral("Qty"), kStock);
    place.insert(QStringLiteral("Type"), QStringLiteral("P"));
    c.insert(QStringLiteral("Product Locations"), place);
    // Two layers: the saves take from the older one.
    for (int i = 0; i < 2; ++i) {
        QVariantHash layer = key;
        layer.insert(QStringLiteral("ProductIdentifier"), kProduct);
        layer.insert(QStringLiteral("ValDate"), QDateTime(QDate(2024, 1, 1 + i), QTime(8, 0)));
        layer.insert(QStringLiteral("Qty"), kStock / 2);
        layer.insert(QStringLiteral("Cost"), QVariant::fromValue(Money::fromRaw(25000 + i * 1000)));
        layer.insert(QStringLiteral("Sell"), QVariant::fromValue(Money::fromRaw(40000)));
        layer.insert(QStringLiteral("VKOwned"), false);
        layer.insert(QStringLiteral("RefId"), 0);
        layer.insert(QStringLiteral("SeqNo"), 0);
        c.insert(QStringLiteral("ProductValuations"), layer);
    }
    tx.commit();
}

Connection* use(Engine engine) { return bench::useAsMainConnection(engine, QStringLiteral("bench_movements"), fill, kKey); }

void putBack(Connection& c) {
    c.exec(QStringLiteral("UPDATE \"Product Locations\" SET \"Qty\" = ? WHERE \"ProductIdentifier\" = ?"), {kStock, kProduct});
    c.exec(QStringLiteral("UPDATE \"ProductValuations\" SET \"Qty\" = ? WHERE \"ProductIdentifier\" = ?"), {kStock / 2, kProduct});
    c.exec(QStringLiteral("DELETE FROM \"Adjustments\""));
    c.exec(QStringLiteral("DELETE FROM \"ProductValuationHistory\""));
}

// After the last run: both sides must have taken every unit and written every ledger row.
void expectSaved(Connection& c, benchmark::State& state) {
    const int rows = c.scalar(QStringLiteral("SELECT COUNT(*) FROM \"Adjustments\"")).toInt();
    const int left = c.scalar(QStringLiteral("SELECT \"Qty\" FROM \"Product Locations\" WHERE \"ProductIdentifier\" = ?"), {kProduct}).toInt();
    if (rows != kSaves || left != kStock - kSaves)
        state.SkipWithError(QStringLiteral("%1 ledger rows and %2 left").arg(rows).arg(left).toStdString().c_str());
}

template <typename Save>
void timeSaves(benchmark::State& state, Engine engine, Save save) {
    Connection* c = use(engine);
    if (!c) return state.SkipWithError("no PostgreSQL server (TESSARY_TEST_PG)");
    for (auto _ : state) {
        state.PauseTiming();
        putBack(*c);
        state.ResumeTiming();
        for (int i = 0; i < kSaves; ++i) save(*c);
    }
    expectSaved(*c, state);
    state.SetItemsProcessed(state.iterations() * kSaves);
}

void SaveThroughRoutine(benchmark::State& state, Engine engine) {
    stock::movements::AdjustmentEntry e;
    e.key = kKey;
    e.userId = QStringLiteral("BENCH");
    e.productId = kProduct;
    e.location = kOnHand;
    e.quantity = QStringLiteral("-1");
    e.reason = QStringLiteral("Damaged");
    e.reasonId = 2;
    timeSaves(state, engine, [&](Connection&) {
        const stock::movements::Outcome o = stock::movements::saveAdjustment(e);
        if (!o.saved) throw std::runtime_error(o.notice ? o.notice->message.toStdString() : "not saved");
    });
}

// The statements of one save, prepared once.
struct PlainSave {
    explicit PlainSave(Connection& c) : db(c.database()) {
        const QString keyWhere = QStringLiteral("\"CustomerId\" = ? AND \"Division\" = ? AND \"Department\" = ?");
        const QString placeWhere = keyWhere + QStringLiteral(" AND \"ProductIdentifier\" = ? AND \"Stockroom\" = '' "
                                                             "AND \"LocInStockroom\" = ? AND \"Type\" = 'P'");
        product = prepare(QStringLiteral("SELECT \"SDType\", \"Description\", \"Obsolete\", \"InMarcom\", \"BreakPt\", \"MaxOH\" "
                                         "FROM \"Customer Product Identification\" WHERE ") +
                          keyWhere + QStringLiteral(" AND \"ProductIdentifier\" = ?"));
        stock = prepare(QStringLiteral("SELECT COUNT(*), SUM(\"Qty\") FROM \"Product Locations\" WHERE ") + keyWhere +
                        QStringLiteral(" AND \"ProductIdentifier\" = ? AND \"Type\" = 'P'"));
        reserved = prepare(QStringLiteral("SELECT COALESCE(SUM(\"Qty\"), 0) FROM \"Order Detail\" WHERE ") + keyWhere +
                           QStringLiteral(" AND \"PubId\" = ? AND \"SplitType\" IN ('S', 'O') AND \"Status\" IN ('STK', 'HOLD', 'PACK')"));
        place = prepare(QStringLiteral("SELECT \"Qty\" FROM \"Product Locations\" WHERE ") + placeWhere);
        change = prepare(QStringLiteral("UPDATE \"Product Locations\" SET \"Qty\" = \"Qty\" + ? WHERE ") + placeWhere +
                         QStringLiteral(" AND \"Qty\" + ? >= 0"));
        ledger = prepare(QStringLiteral("INSERT INTO \"Adjustments\" (\"CustomerId\", \"Division\", \"Department\", \"AdjDate\", \"AdjTime\", "
                                        "\"UserId\", \"Qty\", \"ReasonCode\", \"Comment\", \"PubId\", \"Type\", \"Stockroom\", "
                                        "\"LocInStockroom\", \"oldQty\", \"AdjReasonId\") VALUES (?, ?, ?, ?, ?, ?, ?, 'ADJ', '', ?, 'P', '', ?, ?, ?)"));
        stamp = prepare(QStringLiteral("UPDATE \"Customer Product Identification\" SET \"LastAdjustment\" = ? WHERE ") + keyWhere +
                        QStringLiteral(" AND \"ProductIdentifier\" = ?"));
        account = prepare(QStringLiteral("SELECT \"ProductValuation\" FROM \"Customer Identification\" WHERE ") + keyWhere);
        layers = prepare(QStringLiteral("SELECT \"VALID\", \"Qty\", \"Cost\", \"Sell\" FROM \"ProductValuations\" WHERE ") + keyWhere +
                         QStringLiteral(" AND \"ProductIdentifier\" = ? AND \"Qty\" > 0 ORDER BY \"ValDate\", \"VALID\" LIMIT 1"));
        take = prepare(QStringLiteral("UPDATE \"ProductValuations\" SET \"Qty\" = \"Qty\" - ? WHERE \"VALID\" = ?"));
        history = prepare(QStringLiteral("INSERT INTO \"ProductValuationHistory\" (\"UserId\", \"AdjDate\", \"Qty\", \"Cost\", \"Sell\", "
                                         "\"ReasonCode\", \"VALID\", \"RefId\", \"SeqNo\", \"VKOwned\") VALUES (?, ?, ?, ?, ?, 'ADJ', ?, 0, 0, 0)"));
        for (const QVariant& v : keyAnd()) key << c.toStorage(v);
    }
    QSqlQuery prepare(const QString& sql) { return bench::plainPrepare(db, sql); }
    QSqlQuery& run(QSqlQuery& q, const QVariantList& values) {
        for (int i = 0; i < values.size(); ++i) q.bindValue(i, values[i]);
        bench::plainExec(q);
        return q;
    }
    void save(Connection& c) {
        const QVariantList productKey = key + QVariantList{kProduct};
        run(product, productKey).next();
        product.finish();
        run(place, productKey + QVariantList{kOnHand}).next();
        place.finish();
        run(reserved, productKey).next();
        reserved.finish();
        run(stock, productKey).next();
        stock.finish();
        bench::PlainTransaction tx(c);
        run(change, QVariantList{-1} + productKey + QVariantList{kOnHand, -1});
        run(place, productKey + QVariantList{kOnHand}).next();
        const int after = place.value(0).toInt();
        place.finish();
        run(reserved, productKey).next();
        reserved.finish();
        const QDateTime now = QDateTime::currentDateTime();
        run(ledger, key + QVariantList{c.toStorage(now.date()), now.time().toString(QStringLiteral("HH:mm:ss")), QStringLiteral("BENCH"), -1,
                                       kProduct, kOnHand, after + 1, 2});
        run(stamp, QVariantList{c.toStorage(QDateTime(now.date(), QTime(0, 0)))} + productKey);
        run(account, key).next();
        account.finish();
        run(layers, productKey).next();
        const QVariantList layer{layers.value(0), layers.value(2), layers.value(3)};
        layers.finish();
        run(take, {1, layer[0]});
        run(history, {QStringLiteral("BENCH"), c.toStorage(now), -1, layer[1], layer[2], layer[0]});
        run(product, productKey).next();
        product.finish();
        tx.commit();
    }
    QSqlDatabase db;
    QVariantList key;
    QSqlQuery product, stock, reserved, place, change, ledger, stamp, account, layers, take, history;
};

void SavePlainQt(benchmark::State& state, Engine engine) {
    Connection* c = use(engine);
    if (!c) return state.SkipWithError("no PostgreSQL server (TESSARY_TEST_PG)");
    PlainSave plain(*c);
    timeSaves(state, engine, [&](Connection& conn) { plain.save(conn); });
}

TESSARY_TWIN(SavePlainQt, "Adjustment1000Saves/plain", SQLite);
TESSARY_TWIN(SaveThroughRoutine, "Adjustment1000Saves/ours", SQLite);
TESSARY_TWIN(SavePlainQt, "Adjustment1000Saves/plain", PostgreSQL);
TESSARY_TWIN(SaveThroughRoutine, "Adjustment1000Saves/ours", PostgreSQL);

}  // namespace

TESSARY_BENCHMARK_MAIN(bench::App::Core)
