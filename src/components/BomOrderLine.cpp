#include "components/BomOrderLine.h"

#include "common/OrderStages.h"
#include "components/OrderLineBomCopy.h"
#include "orders/core/OrderWorkingSet.h"
#include "orders/core/RerouteOrder.h"
#include "platform/types/MoneyMath.h"

namespace components {

namespace {

using data::Recordset;

QVariant valueOf(const Recordset& rows, int r, const QString& field) { return rows.valueAt(r, rows.fieldIndex(field)); }

// Positions `lines` on the line and returns true, or false when the order has no such line.
bool findBomOrderLine(Recordset& lines, qint32 seqNo) {
    return lines.find([seqNo](const Recordset& r) { return r.value(QStringLiteral("SeqNo")).toInt() == seqNo; }, true);
}

// With automatic rerouting, a routed line whose price would change asks to cancel its
// shipment; false when the user says No.
bool shipmentAllows(orders::core::OrderWorkingSet& order, const OrderBomLine& line, Money total) {
    if (order.lines().isEmpty() || !IsAutoReroute(order.customer(), line.orderType)) return true;
    Recordset lines = order.lines().clone();
    if (!findBomOrderLine(lines, line.seqNo)) return true;
    const int shipment = lines.value(QStringLiteral("ShipSeqNo")).toInt();
    if (shipment <= 0 || moneyOrZero(lines.value(QStringLiteral("Price"))) == total) return true;
    return ConfirmCancelShipment(shipment, order.lines());
}

}  // namespace

void loadOrderBom(BomTreeSet& set, const orders::core::OrderWorkingSet& order, qint32 seqNo) {
    copyOrderLineBomToWorking(order, seqNo, set.rows());
}

bool saveOrderBom(BomTreeSet& set, orders::core::OrderWorkingSet& order, const OrderBomLine& line, Money* rolledUp) {
    const Money total = set.rollUpPrice(line.productId);
    if (rolledUp) *rolledUp = total;
    orders::core::WorkingSetEdit edit(order);
    if (!shipmentAllows(order, line, total)) return false;
    copyWorkingToOrderLineBom(order, line.seqNo, set.rows(), true);
    Recordset lines = order.lines().clone();
    for (int r = 0; r < lines.count(); ++r) {
        if (valueOf(lines, r, QStringLiteral("SeqNo")).toInt() != line.seqNo) continue;
        const QVariant autoAttach = valueOf(lines, r, QStringLiteral("AutoAttach"));
        if (autoAttach.isNull() || autoAttach.toBool()) continue;
        lines.setPosition(r);
        orders::core::setField(lines, QStringLiteral("Price"), QVariant::fromValue(total));
    }
    edit.commit();
    return true;
}

QString overlongCommentMessage(const BomTreeSet& set) {
    const Recordset& rows = set.rows();
    for (int r = 0; r < rows.count(); ++r) {
        const QString comment = valueOf(rows, r, QStringLiteral("Comments")).toString().trimmed();
        if (comment.size() > kOrderBomCommentWidth)
            return QStringLiteral("The comment of %1 has %2 characters; an order line's bill of materials holds at most %3. "
                                  "Please shorten it.")
                .arg(valueOf(rows, r, QStringLiteral("ComponentId")).toString().trimmed())
                .arg(comment.size())
                .arg(kOrderBomCommentWidth);
    }
    return QString();
}

QString orderSaveMessage(int number, const QString& description) {
    return QStringLiteral("The following error occurred while attemping to update the Order BOM.  \n\nError: %1: %2")
        .arg(number)
        .arg(description);
}

}  // namespace components
