#include "support/StockFixture.h"

#include "platform/data/Connections.h"
#include "platform/data/Transaction.h"

namespace testsupport {

void StockTest::SetUp() {
    OrderTest::SetUp();
    data::Connection& c = data::MainConnection();
    data::Transaction tx(c);
    for (const CustomerKey& key : {plainKey(), marcomKey()})
        c.insert(QStringLiteral("Customer Identification"),
                 {{QStringLiteral("CustomerId"), key.customerId}, {QStringLiteral("Division"), key.division},
                  {QStringLiteral("Department"), key.department}, {QStringLiteral("Name"), key.customerId},
                  {QStringLiteral("Inactive"), false}});
    world_ = database::stocksample::seedStockWorld(c, orderKey(), true);
    database::stocksample::seedStockWorld(c, plainKey(), false);
    database::stocksample::seedStockWorld(c, marcomKey(), false);
    tx.commit();
}

}  // namespace testsupport
