#include "support/OrderFixture.h"

#include "common/Session.h"
#include "database/Seed.h"
#include "platform/data/Connections.h"
#include "platform/data/Transaction.h"

namespace testsupport {

CustomerKey orderCustomer() { return {QStringLiteral("ORD100"), QStringLiteral("EAST"), QStringLiteral("SALES")}; }

int seedOrderWorld() {
    data::Connection& c = data::MainConnection();
    data::Transaction tx(c);
    database::seedBaseData(c);
    const CustomerKey key = orderCustomer();
    c.insert(QStringLiteral("Customer Identification"),
             {{QStringLiteral("CustomerId"), key.customerId}, {QStringLiteral("Division"), key.division},
              {QStringLiteral("Department"), key.department}, {QStringLiteral("Name"), QStringLiteral("Ordway Supply")},
              {QStringLiteral("Inactive"), false}});
    database::sample::seedCatalogue(c, key);
    const int orderId = database::sample::insertOrder(c, key, QDate(2024, 3, 4));
    tx.commit();
    return orderId;
}

void OrderTest::SetUp() {
    DbTest::SetUp();
    key_ = orderCustomer();
    orderId_ = seedOrderWorld();
    Session::instance().setCurrentCustomer(key_, Session::Refresh::ByCaller);
}

}  // namespace testsupport
