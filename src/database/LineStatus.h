#pragma once
// A change of an order line's status as the system makes it on its own (routing, holds,
// releases): one status-history row by the user "AUTO", dated today, then the new status
// on the line. Both run on the given connection, inside the caller's transaction.

#include "platform/types/CustomerKey.h"

#include <QString>
#include <QTime>
#include <QVariant>

namespace data {
class Connection;
}

namespace database {

inline const QString kAutoUser = QStringLiteral("AUTO");

// proc_UpdateOrderDetailStatus (new status, Null), guarded by the status and quantity the
// line was read with, then, when the line moved, proc_InsertOrderLineStatHist (old status,
// today's date, the time of day as "hh:mm:ss AM", "AUTO", new status, 0). False when
// another workstation had changed the line first: nothing is written.
bool changeLineStatus(data::Connection& c, const CustomerKey& key, int orderId, int seqNo, const QString& oldStatus,
                      const QVariant& readQty, const QString& newStatus);

// The time of day as the status history keeps it: "09:41:00 AM".
QString statusTimeText(const QTime& time);

}  // namespace database
