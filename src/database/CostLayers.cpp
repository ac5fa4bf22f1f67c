#include "database/CostLayers.h"

#include "platform/types/MoneyMath.h"

#include "platform/data/Connection.h"
#include "platform/data/Dialect.h"
#include "platform/data/Recordset.h"
#include "platform/data/Transaction.h"

#include <QHash>

#include <cstdlib>

namespace database {
namespace {

using data::q;

QVariantList layerKeyAnd(const CustomerKey& key, const QString& item) {
    return {key.customerId, key.division, key.department, item};
}

QString itemWhere(const LayerKind& kind, const QString& alias = QString()) {
    const QString a = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    return QStringLiteral("%1\"CustomerId\" = ? AND %1\"Division\" = ? AND %1\"Department\" = ? AND %1%2 = ?")
        .arg(a, q(kind.item));
}

// The open layers of the item in the order they are consumed (binds key and item).
QString openInOrder(const LayerKind& kind, const QString& columns) {
    return QStringLiteral("SELECT %1 FROM %2 WHERE %3 AND \"Qty\" > 0 ORDER BY %4")
        .arg(columns, q(kind.layers), itemWhere(kind), receivedOrder());
}

// The statements of a decrease for one kind of layer, built once: a save runs them each
// time.
struct ConsumeStatements {
    QString counted, running, emptyHistory, emptyLayers, nextLayer, takeFromLayer;
};

ConsumeStatements consumeStatements(const data::Connection& c, const LayerKind& kind) {
    thread_local QHash<QString, ConsumeStatements> built;
    const QString key = QString::number(int(c.engine())) + QLatin1Char('\n') + kind.layers + QLatin1Char('\n') +
                        kind.history + QLatin1Char('\n') + kind.item;
    if (const auto it = built.constFind(key); it != built.cend()) return it.value();
    // Every open layer holds at least one, so no more than `need` of them can be emptied.
    const QString firstNeeded =
        openInOrder(kind, QStringLiteral("\"Qty\", %1 AS \"Place\", \"VALID\"").arg(receivedPlace())) + QStringLiteral(" LIMIT ?");
    const data::Dialect& d = c.dialect();
    const QString text = d.typedParameter(data::ColType::Text);
    const QString number = d.typedParameter(data::ColType::Int32);
    ConsumeStatements s;
    s.counted = QStringLiteral("SELECT COUNT(*), COALESCE(SUM(\"Qty\"), 0) FROM (%1) l").arg(firstNeeded);
    s.running = QStringLiteral(
                    "SELECT COUNT(*), COALESCE(SUM(\"Qty\"), 0) FROM (SELECT \"Qty\", SUM(\"Qty\") OVER "
                    "(ORDER BY \"Place\", \"VALID\" ROWS UNBOUNDED PRECEDING) AS \"Run\" "
                    "FROM (%1) l) o WHERE \"Run\" <= ?")
                    .arg(firstNeeded);
    s.emptyHistory = QStringLiteral("INSERT INTO %1 (\"UserId\", \"AdjDate\", \"Qty\", \"Cost\", \"Sell\", \"ReasonCode\", \"VALID\", "
                                    "\"RefId\", \"SeqNo\", \"VKOwned\") %2 LIMIT ?")
                         .arg(q(kind.history),
                              openInOrder(kind, QStringLiteral("%1, %2, -\"Qty\", \"Cost\", \"Sell\", %1, \"VALID\", %3, %3, \"VKOwned\"")
                                                    .arg(text, d.typedParameter(data::ColType::DateTime), number)));
    s.emptyLayers = QStringLiteral("UPDATE %1 SET \"Qty\" = 0 WHERE \"VALID\" IN (%2 LIMIT ?)")
                        .arg(q(kind.layers), openInOrder(kind, QStringLiteral("\"VALID\"")));
    s.nextLayer = openInOrder(kind, QStringLiteral("\"VALID\", \"Cost\", \"Sell\", \"VKOwned\"")) + QStringLiteral(" LIMIT 1");
    s.takeFromLayer = QStringLiteral("UPDATE %1 SET \"Qty\" = \"Qty\" - ? WHERE \"VALID\" = ?").arg(q(kind.layers));
    if (built.size() > 16) built.clear();
    return built.insert(key, s).value();
}

// A decrease: finds the open layers it empties whole and what they hold, in the engine;
// empties those in two statements (their history rows, then the layers) and takes the
// rest from the next open layer, which holds more than that rest. What no layer holds is
// left as the shortfall.
void consume(data::Connection& c, const LayerKind& kind, const CustomerKey& key, const QString& item, int need,
             const QString& userId, const QString& reasonCode, int refId, int seqNo, const QDateTime& now) {
    const ConsumeStatements sql = consumeStatements(c, kind);
    const QVariantList firstParams = layerKeyAnd(key, item) << need;
    data::Recordset counted = c.select(sql.counted, firstParams, QString(), true);
    counted.moveFirst();
    if (counted.value(1).toLongLong() > need) {
        // The last of them is not taken whole: a running sum finds where the need ends.
        counted = c.select(sql.running, firstParams + QVariantList{need}, QString(), true);
        counted.moveFirst();
    }
    const int emptied = counted.value(0).toInt();
    const int part = need - counted.value(1).toInt();
    if (emptied > 0) {
        const QVariantList emptiedParams = layerKeyAnd(key, item) << emptied;
        c.exec(sql.emptyHistory, QVariantList{userId, now, reasonCode, refId, seqNo} + emptiedParams);
        c.exec(sql.emptyLayers, emptiedParams);
    }
    if (part <= 0) return;
    data::Recordset layer = c.select(sql.nextLayer, layerKeyAnd(key, item), kind.layers, true);
    if (layer.isEmpty()) return;
    layer.moveFirst();
    const int partLayer = layer.value(0).toInt();
    insertLayerHistory(c, kind,
                       {userId, now, -part, layer.value(1).value<Money>(), layer.value(2).value<Money>(), reasonCode, partLayer, refId,
                        seqNo, layer.value(3).toBool()});
    c.exec(sql.takeFromLayer, {part, partLayer});
}

// The terms of a purchase-order line, when it exists.
bool lineTerms(data::Connection& c, int refId, int seqNo, NewLayer& layer) {
    data::Recordset line = c.select(QStringLiteral("SELECT \"VKCost\", \"VKSell\", \"VKOwned\" FROM \"PurchaseDetail\" "
                                                   "WHERE \"PurchaseId\" = ? AND \"SeqNo\" = ?"),
                                    {refId, seqNo}, QString(), true);
    if (line.isEmpty()) return false;
    line.moveFirst();
    layer.cost = data::Connection::fromStorage(line.value(QStringLiteral("VKCost")), data::ColType::Money).value<Money>();
    layer.sell = data::Connection::fromStorage(line.value(QStringLiteral("VKSell")), data::ColType::Money).value<Money>();
    layer.owned = line.value(QStringLiteral("VKOwned")).toInt() != 0;
    return true;
}

}  // namespace

const LayerKind& productLayers() {
    static const LayerKind kind{QStringLiteral("ProductValuations"), QStringLiteral("ProductValuationHistory"),
                                QStringLiteral("ProductIdentifier")};
    return kind;
}

const LayerKind& componentLayers() {
    static const LayerKind kind{QStringLiteral("ComponentValuations"), QStringLiteral("ComponentValuationHistory"),
                                QStringLiteral("ComponentId")};
    return kind;
}

bool keepsLayers(data::Connection& c, const CustomerKey& key) {
    const QVariant flag = c.scalar(QStringLiteral("SELECT \"ProductValuation\" FROM \"Customer Identification\" "
                                                  "WHERE \"CustomerId\" = ? AND \"Division\" = ? AND \"Department\" = ?"),
                                   {key.customerId, key.division, key.department});
    return flag.isValid() && !flag.isNull() && flag.toInt() != 0;
}

QString receivedPlace(const QString& alias) {
    const QString a = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    return QStringLiteral("COALESCE(%1\"ValOrder\", %1\"VALID\")").arg(a);
}

QString receivedOrder(const QString& alias) {
    const QString a = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    return receivedPlace(alias) + QStringLiteral(", %1\"VALID\"").arg(a);
}

int insertLayer(data::Connection& c, const LayerKind& kind, const CustomerKey& key, const QString& item, const NewLayer& layer) {
    // A reopened layer keeps the place of the one it reopens, read where it is stored.
    QVariant place;
    if (layer.placeOf != 0)
        place = c.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE \"VALID\" = ?").arg(receivedPlace(), q(kind.layers)), {layer.placeOf});
    return c
        .insert(kind.layers, {{QStringLiteral("CustomerId"), key.customerId},
                              {QStringLiteral("Division"), key.division},
                              {QStringLiteral("Department"), key.department},
                              {kind.item, item},
                              {QStringLiteral("ValDate"), layer.valDate},
                              {QStringLiteral("Qty"), layer.qty},
                              {QStringLiteral("Cost"), QVariant::fromValue(layer.cost)},
                              {QStringLiteral("Sell"), QVariant::fromValue(layer.sell)},
                              {QStringLiteral("VKOwned"), layer.owned},
                              {QStringLiteral("RefId"), layer.refId},
                              {QStringLiteral("SeqNo"), layer.seqNo},
                              {QStringLiteral("UserId"), layer.userId},
                              {QStringLiteral("ReasonCode"), layer.reasonCode},
                              {QStringLiteral("ValOrder"), place.isValid() && !place.isNull() ? place.toInt() : QVariant()}})
        .toInt();
}

void insertLayerHistory(data::Connection& c, const LayerKind& kind, const HistoryRow& row) {
    c.insert(kind.history, {{QStringLiteral("UserId"), row.userId},
                            {QStringLiteral("AdjDate"), row.adjDate},
                            {QStringLiteral("Qty"), row.qty},
                            {QStringLiteral("Cost"), QVariant::fromValue(row.cost)},
                            {QStringLiteral("Sell"), QVariant::fromValue(row.sell)},
                            {QStringLiteral("ReasonCode"), row.reasonCode},
                            {QStringLiteral("VALID"), row.valId},
                            {QStringLiteral("RefId"), row.refId},
                            {QStringLiteral("SeqNo"), row.seqNo},
                            {QStringLiteral("VKOwned"), row.owned}});
}

void adjustLayers(data::Connection& c, const LayerKind& kind, const CustomerKey& key, const QString& item, int adj,
                  const QString& userId, const QString& reasonCode, int refId, int seqNo, const QDateTime& now) {
    if (adj == 0 || !keepsLayers(c, key)) return;
    data::Transaction whole(c);  // joins the caller's transaction when one is open
    if (adj < 0) {
        consume(c, kind, key, item, -adj, userId, reasonCode, refId, seqNo, now);
        whole.commit();
        return;
    }
    NewLayer layer;
    if (refId == 0 || !lineTerms(c, refId, seqNo, layer)) {
        const LayerTotals open = openLayerTotals(c, kind, key, item);
        layer.cost = averageOf(open.cost, open.qty);
        layer.sell = averageOf(open.sell, open.qty);
    }
    layer.qty = adj;
    layer.refId = refId;
    layer.seqNo = seqNo;
    layer.userId = userId;
    layer.reasonCode = reasonCode;
    layer.valDate = now;
    const int valId = insertLayer(c, kind, key, item, layer);
    insertLayerHistory(c, kind, {userId, now, adj, layer.cost, layer.sell, reasonCode, valId, refId, seqNo, layer.owned});
    whole.commit();
}

LayerTotals openLayerTotals(data::Connection& c, const LayerKind& kind, const CustomerKey& key, const QString& item,
                            unsigned sums) {
    // Only the sums asked for are computed; an amount is summed in whole ten-thousandths.
    const auto amount = [&](unsigned sum, const char* column) {
        return (sums & sum) ? QStringLiteral("CAST(COALESCE(SUM(\"Qty\" * CAST(ROUND(\"%1\" * 10000) AS BIGINT)), 0) AS BIGINT)")
                                  .arg(QLatin1String(column))
                            : QStringLiteral("0");
    };
    data::Recordset r = c.select(
        QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %5 AND \"Qty\" > 0")
            .arg((sums & SumQty) ? QStringLiteral("CAST(COALESCE(SUM(\"Qty\"), 0) AS BIGINT)") : QStringLiteral("0"),
                 amount(SumCost, "Cost"), amount(SumSell, "Sell"), q(kind.layers), itemWhere(kind)),
        layerKeyAnd(key, item), QString(), true);
    r.moveFirst();
    return {r.value(0).toLongLong(), Money::fromRaw(r.value(1).toLongLong()), Money::fromRaw(r.value(2).toLongLong())};
}

Money averageOf(Money total, qint64 qty) { return qty == 0 ? Money() : exactShare(total, 1, qty); }

}  // namespace database
