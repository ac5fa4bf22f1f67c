#include "database/StockQueries.h"

#include "database/OnHand.h"
#include "platform/data/Connection.h"

namespace database {

data::Recordset inventoryQuantities(data::Connection& c, const CustomerKey& key, const QString& productId) {
    const QString sql = QStringLiteral(
        "SELECT (SELECT l.\"Qty\" FROM \"Product Locations\" l WHERE l.\"CustomerId\" = ? AND l.\"Division\" = ? "
        "AND l.\"Department\" = ? AND l.\"ProductIdentifier\" = ? AND l.\"Type\" = 'P' AND l.\"Stockroom\" = '' "
        "AND l.\"LocInStockroom\" = ?) AS \"QtyOnHand\", "
        "(SELECT COALESCE(CAST(SUM(CAST(COALESCE(d.\"OrderQty\", 0) AS BIGINT) - COALESCE(d.\"RecQty\", 0)) AS BIGINT), 0) "
        "FROM \"PurchaseDetail\" d "
        "WHERE d.\"CustomerId\" = ? AND d.\"Division\" = ? AND d.\"Department\" = ? AND d.\"ProductIdentifier\" = ? "
        "AND d.\"Status\" = 1) AS \"QtyOnOrder\", "
        "(SELECT COALESCE(SUM(o.\"Qty\"), 0) FROM \"Order Detail\" o WHERE o.\"CustomerId\" = ? AND o.\"Division\" = ? "
        "AND o.\"Department\" = ? AND o.\"PubId\" = ? AND o.\"Status\" = 'BACK') AS \"QtyOnBack\"");
    const QVariantList k{key.customerId, key.division, key.department, productId};
    return c.select(sql, k + QVariantList{kOnHandLocation} + k + k, QString(), true);
}

QString ledgerChangeSql(const QString& alias) {
    return QStringLiteral(
               "(CASE WHEN %1.\"ReasonCode\" = 'PHYSCL' THEN CAST(COALESCE(%1.\"Qty\", 0) AS BIGINT) - %1.\"oldQty\" "
               "ELSE CAST(COALESCE(%1.\"Qty\", 0) AS BIGINT) END)")
        .arg(alias);
}

QString ledgerSumSql(const QString& alias) {
    return QStringLiteral("(CASE WHEN COUNT(*) = COUNT(%1) THEN CAST(SUM(%1) AS BIGINT) END)").arg(ledgerChangeSql(alias));
}

data::Recordset stuff4(data::Connection& c, const CustomerKey& key, bool atBreakPoint) {
    QString sql = QStringLiteral(
                      "SELECT * FROM (SELECT p.*, "
                      "(SELECT SUM(l.\"Qty\") FROM \"Product Locations\" l WHERE l.\"CustomerId\" = p.\"CustomerId\" "
                      "AND l.\"Division\" = p.\"Division\" AND l.\"Department\" = p.\"Department\" "
                      "AND l.\"ProductIdentifier\" = p.\"ProductIdentifier\" AND l.\"Type\" = 'P') AS \"LocQtySum\", (SELECT ") +
                  ledgerSumSql(QStringLiteral("a")) +
                  QStringLiteral(
                      " FROM \"Adjustments\" a WHERE a.\"CustomerId\" = p.\"CustomerId\" "
                      "AND a.\"Division\" = p.\"Division\" AND a.\"Department\" = p.\"Department\" "
                      "AND a.\"PubId\" = p.\"ProductIdentifier\" AND a.\"Type\" = 'P') AS \"AdjQtySum\" "
                      "FROM \"Customer Product Identification\" p "
                      "WHERE p.\"CustomerId\" = ? AND p.\"Division\" = ? AND p.\"Department\" = ?) s");
    if (atBreakPoint) sql += QStringLiteral(" WHERE s.\"LocQtySum\" <= s.\"BreakPt\"");
    sql += QStringLiteral(" ORDER BY s.\"ProductIdentifier\", s.\"ProductId\"");
    return c.select(sql, {key.customerId, key.division, key.department}, QString(), true);
}

}  // namespace database
