#include "OrderFixture.h"

#include "common/Session.h"
#include "common/UserRights.h"

#include "platform/data/Connections.h"

namespace ordertest {

using data::q;

namespace {

// A trigger that makes every statement of `event` ("DELETE", "UPDATE") on `table` fail.
void refuse(data::Connection& c, const QString& table, const QString& event) {
    const QString name = QStringLiteral("refuse_") + event.toLower();
    if (c.engine() == data::Engine::SQLite) {
        c.exec(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 BEGIN SELECT RAISE(ABORT, '%2 refused'); END")
                   .arg(name, event, q(table)));
        return;
    }
    c.exec(QStringLiteral("CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS "
                          "$$ BEGIN RAISE EXCEPTION '%2 refused'; END $$")
               .arg(name, event));
    c.exec(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW EXECUTE FUNCTION %1()").arg(name, event, q(table)));
}

}  // namespace

void refuseDeletes(data::Connection& c, const QString& table) { refuse(c, table, QStringLiteral("DELETE")); }

void refuseUpdates(data::Connection& c, const QString& table) { refuse(c, table, QStringLiteral("UPDATE")); }

void insertFor(const CustomerKey& key, const QString& table, QVariantHash values) {
    values.insert(QStringLiteral("CustomerId"), key.customerId);
    values.insert(QStringLiteral("Division"), key.division);
    values.insert(QStringLiteral("Department"), key.department);
    data::MainConnection().insert(table, values);
}

int countRows(const QString& table, const QString& where, const QVariantList& params) {
    return data::MainConnection()
        .scalar(QStringLiteral("SELECT COUNT(*) FROM %1%2").arg(q(table), where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where),
                params)
        .toInt();
}

void OrderCodesTest::SetUp() {
    DbTest::SetUp();
    Session::instance().setCurrentCustomer(kCustomer, Session::Refresh::ByCaller);
    Session::instance().historyOrderId() = HistoryOrderIdHandOver{};
    // A user who may open every list of these tables.
    QVariantHash user{{QStringLiteral("UserId"), QStringLiteral("TEST")},
                      {QStringLiteral("UserName"), QStringLiteral("Test User")},
                      {QStringLiteral("Status"), QStringLiteral("ACTIVE")}};
    for (const char* right : {"Modality", "Pole", "StatusCodes", "OrderTypes"}) user.insert(QString::fromLatin1(right), true);
    data::MainConnection().insert(QStringLiteral("Security"), user);
    ResetUserRights();
    Session::instance().setCurrentUserId(QStringLiteral("TEST"));
}

void OrderCodesTest::TearDown() {
    Session::instance().reset();
    ResetUserRights();
    DbTest::TearDown();
}

}  // namespace ordertest
