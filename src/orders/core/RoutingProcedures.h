#pragma once
// The small operations that write routing's decisions, each through its stored procedure
// on the main connection, inside whatever transaction is open there. They handle no error:
// a database error goes to the caller. Each is whole on its own: one that writes twice joins
// the open transaction, or opens one of its own when there is none. Every one works on the
// customer key it is given: the key the order travels with.

#include "orders/core/LineDecision.h"
#include "platform/types/CustomerKey.h"
#include "platform/types/OrderRef.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

namespace orders::core {

// The error number of an order that cannot be found.
inline constexpr int kOrderNotFound = 3021;
// Throws a routine error (kOrderNotFound) when the order's header is not stored under its
// customer's key: deleted at another workstation, or never saved. Routing never goes on with
// an order it cannot find, and never under another customer.
void requireOrder(const OrderRef& order);
// The same inside the open transaction, locking the order's header until it ends: the first
// lock of every routing pass, before any product's stock and any line (database/OrderLock.h).
void lockOrder(const OrderRef& order);

// proc_GroupDistributionLocations, then proc_RerouteByDistributionLocation.
void RouteByDistributionLocation(const CustomerKey& key, qint32 orderId);
// The new status (proc_UpdateOrderDetailStatus) while the line still has the status and
// quantity it was read with, then a status-history row by "AUTO" dated today
// (proc_InsertOrderLineStatHist). False when another workstation moved the line first:
// nothing is written.
bool SetLineStatus(const CustomerKey& key, qint32 orderId, qint32 seqNo, const QString& oldStatus, const QVariant& readQty,
                   const QString& newStatus);
// proc_UpdateOrderDetailSplitType.
void SetLineSplitType(const CustomerKey& key, qint32 orderId, qint32 seqNo, const QString& splitType);
// proc_SplitOrderDetail: the line keeps keptQty, a new line takes splitQty, while the line
// still has the status it was read with and the quantity keptQty + splitQty. False when
// another workstation moved or split it first: nothing is written.
bool SplitOrderLine(const CustomerKey& key, qint32 orderId, qint32 seqNo, const QString& readStatus, qint64 keptQty, qint64 splitQty);

// Takes the stock lock of the products (database/OnHand.h) inside the open transaction,
// before their stock is read, so that another workstation's routing, back-order run or
// stock movement waits until this transaction ends.
void LockStock(const CustomerKey& key, const QStringList& productIds);
// The product's stock row (proc_SelectOnHandQty) on the main connection, inside the open
// transaction, after the product's stock lock; nothing when it has no on-hand row.
std::optional<StockFacts> ReadStock(const CustomerKey& key, const QString& productId);
// Notes in the trace log, under `routine`, how many lines of the order another workstation
// moved while this one was deciding them (they were left as that workstation left them).
void logLinesLeftAlone(const QString& routine, qint32 orderId, int skipped);
// Gives the line a copy of the product's catalogue bill of materials (common/OrderBoms.h),
// in place of any BOM rows it had. A bill that contains itself is refused with a routine
// error naming the loop, and nothing is written.
void AttachProductBom(const CustomerKey& key, qint32 orderId, qint32 seqNo, const QString& productId);
// proc_SetProductBOMFlag: the line carries its bill of materials.
void SetLineBomFlag(const CustomerKey& key, qint32 orderId, qint32 seqNo);

}  // namespace orders::core
