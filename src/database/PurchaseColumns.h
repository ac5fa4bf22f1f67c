#pragma once
// The declarations of [PurchaseHeader] and [PurchaseDetail], which the purchase-order
// procedures take their parameters from.

#include "platform/data/Schema.h"

namespace database {

data::Table purchaseHeaderDeclaration();
data::Table purchaseDetailDeclaration();

}  // namespace database
