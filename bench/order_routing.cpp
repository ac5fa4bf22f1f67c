// Routing an order of 200 lines against stock (a quarter shipped from stock, a quarter back
// ordered, a quarter split, a quarter shipped after a split left enough) through
// RouteOrderDetail, against the plain prepared statements the same decisions need (the
// order's key, the distribution-location reads, the e-mail stages, the lines, each line's
// stock row, the history rows, status updates and splits), each in one transaction, on
// SQLite and (when TESSARY_TEST_PG names a server) on PostgreSQL. Between runs, outside the
// timing, the order is put back as it was.
//   build-release/bench/bench_order_routing

#include "BenchDatabase.h"
#include "common/Session.h"
#include "database/LineStatus.h"
#include "database/OnHand.h"
#include "orders/routing/RouteOrderDetail.h"
#include "platform/data/Connections.h"
#include "platform/data/Dialect.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <functional>
#include <map>
#include <optional>

using namespace data;

namespace {

constexpr int kLines = 200;
constexpr int kQty = 4;
const CustomerKey kKey{QStringLiteral("ACME"), QStringLiteral("EAST"), QStringLiteral("SALES")};

struct World {
    QTemporaryDir dir;
    QString connectString;
    QString userName;
    int orderId = 0;
};
std::map<Engine, std::unique_ptr<World>> worlds;
std::map<Engine, double> plainSeconds;

QVariantHash keyed(QVariantHash values) {
    values.insert(QStringLiteral("CustomerId"), kKey.customerId);
    values.insert(QStringLiteral("Division"), kKey.division);
    values.insert(QStringLiteral("Department"), kKey.department);
    return values;
}

QString product(int line) { return QStringLiteral("P-%1").arg(line, 3, 10, QLatin1Char('0')); }

// Stock by line: enough, none, one short (a split), plenty.
int stockFor(int line) {
    switch (line % 4) {
        case 1: return 0;
        case 2: return kQty - 1;
        default: return 100;
    }
}

void seed(World& w) {
    Connection& c = MainConnection();
    c.insert(QStringLiteral("Status Definitions"), keyed({{"Stage", "STK"}, {"Seq", 10}, {"Email", 1}}));
    c.insert(QStringLiteral("Order Types"), keyed({{"OrdTyp", "RR"}, {"AutoReroute", true}}));
    w.orderId = c.insert(QStringLiteral("Order Header"), keyed({{"OrdTyp", "RR"}, {"OrdStatus", "OPEN"}})).toInt();
    for (int l = 1; l <= kLines; ++l) {
        c.insert(QStringLiteral("Customer Product Identification"),
                 keyed({{"ProductIdentifier", product(l)}, {"RevisionNumber", "A"}, {"InvProc", 2}}));
        database::adjustOnHand(c, kKey, product(l), stockFor(l));
        c.insert(QStringLiteral("Order Detail"),
                 keyed({{"OrderId", w.orderId}, {"SeqNo", l}, {"PubId", product(l)}, {"PubRev", "A"}, {"Status", "REC"},
                        {"SplitType", "S"}, {"Qty", kQty}, {"HasBOM", false}, {"ShipSeqNo", 0}}));
    }
}

// Points the main connection at the engine's benchmark database, made and seeded once.
World* use(Engine engine) {
    auto& slot = worlds[engine];
    if (!slot) {
        auto w = std::make_unique<World>();
        auto made = bench::openBenchDatabase(engine, w->dir.path(), QStringLiteral("bench_routing"));
        if (!made) return nullptr;
        w->connectString = made->spec().toConnectString();
        w->userName = made->spec().userName;
        slot = std::move(w);
    }
    ResetConnections();
    ConnectionSettings::instance().ConnectString = slot->connectString;
    ConnectionSettings::instance().UserName = slot->userName;
    Session::instance().setCurrentCustomer(kKey, Session::Refresh::ByCaller);
    if (slot->orderId == 0) seed(*slot);
    return slot.get();
}

// The order as it was before routing.
void putBack(const World& w) {
    Connection& c = MainConnection();
    c.exec(QStringLiteral("DELETE FROM \"Order Detail\" WHERE \"OrderId\" = ? AND \"SeqNo\" > ?"), {w.orderId, kLines});
    c.exec(QStringLiteral("UPDATE \"Order Detail\" SET \"Status\" = 'REC', \"Qty\" = ? WHERE \"OrderId\" = ?"), {kQty, w.orderId});
    c.exec(QStringLiteral("DELETE FROM \"Order Status History\""));
}

// Runs one routing per iteration on the order put back as it was, and returns the seconds
// a run took on average, or nothing when the engine has no database.
std::optional<double> timeRuns(benchmark::State& state, Engine engine, const std::function<void(int orderId)>& route) {
    World* w = use(engine);
    if (!w) {
        state.SkipWithError("no PostgreSQL server (TESSARY_TEST_PG)");
        return std::nullopt;
    }
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        putBack(*w);
        QElapsedTimer timer;
        timer.start();
        state.ResumeTiming();
        route(w->orderId);
        seconds += timer.nsecsElapsed() / 1e9;
    }
    return seconds / static_cast<double>(state.iterations());
}

void RouteThroughRouting(benchmark::State& state, Engine engine) {
    const auto seconds = timeRuns(state, engine, [&](int orderId) {
        if (!RouteOrderDetail(orderId, false, QString())) state.SkipWithError("no line reached an e-mail stage");
    });
    if (seconds && plainSeconds.count(engine)) state.counters["ratio"] = *seconds / plainSeconds[engine];
}

// The plain statements: each prepared once per run, values bound in their stored form.
class Plain {
public:
    explicit Plain(Connection& c) : c_(c) {}

    QSqlQuery& query(const QString& sql) {
        auto it = queries_.find(sql);
        if (it == queries_.end()) {
            it = queries_.emplace(sql, QSqlQuery(c_.database())).first;
            it->second.prepare(sql);
        }
        return it->second;
    }

    QSqlQuery& run(const QString& sql, const QVariantList& values) {
        QSqlQuery& q = query(sql);
        for (int i = 0; i < values.size(); ++i) q.bindValue(i, c_.toStorage(values[i]));
        q.exec();
        return q;
    }

private:
    Connection& c_;
    std::map<QString, QSqlQuery> queries_;
};

const QString kOf = QStringLiteral("\"CustomerId\" = ? AND \"Division\" = ? AND \"Department\" = ? AND \"OrderId\" = ?");

void routeLinePlain(Plain& p, const QVariantList& order, int seqNo, const QString& productId, const QString& status,
                    int qty) {
    QSqlQuery& stock = p.run(QStringLiteral(
        "SELECT l.\"Qty\" AS \"OnHand\", COALESCE((SELECT SUM(d.\"Qty\") FROM \"Order Detail\" d "
        "WHERE d.\"CustomerId\" = l.\"CustomerId\" AND d.\"Division\" = l.\"Division\" AND d.\"Department\" = l.\"Department\" "
        "AND d.\"PubId\" = l.\"ProductIdentifier\" AND d.\"Status\" IN ('STK', 'HOLD')), 0) AS \"Reserved\" "
        "FROM \"Product Locations\" l WHERE l.\"CustomerId\" = ? AND l.\"Division\" = ? AND l.\"Department\" = ? "
        "AND l.\"ProductIdentifier\" = ? AND l.\"Type\" = 'P' AND l.\"Stockroom\" = '' AND l.\"LocInStockroom\" = ?"),
        {kKey.customerId, kKey.division, kKey.department, productId, database::kOnHandLocation});
    if (!stock.next()) return;
    const int available = stock.value(0).toInt() - stock.value(1).toInt();
    const int shortfall = available - qty;
    const QVariantList line = order + QVariantList{seqNo};
    if (shortfall < 0 && available > 0) {
        p.run(QStringLiteral("SELECT \"Qty\", \"HasBOM\" FROM \"Order Detail\" WHERE ") + kOf + QStringLiteral(" AND \"SeqNo\" = ?"), line);
        QSqlQuery& next = p.run(QStringLiteral("SELECT COALESCE(MAX(\"SeqNo\"), 0) + 1 FROM \"Order Detail\" WHERE ") + kOf, order);
        next.next();
        const int newSeq = next.value(0).toInt();
        p.run(QStringLiteral("INSERT INTO \"Order Detail\" (\"CustomerId\", \"Division\", \"Department\", \"OrderId\", "
                             "\"SeqNo\", \"PubId\", \"PubRev\", \"Status\", \"SplitType\", \"Qty\", \"HasBOM\", \"ShipSeqNo\") "
                             "SELECT \"CustomerId\", \"Division\", \"Department\", \"OrderId\", CAST(? AS INTEGER), \"PubId\", "
                             "\"PubRev\", \"Status\", \"SplitType\", CAST(? AS INTEGER), \"HasBOM\", \"ShipSeqNo\" "
                             "FROM \"Order Detail\" WHERE ") + kOf + QStringLiteral(" AND \"SeqNo\" = ?"),
              QVariantList{newSeq, -shortfall} + line);
        p.run(QStringLiteral("UPDATE \"Order Detail\" SET \"Qty\" = ? WHERE ") + kOf + QStringLiteral(" AND \"SeqNo\" = ?"),
              QVariantList{qty + shortfall} + line);
        return;
    }
    const QString newStatus = shortfall >= 0 ? QStringLiteral("STK") : QStringLiteral("BACK");
    p.run(QStringLiteral("INSERT INTO \"Order Status History\" (\"CustomerId\", \"Division\", \"Department\", \"OrderId\", "
                         "\"SeqNo\", \"OldStatus\", \"StatusDte\", \"StatusTi\", \"EmpId\", \"NewStatus\", \"Workdays\") "
                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
          line + QVariantList{status, QDate::currentDate(), database::statusTimeText(QTime::currentTime()), "AUTO", newStatus, 0});
    p.run(QStringLiteral("UPDATE \"Order Detail\" SET \"Status\" = ?, \"StatusDate\" = ? WHERE ") + kOf +
              QStringLiteral(" AND \"SeqNo\" = ?"),
          QVariantList{newStatus, QDateTime::currentDateTime()} + line);
}

void routePlain(Connection& c, int orderId) {
    Plain p(c);
    QSqlQuery control(c.database());
    control.exec(c.dialect().beginStatement());
    const QVariantList order{kKey.customerId, kKey.division, kKey.department, orderId};
    p.run(QStringLiteral("SELECT \"CustomerId\", \"Division\", \"Department\" FROM \"Order Header\" WHERE \"OrderId\" = ?"), {orderId});
    p.run(QStringLiteral("SELECT DISTINCT \"DistributionLocationID\" FROM \"Order Detail\" WHERE ") + kOf +
              QStringLiteral(" AND COALESCE(\"DistributionLocationID\", 0) > 0"),
          order);
    p.run(QStringLiteral("SELECT \"SeqNo\", \"Status\" FROM \"Order Detail\" WHERE ") + kOf +
              QStringLiteral(" AND \"Status\" IN ('REC', 'HOLD') AND COALESCE(\"DistributionLocationID\", 0) > 0"),
          order);
    p.run(QStringLiteral("SELECT \"Stage\" FROM \"Status Definitions\" WHERE \"CustomerId\" = ? AND \"Division\" = ? "
                         "AND \"Department\" = ? AND \"Email\" <> 0"),
          {kKey.customerId, kKey.division, kKey.department});
    QSqlQuery& lines = p.run(QStringLiteral("SELECT \"SeqNo\", \"PubId\", \"Status\", \"Qty\" FROM \"Order Detail\" WHERE ") +
                                 kOf + QStringLiteral(" ORDER BY \"SeqNo\""),
                             order);
    struct L {
        int seq;
        QString product, status;
        int qty;
    };
    std::vector<L> all;
    while (lines.next()) all.push_back({lines.value(0).toInt(), lines.value(1).toString(), lines.value(2).toString(), lines.value(3).toInt()});
    for (const L& l : all) routeLinePlain(p, order, l.seq, l.product, l.status, l.qty);
    control.exec(QStringLiteral("COMMIT"));
}

void RoutePlainQt(benchmark::State& state, Engine engine) {
    const auto seconds = timeRuns(state, engine, [](int orderId) { routePlain(MainConnection(), orderId); });
    if (seconds) plainSeconds[engine] = *seconds;
}

BENCHMARK_CAPTURE(RoutePlainQt, SQLite, Engine::SQLite)->Name("Route200Lines/plain/SQLite")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RouteThroughRouting, SQLite, Engine::SQLite)->Name("Route200Lines/ours/SQLite")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RoutePlainQt, PostgreSQL, Engine::PostgreSQL)
    ->Name("Route200Lines/plain/PostgreSQL")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RouteThroughRouting, PostgreSQL, Engine::PostgreSQL)
    ->Name("Route200Lines/ours/PostgreSQL")
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    worlds.clear();
    return 0;
}
