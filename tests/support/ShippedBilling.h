#pragma once
// What distribution billing counts for an order once every line of it has shipped.
//
//   EXPECT_EQ(testsupport::billedDistributionQuantity(key, orderId), 8);

#include "platform/types/CustomerKey.h"

namespace testsupport {

// Ships every line of the order but the cancelled ones (status "SHIP", one ship date), selects the shipped lines of
// the order's type as the distribution billing export does and builds its billing lines:
// returns the sum of the order's built lines' SDQty.
int billedDistributionQuantity(const CustomerKey& key, int orderId);

}  // namespace testsupport
