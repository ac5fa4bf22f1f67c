// The distance-learning import of 5,000 orders of two records each (a catalogue product
// and one that is not in the catalogue): through importDistanceLearningFiles (the
// grouping, the catalogue look-ups, the order core's numbering and writes in one
// transaction per order, the processed file) against the plain inserts of the same header
// and lines, one transaction per order, on SQLite and (when TESSARY_TEST_PG names a
// server) on PostgreSQL. The orders are deleted and the file written again between runs.
//   build-release/bench/bench_imports_distance_learning

#include "BenchMainConnection.h"
#include "imports/DistanceLearningImport.h"
#include "platform/data/Transaction.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

using namespace data;

namespace {

constexpr int kDlOrders = 5000;
const CustomerKey kDlBenchKey(QStringLiteral("BENCHL"), QString(), QString());

QTemporaryDir& dlFolder() {
    static QTemporaryDir dir;
    return dir;
}

QByteArray dlBenchRecord(int order, const char* code) {
    return QByteArray(code) + "|First" + QByteArray::number(order) + "|Last|" + QByteArray::number(order) +
           " Elm St|Suite 2|Springfield|IL|USA|62701|2175550100|a@b.example|Training";
}

void fillDl(Connection& c) {
    Transaction tx(c);
    c.exec(QStringLiteral("INSERT INTO \"Customer Product Identification\" (\"CustomerId\", \"Division\", \"Department\", "
                          "\"ProductIdentifier\", \"RevisionNumber\", \"Description\", \"BillType\", \"SDType\", \"Release\", "
                          "\"PackageQuantity\", \"Price\") VALUES (?, '', '', 'BOOK1', 'A', 'Guide', 'G', 'S', 1, 1, 12.5)"),
           {kDlBenchKey.customerId});
    tx.commit();
}

void writeDlFile() {
    static QByteArray content;
    if (content.isEmpty())
        for (int n = 0; n < kDlOrders; ++n) content += dlBenchRecord(n, "ABCDE-BOOK1") + "\r\n" + dlBenchRecord(n, "ABCDE-OTHER") + "\r\n";
    QDir(dlFolder().path()).removeRecursively();
    QDir().mkpath(dlFolder().path());
    QFile f(QDir(dlFolder().path()).filePath(QStringLiteral("orders.txt")));
    if (!f.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write the order file");
    f.write(content);
}

template <typename Run>
void timeDl(benchmark::State& state, Engine engine, Run run) {
    Connection* c = bench::useAsMainConnection(engine, QStringLiteral("bench_dlimport"), fillDl, kDlBenchKey);
    if (!c) return state.SkipWithError("no PostgreSQL server (TESSARY_TEST_PG)");
    for (auto _ : state) {
        state.PauseTiming();
        c->exec(QStringLiteral("DELETE FROM \"Order Detail\""));
        c->exec(QStringLiteral("DELETE FROM \"Order Header\""));
        writeDlFile();
        state.ResumeTiming();
        run(*c);
    }
    const int orders = c->scalar(QStringLiteral("SELECT COUNT(*) FROM \"Order Header\"")).toInt();
    const int lines = c->scalar(QStringLiteral("SELECT COUNT(*) FROM \"Order Detail\"")).toInt();
    if (orders != kDlOrders || lines != 2 * kDlOrders)
        state.SkipWithError(QStringLiteral("%1 orders and %2 lines").arg(orders).arg(lines).toStdString().c_str());
    state.SetItemsProcessed(state.iterations() * kDlOrders);
}

void OrdersThroughImport(benchmark::State& state, Engine engine) {
    timeDl(state, engine, [](Connection& c) {
        imports::DistanceLearningSettings s;
        s.firmPhone = QStringLiteral("8005550134");
        s.siteAddresses = {QStringLiteral("1 Main St"), QString(), QString(), QString()};
        const imports::DistanceLearningRun r = imports::importDistanceLearningFiles(
            dlFolder().path(), imports::distanceLearningFiles(dlFolder().path()), kDlBenchKey, s, c);
        if (r.exceptions > 0) throw std::runtime_error("orders failed");
    });
}

void OrdersPlainInserts(benchmark::State& state, Engine engine) {
    timeDl(state, engine, [](Connection& c) {
        const QSqlDatabase db = c.database();
        QSqlQuery header = bench::plainPrepare(
            db, QStringLiteral("INSERT INTO \"Order Header\" (\"CustomerId\", \"Division\", \"Department\", \"OrdStatus\", \"OrdTyp\", "
                               "\"OrdDte\", \"OrdTim\", \"ReqLast\", \"ReqFirst\", \"ReqInit\", \"Email\", \"ReqPhone\", \"ShName1\", "
                               "\"ShAddr1\", \"ShAddr2\", \"ShCity\", \"ShStprov\", \"ShPostal\", \"ShCtry\", \"Originator\", \"UpdDte\", "
                               "\"Viewed\", \"ShipMeth\", \"Dept\", \"Problem\") VALUES (?, '', '', 'OPEN', 'DL', ?, ?, ?, ?, '', ?, ?, ?, "
                               "?, ?, ?, ?, ?, ?, 'F', ?, 0, ?, ?, 0) RETURNING \"OrderId\""));
        QSqlQuery product = bench::plainPrepare(
            db, QStringLiteral("SELECT \"RevisionNumber\", \"Description\", \"BillType\", \"SDType\", \"Release\", \"PackageQuantity\", "
                               "\"Price\" FROM \"Customer Product Identification\" WHERE \"CustomerId\" = ? AND \"Division\" = '' "
                               "AND \"Department\" = '' AND \"ProductIdentifier\" = ?"));
        QSqlQuery full = bench::plainPrepare(
            db, QStringLiteral("INSERT INTO \"Order Detail\" (\"Status\", \"CustomerId\", \"Division\", \"Department\", \"OrderId\", "
                               "\"SeqNo\", \"PubId\", \"Qty\", \"SDQty\", \"PkgQty\", \"Price\", \"PubRev\", \"Description\", "
                               "\"BillType\", \"SplitType\") VALUES ('REC', ?, '', '', ?, ?, ?, 1, 1, ?, ?, ?, ?, ?, ?)"));
        QSqlQuery shortLine = bench::plainPrepare(
            db, QStringLiteral("INSERT INTO \"Order Detail\" (\"Status\", \"CustomerId\", \"Division\", \"Department\", \"OrderId\", "
                               "\"SeqNo\", \"PubId\", \"Qty\", \"SDQty\") VALUES ('REC', ?, '', '', ?, ?, ?, 1, 1)"));
        auto bind = [](QSqlQuery& q, const QVariantList& values) {
            for (int i = 0; i < values.size(); ++i) q.bindValue(i, values[i]);
            bench::plainExec(q);
        };
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        QFile file(QDir(dlFolder().path()).filePath(QStringLiteral("orders.txt")));
        file.open(QIODevice::ReadOnly);
        while (!file.atEnd()) {
            const QStringList f = QString::fromLatin1(file.readLine().trimmed()).split(QLatin1Char('|'));
            file.readLine();  // the order's second record: a product not in the catalogue
            bench::PlainTransaction tx(c);
            bind(header, {kDlBenchKey.customerId, today, QTime::currentTime().toString(QStringLiteral("HH:mm:ss")), f[2], f[1], f[10],
                          f[9], f[1] + QLatin1Char(' ') + f[2], f[3], f[4], f[5], f[6], f[8], f[7], today, QStringLiteral("FE 2D"), f[11]});
            header.next();
            const int orderId = header.value(0).toInt();
            header.finish();
            bind(product, {kDlBenchKey.customerId, QStringLiteral("BOOK1")});
            product.next();
            bind(full, {kDlBenchKey.customerId, orderId, 1, QStringLiteral("BOOK1"), product.value(5), product.value(6), product.value(0),
                        product.value(1), product.value(2), product.value(3)});
            product.finish();
            bind(product, {kDlBenchKey.customerId, QStringLiteral("OTHER")});
            product.next();
            product.finish();
            bind(shortLine, {kDlBenchKey.customerId, orderId, 2, QStringLiteral("OTHER")});
            tx.commit();
        }
    });
}

TESSARY_TWIN(OrdersPlainInserts, "DistanceLearning5000Orders/plain", SQLite);
TESSARY_TWIN(OrdersThroughImport, "DistanceLearning5000Orders/ours", SQLite);
TESSARY_TWIN(OrdersPlainInserts, "DistanceLearning5000Orders/plain", PostgreSQL);
TESSARY_TWIN(OrdersThroughImport, "DistanceLearning5000Orders/ours", PostgreSQL);

}  // namespace

TESSARY_BENCHMARK_MAIN(bench::App::Core)
