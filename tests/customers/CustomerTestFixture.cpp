#include "CustomerTestFixture.h"

#include "common/Session.h"
#include "common/UserRights.h"
#include "platform/data/Connection.h"
#include "platform/data/Connections.h"
#include "platform/data/Schema.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/WindowRegistry.h"
#include "support/Drive.h"

namespace customertest {
namespace {
const QString kUser = QStringLiteral("ACCT");
}

void CustomerAccountsTest::SetUp() {
    OrderTest::SetUp();
    Session::instance().setCurrentUserId(kUser);
    Session::instance().codeLists().ListFilter.clear();
    grantRights({});
}

void CustomerAccountsTest::TearDown() {
    list_.reset();
    ui::ModalRunner::clearDrivers();
    ResetUserRights();
    OrderTest::TearDown();
}

void CustomerAccountsTest::grantRights(const QStringList& rights) {
    data::Connection& c = data::MainConnection();
    c.exec(QStringLiteral("DELETE FROM \"Security\" WHERE \"UserId\" = ?"), {kUser});
    QVariantHash row{{QStringLiteral("UserId"), kUser}, {QStringLiteral("UserName"), QStringLiteral("Accounts")}};
    for (const data::Column& col : data::Schema::table(QStringLiteral("Security"))->columns)
        if (col.type == data::ColType::Bool) row.insert(col.name, rights.isEmpty() || rights.contains(col.name, Qt::CaseInsensitive));
    c.insert(QStringLiteral("Security"), row);
    ResetUserRights();
}

void CustomerAccountsTest::addAccount(const CustomerKey& key, const QString& name) {
    data::MainConnection().insert(QStringLiteral("Customer Identification"),
                                  {{QStringLiteral("CustomerId"), key.customerId}, {QStringLiteral("Division"), key.division},
                                   {QStringLiteral("Department"), key.department}, {QStringLiteral("Name"), name},
                                   {QStringLiteral("OrderId"), 1}});
}

int CustomerAccountsTest::rowsOf(const QString& table, const CustomerKey& key) {
    return data::MainConnection()
        .scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE \"CustomerId\" = ? AND \"Division\" = ? AND \"Department\" = ?")
                    .arg(data::q(table)),
                {key.customerId, key.division, key.department})
        .toInt();
}

void CustomerAccountsTest::insertFor(const CustomerKey& key, const QString& table, const QVariantHash& values) {
    QVariantHash row = values;
    row.insert(QStringLiteral("CustomerId"), key.customerId);
    row.insert(QStringLiteral("Division"), key.division);
    row.insert(QStringLiteral("Department"), key.department);
    data::MainConnection().insert(table, row);
}

testsupport::WindowRef<QWidget> CustomerAccountsTest::openCustomerList() {
    list_.reset(ui::WindowRegistry::create(QStringLiteral("AllCustomerMaintenance")));
    testsupport::settle();
    return list_;
}

}  // namespace customertest
