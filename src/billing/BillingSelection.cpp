#include "billing/BillingSelection.h"

#include "platform/data/Connections.h"

namespace billing {

namespace {

// "?, ?, ?" for the order types; no type chosen binds one empty code, which no order has.
QString typeList(const QStringList& types, QVariantList& params) {
    QStringList marks;
    for (const QString& t : types.isEmpty() ? QStringList{QString()} : types) {
        marks << QStringLiteral("?");
        params << t;
    }
    return marks.join(QStringLiteral(", "));
}

const QString kJoins = QStringLiteral(
    "FROM \"Order Detail\" d "
    "JOIN \"Order Header\" h ON h.\"CustomerId\" = d.\"CustomerId\" AND h.\"Division\" = d.\"Division\" "
    "AND h.\"Department\" = d.\"Department\" AND h.\"OrderId\" = d.\"OrderId\" "
    "LEFT JOIN \"Customer Product Identification\" cpi ON cpi.\"CustomerId\" = d.\"CustomerId\" "
    "AND cpi.\"Division\" = d.\"Division\" AND cpi.\"Department\" = d.\"Department\" "
    "AND cpi.\"ProductIdentifier\" = d.\"PubId\" ");

const QString kOrder = QStringLiteral(" ORDER BY h.\"OrderId\", d.\"ShipDate\", d.\"PubId\", d.\"SeqNo\"");

}  // namespace

data::Recordset selectPrintLines(const CustomerKey& key, const ShipPeriod& period, const QStringList& orderTypes) {
    QVariantList params = key.values() << period.from << period.through;
    const QString sql = QStringLiteral(
                            "SELECT h.\"OrderId\", d.\"SeqNo\", h.\"OrdDte\", h.\"Dept\", cpi.\"AccountNumber\", cpi.\"Modality\", "
                            "h.\"OrdTyp\", d.\"PubId\", d.\"Description\" AS \"PubDescription\", d.\"Qty\", d.\"Price\", d.\"HasBOM\", "
                            "d.\"SplitType\", cpi.\"Price\" AS \"custprodprice\", 0 AS \"extprice\", d.\"ShipDate\", "
                            "h.\"ReqFirst\" || ' ' || h.\"ReqLast\" AS \"Requestor\", h.\"Email\", h.\"ClockNo\", cpi.\"BillType\", "
                            "h.\"ShName1\", h.\"ShName2\", d.\"Proof\", d.\"MicroFiche\", d.\"FullBks\", d.\"UpdateNo\", d.\"TabDist\", "
                            "d.\"AsiaPole\" ") +
                        kJoins + QStringLiteral("WHERE ") + CustomerKey::where(QStringLiteral("d")) +
                        QStringLiteral(
                            " AND d.\"Status\" IN ('COMP', 'SHIP') AND d.\"PrintBilledDate\" IS NULL "
                            "AND d.\"ShipDate\" >= ? AND d.\"ShipDate\" <= ? AND d.\"SplitType\" IN ('D', 'O') AND h.\"OrdTyp\" IN (") +
                        typeList(orderTypes, params) + QStringLiteral(")") + kOrder;
    data::OpenReadUncommittedConnection();
    return data::ReportConnection().select(sql, params, QString(), true);
}

data::Recordset selectDistributionLines(const CustomerKey& key, const ShipPeriod& period,
                                        const QStringList& orderTypes) {
    QVariantList params = key.values() << period.from << period.through;
    // One courier per order, that of its first box, so that an order shipped in several
    // boxes bills each line once.
    const QString sql = QStringLiteral(
                            "SELECT h.\"OrderId\", d.\"SeqNo\", h.\"OrdDte\", h.\"Dept\", cpi.\"AccountNumber\", h.\"ShCity\", "
                            "h.\"ShStprov\" AS \"ShStProv\", h.\"ShPostal\", h.\"OrdTyp\", d.\"PubId\", "
                            "(SELECT b.\"Courier\" FROM \"Order Shipping Detail\" b WHERE b.\"CustomerId\" = h.\"CustomerId\" "
                            "AND b.\"Division\" = h.\"Division\" AND b.\"Department\" = h.\"Department\" AND b.\"OrderId\" = h.\"OrderId\" "
                            "ORDER BY b.\"BoxId\" LIMIT 1) AS \"Courier\", "
                            "d.\"SDQty\", d.\"ShipDate\", h.\"ReqFirst\" || ' ' || h.\"ReqLast\" AS \"Requestor\", h.\"Email\", "
                            "h.\"ClockNo\", cpi.\"BillType\", cpi.\"DistChargeCode\", "
                            "(SELECT s.\"Description\" FROM \"Stockrooms\" s WHERE s.\"CustomerId\" = d.\"CustomerId\" "
                            "AND s.\"Division\" = d.\"Division\" AND s.\"Department\" = d.\"Department\" AND s.\"Code\" = "
                            "(SELECT l.\"Stockroom\" FROM \"Product Locations\" l WHERE l.\"CustomerId\" = d.\"CustomerId\" "
                            "AND l.\"Division\" = d.\"Division\" AND l.\"Department\" = d.\"Department\" "
                            "AND l.\"ProductIdentifier\" = d.\"PubId\" AND l.\"Stockroom\" <> '' "
                            "AND l.\"LocInStockroom\" <> 'TOLVANE ONHAND' ORDER BY l.\"Stockroom\", l.\"LocInStockroom\", l.\"Type\" "
                            "LIMIT 1)) AS \"Stockroom\", "
                            "d.\"Masters\", d.\"Proof\", d.\"MicroFiche\", d.\"FullBks\", d.\"UpdateNo\", d.\"TabDist\", d.\"AsiaPole\" ") +
                        kJoins + QStringLiteral("WHERE ") + CustomerKey::where(QStringLiteral("d")) +
                        QStringLiteral(
                            " AND d.\"Status\" = 'SHIP' AND d.\"DistBilledDate\" IS NULL "
                            "AND d.\"ShipDate\" >= ? AND d.\"ShipDate\" <= ? AND h.\"OrdTyp\" IN (") +
                        typeList(orderTypes, params) + QStringLiteral(")") + kOrder;
    data::OpenReadUncommittedConnection();
    return data::ReportConnection().select(sql, params, QString(), true);
}

}  // namespace billing
