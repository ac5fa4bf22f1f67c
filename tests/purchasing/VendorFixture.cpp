#include "VendorFixture.h"

#include "common/Session.h"
#include "common/UserRights.h"
#include "platform/data/Connections.h"
#include "platform/data/Recordset.h"
#include "platform/ui/ModalRunner.h"
#include "support/ScriptedPrompter.h"

namespace vendortest {

void VendorTest::SetUp() {
    DbTest::SetUp();
    testsupport::prompter().reset();
    ui::ModalRunner::clearDrivers();
    ui::ModalRunner::setScripted(true);
    data::Connection& c = data::MainConnection();
    c.insert(QStringLiteral("Security"), {{QStringLiteral("UserId"), QStringLiteral("BUYER")}, {QStringLiteral("Vendors"), true}});
    c.insert(QStringLiteral("Security"), {{QStringLiteral("UserId"), QStringLiteral("VIEWR")}, {QStringLiteral("ViewVendor"), true}});
    c.insert(QStringLiteral("Security"), {{QStringLiteral("UserId"), QStringLiteral("NOONE")}});
    if (count(QStringLiteral("State Codes"), QStringLiteral("\"Code\" = 'IL'")) == 0)
        c.insert(QStringLiteral("State Codes"), {{QStringLiteral("Code"), QStringLiteral("IL")}, {QStringLiteral("Description"), QStringLiteral("Illinois")}});
    if (count(QStringLiteral("Country Codes"), QStringLiteral("\"ISO3\" = 'USA'")) == 0)
        c.insert(QStringLiteral("Country Codes"),
                 {{QStringLiteral("ISO3"), QStringLiteral("USA")}, {QStringLiteral("FriendlyName"), QStringLiteral("United States")}});
    c.insert(QStringLiteral("Unit Of Measure"), {{QStringLiteral("CustomerId"), kVendorCustomer.customerId},
                                                 {QStringLiteral("Division"), kVendorCustomer.division},
                                                 {QStringLiteral("Department"), kVendorCustomer.department},
                                                 {QStringLiteral("Code"), QStringLiteral("EA")},
                                                 {QStringLiteral("Description"), QStringLiteral("Each")}});
    Session::instance().setCurrentCustomer(kVendorCustomer, Session::Refresh::ByCaller);
    signIn(QStringLiteral("BUYER"));
}

void VendorTest::TearDown() {
    ui::ModalRunner::clearDrivers();
    EXPECT_TRUE(ui::ModalRunner::undriven().isEmpty()) << ui::ModalRunner::undriven().join(',').toStdString();
    ui::ModalRunner::setScripted(false);
    Session::instance().reset();
    DbTest::TearDown();
}

void VendorTest::signIn(const QString& user) {
    Session::instance().setCurrentUserId(user);
    ResetUserRights();
}

int VendorTest::addVendor(const QString& name, bool inactive, int approved) {
    return data::MainConnection()
        .insert(QStringLiteral("Vendor Identification"),
                {{QStringLiteral("VendId"), name.left(10)}, {QStringLiteral("VendName"), name},
                 {QStringLiteral("Addr1"), QStringLiteral("1 Mill Road")}, {QStringLiteral("City"), QStringLiteral("Joliet")},
                 {QStringLiteral("State"), QStringLiteral("IL")}, {QStringLiteral("Zip"), QStringLiteral("60431")},
                 {QStringLiteral("Country"), QStringLiteral("USA")}, {QStringLiteral("InActive"), inactive},
                 {QStringLiteral("Approved"), approved}})
        .toInt();
}

void VendorTest::addLink(const CustomerKey& key, const QString& item, const QString& type, const QString& vendId, double price,
                         bool primary, const QVariant& lastOrdDate) {
    data::MainConnection().insert(QStringLiteral("ComponentVendors"),
                                  {{QStringLiteral("CustomerId"), key.customerId},
                                   {QStringLiteral("Division"), key.division},
                                   {QStringLiteral("Department"), key.department},
                                   {QStringLiteral("ComponentId"), item},
                                   {QStringLiteral("Type"), type},
                                   {QStringLiteral("VendId"), vendId},
                                   {QStringLiteral("IsPrimary"), primary ? -1 : 0},
                                   {QStringLiteral("Price"), price},
                                   {QStringLiteral("LastOrdDate"), lastOrdDate},
                                   {QStringLiteral("PackageQuantity"), 12}});
}

int VendorTest::count(const QString& table, const QString& where, const QVariantList& params) {
    QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + data::q(table);
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where;
    return data::MainConnection().scalar(sql, params).toInt();
}

QVariantHash VendorTest::row(const QString& sql, const QVariantList& params) {
    data::Recordset r = data::MainConnection().select(sql, params, QString(), true);
    QVariantHash out;
    if (r.isEmpty()) return out;
    r.moveFirst();
    for (int i = 0; i < r.fieldCount(); ++i) out.insert(r.field(i).name, r.value(i));
    return out;
}

}  // namespace vendortest
