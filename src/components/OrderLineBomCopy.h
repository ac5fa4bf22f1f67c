#pragma once
// Moving one order line's bill of materials between the order editor's working set and a
// BOM editor's working lines. Every column the two share is carried both ways, so the
// values an editor does not show (ComponentRev, Cost, ExtCost, OverridePrice, OrigPrice)
// survive a round trip.

#include "platform/data/Recordset.h"

#include <QList>
#include <QVariantHash>
#include <QtGlobal>

namespace orders::core {
class OrderWorkingSet;
}

namespace components {

// Replaces `lines` by the working BOM rows of order line seqNo, in their order.
void copyOrderLineBomToWorking(const orders::core::OrderWorkingSet& set, qint32 seqNo, data::Recordset& lines);

// Replaces the working BOM rows of order line seqNo by `lines` (ExtPrice = Price x Quantity,
// a missing Quantity or Price as 0), all-or-nothing: the new rows are built first and the
// old ones removed only when they stand. With setHasBom, the line's HasBOM becomes whether
// any row was added. Returns the number of rows written.
int copyWorkingToOrderLineBom(orders::core::OrderWorkingSet& set, qint32 seqNo, const data::Recordset& lines, bool setHasBom);

// Replaces the working BOM rows of order line seqNo by `fresh` (values by column name, the
// SeqNo set here), all-or-nothing. With setHasBom, the line's HasBOM becomes whether any row
// was added.
void swapOrderLineBomRows(orders::core::OrderWorkingSet& set, qint32 seqNo, const QList<QVariantHash>& fresh, bool setHasBom);

}  // namespace components
