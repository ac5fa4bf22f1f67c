// The purchase order's document data: its lines, spread items and totals over an order of
// 20,000 lines, each extension and total made exactly in whole ten-thousandths as the shipped
// report file makes them and read as the report engine reads them, against the plain engine
// multiplying and summing the costs in its own arithmetic (binary on SQLite), the rows read
// into memory with Qt SQL; on SQLite and (when TESSARY_TEST_PG names a server) PostgreSQL.
//   build-release/bench/bench_purchase_order

#include "BenchMainConnection.h"
#include "platform/data/Recordset.h"
#include "platform/report/Report.h"
#include "platform/report/ReportData.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>

using namespace data;

namespace {

constexpr int kLines = 20000;
constexpr int kPurchaseId = 1;
const CustomerKey kBuyer(QStringLiteral("BENCHPO"), QString(), QString());

// One order: 20,000 lines of costs with half cents and odd ten-thousandths, one in a hundred a
// spread item.
void fill(Connection& c) {
    Transaction tx(c);
    c.exec(QStringLiteral("INSERT INTO \"PurchaseHeader\" (\"PurchaseId\", \"PurchaseOrder\", \"RecordType\", \"Status\", "
                          "\"Handling\", \"HandlingSpread\", \"Tax\", \"TaxSpread\") VALUES (?, 'PO-BENCH', 0, 'OPEN', 12.5, 1, 0.08, 1)"),
           {kPurchaseId});
    c.exec(QStringLiteral("INSERT INTO \"PurchaseDetail\" (\"PurchaseId\", \"SeqNo\", \"Status\", \"CustomerId\", \"Division\", "
                          "\"Department\", \"ProductIdentifier\", \"Description\", \"OrderQty\", \"RecQty\", \"VendorCost\", "
                          "\"VKCost\", \"SpreadItem\", \"UOM\") "
                          "SELECT ?, s.i, 1, 'BENCHPO', '', '', 'ITEM-' || CAST(s.i AS VARCHAR(8)), 'Item', 1 + s.i % 17, 0, "
                          "(s.i % 5000) / 1000.0 + 0.0025, (s.i % 5000) / 1000.0 + 0.0075, CASE WHEN s.i % 100 = 0 THEN 1 ELSE 0 END, "
                          "'EA' FROM (WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) SELECT i FROM n) s")
               .arg(kLines),
           {kPurchaseId});
    tx.commit();
}

Connection* openDb(Engine engine) { return bench::useAsMainConnection(engine, QStringLiteral("bench_po"), fill, kBuyer); }

struct DataSet {
    QString sql;
    QStringList tenThousandths;
};

// The shipped report file's lines, spread and totals data sets.
const std::vector<DataSet>& documentSets() {
    static const std::vector<DataSet> sets = [] {
        QFile f(report::reportDirectory() + QStringLiteral("/PO.json"));
        f.open(QIODevice::ReadOnly);
        std::vector<DataSet> out;
        for (const QJsonValue& v : QJsonDocument::fromJson(f.readAll()).object().value(QStringLiteral("data")).toArray()) {
            const QJsonObject o = v.toObject();
            if (o.value(QStringLiteral("name")).toString() == QLatin1String("po")) continue;
            DataSet s{o.value(QStringLiteral("sql")).toString(), {}};
            for (const QJsonValue& c : o.value(QStringLiteral("tenThousandths")).toArray()) s.tenThousandths << c.toString();
            out.push_back(s);
        }
        return out;
    }();
    return sets;
}

void DocumentOurs(benchmark::State& state, Engine engine) {
    if (!openDb(engine)) return state.SkipWithError("no PostgreSQL server (TESSARY_TEST_PG)");
    qsizetype rows = 0;
    for (auto _ : state) {
        rows = 0;
        for (const DataSet& s : documentSets())
            rows += qsizetype(
                report::DataTable::fromRecordset(OpenReadOnlyRecordset(s.sql, QString(), {kPurchaseId}), s.tenThousandths).rows.size());
    }
    if (rows != kLines + 1) state.SkipWithError("the document's rows are not the order's lines");
}

// The same rows with the costs multiplied and summed by the engine, read with Qt SQL.
void DocumentPlain(benchmark::State& state, Engine engine) {
    Connection* c = openDb(engine);
    if (!c) return state.SkipWithError("no PostgreSQL server (TESSARY_TEST_PG)");
    const QString ext = QStringLiteral("COALESCE(d.\"OrderQty\", 0) * COALESCE(d.\"%1\", 0)");
    const QString lines = QStringLiteral(
        "SELECT d.\"SeqNo\", d.\"ProductIdentifier\", d.\"Description\", d.\"UOM\", d.\"OrderQty\", d.\"RecQty\", d.\"VendorCost\", "
        "d.\"VKCost\", %1 AS \"Extended\", TRIM(d.\"CustomerId\") AS \"Customer\", CASE WHEN d.\"Status\" = 0 THEN 'Closed' ELSE "
        "'Open' END AS \"LineStatus\" FROM \"PurchaseDetail\" d WHERE d.\"PurchaseId\" = ? AND COALESCE(d.\"SpreadItem\", 0) = 0 "
        "ORDER BY d.\"SeqNo\"");
    const QString spread = QStringLiteral(
        "SELECT d.\"SeqNo\", d.\"ProductIdentifier\", d.\"Description\", d.\"OrderQty\", d.\"VendorCost\", %1 AS \"Extended\" "
        "FROM \"PurchaseDetail\" d WHERE d.\"PurchaseId\" = ? AND COALESCE(d.\"SpreadItem\", 0) <> 0 ORDER BY d.\"SeqNo\"");
    const QString totals = QStringLiteral(
        "SELECT COALESCE(SUM(CASE WHEN COALESCE(d.\"SpreadItem\", 0) = 0 THEN %1 ELSE 0 END), 0), "
        "COALESCE(SUM(CASE WHEN COALESCE(d.\"SpreadItem\", 0) <> 0 THEN %1 ELSE 0 END), 0), "
        "COALESCE(SUM(CASE WHEN COALESCE(d.\"SpreadItem\", 0) = 0 THEN %2 ELSE 0 END), 0), "
        "COALESCE(SUM(CASE WHEN COALESCE(d.\"SpreadItem\", 0) = 0 THEN COALESCE(d.\"OrderQty\", 0) ELSE 0 END), 0) "
        "FROM \"PurchaseDetail\" d WHERE d.\"PurchaseId\" = ?");
    const QString cost = ext.arg(QStringLiteral("VendorCost"));
    std::vector<QSqlQuery> queries;
    for (const QString& sql : {lines.arg(cost), spread.arg(cost), totals.arg(cost, ext.arg(QStringLiteral("VKCost")))})
        queries.push_back(bench::plainPrepare(c->database(), sql));
    qsizetype rows = 0;
    for (auto _ : state) {
        rows = 0;
        for (QSqlQuery& q : queries) {
            q.bindValue(0, kPurchaseId);
            bench::plainExec(q);
            rows += qsizetype(bench::plainRows(q).size());
        }
    }
    if (rows != kLines + 1) state.SkipWithError("the plain rows are not the order's lines");
}

TESSARY_TWIN(DocumentPlain, "PurchaseOrder20kLines/plain", SQLite);
TESSARY_TWIN(DocumentOurs, "PurchaseOrder20kLines/ours", SQLite);
TESSARY_TWIN(DocumentPlain, "PurchaseOrder20kLines/plain", PostgreSQL);
TESSARY_TWIN(DocumentOurs, "PurchaseOrder20kLines/ours", PostgreSQL);

}  // namespace

TESSARY_BENCHMARK_MAIN(bench::App::Core)
