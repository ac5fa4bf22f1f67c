#pragma once
// The layouts of the order editor's working copies, taken from the table declarations, and
// the read of a stored order header into the header's layout.

#include "platform/data/Recordset.h"
#include "platform/types/CustomerKey.h"

#include <QStringList>

namespace data {
class Connection;
}

namespace orders::core {

QList<data::FieldInfo> headerWorkingLayout();
QList<data::FieldInfo> lineWorkingLayout();
QList<data::FieldInfo> boxWorkingLayout();
QList<data::FieldInfo> bomWorkingLayout();
QList<data::FieldInfo> modHistoryWorkingLayout();
QList<data::FieldInfo> lineStatHistoryWorkingLayout();

// The header columns a copied order ("C") takes from its source order.
const QStringList& copiedHeaderColumns();

// The customer's stored order header with the columns of the header's layout, read-only.
// Throws data::DbError (NoCurrentRecord) when the customer has no such order.
data::Recordset selectStoredHeader(data::Connection& connection, const CustomerKey& customer, qint32 orderId);

}  // namespace orders::core
