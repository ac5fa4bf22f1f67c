// The purchase-order list: proc_SelectPurchaseHeaderFilter over 50,000 orders with 250,000
// lines (the list's first opening: the open orders of every vendor and customer; and the
// open orders of one customer, found through their lines), against the plain query that
// reads the same rows with Qt SQL, on SQLite and (when TESSARY_TEST_PG names a server) on
// PostgreSQL.
//   build-release/bench/bench_purchase_list

#include "BenchMain.h"
#include "platform/data/Connections.h"
#include "platform/data/Procedures.h"
#include "platform/data/Transaction.h"

#include <QSqlQuery>
#include <QSqlRecord>

using namespace data;

namespace {

constexpr int kOrders = 50000;
constexpr int kLinesPerOrder = 5;
constexpr int kCustomers = 50;

// Orders of 20 vendors, one in five open; five lines each, bought for customers
// C000..C049 in turn.
void fill(Connection& c) {
    Transaction tx(c);
    c.exec(QStringLiteral(
               "INSERT INTO \"PurchaseHeader\" (\"PurchaseOrder\", \"RecordType\", \"Status\", \"EnterDate\", \"OrderDate\", "
               "\"DueDate\", \"VendorId\", \"UserId\", \"ShName1\", \"ShCity\", \"BillName1\", \"Email\", \"Handling\", "
               "\"HandlingSpread\", \"Tax\", \"TaxSpread\", \"Reference\") "
               "SELECT 'PO' || CAST(n.i AS VARCHAR(10)), 0, CASE WHEN n.i % 5 = 0 THEN 'OPEN' ELSE 'CLSD' END, ?, ?, ?, "
               "1 + n.i % 20, 'BUYER', 'Fendalux-DRN', 'Dayton', 'Fendalux Accounts', 'buyer@example.com', 12.5, 1, 0.08, 1, "
               "'REF' FROM (WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < %1) SELECT i FROM s) n")
               .arg(kOrders),
           {QDateTime(QDate(2024, 3, 1), QTime(9, 0)), QDate(2024, 3, 1), QDate(2024, 3, 15)});
    c.exec(QStringLiteral(
               "INSERT INTO \"PurchaseDetail\" (\"PurchaseId\", \"SeqNo\", \"Status\", \"CustomerId\", \"Division\", "
               "\"Department\", \"ProductIdentifier\", \"Description\", \"OrderQty\", \"RecQty\", \"VendorCost\", \"VKCost\", "
               "\"VKSell\", \"NonStock\", \"SpreadItem\", \"VKOwned\", \"UOM\", \"Comment\", \"UserId\") "
               "SELECT h.\"PurchaseId\", k.j, 1, 'C' || SUBSTR(CAST(1000 + (h.\"PurchaseId\" + k.j) % %1 AS VARCHAR(8)), 2, 3), "
               "'', '', 'ITEM-' || CAST(k.j AS VARCHAR(4)), 'Item', 10, 0, 1.25, 1.5, 2, 0, 0, 0, 'EA', '', 'BUYER' "
               "FROM \"PurchaseHeader\" h CROSS JOIN (WITH RECURSIVE s(j) AS (SELECT 1 UNION ALL SELECT j + 1 FROM s "
               "WHERE j < %2) SELECT j FROM s) k")
               .arg(kCustomers)
               .arg(kLinesPerOrder));
    tx.commit();
    c.exec(QStringLiteral("ANALYZE"));
}

Connection* openDb(Engine engine) { return bench::benchDatabase(engine, QStringLiteral("bench_purchases"), fill); }

QVariantList filterOf(const QString& customer) {
    return {QString(), QStringLiteral("OPEN"), QDate(1900, 1, 1), QDate(1900, 1, 1), QString(), QString(), QString(),
            QString(), 0,                      QString(),          customer,           QString(), QString(), QString()};
}

void FilterProcedure(benchmark::State& state, Engine engine, const QString& customer) {
    Connection* c = openDb(engine);
    if (!c) return state.SkipWithError("no PostgreSQL server (TESSARY_TEST_PG)");
    for (auto _ : state) {
        Recordset rows = CallProcedurePositional(QStringLiteral("proc_SelectPurchaseHeaderFilter"), filterOf(customer), *c).rows;
        benchmark::DoNotOptimize(rows.count());
    }
}

// The same rows and columns with a hand-written query through Qt SQL.
void FilterPlain(benchmark::State& state, Engine engine, const QString& customer) {
    Connection* c = openDb(engine);
    if (!c) return state.SkipWithError("no PostgreSQL server (TESSARY_TEST_PG)");
    QString sql = QStringLiteral("SELECT h.* FROM \"PurchaseHeader\" h WHERE h.\"Status\" = ?");
    if (!customer.isEmpty())
        sql += QStringLiteral(" AND EXISTS (SELECT 1 FROM \"PurchaseDetail\" d WHERE d.\"PurchaseId\" = h.\"PurchaseId\" AND "
                              "d.\"CustomerId\" = ? AND d.\"Division\" = ? AND d.\"Department\" = ?)");
    sql += QStringLiteral(" ORDER BY h.\"PurchaseId\" DESC");
    for (auto _ : state) {
        QSqlQuery query = bench::plainPrepare(c->database(), sql);
        query.addBindValue(QStringLiteral("OPEN"));
        if (!customer.isEmpty()) {
            query.addBindValue(customer);
            query.addBindValue(QString(QLatin1String("")));
            query.addBindValue(QString(QLatin1String("")));
        }
        bench::plainExec(query);
        benchmark::DoNotOptimize(bench::plainRows(query).size());
    }
}

void OpenOrders(benchmark::State& s, Engine e) { FilterProcedure(s, e, QString()); }
void OpenOrdersPlain(benchmark::State& s, Engine e) { FilterPlain(s, e, QString()); }
void OneCustomer(benchmark::State& s, Engine e) { FilterProcedure(s, e, QStringLiteral("C007")); }
void OneCustomerPlain(benchmark::State& s, Engine e) { FilterPlain(s, e, QStringLiteral("C007")); }

TESSARY_TWIN(OpenOrders, "PurchaseFilterOpen/ours", SQLite);
TESSARY_TWIN(OpenOrdersPlain, "PurchaseFilterOpen/plain", SQLite);
TESSARY_TWIN(OneCustomer, "PurchaseFilterCustomer/ours", SQLite);
TESSARY_TWIN(OneCustomerPlain, "PurchaseFilterCustomer/plain", SQLite);
TESSARY_TWIN(OpenOrders, "PurchaseFilterOpen/ours", PostgreSQL);
TESSARY_TWIN(OpenOrdersPlain, "PurchaseFilterOpen/plain", PostgreSQL);
TESSARY_TWIN(OneCustomer, "PurchaseFilterCustomer/ours", PostgreSQL);
TESSARY_TWIN(OneCustomerPlain, "PurchaseFilterCustomer/plain", PostgreSQL);

}  // namespace

TESSARY_BENCHMARK_MAIN(bench::App::Core)
