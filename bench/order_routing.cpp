// Routing an order of 200 lines against stock (a quarter shipped from stock, a quarter back
// ordered, a quarter split, a quarter shipped after a split left enough) through
// RouteOrderDetail, against the plain prepared statements the same decisions need (the
// order's key, the distribution-location reads, the e-mail stages, the lines with the facts
// each decision reads, each line's stock row, the history rows, status updates and splits,
// and after the splits the order's current charges), each in one transaction, on SQLite and
// (when TESSARY_TEST_PG names a server) on PostgreSQL. Between runs, outside the timing, the order is put back as it was.
//   build-release/bench/bench_order_routing

#include "BenchMain.h"
#include "BenchMainConnection.h"
#include "common/Session.h"
#include "database/LineStatus.h"
#include "database/OnHand.h"
#include "orders/core/RouteOrderDetail.h"
#include "platform/data/Connections.h"
#include "platform/data/Dialect.h"

#include <QDate>
#include <QDateTime>
#include <QSet>
#include <QSqlQuery>
#include <QTime>
#include <map>
#include <stdexcept>
#include <vector>

using namespace data;

namespace {

constexpr int kLines = 200;
constexpr int kQty = 4;
const CustomerKey kKey{QStringLiteral("ACME"), QStringLiteral("EAST"), QStringLiteral("SALES")};

// The order routed on each engine's benchmark database, by engine.
std::map<Engine, int> orders;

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

// The status definitions, the order type, 200 products with their stock and the order.
void fill(Connection& c) {
    c.insert(QStringLiteral("Status Definitions"), keyed({{"Stage", "STK"}, {"Seq", 10}, {"Email", 1}}));
    c.insert(QStringLiteral("Order Types"), keyed({{"OrdTyp", "RR"}, {"AutoReroute", true}}));
    const int orderId = c.insert(QStringLiteral("Order Header"), keyed({{"OrdTyp", "RR"}, {"OrdStatus", "OPEN"}})).toInt();
    for (int l = 1; l <= kLines; ++l) {
        c.insert(QStringLiteral("Customer Product Identification"),
                 keyed({{"ProductIdentifier", product(l)}, {"RevisionNumber", "A"}, {"InvProc", 2}}));
        database::adjustOnHand(c, kKey, product(l), stockFor(l));
        c.insert(QStringLiteral("Order Detail"),
                 keyed({{"OrderId", orderId}, {"SeqNo", l}, {"PubId", product(l)}, {"PubRev", "A"}, {"Status", "REC"},
                        {"SplitType", "S"}, {"Qty", kQty}, {"HasBOM", false}, {"ShipSeqNo", 0}}));
    }
    orders[c.engine()] = orderId;
}

// Points the main connection at the engine's benchmark database, made and filled once;
// nullptr when the engine has none.
Connection* use(Engine engine) { return bench::useAsMainConnection(engine, QStringLiteral("bench_routing"), fill, kKey); }

// The order as it was before routing.
void putBack(Connection& c, int orderId) {
    c.exec(QStringLiteral("DELETE FROM \"Order Detail\" WHERE \"OrderId\" = ? AND \"SeqNo\" > ?"), {orderId, kLines});
    c.exec(QStringLiteral("UPDATE \"Order Detail\" SET \"Status\" = 'REC', \"Qty\" = ? WHERE \"OrderId\" = ?"), {kQty, orderId});
    c.exec(QStringLiteral("DELETE FROM \"Order Status History\""));
}

// Runs one routing per iteration, on the order put back as it was outside the timing.
template <typename Route>
void timeRuns(benchmark::State& state, Engine engine, Route route) {
    Connection* c = use(engine);
    if (!c) return state.SkipWithError("no PostgreSQL server (TESSARY_TEST_PG)");
    const int orderId = orders.at(engine);
    for (auto _ : state) {
        state.PauseTiming();
        putBack(*c, orderId);
        state.ResumeTiming();
        route(*c, orderId);
    }
}

void RouteThroughRouting(benchmark::State& state, Engine engine) {
    timeRuns(state, engine, [&](Connection&, int orderId) {
        if (!RouteOrderDetail({kKey, orderId}, false, QString())) throw std::runtime_error("no line reached an e-mail stage");
    });
}

// The plain statements: each prepared once per run, values bound in their stored form.
class Plain {
public:
    explicit Plain(Connection& c) : c_(c) {}

    QSqlQuery& query(const QString& sql) {
        auto it = queries_.find(sql);
        if (it == queries_.end()) it = queries_.emplace(sql, bench::plainPrepare(c_.database(), sql)).first;
        return it->second;
    }

    QSqlQuery& run(const QString& sql, const QVariantList& values) {
        QSqlQuery& q = query(sql);
        for (int i = 0; i < values.size(); ++i) q.bindValue(i, c_.toStorage(values[i]));
        return bench::plainExec(q);
    }

private:
    Connection& c_;
    std::map<QString, QSqlQuery> queries_;
};

const QString kOf = QStringLiteral("\"CustomerId\" = ? AND \"Division\" = ? AND \"Department\" = ? AND \"OrderId\" = ?");

// One line of the order, with the facts its decision reads.
struct PlainLine {
    int seq;
    QString product, status, splitType;
    int qty;
    QVariant invProc, hasBom;
};

// Whether the line was split.
bool routeLinePlain(Plain& p, const QVariantList& order, const PlainLine& l) {
    const int seqNo = l.seq, qty = l.qty;
    const QString& productId = l.product;
    const QString& status = l.status;
    // Only waiting lines shipped from stock read their stock row.
    if ((status != QLatin1String("REC") && status != QLatin1String("HOLD")) ||
        (l.splitType != QLatin1String("S") && l.splitType != QLatin1String("O")))
        throw std::runtime_error("the bench routes only waiting lines shipped from stock");
    QSqlQuery& stock = p.run(QStringLiteral(
        "SELECT l.\"Qty\" AS \"OnHand\", COALESCE((SELECT SUM(d.\"Qty\") FROM \"Order Detail\" d "
        "WHERE d.\"CustomerId\" = l.\"CustomerId\" AND d.\"Division\" = l.\"Division\" AND d.\"Department\" = l.\"Department\" "
        "AND d.\"PubId\" = l.\"ProductIdentifier\" AND d.\"Status\" IN ('STK', 'HOLD')), 0) AS \"Reserved\" "
        "FROM \"Product Locations\" l WHERE l.\"CustomerId\" = ? AND l.\"Division\" = ? AND l.\"Department\" = ? "
        "AND l.\"ProductIdentifier\" = ? AND l.\"Type\" = 'P' AND l.\"Stockroom\" = '' AND l.\"LocInStockroom\" = ?"),
        {kKey.customerId, kKey.division, kKey.department, productId, database::kOnHandLocation});
    if (!stock.next()) return false;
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
        return true;
    }
    // A line short of stock goes to demand when its product is procured on demand.
    if (shortfall < 0 && !l.invProc.isNull() && l.invProc.toInt() == 1) throw std::runtime_error("the bench routes no demand item");
    const QString newStatus = shortfall >= 0 ? QStringLiteral("STK") : QStringLiteral("BACK");
    p.run(QStringLiteral("INSERT INTO \"Order Status History\" (\"CustomerId\", \"Division\", \"Department\", \"OrderId\", "
                         "\"SeqNo\", \"OldStatus\", \"StatusDte\", \"StatusTi\", \"EmpId\", \"NewStatus\", \"Workdays\") "
                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
          line + QVariantList{status, QDate::currentDate(), database::statusTimeText(QTime::currentTime()), "AUTO", newStatus, 0});
    p.run(QStringLiteral("UPDATE \"Order Detail\" SET \"Status\" = ?, \"StatusDate\" = ? WHERE ") + kOf +
              QStringLiteral(" AND \"SeqNo\" = ?"),
          QVariantList{newStatus, QDateTime::currentDateTime()} + line);
    return false;
}

// The order's current charges after a split: the header's and the lines' facts they need,
// the order type's handling and shipping ranges, the figures computed here and written by
// the header's version.
void storeTotalsPlain(Plain& p, const QVariantList& order) {
    QSqlQuery& header = p.run(QStringLiteral("SELECT \"OrdTyp\", \"UserType\", \"DiscPercent\", \"BillToStProv\", "
                                             "\"ThirdPartyPO\", \"LastTimestamp\" FROM \"Order Header\" WHERE ") +
                                  kOf,
                              order);
    if (!header.next()) throw std::runtime_error("the order has no header");
    const QString orderType = header.value(0).toString();
    const QVariant version = header.value(5);
    QSqlQuery& lines = p.run(
        QStringLiteral("SELECT \"PubId\", \"Price\", \"Qty\" FROM \"Order Detail\" WHERE ") + kOf + QStringLiteral(" ORDER BY \"SeqNo\""),
        order);
    double subtotal = 0;
    QSet<QString> products;
    while (lines.next()) {
        products.insert(lines.value(0).toString());
        subtotal += lines.value(1).toDouble() * lines.value(2).toDouble();
    }
    double charges[2] = {0, 0};
    const char* codes[] = {"HAND", "SHIP"};
    for (int k = 0; k < 2; ++k) {
        QSqlQuery& ranges = p.run(QStringLiteral("SELECT \"RangeType\", \"StartQty\", \"EndQty\", \"Amount\" FROM "
                                                 "\"Distrib Charges\" WHERE \"CustomerId\" = ? AND \"Division\" = ? AND "
                                                 "\"Department\" = ? AND \"OrderType\" = ? AND \"DistChargeCode\" = ? "
                                                 "ORDER BY \"RangeType\", \"Amount\", \"AutoId\""),
                                  {kKey.customerId, kKey.division, kKey.department, orderType, QString::fromLatin1(codes[k])});
        const double within = k == 0 ? double(products.size()) : subtotal;
        while (ranges.next())
            if (ranges.value(1).toDouble() <= within && within <= ranges.value(2).toDouble()) charges[k] = ranges.value(3).toDouble();
    }
    const double total = subtotal + charges[0] + charges[1];
    QVariantList values{0, 0, 0, subtotal, charges[0], charges[1], 0, 0, total};
    const QSqlQuery& written =
        p.run(QStringLiteral("UPDATE \"Order Header\" SET \"CurDiscPercent\" = ?, \"CurItmVolDisc_Perc\" = ?, "
                             "\"CurItmVolDisc_Qty\" = ?, \"CurOrderSubtotal\" = ?, \"CurHandling\" = ?, \"CurShipping\" = ?, "
                             "\"CurTax\" = ?, \"CurPOAmount\" = ?, \"CurOrderTotal\" = ? WHERE ") +
                  kOf + QStringLiteral(" AND \"LastTimestamp\" = ?"),
              values + order + QVariantList{version});
    if (written.numRowsAffected() != 1) throw std::runtime_error("the header changed meanwhile");
}

void routePlain(Connection& c, int orderId) {
    Plain p(c);
    bench::PlainTransaction tx(c);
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
    // The lines with what each decision reads: status, split type, quantity, the product's
    // procurement code in the catalogue and whether the line carries its BOM.
    QSqlQuery& lines = p.run(
        QStringLiteral("SELECT d.\"SeqNo\", d.\"PubId\", d.\"Status\", d.\"SplitType\", d.\"Qty\", (SELECT p.\"InvProc\" "
                       "FROM \"Customer Product Identification\" p WHERE p.\"CustomerId\" = d.\"CustomerId\" "
                       "AND p.\"Division\" = d.\"Division\" AND p.\"Department\" = d.\"Department\" "
                       "AND p.\"ProductIdentifier\" = d.\"PubId\"), d.\"HasBOM\" FROM \"Order Detail\" d "
                       "WHERE d.\"CustomerId\" = ? AND d.\"Division\" = ? AND d.\"Department\" = ? AND d.\"OrderId\" = ? "
                       "ORDER BY d.\"SeqNo\""),
        order);
    std::vector<PlainLine> all;
    while (lines.next())
        all.push_back({lines.value(0).toInt(), lines.value(1).toString(), lines.value(2).toString(), lines.value(3).toString(),
                       lines.value(4).toInt(), lines.value(5), lines.value(6)});
    bool split = false;
    for (const PlainLine& l : all) split = routeLinePlain(p, order, l) || split;
    if (split) storeTotalsPlain(p, order);
    tx.commit();
}

void RoutePlainQt(benchmark::State& state, Engine engine) {
    timeRuns(state, engine, [](Connection& c, int orderId) { routePlain(c, orderId); });
}

// Each repetition runs for a few seconds rather than the usual half: runs this short are
// otherwise swayed by whatever else the machine does meanwhile.
constexpr double kRepetitionSeconds = 2.0;

TESSARY_TWIN(RoutePlainQt, "Route200Lines/plain", SQLite)->MinTime(kRepetitionSeconds);
TESSARY_TWIN(RouteThroughRouting, "Route200Lines/ours", SQLite)->MinTime(kRepetitionSeconds);
TESSARY_TWIN(RoutePlainQt, "Route200Lines/plain", PostgreSQL)->MinTime(kRepetitionSeconds);
TESSARY_TWIN(RouteThroughRouting, "Route200Lines/ours", PostgreSQL)->MinTime(kRepetitionSeconds);

}  // namespace

TESSARY_BENCHMARK_MAIN(bench::App::Core)
