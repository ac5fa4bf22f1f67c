#include "database/OrderChargesNow.h"

#include "platform/data/Connection.h"
#include "platform/types/MoneyValue.h"

namespace database {
namespace {

// One figure: the current column, or the stored one when the order has no current charges.
QString chargeNow(const QString& a, const char* current, const char* stored) {
    return QStringLiteral(
               "CASE WHEN %1.\"CurOrderSubtotal\" IS NULL AND %1.\"CurHandling\" IS NULL AND %1.\"CurOrderTotal\" IS NULL THEN "
               "%1.\"%3\" ELSE %1.\"%2\" END")
        .arg(a, QLatin1String(current), QLatin1String(stored));
}

}  // namespace

QString orderChargesNowColumns(const QString& alias) {
    return chargeNow(alias, "CurOrderSubtotal", "OrderSubtotal") + QStringLiteral(" AS \"OrderSubtotal\", ") +
           chargeNow(alias, "CurHandling", "Handling") + QStringLiteral(" AS \"Handling\", ") +
           chargeNow(alias, "CurOrderTotal", "OrderTotal") + QStringLiteral(" AS \"OrderTotal\"");
}

Money orderTotalNow(data::Connection& c, const CustomerKey& key, qint32 orderId) {
    QVariantList params = key.values();
    params << orderId;
    return moneyOfValue(c.scalar(QStringLiteral("SELECT ") + chargeNow(QStringLiteral("h"), "CurOrderTotal", "OrderTotal") +
                                     QStringLiteral(" FROM \"Order Header\" h WHERE ") + CustomerKey::where(QStringLiteral("h")) +
                                     QStringLiteral(" AND h.\"OrderId\" = ?"),
                                 params));
}

}  // namespace database
