// The distance-learning import of 5,000 orders of two records each (a catalogue product
// and one that is not in the catalogue): through importDistanceLearningFiles (the
// grouping, the catalogue look-ups, the order core's numbering and writes in one
// transaction per order, the processed file) against the plain inserts of the same header
// and line rows (every column, as the import leaves them), the file's progress and the
// processed file, one transaction per order, on SQLite and (when TESSARY_TEST_PG names a
// server) on PostgreSQL. The orders are deleted and the file written again between runs.
//   build-release/bench/bench_imports_distance_learning

#include "BenchMainConnection.h"
#include "database/OrderColumns.h"
#include "imports/DistanceLearningImport.h"
#include "platform/data/Transaction.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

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

// The stored form of a row as the import leaves it: every column of the list, blank text,
// zero and no for what the order does not give, no date; then the values given by name.
QVariantList dlPlainRow(const Connection& c, const QList<Column>& columns, const QVariantHash& given) {
    QVariantList row;
    row.reserve(columns.size());
    for (const Column& col : columns) {
        QVariant v;
        if (auto it = given.constFind(col.name); it != given.cend())
            v = it.value();
        else if (col.type == ColType::Text || col.type == ColType::LongText)
            v = QStringLiteral("");
        else if (col.type == ColType::Bool)
            v = false;
        else if (col.type != ColType::Date && col.type != ColType::DateTime)
            v = 0;
        row << c.toStorage(v);
    }
    return row;
}

QStringList dlPlainNames(const QList<Column>& columns) {
    QStringList names;
    for (const Column& col : columns) names << col.name;
    return names;
}

// The same header and line rows as the import writes (every column, the order's own number
// in nOrderId), one transaction per order that also records how far the file has been read
// (the reading's row is made before the first order, each order moves it on from where it was,
// and it is closed once the file is read),
// and the records copied to the processed file.
void OrdersPlainInserts(benchmark::State& state, Engine engine) {
    timeDl(state, engine, [engine](Connection& c) {
        const QSqlDatabase db = c.database();
        const QStringList key{QStringLiteral("CustomerId"), QStringLiteral("Division"), QStringLiteral("Department")};
        const QList<Column>& headerColumns = database::orderHeaderValueColumns();
        const QList<Column>& lineColumns = database::orderDetailValueColumns();
        QSqlQuery header = bench::plainPrepare(
            db, c.dialect().insertStatement(Schema::table(QStringLiteral("Order Header")), QStringLiteral("Order Header"),
                                            key + dlPlainNames(headerColumns)));
        QSqlQuery stamp = bench::plainPrepare(
            db, QStringLiteral("UPDATE \"Order Header\" SET \"nOrderId\" = \"OrderId\" WHERE \"OrderId\" = ?"));
        QSqlQuery product = bench::plainPrepare(
            db, QStringLiteral("SELECT \"RevisionNumber\", \"Description\", \"BillType\", \"SDType\", \"Release\", \"PackageQuantity\", "
                               "\"Price\" FROM \"Customer Product Identification\" WHERE \"CustomerId\" = ? AND \"Division\" = '' "
                               "AND \"Department\" = '' AND \"ProductIdentifier\" = ?"));
        QSqlQuery line = bench::plainPrepare(
            db, c.dialect().insertStatement(Schema::table(QStringLiteral("Order Detail")), QStringLiteral("Order Detail"),
                                            key + QStringList{QStringLiteral("OrderId")} + dlPlainNames(lineColumns)));
        QSqlQuery readingMade = bench::plainPrepare(
            db,
            QStringLiteral("INSERT INTO \"Order File Readings\" (\"ReadingId\", \"CustomerId\", \"Division\", \"Department\", "
                           "\"FileName\", \"FileSize\", \"FileDigest\", \"LineCount\", \"ProcessedFrom\", \"ExceptionsFrom\", "
                           "\"LastOrder\", \"LastLine\", \"Refused\", \"Open\") VALUES (?, ?, '', '', 'orders.txt', ?, ?, ?, 0, 0, 0, 0, "
                           "'', 1)"));
        QSqlQuery readingClosed =
            bench::plainPrepare(db, QStringLiteral("UPDATE \"Order File Readings\" SET \"Open\" = 0 WHERE \"ReadingId\" = ?"));
        QSqlQuery readingMoved = bench::plainPrepare(
            db, QStringLiteral("UPDATE \"Order File Readings\" SET \"LastOrder\" = ?, \"LastLine\" = ? WHERE \"ReadingId\" = ? "
                               "AND \"LastOrder\" = ?"));
        const QString readingId = QUuid::createUuid().toString(QUuid::Id128);
        int order = 0;
        const QVariantList keyValues{kDlBenchKey.customerId, QStringLiteral(""), QStringLiteral("")};
        auto bindAll = [](QSqlQuery& q, const QVariantList& values, int from) {
            for (int i = 0; i < values.size(); ++i) q.bindValue(from + i, values[i]);
        };
        const QDateTime today(QDate::currentDate(), QTime(0, 0));
        const QString path = QDir(dlFolder().path()).filePath(QStringLiteral("orders.txt"));
        QDir(dlFolder().path()).mkpath(QStringLiteral("processed"));
        QFile processed(QDir(dlFolder().path()).filePath(QStringLiteral("processed/orders.txt")));
        processed.open(QIODevice::WriteOnly | QIODevice::Append);
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        // The reading's row, with the file's digest and lines, is made before the first order.
        const QByteArray whole = file.readAll();
        file.seek(0);
        readingMade.bindValue(0, readingId);
        readingMade.bindValue(1, kDlBenchKey.customerId);
        readingMade.bindValue(2, file.size());
        readingMade.bindValue(3, QString::fromLatin1(QCryptographicHash::hash(whole, QCryptographicHash::Sha256).toHex()));
        readingMade.bindValue(4, static_cast<int>(whole.count('\n')));
        bench::plainExec(readingMade);
        while (!file.atEnd()) {
            QByteArray first = file.readLine(), second = file.readLine();
            first.chop(2);
            second.chop(2);
            const QStringList f = QString::fromLatin1(first).split(QLatin1Char('|'));
            bench::PlainTransaction tx(c);
            bindAll(header, keyValues, 0);
            bindAll(header, dlPlainRow(c, headerColumns,
                                       {{QStringLiteral("OrdStatus"), QStringLiteral("OPEN")}, {QStringLiteral("OrdTyp"), QStringLiteral("DL")},
                                        {QStringLiteral("OrdDte"), today}, {QStringLiteral("UpdDte"), today},
                                        {QStringLiteral("OrdTim"), QTime::currentTime().toString(QStringLiteral("HH:mm:ss"))},
                                        {QStringLiteral("ReqLast"), f[2]}, {QStringLiteral("ReqFirst"), f[1]}, {QStringLiteral("Email"), f[10]},
                                        {QStringLiteral("ReqPhone"), f[9]}, {QStringLiteral("ShName1"), f[1] + QLatin1Char(' ') + f[2]},
                                        {QStringLiteral("ShAddr1"), f[3]}, {QStringLiteral("ShAddr2"), f[4]}, {QStringLiteral("ShCity"), f[5]},
                                        {QStringLiteral("ShStprov"), f[6]}, {QStringLiteral("ShPostal"), f[8]}, {QStringLiteral("ShCtry"), f[7]},
                                        {QStringLiteral("Originator"), QStringLiteral("F")}, {QStringLiteral("ShipMeth"), QStringLiteral("FE 2D")},
                                        {QStringLiteral("Dept"), f[11]}, {QStringLiteral("ShipPartial"), true}}),
                    3);
            bench::plainExec(header);
            const QVariant orderId = engine == Engine::PostgreSQL ? (header.next(), header.value(0)) : header.lastInsertId();
            header.finish();
            stamp.bindValue(0, orderId);
            bench::plainExec(stamp);
            auto addLine = [&](int seqNo, const QString& code) {
                product.bindValue(0, kDlBenchKey.customerId);
                product.bindValue(1, code);
                bench::plainExec(product);
                QVariantHash given{{QStringLiteral("SeqNo"), seqNo}, {QStringLiteral("Status"), QStringLiteral("REC")},
                                   {QStringLiteral("PubId"), code},  {QStringLiteral("Qty"), 1},
                                   {QStringLiteral("SDQty"), 1}};
                if (product.next()) {
                    given.insert(QStringLiteral("PubRev"), product.value(0).toString().trimmed());
                    given.insert(QStringLiteral("Description"), product.value(1).toString().trimmed());
                    given.insert(QStringLiteral("BillType"), product.value(2).toString().trimmed());
                    given.insert(QStringLiteral("SplitType"), product.value(3).toString().trimmed());
                    given.insert(QStringLiteral("PkgQty"), product.value(5));
                    given.insert(QStringLiteral("Price"), product.value(6));
                }
                product.finish();
                bindAll(line, keyValues, 0);
                line.bindValue(3, orderId);
                bindAll(line, dlPlainRow(c, lineColumns, given), 4);
                bench::plainExec(line);
            };
            addLine(1, QStringLiteral("BOOK1"));
            addLine(2, QStringLiteral("OTHER"));
            ++order;
            readingMoved.bindValue(0, order);
            readingMoved.bindValue(1, 2 * order);
            readingMoved.bindValue(2, readingId);
            readingMoved.bindValue(3, order - 1);
            if (bench::plainExec(readingMoved).numRowsAffected() != 1) throw std::runtime_error("the reading was not moved on");
            tx.commit();
            processed.write(first + "\r\n" + second + "\r\n\r\n");
            processed.flush();
        }
        file.close();
        readingClosed.bindValue(0, readingId);
        bench::plainExec(readingClosed);
        QFile::remove(path);
    });
}

TESSARY_TWIN(OrdersPlainInserts, "DistanceLearning5000Orders/plain", SQLite);
TESSARY_TWIN(OrdersThroughImport, "DistanceLearning5000Orders/ours", SQLite);
TESSARY_TWIN(OrdersPlainInserts, "DistanceLearning5000Orders/plain", PostgreSQL);
TESSARY_TWIN(OrdersThroughImport, "DistanceLearning5000Orders/ours", PostgreSQL);

}  // namespace

TESSARY_BENCHMARK_MAIN(bench::App::Core)
