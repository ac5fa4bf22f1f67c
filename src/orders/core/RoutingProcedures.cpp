#include "orders/core/RoutingProcedures.h"

#include "common/OrderBoms.h"
#include "common/RoutineError.h"
#include "database/LineStatus.h"
#include "database/OnHand.h"
#include "database/OrderLock.h"
#include "platform/data/Connections.h"
#include "platform/data/Procedures.h"
#include "platform/data/Recordset.h"
#include "platform/data/Transaction.h"
#include "platform/trace/Trace.h"
#include "platform/types/CustomerKey.h"

namespace orders::core {

using data::CallProcedurePositional;

namespace {

[[noreturn]] void refuseMissingOrder(const OrderRef& order) {
    throw common::RoutineError(kOrderNotFound, QStringLiteral("Order %1 of customer %2 cannot be found: it may have "
                                                              "been deleted at another workstation.")
                                                   .arg(order.orderId)
                                                   .arg(order.customer.display()));
}

}  // namespace

void requireOrder(const OrderRef& order) {
    const QVariant found = data::MainConnection().scalar(
        QStringLiteral("SELECT 1 FROM \"Order Header\" WHERE ") + CustomerKey::where() + QStringLiteral(" AND \"OrderId\" = ?"),
        order.customer.values() << order.orderId);
    if (!found.isValid() || found.isNull()) refuseMissingOrder(order);
}

void lockOrder(const OrderRef& order) {
    if (!database::lockOrderHeader(data::MainConnection(), order.customer.values() << order.orderId)) refuseMissingOrder(order);
}

void RouteByDistributionLocation(const CustomerKey& key, qint32 orderId) {
    const QVariantList values = key.values() << orderId;
    data::Transaction both;  // joins the caller's transaction when one is open
    CallProcedurePositional(QStringLiteral("proc_GroupDistributionLocations"), values);
    CallProcedurePositional(QStringLiteral("proc_RerouteByDistributionLocation"), values);
    both.commit();
}

bool SetLineStatus(const CustomerKey& key, qint32 orderId, qint32 seqNo, const QString& oldStatus, const QVariant& readQty,
                   const QString& newStatus) {
    return database::changeLineStatus(data::MainConnection(), key, orderId, seqNo, oldStatus, readQty, newStatus);
}

void SetLineSplitType(const CustomerKey& key, qint32 orderId, qint32 seqNo, const QString& splitType) {
    CallProcedurePositional(QStringLiteral("proc_UpdateOrderDetailSplitType"),
                            key.values() << splitType << orderId << seqNo);
}

bool SplitOrderLine(const CustomerKey& key, qint32 orderId, qint32 seqNo, const QString& readStatus, qint64 keptQty, qint64 splitQty) {
    return CallProcedurePositional(QStringLiteral("proc_SplitOrderDetail"), key.values()
                                                                                << orderId << seqNo << keptQty << splitQty << readStatus)
               .returnValue != 0;
}

void LockStock(const CustomerKey& key, const QStringList& productIds) {
    database::lockProductsStock(data::MainConnection(), key, productIds);
}

std::optional<StockFacts> ReadStock(const CustomerKey& key, const QString& productId) {
    database::lockProductStock(data::MainConnection(), key, productId);
    data::Recordset stock = CallProcedurePositional(QStringLiteral("proc_SelectOnHandQty"), key.values() << productId).rows;
    if (stock.isEmpty()) return std::nullopt;
    stock.moveFirst();
    return StockFacts{stock.value(QStringLiteral("OnHand")), stock.value(QStringLiteral("Reserved"))};
}

void logLinesLeftAlone(const QString& routine, qint32 orderId, int skipped) {
    if (skipped > 0)
        trace::logInfo(
            routine,
            QStringLiteral("Order %1: %2 line(s) moved at another workstation meanwhile were left alone.").arg(orderId).arg(skipped));
}

void AttachProductBom(const CustomerKey& key, qint32 orderId, qint32 seqNo, const QString& productId) {
    const common::LineBom bom = common::expandProductBom(productId, common::catalogueBomReader(key));
    if (!bom.cycles.isEmpty()) throw common::RoutineError(5, common::bomCycleMessage(productId, bom));
    const QVariantList line = key.values() << orderId << seqNo;
    data::Transaction whole;  // joins the caller's transaction when one is open
    data::MainConnection().exec(
        QStringLiteral("DELETE FROM \"Qv Customer Product Detail\" WHERE ") + CustomerKey::where() + QStringLiteral(" AND \"OrderId\" = ? AND \"SeqNo\" = ?"),
        line);
    for (const QVariantHash& row : bom.rows) {
        QVariantList values = line;
        for (const QString& column : common::lineBomColumns()) values << row.value(column);
        CallProcedurePositional(QStringLiteral("proc_InsertQVCustProdDetails"), values);
    }
    whole.commit();
}

void SetLineBomFlag(const CustomerKey& key, qint32 orderId, qint32 seqNo) {
    CallProcedurePositional(QStringLiteral("proc_SetProductBOMFlag"), key.values() << orderId << seqNo);
}

}  // namespace orders::core
