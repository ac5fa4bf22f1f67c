#include "OrderFixture.h"

#include "common/Session.h"
#include "common/UserRights.h"

#include "platform/data/Connections.h"

namespace ordertest {

using data::q;

void refuseDeletes(data::Connection& c, const QString& table) {
    if (c.engine() == data::Engine::SQLite) {
        c.exec(QStringLiteral("CREATE TRIGGER refuse_delete BEFORE DELETE ON %1 BEGIN "
                              "SELECT RAISE(ABORT, 'deletes are refused'); END")
                   .arg(q(table)));
        return;
    }
    c.exec(QStringLiteral("CREATE FUNCTION refuse_delete() RETURNS trigger LANGUAGE plpgsql AS "
                          "$$ BEGIN RAISE EXCEPTION 'deletes are refused'; END $$"));
    c.exec(QStringLiteral("CREATE TRIGGER refuse_delete BEFORE DELETE ON %1 FOR EACH ROW EXECUTE FUNCTION refuse_delete()")
               .arg(q(table)));
}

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
