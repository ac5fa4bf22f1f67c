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
void timeSaves(benchmark::State& state, Connection& c, Save save) {
    for (auto _ : state) {
        state.PauseTiming();
        putBack(c);
        state.ResumeTiming();
        for (int i = 0; i < kSaves; ++i) save();
    }
    expectSaved(c, state);
    state.SetItemsProcessed(state.iterations() * kSaves);
}

void SaveThroughRoutine(benchmark::State& state, Engine engine) {
    Connection* c = use(engine);
    if (!c) return state.SkipWithError("no PostgreSQL server (TESSARY_TEST_PG)");
    stock::movements::AdjustmentEntry e;
    e.key = kKey;
    e.userId = QStringLiteral("BENCH");
    e.productId = kProduct;
    e.location = kOnHand;
    e.quantity = QStringLiteral("-1");
    e.reason = QStringLiteral("Damaged");
    e.reasonId = 2;
    timeSaves(state, *c, [&] {
        const stock::movements::Outcome o = stock::movements::saveAdjustment(e);
        if (!o.saved) throw std::runtime_error(o.notice ? o.notice->message.toStdString() : "not saved");
    });
}

// The statements of one save as a plain program runs them, each check and read on its own,
// prepared once: the checks before the transaction (catalogue row, place and open-order
// reservations, the break-point state before), then inside it the place read, the guarded
// change, the availability again, the ledger row, the stamp, the cost-layer flag, the
// first-in layer walk (how many layers the need empties whole, where it ends, the layer it
// ends in), its history row and change, and the break-point check after. The save reads
// its checks in one statement, changes the place together with the check of what open
// order lines need, and reads the catalogue row with the stock; it also takes the
// product's stock lock and writes its commit mark, which this twin does not.
struct PlainSave {
    explicit PlainSave(Connection& c) : conn(c), db(c.database()) {
        const QString keyWhere = QStringLiteral("\"CustomerId\" = ? AND \"Division\" = ? AND \"Department\" = ?");
        const QString productWhere = keyWhere + QStringLiteral(" AND \"ProductIdentifier\" = ?");
        const QString placeWhere = productWhere + QStringLiteral(" AND \"Stockroom\" = ? AND \"LocInStockroom\" = ? AND \"Type\" = 'P'");
        sdType = prepare(QStringLiteral("SELECT \"SDType\" FROM \"Customer Product Identification\" WHERE ") + productWhere);
        facts = prepare(QStringLiteral("SELECT \"Description\", \"SDType\", \"Obsolete\", \"InMarcom\", \"BreakPt\", \"MaxOH\" "
                                       "FROM \"Customer Product Identification\" WHERE ") +
                        productWhere);
        stock = prepare(QStringLiteral("SELECT COUNT(*), SUM(\"Qty\") FROM \"Product Locations\" WHERE ") + productWhere +
                        QStringLiteral(" AND \"Type\" = 'P'"));
        reserved = prepare(QStringLiteral("SELECT COALESCE(SUM(\"Qty\"), 0) FROM \"Order Detail\" WHERE ") + keyWhere +
                           QStringLiteral(" AND \"PubId\" = ? AND \"SplitType\" IN ('S', 'O') AND \"Status\" IN ('STK', 'HOLD', 'PACK')"));
        place = prepare(QStringLiteral("SELECT \"Qty\" FROM \"Product Locations\" WHERE ") + placeWhere);
        change = prepare(QStringLiteral("UPDATE \"Product Locations\" SET \"Qty\" = COALESCE(\"Qty\", 0) + ? WHERE ") + placeWhere +
                         QStringLiteral(" AND COALESCE(\"Qty\", 0) + ? >= 0"));
        ledger = prepare(QStringLiteral("INSERT INTO \"Adjustments\" (\"CustomerId\", \"Division\", \"Department\", \"AdjDate\", \"AdjTime\", "
                                        "\"UserId\", \"Qty\", \"ReasonCode\", \"Comment\", \"PubId\", \"Type\", \"Stockroom\", "
                                        "\"LocInStockroom\", \"oldQty\", \"AdjReasonId\") VALUES (?, ?, ?, ?, ?, ?, ?, 'ADJ', '', ?, 'P', '', ?, ?, ?)"));
        stamp = prepare(QStringLiteral("UPDATE \"Customer Product Identification\" SET \"LastAdjustment\" = ? WHERE ") + productWhere);
        account = prepare(QStringLiteral("SELECT \"ProductValuation\" FROM \"Customer Identification\" WHERE ") + keyWhere);
        const QString open = QStringLiteral(" FROM \"ProductValuations\" WHERE ") + productWhere +
                             QStringLiteral(" AND \"Qty\" > 0 ORDER BY \"ValDate\" NULLS FIRST, \"VALID\"");
        const QString firstNeeded = QStringLiteral("SELECT \"Qty\", \"ValDate\", \"VALID\"") + open + QStringLiteral(" LIMIT ?");
        counted = prepare(QStringLiteral("SELECT COUNT(*), COALESCE(SUM(\"Qty\"), 0) FROM (%1) l").arg(firstNeeded));
        running = prepare(QStringLiteral("SELECT COUNT(*), COALESCE(SUM(\"Qty\"), 0) FROM (SELECT \"Qty\", SUM(\"Qty\") OVER "
                                         "(ORDER BY \"ValDate\" NULLS FIRST, \"VALID\" ROWS UNBOUNDED PRECEDING) AS \"Run\" "
                                         "FROM (%1) l) o WHERE \"Run\" <= ?")
                              .arg(firstNeeded));
        layer = prepare(QStringLiteral("SELECT \"VALID\", \"Cost\", \"Sell\", \"VKOwned\"") + open + QStringLiteral(" LIMIT 1"));
        history = prepare(QStringLiteral("INSERT INTO \"ProductValuationHistory\" (\"UserId\", \"AdjDate\", \"Qty\", \"Cost\", \"Sell\", "
                                         "\"ReasonCode\", \"VALID\", \"RefId\", \"SeqNo\", \"VKOwned\") VALUES (?, ?, ?, ?, ?, 'ADJ', ?, 0, 0, ?)"));
        take = prepare(QStringLiteral("UPDATE \"ProductValuations\" SET \"Qty\" = \"Qty\" - ? WHERE \"VALID\" = ?"));
        for (const QVariant& v : keyAnd()) key << c.toStorage(v);
        productKey = key + QVariantList{kProduct};
        placeKey = productKey + QVariantList{QString(QLatin1String("")), kOnHand};
    }
    QSqlQuery prepare(const QString& sql) { return bench::plainPrepare(db, sql); }
    // Runs the statement with the values and reads its first row's columns (none for a write).
    QVariantList run(QSqlQuery& q, const QVariantList& values, int columns = 0) {
        for (int i = 0; i < values.size(); ++i) q.bindValue(i, values[i]);
        bench::plainExec(q);
        QVariantList row;
        if (columns > 0 && q.next())
            for (int i = 0; i < columns; ++i) row << q.value(i);
        q.finish();
        return row;
    }
    void save() {
        const int qty = -1;
        if (run(sdType, productKey, 1).isEmpty()) throw std::runtime_error("no product");
        const QVariantList before = run(place, placeKey, 1);
        if (before.isEmpty() || before[0].toInt() - run(reserved, productKey, 1)[0].toInt() + qty < 0)
            throw std::runtime_error("not enough");
        run(stock, productKey, 2);
        run(facts, productKey, 6);
        bench::PlainTransaction tx(conn);
        run(place, placeKey, 1);
        run(change, QVariantList{qty} + placeKey + QVariantList{qty});
        const int after = run(place, placeKey, 1)[0].toInt();
        if (after - run(reserved, productKey, 1)[0].toInt() < 0) throw std::runtime_error("not enough");
        const QDateTime now = QDateTime::currentDateTime();
        run(ledger, key + QVariantList{conn.toStorage(now.date()), now.time().toString(QStringLiteral("HH:mm:ss")),
                                       QStringLiteral("BENCH"), qty, kProduct, kOnHand, after - qty, 2});
        run(stamp, QVariantList{conn.toStorage(QDateTime(now.date(), QTime(0, 0)))} + productKey);
        if (run(account, key, 1)[0].toInt() == 0) throw std::runtime_error("keeps no layers");
        const int need = -qty;
        QVariantList walk = run(counted, productKey + QVariantList{need}, 2);
        if (walk[1].toInt() > need) walk = run(running, productKey + QVariantList{need, need}, 2);
        const int part = need - walk[1].toInt();
        if (walk[0].toInt() > 0) throw std::runtime_error("the bench empties no layer whole");
        const QVariantList from = run(layer, productKey, 4);
        run(history, {QStringLiteral("BENCH"), conn.toStorage(now), -part, from[1], from[2], from[0], from[3]});
        run(take, {part, from[0]});
        run(facts, productKey, 6);
        run(stock, productKey, 2);
        tx.commit();
    }
    Connection& conn;
    QSqlDatabase db;
    QVariantList key, productKey, placeKey;
    QSqlQuery sdType, facts, stock, reserved, place, change, ledger, stamp, account, counted, running, layer, history, take;
};

void SavePlainQt(benchmark::State& state, Engine engine) {
    Connection* c = use(engine);
    if (!c) return state.SkipWithError("no PostgreSQL server (TESSARY_TEST_PG)");
    PlainSave plain(*c);
    timeSaves(state, *c, [&] { plain.save(); });
}

// Each repetition runs for a few seconds rather than the usual half: runs this short are
// otherwise swayed by whatever else the machine does meanwhile.
constexpr double kRepetitionSeconds = 3.0;

TESSARY_TWIN(SavePlainQt, "Adjustment1000Saves/plain", SQLite)->MinTime(kRepetitionSeconds);
TESSARY_TWIN(SaveThroughRoutine, "Adjustment1000Saves/ours", SQLite)->MinTime(kRepetitionSeconds);
TESSARY_TWIN(SavePlainQt, "Adjustment1000Saves/plain", PostgreSQL)->MinTime(kRepetitionSeconds);
TESSARY_TWIN(SaveThroughRoutine, "Adjustment1000Saves/ours", PostgreSQL)->MinTime(kRepetitionSeconds);

}  // namespace

TESSARY_BENCHMARK_MAIN(bench::App::Core)
