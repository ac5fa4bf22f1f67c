#pragma once
// Distribution billing lines: the selected shipped lines, adjacent lines of one order, ship
// date and product folded into one line whose quantity is their total, each line priced by
// the distribution charges of its shipment.

#include "platform/data/Recordset.h"
#include "platform/types/CustomerKey.h"

namespace billing {

class RunProgress;

// The 19 fields of the distribution line set, in order.
QList<data::FieldInfo> distributionLineFields();

// Builds the distribution line set from the customer's selected lines and prices it. A line bills, for
// a "PD" order, its items (masters, full books, updates, tab and pole sets, a Null counting
// 0) plus one each for a proof and a microfiche; otherwise its SDQty. On success the
// input is closed and the caller's recordset cleared; an empty input gives an empty line
// set. Failures (a line without order, ship date or product among them) are thrown.
data::Recordset BuildDistributionBillingLines(const CustomerKey& key, data::Recordset& input, RunProgress* progress = nullptr);

// The same lines written straight into a new distribution billing workbook at the path as
// they are built, with no line set kept: true once the workbook is saved (and said so), false
// with nothing saved when no line was built or the workbook failed (said). Building
// failures are thrown, and nothing is saved.
bool ExportDistributionBilling(const CustomerKey& key, data::Recordset& input, const QString& path,
                               RunProgress* progress = nullptr);

}  // namespace billing
