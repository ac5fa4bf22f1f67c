#pragma once
// The order world every order test starts from, on both engines: one customer with two
// order types (one rerouting automatically, shipping from inventory and due in business
// days), stages with production, end and e-mail stages, a stock product, a demand product
// with a two-level bill of materials and an obsolete product, stock on hand, price tiers
// for everyone, a group and a user, user categories, counties, distribution charges, and
// one stored order with lines, boxes and BOM rows. The names and numbers are those of
// database/OrderSample.h.
//
//   class MyTest : public testsupport::OrderTest {};
//   TEST_P(MyTest, Something) { ... orderKey(), storedOrderId() ... }
//   TESSARY_ENGINES(MyTest);

#include "database/OrderSample.h"
#include "support/DbFixture.h"

namespace testsupport {

// The fixture's customer; OrderTest makes it the session's current customer.
CustomerKey orderCustomer();

// Writes the order world into the main connection's database; returns the stored order's id.
int seedOrderWorld();

class OrderTest : public DbTest {
protected:
    void SetUp() override;
    const CustomerKey& orderKey() const { return key_; }
    int storedOrderId() const { return orderId_; }

private:
    CustomerKey key_;
    int orderId_ = 0;
};

}  // namespace testsupport
