// Recordset fetch and write-back against the same work done with plain Qt SQL queries, on
// SQLite and (when TESSARY_TEST_PG names a server) on PostgreSQL. Both fetches end with
// the dates as dates; the recordset also gives whole numbers and money their column kinds.
// A fetch of values the statement computes reads each as stored on both sides (SQLite, where
// the recordset must not take their kind from the first row).
//   build/bench/bench_data_recordset

#include "BenchMain.h"
#include "platform/data/Connections.h"
#include "platform/data/Transaction.h"
#include "platform/types/Money.h"

#include <QDate>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <benchmark/benchmark.h>
#include <stdexcept>

using namespace data;

namespace {

constexpr int kRows = 100000;
constexpr int kEdits = 10000;

TableDeclaration benchItems({QStringLiteral("Bench Items"),
                             {identity(QStringLiteral("ItemId")), text(QStringLiteral("CustomerId"), 7),
                              text(QStringLiteral("Code"), 20), text(QStringLiteral("Description"), 60),
                              money(QStringLiteral("Price")), int32(QStringLiteral("Qty")), date(QStringLiteral("Added")),
                              rowVersion()},
                             {QStringLiteral("ItemId")}});

void fill(Connection& c) {
    Transaction tx(c);
    for (int i = 0; i < kRows; ++i)
        c.exec(QStringLiteral("INSERT INTO \"Bench Items\" (\"CustomerId\", \"Code\", \"Description\", \"Price\", \"Qty\", \"Added\") "
                                      "VALUES (?, ?, ?, ?, ?, ?)"),
                       {QStringLiteral("ACME"), QStringLiteral("P%1").arg(i), QStringLiteral("Item number %1").arg(i),
                        QVariant::fromValue(Money::fromRaw(i * 125)), i % 100, QDate(2020, 1, 1).addDays(i % 1000)});
    tx.commit();
    // Warm the allocator and the database's page cache, so the first measured run is not a
    // cold one.
    for (int i = 0; i < 2; ++i) benchmark::DoNotOptimize(c.select(QStringLiteral("SELECT * FROM \"Bench Items\"")).count());
}

Connection* openDb(Engine engine) { return bench::benchDatabase(engine, QStringLiteral("bench"), fill); }

const QString kSelect = QStringLiteral("SELECT * FROM \"Bench Items\" ORDER BY \"ItemId\"");

void FetchRecordset(benchmark::State& state, Engine engine) {
    Connection* db = openDb(engine);
    if (!db) return state.SkipWithError("no PostgreSQL server (TESSARY_TEST_PG)");
    for (auto _ : state) {
        Recordset rs = db->select(kSelect);
        benchmark::DoNotOptimize(rs.count());
    }
}

void FetchPlainQt(benchmark::State& state, Engine engine) {
    Connection* db = openDb(engine);
    if (!db) return state.SkipWithError("no PostgreSQL server (TESSARY_TEST_PG)");
    for (auto _ : state) {
        QSqlQuery query(db->database());
        query.setForwardOnly(true);
        if (!query.exec(kSelect)) throw bench::PlainError(kSelect, query.lastError());
        const int n = query.record().count();
        const int added = query.record().indexOf(QStringLiteral("Added"));
        std::vector<QVector<QVariant>> rows;
        while (query.next()) {
            QVector<QVariant> row(n);
            for (int i = 0; i < n; ++i) row[i] = query.value(i);
            // SQLite keeps dates as text: a caller that needs the date reads it as one.
            if (row[added].typeId() == QMetaType::QString)
                row[added] = QDate::fromString(row[added].toString(), Qt::ISODate);
            rows.push_back(std::move(row));
        }
        benchmark::DoNotOptimize(rows.size());
    }
}

// Values the statement computes, the first row's whole: each read as it was stored.
const QString kComputed = QStringLiteral(
    "SELECT \"ItemId\", COALESCE(\"Price\", 0) AS \"Amount\", \"Price\" * \"Qty\" AS \"Extended\", "
    "CASE WHEN \"Qty\" > 50 THEN \"Price\" END AS \"Dear\" FROM \"Bench Items\" ORDER BY \"ItemId\"");

void FetchComputedRecordset(benchmark::State& state, Engine engine) {
    Connection* db = openDb(engine);
    if (!db) return state.SkipWithError("no PostgreSQL server (TESSARY_TEST_PG)");
    for (auto _ : state) {
        Recordset rs = db->select(kComputed);
        benchmark::DoNotOptimize(rs.count());
    }
}

void FetchComputedPlainQt(benchmark::State& state, Engine engine) {
    Connection* db = openDb(engine);
    if (!db) return state.SkipWithError("no PostgreSQL server (TESSARY_TEST_PG)");
    for (auto _ : state) {
        QSqlQuery query(db->database());
        query.setForwardOnly(true);
        if (!query.exec(kComputed)) throw bench::PlainError(kComputed, query.lastError());
        benchmark::DoNotOptimize(bench::plainRows(query).size());
    }
}

void WriteBackRecordset(benchmark::State& state, Engine engine) {
    Connection* db = openDb(engine);
    if (!db) return state.SkipWithError("no PostgreSQL server (TESSARY_TEST_PG)");
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Recordset rs = db->select(kSelect + QStringLiteral(" LIMIT 10000"));
        state.ResumeTiming();
        Transaction tx(*db);
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            rs.setValue(QStringLiteral("Qty"), ++round);
            rs.update();
        }
        tx.commit();
    }
    state.SetItemsProcessed(state.iterations() * kEdits);
}

void WriteBackPlainQt(benchmark::State& state, Engine engine) {
    Connection* db = openDb(engine);
    if (!db) return state.SkipWithError("no PostgreSQL server (TESSARY_TEST_PG)");
    int round = 0;
    for (auto _ : state) {
        QSqlDatabase qdb = db->database();
        bench::PlainTransaction tx(*db);
        QSqlQuery update = bench::plainPrepare(
            qdb, QStringLiteral("UPDATE \"Bench Items\" SET \"Qty\" = ? WHERE \"ItemId\" = ? AND \"LastTimestamp\" = ?"));
        QSqlQuery read = bench::plainPrepare(
            qdb, QStringLiteral("SELECT \"ItemId\", \"LastTimestamp\" FROM \"Bench Items\" ORDER BY \"ItemId\" LIMIT 10000"));
        bench::plainExec(read);
        std::vector<std::pair<int, int>> keys;
        while (read.next()) keys.emplace_back(read.value(0).toInt(), read.value(1).toInt());
        for (const auto& [id, version] : keys) {
            update.bindValue(0, ++round);
            update.bindValue(1, id);
            update.bindValue(2, version);
            // A careful writer also refuses a row changed meanwhile, as the recordset does.
            if (bench::plainExec(update).numRowsAffected() != 1) throw std::runtime_error("a row was changed meanwhile");
        }
        tx.commit();
    }
    state.SetItemsProcessed(state.iterations() * kEdits);
}

TESSARY_TWIN(FetchRecordset, "Fetch100k/ours", SQLite);
TESSARY_TWIN(FetchPlainQt, "Fetch100k/plain", SQLite);
TESSARY_TWIN(FetchComputedRecordset, "FetchComputed100k/ours", SQLite);
TESSARY_TWIN(FetchComputedPlainQt, "FetchComputed100k/plain", SQLite);
TESSARY_TWIN(WriteBackRecordset, "WriteBack10k/ours", SQLite);
TESSARY_TWIN(WriteBackPlainQt, "WriteBack10k/plain", SQLite);
TESSARY_TWIN(FetchRecordset, "Fetch100k/ours", PostgreSQL);
TESSARY_TWIN(FetchPlainQt, "Fetch100k/plain", PostgreSQL);
TESSARY_TWIN(WriteBackRecordset, "WriteBack10k/ours", PostgreSQL);
TESSARY_TWIN(WriteBackPlainQt, "WriteBack10k/plain", PostgreSQL);

}  // namespace

TESSARY_BENCHMARK_MAIN(bench::App::Core)
