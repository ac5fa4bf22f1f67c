#pragma once
// The stock world of database/StockSample.h on top of the order world, on both engines:
// the order customer keeps cost layers; a second customer without layers and customer
// KM1000 have the same world (names and numbers from StockSample.h).
//
//   class MyTest : public testsupport::StockTest {};
//   TEST_P(MyTest, Something) { ... orderKey(), world().openPurchaseId, plainKey() ... }
//   TESSARY_ENGINES(MyTest);

#include "database/StockSample.h"
#include "support/OrderFixture.h"

namespace testsupport {

class StockTest : public OrderTest {
protected:
    void SetUp() override;
    // The order customer's world (it keeps cost layers).
    const database::stocksample::StockWorld& world() const { return world_; }
    // A customer without cost layers, and KM1000, each with the same world.
    static CustomerKey plainKey() { return {QStringLiteral("PLN200"), QString(), QString()}; }
    static CustomerKey marcomKey() { return {QStringLiteral("KM1000"), QString(), QString()}; }

private:
    database::stocksample::StockWorld world_;
};

}  // namespace testsupport
