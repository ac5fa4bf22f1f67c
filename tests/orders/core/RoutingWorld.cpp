#include "RoutingWorld.h"

#include "database/OnHand.h"
#include "orders/core/OrderTotals.h"
#include "platform/data/Connections.h"
#include "platform/data/Recordset.h"

#include <QDateTime>

namespace routingtest {

namespace {

QVariantHash keyed(const CustomerKey& key, QVariantHash values) {
    values.insert(QStringLiteral("CustomerId"), key.customerId);
    values.insert(QStringLiteral("Division"), key.division);
    values.insert(QStringLiteral("Department"), key.department);
    return values;
}

}  // namespace

void addProduct(const CustomerKey& key, const QString& id, const QVariant& invProc, std::optional<int> onHand,
                int maxOrder) {
    data::Connection& c = data::MainConnection();
    c.insert(QStringLiteral("Customer Product Identification"),
             keyed(key, {{"ProductIdentifier", id}, {"RevisionNumber", "A"}, {"Description", "Routing product " + id},
                         {"InvProc", invProc}, {"Status", 0}, {"MaxOrder", maxOrder}, {"SDType", "S"}}));
    if (onHand) database::adjustOnHand(c, key, id, *onHand);
}

void addBom(const CustomerKey& key, const QString& product, const QList<std::pair<QString, QString>>& rows) {
    int seq = 0;
    for (const auto& [component, type] : rows)
        data::MainConnection().insert(QStringLiteral("Customer Product Detail"),
                                      keyed(key, {{"ProductIdentifier", product}, {"RevisionNumber", "A"},
                                                  {"ComponentId", component}, {"Type", type}, {"Quantity", 2.0},
                                                  {"NUV", 0}, {"Invoice", 0}, {"BOMSeq", seq += 10}}));
}

int addOrder(const CustomerKey& key, const QList<Line>& lines, const QString& orderType, bool shipPartial,
             const QDate& orderDate) {
    data::Connection& c = data::MainConnection();
    const int id = c.insert(QStringLiteral("Order Header"),
                            keyed(key, {{"OrdTyp", orderType}, {"OrdStatus", "OPEN"},
                                        {"OrdDte", QDateTime(orderDate, QTime(0, 0))}, {"ShipPartial", shipPartial},
                                        {"Email", "buyer@example.com"}}))
                       .toInt();
    c.exec(QStringLiteral("UPDATE \"Order Header\" SET \"nOrderId\" = \"OrderId\" WHERE \"OrderId\" = ?"), {id});
    for (const Line& l : lines)
        c.insert(QStringLiteral("Order Detail"),
                 keyed(key, {{"OrderId", id}, {"SeqNo", l.seqNo}, {"PubId", l.product}, {"PubRev", "A"},
                             {"Status", l.status}, {"SplitType", l.splitType}, {"Qty", l.qty}, {"HasBOM", l.hasBom},
                             {"ShipSeqNo", 0}, {"DistributionLocationID", l.distributionLocation},
                             {"Description", "Line " + QString::number(l.seqNo)}}));
    return id;
}

void addVolumeDiscount(const CustomerKey& key, int orderId, int volumeQty) {
    data::Connection& c = data::MainConnection();
    const QString code = QStringLiteral("VOL%1").arg(volumeQty);
    if (!c.scalar(QStringLiteral("SELECT 1 FROM \"User Categories\" WHERE \"Code\" = ?"), {code}).isValid())
        c.insert(QStringLiteral("User Categories"),
                 keyed(key, {{"Code", code}, {"DiscountPercent", 0}, {"ItmVolDiscount_Perc", 0.2}, {"ItmVolDiscount_Qty", volumeQty}}));
    c.exec(QStringLiteral("UPDATE \"Order Header\" SET \"UserType\" = ? WHERE \"OrderId\" = ?"), {code, orderId});
    c.exec(QStringLiteral("UPDATE \"Order Detail\" SET \"Price\" = 10 WHERE \"OrderId\" = ?"), {orderId});
    orders::core::storeOrderTotals(c, key, orderId);
}

void reserve(const CustomerKey& key, const QString& product, int qty) {
    if (qty > 0) addOrder(key, {{1, product, "STK", "S", qty}});
}

QVariant lineValue(int orderId, int seqNo, const QString& column) {
    return data::MainConnection().scalar(
        QStringLiteral("SELECT %1 FROM \"Order Detail\" WHERE \"OrderId\" = ? AND \"SeqNo\" = ?").arg(data::q(column)),
        {orderId, seqNo});
}

QStringList linesOf(int orderId) {
    data::Recordset rows = data::MainConnection().select(
        QStringLiteral("SELECT \"SeqNo\", \"Status\", \"SplitType\", \"Qty\" FROM \"Order Detail\" WHERE \"OrderId\" = ? "
                       "ORDER BY \"SeqNo\""),
        {orderId}, QString(), true);
    QStringList out;
    for (rows.moveFirst(); !rows.eof(); rows.moveNext())
        out << QStringLiteral("%1:%2:%3:%4").arg(rows.value(0).toInt()).arg(rows.value(1).toString(),
                                                                            rows.value(2).toString())
                   .arg(rows.value(3).toInt());
    return out;
}

int bomRowCount(int orderId, int seqNo) {
    return data::MainConnection()
        .scalar(QStringLiteral("SELECT COUNT(*) FROM \"Qv Customer Product Detail\" WHERE \"OrderId\" = ? AND \"SeqNo\" = ?"),
                {orderId, seqNo})
        .toInt();
}

int historyRowCount(int orderId) {
    return data::MainConnection()
        .scalar(QStringLiteral("SELECT COUNT(*) FROM \"Order Status History\" WHERE \"OrderId\" = ?"), {orderId})
        .toInt();
}

QVariant headerValue(int orderId, const QString& column) {
    return data::MainConnection().scalar(
        QStringLiteral("SELECT %1 FROM \"Order Header\" WHERE \"OrderId\" = ?").arg(data::q(column)), {orderId});
}

}  // namespace routingtest
