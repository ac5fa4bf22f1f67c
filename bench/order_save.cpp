// Saving an order of 200 lines with 20 bill-of-materials rows each through the order
// procedures, against the same rows written by plain prepared Qt SQL inserts, each in one
// transaction, on SQLite and (when TESSARY_TEST_PG names a server) on PostgreSQL.
//   build/bench/bench_order_save

#include "BenchMain.h"
#include "database/OrderColumns.h"
#include "platform/data/Connections.h"
#include "platform/data/Dialect.h"
#include "platform/data/Procedures.h"
#include "platform/data/Transaction.h"
#include "platform/types/Money.h"

#include <QDateTime>
#include <QSqlQuery>

using namespace data;

namespace {

constexpr int kLines = 200;
constexpr int kBomRows = 20;

using Inputs = QList<std::pair<QString, QVariant>>;

Connection* openDb(Engine engine) { return bench::benchDatabase(engine, QStringLiteral("bench_order")); }

const Inputs kKey = {{QStringLiteral("@pCustomerId"), QStringLiteral("ACME")},
                     {QStringLiteral("@pDivision"), QStringLiteral("EAST")},
                     {QStringLiteral("@pDepartment"), QStringLiteral("SALES")}};

// A value for a column of the given kind, varied by n.
QVariant sample(const Column& c, int n) {
    switch (c.type) {
        case ColType::Text: return QStringLiteral("%1-%2").arg(c.name.left(qMax(1, c.size - 6))).arg(n % 1000).left(c.size);
        case ColType::LongText: return QStringLiteral("comment %1").arg(n);
        case ColType::Money: return QVariant::fromValue(Money::fromRaw(12345 + n));
        case ColType::Bool: return n % 2 == 0;
        case ColType::Date:
        case ColType::DateTime: return QDateTime(QDate(2024, 1, 1).addDays(n % 300), QTime(0, 0));
        case ColType::Double: return 1.5 + n;
        default: return n;
    }
}

Inputs valuesOf(const QList<Column>& columns, int n, const Inputs& fixed = {}) {
    Inputs out;
    for (const Column& c : columns) {
        QVariant v = sample(c, n);
        for (const auto& [name, value] : fixed)
            if (name == c.name) v = value;
        out.append({QStringLiteral("@p") + c.name, v});
    }
    return out;
}

struct Order {
    Inputs header;
    QList<Inputs> lines;                 // without the order number
    QList<QList<Inputs>> bom;            // per line
};

Order makeOrder() {
    Order o;
    o.header = kKey + valuesOf(database::orderHeaderValueColumns(), 1);
    for (int l = 1; l <= kLines; ++l) {
        o.lines << valuesOf(database::orderDetailValueColumns(), l, {{QStringLiteral("SeqNo"), l}});
        QList<Inputs> rows;
        for (int b = 1; b <= kBomRows; ++b)
            rows << valuesOf(database::qvDetailValueColumns(), b, {{QStringLiteral("SeqNo"), l}, {QStringLiteral("BOMSeq"), b}});
        o.bom << rows;
    }
    return o;
}

void SaveThroughProcedures(benchmark::State& state, Engine engine) {
    Connection* db = openDb(engine);
    if (!db) return state.SkipWithError("no PostgreSQL server (TESSARY_TEST_PG)");
    const Order order = makeOrder();
    for (auto _ : state) {
        Transaction tx(*db);
        const int id = CallProcedure(QStringLiteral("proc_InsertOrder"), order.header, *db)
                           .out(QStringLiteral("@pOrderId"))
                           .toInt();
        const Inputs head = kKey + Inputs{{QStringLiteral("@pOrderId"), id}};
        for (int l = 0; l < kLines; ++l) {
            CallProcedure(QStringLiteral("proc_InsertOrderDetail"),
                          head + order.lines[l] + Inputs{{QStringLiteral("@pBlank"), QStringLiteral(" ")}}, *db);
            for (const Inputs& row : order.bom[l])
                CallProcedure(QStringLiteral("proc_InsertQVCustProdDetails"), head + row, *db);
        }
        tx.commit();
    }
}

// The stored form of each value, as the plain path binds it.
QVariantList storedValues(const Connection& c, const Inputs& inputs) {
    QVariantList out;
    for (const auto& [name, value] : inputs) out << c.toStorage(value);
    return out;
}

QSqlQuery prepared(const Connection& c, const QString& table, const QStringList& columns) {
    return bench::plainPrepare(c.database(), c.dialect().insertStatement(Schema::table(table), table, columns));
}

void bindAll(QSqlQuery& query, const QVariantList& values, int from = 0) {
    for (int i = 0; i < values.size(); ++i) query.bindValue(from + i, values[i]);
}

void SavePlainQt(benchmark::State& state, Engine engine) {
    Connection* db = openDb(engine);
    if (!db) return state.SkipWithError("no PostgreSQL server (TESSARY_TEST_PG)");
    Connection& c = *db;
    const Order order = makeOrder();
    const QStringList key{QStringLiteral("CustomerId"), QStringLiteral("Division"), QStringLiteral("Department")};
    auto names = [](const QList<Column>& cols) { QStringList n; for (const Column& x : cols) n << x.name; return n; };
    const QVariantList header = storedValues(c, order.header);
    QList<QVariantList> lines;
    QList<QList<QVariantList>> bom;
    for (int l = 0; l < kLines; ++l) {
        lines << storedValues(c, order.lines[l]);
        QList<QVariantList> rows;
        for (const Inputs& r : order.bom[l]) rows << storedValues(c, r);
        bom << rows;
    }
    const QVariantList keyValues = storedValues(c, kKey);
    for (auto _ : state) {
        bench::PlainTransaction tx(c);
        QSqlQuery head = prepared(c, QStringLiteral("Order Header"), key + names(database::orderHeaderValueColumns()));
        bindAll(head, header);
        bench::plainExec(head);
        const QVariant id = engine == Engine::PostgreSQL ? (head.next(), head.value(0)) : head.lastInsertId();
        QSqlQuery stamp = bench::plainPrepare(
            c.database(), QStringLiteral("UPDATE \"Order Header\" SET \"nOrderId\" = \"OrderId\" WHERE \"OrderId\" = ?"));
        stamp.bindValue(0, id);
        bench::plainExec(stamp);
        QSqlQuery line = prepared(c, QStringLiteral("Order Detail"),
                                  key + QStringList{QStringLiteral("OrderId")} + names(database::orderDetailValueColumns()));
        QSqlQuery row = prepared(c, QStringLiteral("Qv Customer Product Detail"),
                                 key + QStringList{QStringLiteral("OrderId")} + names(database::qvDetailValueColumns()));
        for (int l = 0; l < kLines; ++l) {
            bindAll(line, keyValues);
            line.bindValue(3, id);
            bindAll(line, lines[l], 4);
            bench::plainExec(line);
            for (const QVariantList& r : bom[l]) {
                bindAll(row, keyValues);
                row.bindValue(3, id);
                bindAll(row, r, 4);
                bench::plainExec(row);
            }
        }
        tx.commit();
    }
}

TESSARY_TWIN(SaveThroughProcedures, "SaveOrder200x20/ours", SQLite);
TESSARY_TWIN(SavePlainQt, "SaveOrder200x20/plain", SQLite);
TESSARY_TWIN(SaveThroughProcedures, "SaveOrder200x20/ours", PostgreSQL);
TESSARY_TWIN(SavePlainQt, "SaveOrder200x20/plain", PostgreSQL);

}  // namespace

TESSARY_BENCHMARK_MAIN(bench::App::Core)
