// The rows of three computed inventory reports over a large customer, through the report's
// own row builder against the plain statements that yield the same rows, read into memory
// over Qt SQL alone, on SQLite and (when TESSARY_TEST_PG names a server) on PostgreSQL:
//   - the stockroom dictionary and the reorder report over 100,000 products, each with
//     its on-hand place and places in two stockrooms;
//   - the movement report of one product over a ledger of 1,000,000 rows (a quarter of
//     them the product's, spread over two years), for one year.
//   build-release/bench/bench_inventory_reports

#include "BenchMainConnection.h"
#include "platform/data/Transaction.h"
#include "reports/inventory/InventoryReport.h"
#include "reports/inventory/ReorderReport.h"
#include "reports/inventory/StockroomReport.h"

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <vector>

using namespace data;

namespace {

constexpr int kProducts = 100000;
constexpr int kLedgerRows = 1000000;
const CustomerKey kInventoryKey(QStringLiteral("BENCH4"), QStringLiteral("EAST"), QString());
const QString kMovedProduct = QStringLiteral("P000000");
const QDate kPeriodStart(2025, 1, 1), kPeriodEnd(2025, 12, 31);

// Rows made by the engine from a counter, so that a million rows take seconds to write.
QString counted(int n) {
    return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ").arg(n - 1);
}

void fillInventory(Connection& c) {
    Transaction tx(c);
    const bool pg = c.spec().engine == Engine::PostgreSQL;
    const QString id = pg ? QStringLiteral("'P' || LPAD(CAST(i AS TEXT), 6, '0')")
                          : QStringLiteral("'P' || SUBSTR('000000' || i, -6, 6)");
    const QString key = QStringLiteral("'BENCH4', 'EAST', ''");
    c.exec(QStringLiteral("INSERT INTO \"Customer Identification\" (\"CustomerId\", \"Division\", \"Department\", \"Name\") "
                          "VALUES ('BENCH4', 'EAST', '', 'Bench Learning')"));
    c.exec(QStringLiteral("INSERT INTO \"Customer Product Identification\" (\"CustomerId\", \"Division\", \"Department\", "
                          "\"ProductIdentifier\", \"RevisionNumber\", \"Description\", \"Modality\", \"Obsolete\", \"Status\", "
                          "\"DoNotReorder\", \"SDType\", \"InvProc\", \"BreakPt\", \"MaxOH\", \"ReorderQty\", \"BillType\", "
                          "\"PackageQuantity\", \"RolledUpCost\") ") +
           counted(kProducts) +
           QStringLiteral("SELECT %1, %2, 'A', 'Product ' || i, 'BK', 0, 0, 0, 'S', 1, 10, 50, 20, 'IN', 12, 2.5 FROM n").arg(key, id));
    // The on-hand place (half the products at or below their break point) and two stockrooms.
    c.exec(QStringLiteral("INSERT INTO \"Product Locations\" (\"CustomerId\", \"Division\", \"Department\", \"ProductIdentifier\", "
                          "\"Stockroom\", \"LocInStockroom\", \"Qty\", \"Type\") ") +
           counted(kProducts) + QStringLiteral("SELECT %1, %2, '', 'TOLVANE ONHAND', i % 21, 'P' FROM n").arg(key, id));
    for (const char* room : {"A1", "B2"})
        c.exec(QStringLiteral("INSERT INTO \"Product Locations\" (\"CustomerId\", \"Division\", \"Department\", \"ProductIdentifier\", "
                              "\"Stockroom\", \"LocInStockroom\", \"Qty\", \"Type\") ") +
               counted(kProducts) + QStringLiteral("SELECT %1, %2, '%3', 'BIN ' || (i % 50), 1, 'P' FROM n").arg(key, id, QLatin1String(room)));
    // The ledger: every fourth row the moved product's, over 2024 and 2025; counts among them.
    const QString day = pg ? QStringLiteral("DATE '2024-01-01' + (i % 730)")
                           : QStringLiteral("date('2024-01-01', '+' || (i % 730) || ' days')");
    const QString product = pg ? QStringLiteral("'P' || LPAD(CAST(i % 4 AS TEXT), 6, '0')")
                               : QStringLiteral("'P' || SUBSTR('000000' || (i % 4), -6, 6)");
    c.exec(QStringLiteral("INSERT INTO \"Adjustments\" (\"CustomerId\", \"Division\", \"Department\", \"AdjDate\", \"AdjTime\", "
                          "\"UserId\", \"Qty\", \"ReasonCode\", \"PubId\", \"Type\", \"Stockroom\", \"LocInStockroom\", \"oldQty\") ") +
           counted(kLedgerRows) +
           QStringLiteral("SELECT %1, %2, '08:00:00', 'BENCH', (i % 7) - 3, CASE WHEN i % 10 = 0 THEN 'PHYSCL' "
                          "WHEN i % 10 = 1 THEN 'TRAN' ELSE 'ADJ' END, %3, 'P', '', 'TOLVANE ONHAND', i % 5 FROM n")
               .arg(key, day, product));
    tx.commit();
    c.exec(QStringLiteral("ANALYZE"));
}

Connection* useInventory(Engine engine) {
    return bench::useAsMainConnection(engine, QStringLiteral("bench_inventory"), fillInventory, kInventoryKey);
}

const QStringList kRooms{QStringLiteral("A1"), QStringLiteral("B2")};

// A prepared statement run with its values, every row read into memory as the columns'
// values.
struct PlainRows {
    std::vector<QVariantList> rows;
    void read(QSqlQuery& q, const QVariantList& values) {
        for (int i = 0; i < values.size(); ++i) q.bindValue(i, values[i]);
        bench::plainExec(q);
        const int columns = q.record().count();
        while (q.next()) {
            QVariantList row;
            row.reserve(columns);
            for (int i = 0; i < columns; ++i) row << q.value(i);
            rows.push_back(std::move(row));
        }
        q.finish();
    }
};

QVariantList plainKey(const Connection& c) {
    QVariantList k;
    for (const QVariant& v : kInventoryKey.values()) k << c.toStorage(v);
    return k;
}

void expectRows(benchmark::State& state, qsizetype got, qsizetype want) {
    if (got != want) state.SkipWithError(QStringLiteral("%1 rows, not %2").arg(got).arg(want).toStdString().c_str());
}

// The stockroom dictionary of both stockrooms, every modality.
const QString kPlainStockroom = QStringLiteral(
    "SELECT DISTINCT pl.\"Stockroom\", RTRIM(COALESCE(cpi.\"Modality\", '')) AS \"Modality\", cpi.\"ProductIdentifier\", "
    "cpi.\"RevisionNumber\", cpi.\"Description\", cpi.\"PackageQuantity\", cpi.\"ProprietaryCode\", tot.\"Qty\" "
    "FROM \"Customer Product Identification\" cpi "
    "INNER JOIN \"Product Locations\" pl ON pl.\"CustomerId\" = ? AND pl.\"Division\" = ? AND pl.\"Department\" = ? "
    "AND pl.\"ProductIdentifier\" = cpi.\"ProductIdentifier\" AND pl.\"Type\" = 'P' AND pl.\"Stockroom\" IN (?, ?) "
    "INNER JOIN \"Product Locations\" tot ON tot.\"CustomerId\" = ? AND tot.\"Division\" = ? AND tot.\"Department\" = ? "
    "AND tot.\"ProductIdentifier\" = cpi.\"ProductIdentifier\" AND tot.\"Type\" = 'P' "
    "AND COALESCE(tot.\"Stockroom\", '') = '' AND tot.\"LocInStockroom\" = 'TOLVANE ONHAND' "
    "WHERE cpi.\"CustomerId\" = ? AND cpi.\"Division\" = ? AND cpi.\"Department\" = ? AND cpi.\"Obsolete\" = 0 "
    "ORDER BY cpi.\"ProductIdentifier\", cpi.\"RevisionNumber\" NULLS FIRST, pl.\"Stockroom\"");

void StockroomOurs(benchmark::State& state, Engine engine) {
    if (!useInventory(engine)) return state.SkipWithError("no PostgreSQL server (TESSARY_TEST_PG)");
    qsizetype n = 0;
    for (auto _ : state) n = reports::inventory::stockroomRows(kInventoryKey, kRooms, std::nullopt, [] {}).count();
    expectRows(state, n, 2 * kProducts);
}

void StockroomPlain(benchmark::State& state, Engine engine) {
    Connection* c = useInventory(engine);
    if (!c) return state.SkipWithError("no PostgreSQL server (TESSARY_TEST_PG)");
    QSqlQuery q = bench::plainPrepare(c->database(), kPlainStockroom);
    const QVariantList k = plainKey(*c);
    const QVariantList values = k + QVariantList{QStringLiteral("A1"), QStringLiteral("B2")} + k + k;
    qsizetype n = 0;
    for (auto _ : state) {
        PlainRows rows;
        rows.read(q, values);
        n = qsizetype(rows.rows.size());
    }
    expectRows(state, n, 2 * kProducts);
}

// The reorder rows of both stockrooms and source 1, with their open purchase orders.
const QString kPlainReorder = QStringLiteral(
    "SELECT DISTINCT cpi.\"ProductIdentifier\", cpi.\"Description\", cpi.\"BreakPt\", cpi.\"MaxOH\", pli.\"Qty\" AS \"OnHand\", "
    "pl.\"Stockroom\", cpi.\"Modality\", cpi.\"BillType\", cpi.\"ReorderQty\", "
    "(SELECT SUM(od2.\"Qty\") FROM \"Order Detail\" od2 WHERE od2.\"SplitType\" = 'D' AND od2.\"Status\" IN ('DMND', 'ENTR', 'DIST') "
    "AND od2.\"PubId\" = cpi.\"ProductIdentifier\" AND od2.\"CustomerId\" = cpi.\"CustomerId\" "
    "AND od2.\"Division\" = cpi.\"Division\" AND od2.\"Department\" = cpi.\"Department\") AS \"OpenManufacturing\" "
    "FROM \"Customer Product Identification\" cpi "
    "INNER JOIN \"Product Locations\" pl ON pl.\"Type\" = 'P' AND pl.\"ProductIdentifier\" = cpi.\"ProductIdentifier\" "
    "AND pl.\"CustomerId\" = cpi.\"CustomerId\" AND pl.\"Division\" = cpi.\"Division\" AND pl.\"Department\" = cpi.\"Department\" "
    "INNER JOIN \"Product Locations\" pli ON pli.\"ProductIdentifier\" = cpi.\"ProductIdentifier\" "
    "AND pli.\"CustomerId\" = cpi.\"CustomerId\" AND pli.\"Division\" = cpi.\"Division\" AND pli.\"Department\" = cpi.\"Department\" "
    "AND pli.\"LocInStockroom\" = 'TOLVANE ONHAND' AND pli.\"Type\" = 'P' AND COALESCE(pli.\"Stockroom\", '') = '' "
    "WHERE NOT EXISTS (SELECT 1 FROM \"Order Detail\" od INNER JOIN \"Order Header\" oh ON oh.\"CustomerId\" = od.\"CustomerId\" "
    "AND oh.\"Division\" = od.\"Division\" AND oh.\"Department\" = od.\"Department\" AND oh.\"OrderId\" = od.\"OrderId\" "
    "WHERE od.\"CustomerId\" = ? AND od.\"Division\" = ? AND od.\"Department\" = ? AND od.\"PubId\" = cpi.\"ProductIdentifier\" "
    "AND oh.\"OrdStatus\" = 'OPEN' AND oh.\"OrdTyp\" IN ('RP', 'PR')) "
    "AND cpi.\"CustomerId\" = ? AND cpi.\"Division\" = ? AND cpi.\"Department\" = ? "
    "AND cpi.\"Status\" = 0 AND cpi.\"DoNotReorder\" = 0 AND cpi.\"SDType\" IN ('S', 'O') "
    "AND (pli.\"Qty\" - COALESCE((SELECT SUM(od3.\"Qty\") FROM \"Order Detail\" od3 WHERE od3.\"SplitType\" IN ('S', 'O') "
    "AND od3.\"Status\" IN ('STK', 'HOLD', 'PACK') AND od3.\"PubId\" = cpi.\"ProductIdentifier\" "
    "AND od3.\"CustomerId\" = cpi.\"CustomerId\" AND od3.\"Division\" = cpi.\"Division\" "
    "AND od3.\"Department\" = cpi.\"Department\"), 0)) <= cpi.\"BreakPt\" "
    "AND cpi.\"InvProc\" IN (?) AND COALESCE(pl.\"Stockroom\", '') IN (?, ?) "
    "ORDER BY cpi.\"ProductIdentifier\", pl.\"Stockroom\" NULLS FIRST");
const QString kPlainOpenPos = QStringLiteral(
    "SELECT DISTINCT d.\"ComponentId\", d.\"PONo\" FROM \"PODetail\" d INNER JOIN \"POHeader\" h "
    "ON d.\"PONo\" = h.\"PONo\" WHERE h.\"Status\" <> 'RECD' AND d.\"ReconDate\" IS NULL ORDER BY d.\"ComponentId\", d.\"PONo\"");
// Products 0..20 of every 21 hold their index as on-hand quantity: 0..10 are at or below 10.
constexpr int kReorderRows = 2 * ((kProducts / 21) * 11 + std::min(kProducts % 21, 11));

void ReorderOurs(benchmark::State& state, Engine engine) {
    if (!useInventory(engine)) return state.SkipWithError("no PostgreSQL server (TESSARY_TEST_PG)");
    qsizetype n = 0;
    for (auto _ : state) n = reports::inventory::reorderRows(kInventoryKey, kRooms, {1}, [] {}).count();
    expectRows(state, n, kReorderRows);
}

void ReorderPlain(benchmark::State& state, Engine engine) {
    Connection* c = useInventory(engine);
    if (!c) return state.SkipWithError("no PostgreSQL server (TESSARY_TEST_PG)");
    QSqlQuery q = bench::plainPrepare(c->database(), kPlainReorder);
    QSqlQuery pos = bench::plainPrepare(c->database(), kPlainOpenPos);
    const QVariantList k = plainKey(*c);
    const QVariantList values = k + k + QVariantList{1, QStringLiteral("A1"), QStringLiteral("B2")};
    qsizetype n = 0;
    for (auto _ : state) {
        PlainRows rows, open;
        rows.read(q, values);
        open.read(pos, {});
        n = qsizetype(rows.rows.size());
    }
    expectRows(state, n, kReorderRows);
}

// The movement of the product over the year: its catalogue row, the balances before the
// first day and after the last, the receipts, the shipped and reprint lines, and every
// ledger entry of the year.
const QString kPlainChange = QStringLiteral(
    "(CASE WHEN a.\"ReasonCode\" = 'PHYSCL' THEN CAST(COALESCE(a.\"Qty\", 0) AS BIGINT) - a.\"oldQty\" "
    "ELSE CAST(COALESCE(a.\"Qty\", 0) AS BIGINT) END)");
const QString kPlainLedger = QStringLiteral(
    "FROM \"Adjustments\" a WHERE a.\"CustomerId\" = ? AND a.\"Division\" = ? AND a.\"Department\" = ? AND a.\"PubId\" = ? "
    "AND a.\"Type\" = 'P' ");

// The moved product's ledger rows of the year, as the fill spreads them.
qsizetype movedEntries() {
    static const qsizetype n = [] {
        qsizetype count = 0;
        for (int i = 0; i < kLedgerRows; i += 4) {
            const QDate d = QDate(2024, 1, 1).addDays(i % 730);
            if (d >= kPeriodStart && d <= kPeriodEnd) ++count;
        }
        return count;
    }();
    return n;
}

void MovementOurs(benchmark::State& state, Engine engine) {
    if (!useInventory(engine)) return state.SkipWithError("no PostgreSQL server (TESSARY_TEST_PG)");
    qsizetype n = 0;
    for (auto _ : state) {
        const auto m = reports::inventory::productMovement(kInventoryKey, kMovedProduct, kPeriodStart, kPeriodEnd, [] {});
        const data::Recordset figures = reports::inventory::movementRecordset(m);
        n = reports::inventory::ledgerEntries(kInventoryKey, m, kPeriodStart, kPeriodEnd, [] {}).count() + figures.count() - 1;
    }
    expectRows(state, n, movedEntries());
}

void MovementPlain(benchmark::State& state, Engine engine) {
    Connection* c = useInventory(engine);
    if (!c) return state.SkipWithError("no PostgreSQL server (TESSARY_TEST_PG)");
    const QSqlDatabase db = c->database();
    QSqlQuery product = bench::plainPrepare(
        db, QStringLiteral("SELECT \"ProductIdentifier\", \"Description\", \"RolledUpCost\" FROM \"Customer Product Identification\" "
                           "WHERE \"CustomerId\" = ? AND \"Division\" = ? AND \"Department\" = ? AND \"ProductIdentifier\" = ? "
                           "ORDER BY \"ProductId\""));
    QSqlQuery before = bench::plainPrepare(
        db, QStringLiteral("SELECT CASE WHEN COUNT(*) = COUNT(%1) THEN CAST(SUM(%1) AS BIGINT) END, COUNT(*) ").arg(kPlainChange) +
                kPlainLedger + QStringLiteral("AND a.\"AdjDate\" < ?"));
    QSqlQuery received = bench::plainPrepare(
        db, QStringLiteral("SELECT CAST(SUM(%1) AS BIGINT) ").arg(kPlainChange) + kPlainLedger +
                QStringLiteral("AND a.\"AdjDate\" >= ? AND a.\"AdjDate\" < ? AND %1 > 0 AND COALESCE(a.\"ReasonCode\", '') <> 'TRAN'")
                    .arg(kPlainChange));
    const QString orders = QStringLiteral(
        "SELECT SUM(d.\"Qty\") FROM \"Order Detail\" d INNER JOIN \"Order Header\" h ON h.\"CustomerId\" = d.\"CustomerId\" "
        "AND h.\"Division\" = d.\"Division\" AND h.\"Department\" = d.\"Department\" AND h.\"OrderId\" = d.\"OrderId\" "
        "WHERE d.\"CustomerId\" = ? AND d.\"Division\" = ? AND d.\"Department\" = ? AND d.\"PubId\" = ? "
        "AND h.\"ActualDte\" >= ? AND h.\"ActualDte\" < ? AND h.\"OrdTyp\" IS NOT NULL AND h.\"OrdTyp\" %1 ('RP', 'PR')");
    QSqlQuery shipped = bench::plainPrepare(db, orders.arg(QStringLiteral("NOT IN")));
    QSqlQuery reprint = bench::plainPrepare(db, orders.arg(QStringLiteral("IN")));
    QSqlQuery entries = bench::plainPrepare(
        db, QStringLiteral("SELECT a.\"ReasonCode\", %1, a.\"AdjDate\", a.\"AdjTime\", a.\"UserId\" ").arg(kPlainChange) + kPlainLedger +
                QStringLiteral("AND a.\"AdjDate\" >= ? AND a.\"AdjDate\" < ? ORDER BY a.\"AdjDate\", a.\"AdjTime\" NULLS FIRST, a.\"AutoId\""));
    const QVariantList k = plainKey(*c) << kMovedProduct;
    const QVariant start = c->toStorage(kPeriodStart), after = c->toStorage(kPeriodEnd.addDays(1));
    const QVariant startAt = c->toStorage(QDateTime(kPeriodStart, QTime(0, 0)));
    const QVariant afterAt = c->toStorage(QDateTime(kPeriodEnd.addDays(1), QTime(0, 0)));
    qsizetype n = 0;
    for (auto _ : state) {
        PlainRows facts, begin, end, in, out, again, ledger;
        facts.read(product, k);
        begin.read(before, k + QVariantList{start});
        end.read(before, k + QVariantList{after});
        in.read(received, k + QVariantList{start, after});
        out.read(shipped, k + QVariantList{startAt, afterAt});
        again.read(reprint, k + QVariantList{startAt, afterAt});
        ledger.read(entries, k + QVariantList{start, after});
        n = qsizetype(ledger.rows.size());
    }
    expectRows(state, n, movedEntries());
}

TESSARY_TWIN(StockroomPlain, "Stockroom100kProducts/plain", SQLite);
TESSARY_TWIN(StockroomOurs, "Stockroom100kProducts/ours", SQLite);
TESSARY_TWIN(StockroomPlain, "Stockroom100kProducts/plain", PostgreSQL);
TESSARY_TWIN(StockroomOurs, "Stockroom100kProducts/ours", PostgreSQL);
TESSARY_TWIN(ReorderPlain, "Reorder100kProducts/plain", SQLite);
TESSARY_TWIN(ReorderOurs, "Reorder100kProducts/ours", SQLite);
TESSARY_TWIN(ReorderPlain, "Reorder100kProducts/plain", PostgreSQL);
TESSARY_TWIN(ReorderOurs, "Reorder100kProducts/ours", PostgreSQL);
TESSARY_TWIN(MovementPlain, "Movement1MLedgerRows/plain", SQLite);
TESSARY_TWIN(MovementOurs, "Movement1MLedgerRows/ours", SQLite);
TESSARY_TWIN(MovementPlain, "Movement1MLedgerRows/plain", PostgreSQL);
TESSARY_TWIN(MovementOurs, "Movement1MLedgerRows/ours", PostgreSQL);

}  // namespace

TESSARY_BENCHMARK_MAIN(bench::App::Core)
