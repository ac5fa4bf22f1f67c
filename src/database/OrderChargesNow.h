#pragma once
// An order's charges as they stand: its current charges (CurOrderSubtotal, CurHandling,
// CurOrderTotal), which every save of the program computes and stores and the order editor's
// current frame shows; for an order that has none (all three Null: a row an earlier build or
// another program wrote, the demo orders), its stored ones (OrderSubtotal, Handling, OrderTotal).
// The card window shows them, a charge's start decides on the total, and a save's check
// compares the total with what the order has been charged: all on this one figure.

#include "platform/types/CustomerKey.h"
#include "platform/types/Money.h"

#include <QString>

namespace data {
class Connection;
}

namespace database {

// Select-list text of the three figures of the order header aliased `alias`, named as the
// stored columns: "OrderSubtotal", "Handling", "OrderTotal".
QString orderChargesNowColumns(const QString& alias);

// The order's total as it stands, read on `c` (inside the caller's transaction, when one is
// open); 0 when it is Null or the order is not found.
Money orderTotalNow(data::Connection& c, const CustomerKey& key, qint32 orderId);

}  // namespace database
