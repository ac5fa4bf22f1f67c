#pragma once
// Read-only figures of a product's stock that several procedures and windows share.

#include "platform/data/Recordset.h"
#include "platform/types/CustomerKey.h"

#include <QString>

namespace data {
class Connection;
}

namespace database {

// One row: QtyOnHand (the on-hand row's Qty; Null when the product has none), QtyOnOrder
// (the customer's open purchase-order lines of the product, OrderQty - RecQty summed, each
// line and the sum in 64 bits) and
// QtyOnBack (the customer's order lines of the product in "BACK", Qty summed).
data::Recordset inventoryQuantities(data::Connection& c, const CustomerKey& key, const QString& productId);

// A ledger row's change as an SQL expression over `alias`, the "Adjustments" row, in 64
// bits: a count ("PHYSCL") changed its place by Qty - oldQty, an unknown quantity (Null)
// when oldQty is empty (the place held a value past that column's range); any other row by
// its Qty.
QString ledgerChangeSql(const QString& alias);
// The sum of the ledger rows' changes (ledgerChangeSql) as an SQL aggregate: Null when
// there is no row or when one of them changed its place by an unknown quantity.
QString ledgerSumSql(const QString& alias);

// The view stuff4 of the reorder review: every catalogue row of the key with LocQtySum
// (the sum of the product's "P" places, as the break-point test counts stock) and
// AdjQtySum (the sum of its ledger rows' changes, ledgerSumSql), by ProductIdentifier.
// With atBreakPoint only the rows whose LocQtySum is at or below BreakPt (rows where either
// is empty never are).
data::Recordset stuff4(data::Connection& c, const CustomerKey& key, bool atBreakPoint = false);

}  // namespace database
