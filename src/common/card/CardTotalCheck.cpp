#include "common/card/CardTotalCheck.h"

#include "common/card/CardCharges.h"
#include "platform/data/Connection.h"
#include "platform/types/MoneyValue.h"

namespace common::card {

QString chargedAboveTotalText(data::Connection& c, const OrderRef& order) {
    QVariantList key = order.customer.values();
    key << order.orderId;
    const QVariant stored = c.scalar(QStringLiteral("SELECT \"CurOrderTotal\" FROM \"Order Header\" WHERE ") + CustomerKey::where() +
                                         QStringLiteral(" AND \"OrderId\" = ?"),
                                     key);
    const Money total = moneyOfValue(stored).rounded(2);
    const Money charged = readChargedNow(c, order).total.rounded(2);
    if (charged <= total) return QString();
    return QStringLiteral(
               "Order %1's total, %2, is below what it has been charged by card (approved or under way), %3: the card was charged "
               "%4 more than the total. The difference is to be refunded at the card gateway: this program makes no refunds.")
        .arg(order.orderId)
        .arg(cardAmountText(total), cardAmountText(charged), cardAmountText(charged - total));
}

}  // namespace common::card
