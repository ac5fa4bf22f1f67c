// A round of the card approvals kept on this workstation, with 100,000 kept for this database
// of charges it does not hold (a copy of the database made before them), against the same
// work done plainly: the file read and parsed, and the charges looked up a few hundred at a
// time. Each round meets the file's content changed, so that both sides read it anew.
//   build/bench/bench_card_kept_approvals

#include "BenchMainConnection.h"
#include "common/card/CardApprovals.h"

#include <benchmark/benchmark.h>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

using namespace data;

namespace {

constexpr int kKept = 100000;
constexpr qsizetype kPiece = 500;

const CustomerKey kCustomer(QStringLiteral("ACME"), QStringLiteral("EAST"), QStringLiteral("SALES"));

// The user's folder, where the approvals are kept.
QTemporaryDir& userFolder() {
    static QTemporaryDir* dir = [] {
        auto* d = new QTemporaryDir;
        qputenv("AppData", d->path().toLocal8Bit());
        return d;
    }();
    return *dir;
}

// The file of kept approvals for the database of `identity`, as this build keeps them.
QByteArray keptFile(const QString& identity) {
    QJsonArray list;
    for (int i = 0; i < kKept; ++i) {
        QJsonObject o{{QStringLiteral("database"), identity},
                      {QStringLiteral("databaseName"), QStringLiteral("the database copied")},
                      {QStringLiteral("chargeId"), QUuid::createUuid().toString(QUuid::WithoutBraces)},
                      {QStringLiteral("customerId"), kCustomer.customerId},
                      {QStringLiteral("division"), kCustomer.division},
                      {QStringLiteral("department"), kCustomer.department},
                      {QStringLiteral("orderId"), 1000 + i % 500},
                      {QStringLiteral("shipSeqNo"), 1},
                      {QStringLiteral("when"), QStringLiteral("2026-03-02T10:15:30.250")},
                      {QStringLiteral("account"), QStringLiteral("************1111")},
                      {QStringLiteral("amount"), QStringLiteral("40.0000")},
                      {QStringLiteral("reference"), QStringLiteral("V%1").arg(i)},
                      {QStringLiteral("result"), QStringLiteral("0")},
                      {QStringLiteral("message"), QStringLiteral("Approved")}};
        for (const char* name : {"expDate", "comment1", "comment2", "address", "zip", "approvalCode", "avsAddress", "avsZip"})
            o.insert(QLatin1String(name), QString());
        list << o;
    }
    return QJsonDocument(list).toJson();
}

// The main connection pointed at the engine's database, and the file for it, written anew
// before each round with line ends after it that no round before had, so that each round
// reads the content anew.
struct Kept {
    Connection* db = nullptr;
    QByteArray bytes;
    void writeNext() {
        static int rounds = 0;
        const QByteArray ends(++rounds % 4096, '\n');
        QFile f(common::card::cardApprovalsPath());
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || f.write(ends) != ends.size())
            throw std::runtime_error("the file of kept approvals could not be written");
    }
};

Kept prepare(Engine engine) {
    userFolder();
    Kept k;
    k.db = bench::useAsMainConnection(engine, QStringLiteral("cardkept"), {}, kCustomer);
    if (!k.db) return k;
    static QHash<int, QByteArray> files;
    QByteArray& bytes = files[int(engine)];
    if (bytes.isEmpty()) bytes = keptFile(common::card::cardDatabaseIdentity());
    k.bytes = bytes;
    return k;
}

void RoundOurs(benchmark::State& state, Engine engine) {
    Kept k = prepare(engine);
    if (!k.db) return state.SkipWithError("no PostgreSQL server (TESSARY_TEST_PG)");
    for (auto _ : state) {
        state.PauseTiming();
        k.writeNext();
        state.ResumeTiming();
        const QString told = common::card::recordKeptCardApprovals(common::card::KeptRound::Untold);
        if (!told.contains(QLatin1String("does not hold"))) throw std::runtime_error(told.left(300).toStdString());
        benchmark::DoNotOptimize(told.size());
    }
    state.counters["kept"] = kKept;
}

void RoundPlain(benchmark::State& state, Engine engine) {
    Kept k = prepare(engine);
    if (!k.db) return state.SkipWithError("no PostgreSQL server (TESSARY_TEST_PG)");
    for (auto _ : state) {
        state.PauseTiming();
        k.writeNext();
        state.ResumeTiming();
        QFile f(common::card::cardApprovalsPath());
        if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("the file of kept approvals could not be read");
        const QJsonArray list = QJsonDocument::fromJson(f.readAll()).array();
        QStringList ids;
        for (const QJsonValue& v : list) ids << v.toObject().value(QLatin1String("chargeId")).toString();
        QSet<QString> held;
        for (qsizetype at = 0; at < ids.size(); at += kPiece) {
            const QStringList piece = ids.mid(at, kPiece);
            const QString places = QStringList(piece.size(), QStringLiteral("?")).join(QStringLiteral(", "));
            QSqlQuery query = bench::plainPrepare(k.db->database(), QStringLiteral("SELECT \"ChargeId\" FROM \"CardCharges\" WHERE "
                                                                                   "\"ChargeId\" IN (%1) UNION SELECT \"ChargeId\" FROM "
                                                                                   "\"CreditCardTransactions\" WHERE \"ChargeId\" IN (%1)")
                                                                        .arg(places));
            int n = 0;
            for (int twice = 0; twice < 2; ++twice)
                for (const QString& id : piece) query.bindValue(n++, id);
            bench::plainExec(query);
            while (query.next()) held.insert(query.value(0).toString());
        }
        if (!held.isEmpty()) throw std::runtime_error("a charge is held");
        benchmark::DoNotOptimize(ids.size());
    }
}

TESSARY_TWIN(RoundOurs, "KeptRound100kNotHeld/ours", SQLite);
TESSARY_TWIN(RoundPlain, "KeptRound100kNotHeld/plain", SQLite);
TESSARY_TWIN(RoundOurs, "KeptRound100kNotHeld/ours", PostgreSQL);
TESSARY_TWIN(RoundPlain, "KeptRound100kNotHeld/plain", PostgreSQL);

}  // namespace

TESSARY_BENCHMARK_MAIN(bench::App::Core)
