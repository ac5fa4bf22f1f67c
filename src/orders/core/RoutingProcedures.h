#pragma once
// The small operations that write routing's decisions, each through its stored procedure
// on the main connection, inside whatever transaction is open there. They handle no error:
// a database error goes to the caller. Each is whole on its own: one that writes twice joins
// the open transaction, or opens one of its own when there is none. Every one works on the
// customer key it is given: the key the order travels with.

#include "platform/types/CustomerKey.h"
#include "platform/types/OrderRef.h"

#include <QString>
#include <QVariantList>

namespace orders::core {

// The error number of an order that cannot be found.
inline constexpr int kOrderNotFound = 3021;
// Throws a routine error (kOrderNotFound) when the order's header is not stored under its
// customer's key: deleted at another workstation, or never saved. Routing never goes on with
// an order it cannot find, and never under another customer.
void requireOrder(const OrderRef& order);

// proc_GroupDistributionLocations, then proc_RerouteByDistributionLocation.
void RouteByDistributionLocation(const CustomerKey& key, qint32 orderId);
// A status-history row by "AUTO" dated today (proc_InsertOrderLineStatHist), then the new
// status (proc_UpdateOrderDetailStatus).
void SetLineStatus(const CustomerKey& key, qint32 orderId, qint32 seqNo, const QString& oldStatus,
                   const QString& newStatus);
// proc_UpdateOrderDetailSplitType.
void SetLineSplitType(const CustomerKey& key, qint32 orderId, qint32 seqNo, const QString& splitType);
// proc_SplitOrderDetail: the line keeps keptQty, a new line takes splitQty.
void SplitOrderLine(const CustomerKey& key, qint32 orderId, qint32 seqNo, qint64 keptQty, qint64 splitQty);
// Gives the line a copy of the product's catalogue bill of materials (common/OrderBoms.h),
// in place of any BOM rows it had. A bill that contains itself is refused with a routine
// error naming the loop, and nothing is written.
void AttachProductBom(const CustomerKey& key, qint32 orderId, qint32 seqNo, const QString& productId);
// proc_SetProductBOMFlag: the line carries its bill of materials.
void SetLineBomFlag(const CustomerKey& key, qint32 orderId, qint32 seqNo);

}  // namespace orders::core
