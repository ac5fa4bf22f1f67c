#pragma once
// The order lines that the print and distribution exports bill: the current customer's
// lines of the chosen order types shipped in the period and not yet billed for that kind of
// billing, ordered by order, ship date and product (line number last). Read on the
// reporting connection.

#include "billing/BillingRun.h"
#include "platform/data/Recordset.h"
#include "platform/types/CustomerKey.h"

#include <QStringList>

namespace billing {

// Completed or shipped lines of split type "D" or "O" whose print billing date is Null.
data::Recordset selectPrintLines(const CustomerKey& key, const ShipPeriod& period, const QStringList& orderTypes);

// Shipped lines whose distribution billing date is Null, with the order's courier (its
// first box's), the product's charge code and the description of a stockroom that holds
// the product.
data::Recordset selectDistributionLines(const CustomerKey& key, const ShipPeriod& period,
                                        const QStringList& orderTypes);

}  // namespace billing
