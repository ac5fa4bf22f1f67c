#pragma once
// Whether an order's stored current charges are those the order editor computes over the
// stored order, as its save would store them.
//
//   EXPECT_EQ(testsupport::totalsUnlikeTheEditors(key, orderId), "");

#include "platform/types/CustomerKey.h"

#include <string>

namespace testsupport {

// Opens the stored order as the order editor does, computes its current charges over its
// stored lines and compares them with the stored header's: "column: stored x, editor y" for
// each that differs, joined by "; "; empty when every one agrees.
std::string totalsUnlikeTheEditors(const CustomerKey& key, int orderId);

// The order's stored amount in a header column, to four places (0 when Null).
std::string storedAmount(int orderId, const char* column);

}  // namespace testsupport
