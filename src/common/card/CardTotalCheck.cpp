#include "common/card/CardTotalCheck.h"

#include "common/card/CardCharges.h"
#include "database/OrderChargesNow.h"
#include "platform/data/Connection.h"

namespace common::card {

QString chargedAboveTotalText(data::Connection& c, const OrderRef& order) {
    // A charge starting now decides under this lock on the total as it was before this save:
    // either it has committed and is read here as under way, or it waits and reads this
    // save's total. Taken last in the save, after the order's header, stock and lines.
    c.lockWriters(cardOrderLock(order));
    const Money total = database::orderTotalNow(c, order.customer, order.orderId).rounded(2);
    const Money charged = readChargedNow(c, order).total.rounded(2);
    if (charged <= total) return QString();
    return QStringLiteral(
               "Order %1's total, %2, is below what it has been charged by card (approved or under way), %3: the card was charged "
               "%4 more than the total. The difference is to be refunded at the card gateway: this program makes no refunds.")
        .arg(order.orderId)
        .arg(cardAmountText(total), cardAmountText(charged), cardAmountText(charged - total));
}

}  // namespace common::card
