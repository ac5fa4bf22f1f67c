// Removing a stored line or box of an order, for the order editor's Save when the user
// removed it from the order.
//
// proc_DeleteOrderDetail (customer key, @pOrderId, @pSeqNo, @pLastTimestamp): deletes the
// line and its own bill-of-materials rows when the line's stored row version still equals
// @pLastTimestamp (Null matches any); otherwise, or when the line is gone, nothing is
// deleted and the concurrency error names the order and the line.
// proc_DeleteOrderShippingDetail (customer key, @pOrderId, @pBoxId, @pLastTimestamp): the
// same for a shipment box.

#include "database/OrderColumns.h"
#include "database/OrderLock.h"
#include "database/OrderProcedureSupport.h"
#include "platform/data/Connection.h"
#include "platform/data/Procedures.h"
#include "platform/types/CustomerKey.h"

namespace {

using namespace data;
using namespace database;

QList<ProcParam> params(const QString& key) {
    return customerKeyParams() << in(QStringLiteral("@pOrderId"), ColType::Int32) << in(key, ColType::Int32)
                               << in(QStringLiteral("@pLastTimestamp"), ColType::Int32);
}

// DELETE FROM table WHERE key, order, row key and version; the number of rows deleted.
int deleteVersioned(ProcContext& ctx, const QString& table, const QString& keyColumn) {
    const QString sql = (QStringLiteral("DELETE FROM %1 WHERE ") + CustomerKey::where() + QStringLiteral(" "
                                       "AND \"OrderId\" = ? AND %2 = ? AND \"LastTimestamp\" = COALESCE(?, \"LastTimestamp\")"))
                            .arg(q(table), q(keyColumn));
    return ctx.db()
        .exec(sql, customerKeyInputs(ctx) << ctx.in(QStringLiteral("@pOrderId")) << ctx.in(QStringLiteral("@p") + keyColumn)
                                          << ctx.in(QStringLiteral("@pLastTimestamp")))
        .rowsAffected;
}

void deleteOrderDetail(ProcContext& ctx) {
    lockOrderOfProcedure(ctx);
    const QVariant orderId = ctx.in(QStringLiteral("@pOrderId"));
    const QVariant seqNo = ctx.in(QStringLiteral("@pSeqNo"));
    if (deleteVersioned(ctx, QStringLiteral("Order Detail"), QStringLiteral("SeqNo")) == 0)
        refuseStale(QStringLiteral("Unable to delete the following order detail because it was modified by another "
                                   "user or process. Please reopen the order and reapply your changes.\r\n\r\n"
                                   "Order: %1, Seq No: %2")
                        .arg(orderId.toInt())
                        .arg(seqNo.toInt()));
    ctx.db().exec(QStringLiteral("DELETE FROM \"Qv Customer Product Detail\" WHERE ") + CustomerKey::where() + QStringLiteral(" AND \"OrderId\" = ? AND \"SeqNo\" = ?"),
                  customerKeyInputs(ctx) << orderId << seqNo);
}

void deleteShippingDetail(ProcContext& ctx) {
    lockOrderOfProcedure(ctx);
    if (deleteVersioned(ctx, QStringLiteral("Order Shipping Detail"), QStringLiteral("BoxId")) == 0)
        refuseStale(QStringLiteral("Unable to delete the following shipment box because it was modified by another "
                                   "user or process. Please reopen the order and reapply your changes.\r\n\r\n"
                                   "Order: %1, Box Id: %2")
                        .arg(ctx.in(QStringLiteral("@pOrderId")).toInt())
                        .arg(ctx.in(QStringLiteral("@pBoxId")).toInt()));
}

const ProcedureRegistration deleteOrderDetailProc(
    {QStringLiteral("proc_DeleteOrderDetail"), params(QStringLiteral("@pSeqNo")), deleteOrderDetail});
const ProcedureRegistration deleteShippingDetailProc(
    {QStringLiteral("proc_DeleteOrderShippingDetail"), params(QStringLiteral("@pBoxId")), deleteShippingDetail});

}  // namespace
