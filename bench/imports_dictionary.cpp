// The stockroom dictionary import of a 50,000-line file (25,000 products, each at two
// stockroom locations: half the lines add a product, the other half change it): through
// runStockroomRefresh (backups, lookups, adds and changes, chunks of 100 records, the
// release and the on-hand sync) against plain prepared upserts of the same rows in one
// transaction per 100 lines, on SQLite and (when TESSARY_TEST_PG names a server) on
// PostgreSQL. The tables are emptied and the file written again between runs.
//   build-release/bench/bench_imports_dictionary

#include "BenchMainConnection.h"
#include "imports/ImportFile.h"
#include "imports/RefreshStockroom.h"
#include "imports/StockroomDictionary.h"
#include "platform/data/Transaction.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

using namespace data;

namespace {

constexpr int kDictionaryLines = 50000;
constexpr int kDictionaryChunk = 100;
const CustomerKey kDictionaryKey(QStringLiteral("BENCHD"), QString(), QString());

QTemporaryDir& dictionaryFolder() {
    static QTemporaryDir dir;
    return dir;
}

QString dictionaryBenchLine(int n) {
    QString line(168, QLatin1Char(' '));
    auto put = [&line](int from, const QString& text) { line.replace(from - 1, text.size(), text); };
    const char* rooms[] = {"QUIB", "TROB", "FRM ", "SUP "};
    put(1, QStringLiteral("M01"));
    put(4, QString::fromLatin1(rooms[(n / 2) % 4]));
    put(8, QStringLiteral("PRD%1").arg(n / 2, 8, 10, QLatin1Char('0')));
    put(27, QStringLiteral("A"));
    put(30, QStringLiteral("100200300"));
    put(48, QStringLiteral("N"));
    put(62, QStringLiteral("%1").arg(n % 997, 6, 10, QLatin1Char('0')));
    put(70, QStringLiteral("000000010"));
    put(82, QStringLiteral("BIN %1").arg(n % 2));
    put(104, QStringLiteral("Product number %1").arg(n / 2));
    return line;
}

void writeDictionaryFile() {
    static QByteArray content;
    if (content.isEmpty())
        for (int n = 0; n < kDictionaryLines; ++n) content += imports::toWindows1252(dictionaryBenchLine(n)) + "\r\n";
    QFile f(QDir(dictionaryFolder().path()).filePath(imports::kDictionaryFile));
    if (!f.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write the dictionary");
    f.write(content);
}

void emptyDictionaryTables(Connection& c) {
    for (const char* t : {"Customer Product Identification", "Product Locations", "Stockroom Detail", "Stockrooms"})
        c.exec(QStringLiteral("DELETE FROM %1").arg(q(QString::fromLatin1(t))));
    for (const QString& t : c.dialect().existingTables(c))
        if (t.startsWith(QLatin1String("CPI"), Qt::CaseInsensitive) || t.startsWith(QLatin1String("LOC"), Qt::CaseInsensitive))
            c.exec(QStringLiteral("DROP TABLE %1").arg(q(t)));
}

Connection* useDictionary(Engine engine) {
    return bench::useAsMainConnection(engine, QStringLiteral("bench_dictionary"), nullptr, kDictionaryKey);
}

void expectImported(Connection& c, benchmark::State& state) {
    const int products = c.scalar(QStringLiteral("SELECT COUNT(*) FROM \"Customer Product Identification\"")).toInt();
    const int places = c.scalar(QStringLiteral("SELECT COUNT(*) FROM \"Product Locations\"")).toInt();
    if (products != kDictionaryLines / 2 || places != kDictionaryLines / 2 * 3)
        state.SkipWithError(QStringLiteral("%1 products and %2 places").arg(products).arg(places).toStdString().c_str());
}

template <typename Run>
void timeDictionary(benchmark::State& state, Engine engine, Run run) {
    Connection* c = useDictionary(engine);
    if (!c) return state.SkipWithError("no PostgreSQL server (TESSARY_TEST_PG)");
    int stamp = 0;
    for (auto _ : state) {
        state.PauseTiming();
        emptyDictionaryTables(*c);
        writeDictionaryFile();
        state.ResumeTiming();
        run(*c, stamp++);
    }
    expectImported(*c, state);
    state.SetItemsProcessed(state.iterations() * kDictionaryLines);
}

void DictionaryThroughImport(benchmark::State& state, Engine engine) {
    timeDictionary(state, engine, [](Connection& c, int stamp) {
        const imports::RefreshResult r =
            imports::runStockroomRefresh(dictionaryFolder().path(), kDictionaryKey, kDictionaryChunk, {}, c,
                                         QDateTime(QDate(2024, 1, 1), QTime(0, 0)).addSecs(stamp));
        if (r.outcome != imports::RefreshOutcome::Done) throw std::runtime_error(r.message.toStdString());
    });
}

void DictionaryPlainUpserts(benchmark::State& state, Engine engine) {
    timeDictionary(state, engine, [](Connection& c, int) {
        const QSqlDatabase db = c.database();
        QSqlQuery product = bench::plainPrepare(
            db, QStringLiteral("INSERT INTO \"Customer Product Identification\" (\"CustomerId\", \"Division\", \"Department\", "
                               "\"Modality\", \"ProductIdentifier\", \"RevisionNumber\", \"ProprietaryCode\", \"PackageQuantity\", "
                               "\"BreakPt\", \"Description\", \"SDType\", \"BillType\", \"AccountNumber\") "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, 1, ?, ?, ?, ?, ?) ON CONFLICT (\"CustomerId\", \"Division\", "
                               "\"Department\", \"ProductIdentifier\") DO UPDATE SET \"Modality\" = excluded.\"Modality\", "
                               "\"RevisionNumber\" = excluded.\"RevisionNumber\", \"BreakPt\" = excluded.\"BreakPt\", "
                               "\"Description\" = excluded.\"Description\", \"SDType\" = excluded.\"SDType\""));
        QSqlQuery onHand = bench::plainPrepare(
            db, QStringLiteral("INSERT INTO \"Product Locations\" (\"CustomerId\", \"Division\", \"Department\", \"ProductIdentifier\", "
                               "\"Stockroom\", \"LocInStockroom\", \"Qty\", \"Type\") VALUES (?, ?, ?, ?, '', 'TOLVANE ONHAND', 0, 'P') "
                               "ON CONFLICT DO NOTHING"));
        QSqlQuery place = bench::plainPrepare(
            db, QStringLiteral("INSERT INTO \"Product Locations\" (\"CustomerId\", \"Division\", \"Department\", \"ProductIdentifier\", "
                               "\"Stockroom\", \"LocInStockroom\", \"Qty\", \"Type\") VALUES (?, ?, ?, ?, ?, ?, ?, 'P') "
                               "ON CONFLICT (\"CustomerId\", \"Division\", \"Department\", \"ProductIdentifier\", \"Type\", "
                               "\"Stockroom\", \"LocInStockroom\") DO UPDATE SET \"Qty\" = excluded.\"Qty\""));
        QSqlQuery location = bench::plainPrepare(
            db, QStringLiteral("INSERT INTO \"Stockroom Detail\" (\"CustomerId\", \"Division\", \"Department\", \"Code\", \"Location\", "
                               "\"Inventory\") VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT DO NOTHING"));
        QSqlQuery room = bench::plainPrepare(
            db, QStringLiteral("INSERT INTO \"Stockrooms\" (\"CustomerId\", \"Division\", \"Department\", \"Code\", \"Description\") "
                               "VALUES (?, ?, ?, ?, ?) ON CONFLICT DO NOTHING"));
        const QVariantList key{kDictionaryKey.customerId, QStringLiteral(""), QStringLiteral("")};
        auto run = [](QSqlQuery& query, const QVariantList& values) {
            for (int i = 0; i < values.size(); ++i) query.bindValue(i, values[i]);
            bench::plainExec(query);
        };
        imports::ImportLineReader reader(QDir(dictionaryFolder().path()).filePath(imports::kDictionaryFile));
        imports::ImportLine line;
        std::unique_ptr<bench::PlainTransaction> tx;
        int inChunk = 0;
        while (reader.next(line)) {
            if (!tx) tx = std::make_unique<bench::PlainTransaction>(c);
            const imports::StockroomDictionaryRecord r = imports::readDictionaryRecord(line.text);
            const imports::DictionaryValues v = imports::deriveDictionaryValues(r);
            const QString id = r.productId.trimmed(), roomCode = r.stockroom.trimmed(), loc = r.location.trimmed();
            run(product, key + QVariantList{r.modality.trimmed(), id, r.revision.trimmed(), r.proprietary.trimmed(), v.breakPoint,
                                            v.description.trimmed(), v.sdType, v.billType.trimmed(), v.accountNumber.trimmed()});
            run(onHand, key + QVariantList{id});
            run(place, key + QVariantList{id, roomCode, loc, v.quantity});
            run(location, key + QVariantList{roomCode, loc, 0});
            run(room, key + QVariantList{roomCode, roomCode});
            run(location, key + QVariantList{roomCode, QStringLiteral("TOLVANE ONHAND"), 1});
            if (++inChunk >= kDictionaryChunk) {
                tx->commit();
                tx.reset();
                inChunk = 0;
            }
        }
        if (tx) tx->commit();
    });
}

TESSARY_TWIN(DictionaryPlainUpserts, "Dictionary50000Lines/plain", SQLite);
TESSARY_TWIN(DictionaryThroughImport, "Dictionary50000Lines/ours", SQLite);
TESSARY_TWIN(DictionaryPlainUpserts, "Dictionary50000Lines/plain", PostgreSQL);
TESSARY_TWIN(DictionaryThroughImport, "Dictionary50000Lines/ours", PostgreSQL);

}  // namespace

TESSARY_BENCHMARK_MAIN(bench::App::Core)
