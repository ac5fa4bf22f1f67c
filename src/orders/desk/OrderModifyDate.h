#pragma once
// A new modify date, with its reason and comment, on one line of a stored order, set from
// outside the order editor through the editor's own
// "Set Modify Date" dialog (`frmSetModDate`). The history row and the line's date are
// written in one transaction.
//
//   if (orders::desk::SetOrderModifyDate({key, orderId}, seqNo)) refreshTheList();

#include "platform/types/OrderRef.h"

#include <QtGlobal>

namespace data {
class Connection;
}

namespace orders::core {
class OrderWorkingSet;
}  // namespace orders::core

namespace orders::desk {

// Returns true when the dialog was saved and its changes written. A failure to write throws
// data::DbError and leaves nothing of it behind.
bool SetOrderModifyDate(const OrderRef& order, qint32 seqNo);

// The writes of a saved dialog, in one transaction: the working set's new modify-history
// rows and the date of the line seqNo.
void WriteOrderModifyDate(core::OrderWorkingSet& set, qint32 seqNo, data::Connection& connection);

}  // namespace orders::desk
