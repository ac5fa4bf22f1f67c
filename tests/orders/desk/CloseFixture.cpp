#include "CloseFixture.h"

#include "common/Session.h"
#include "platform/data/Connections.h"
#include "platform/data/ShippingSchema.h"
#include "platform/ui/WindowRegistry.h"
#include "support/Drive.h"

#include <QDateTime>

namespace closetest {

CustomerKey deskCustomer() { return {QStringLiteral("DSK100"), QStringLiteral("NORTH"), QStringLiteral("SHIP")}; }
CustomerKey otherCustomer() { return {QStringLiteral("OTH200"), QStringLiteral("WEST"), QStringLiteral("MAIL")}; }

void CloseTest::SetUp() {
    DbTest::SetUp();
    data::ShippingSchema::upgrade(data::QelmConnection());
    Session::instance().setCurrentCustomer(deskCustomer(), Session::Refresh::ByCaller);
    Session::instance().setCurrentUserId(QStringLiteral("CLERK"));
}

void CloseTest::TearDown() {
    window_.reset();
    DbTest::TearDown();
}

int CloseTest::addOrder(const CustomerKey& key, const QString& type, const QString& status, const QVariantHash& values) {
    QVariantHash row = values;
    row.insert(QStringLiteral("CustomerId"), key.customerId);
    row.insert(QStringLiteral("Division"), key.division);
    row.insert(QStringLiteral("Department"), key.department);
    row.insert(QStringLiteral("OrdTyp"), type);
    row.insert(QStringLiteral("OrdStatus"), status);
    row.insert(QStringLiteral("OrdDte"), QDateTime(QDate(2024, 3, 4), QTime(0, 0)));
    return data::MainConnection().insert(QStringLiteral("Order Header"), row).toInt();
}

void CloseTest::addLine(const CustomerKey& key, int orderId, int seqNo, const QVariant& shipSeq, const QString& status,
                        const QString& pubId, int qty) {
    data::MainConnection().insert(
        QStringLiteral("Order Detail"),
        {{QStringLiteral("CustomerId"), key.customerId}, {QStringLiteral("Division"), key.division},
         {QStringLiteral("Department"), key.department}, {QStringLiteral("OrderId"), orderId},
         {QStringLiteral("SeqNo"), seqNo}, {QStringLiteral("ShipSeqNo"), shipSeq}, {QStringLiteral("Status"), status},
         {QStringLiteral("PubId"), pubId}, {QStringLiteral("Description"), QStringLiteral("Field guide")},
         {QStringLiteral("Qty"), qty}, {QStringLiteral("FullBks"), qty}});
}

data::Recordset CloseTest::pending() {
    return data::QelmConnection().select(
        QStringLiteral("SELECT * FROM \"Manual Shipping Transactions\" ORDER BY \"AutoId\""), {}, QString(), true);
}

QWidget* CloseTest::open(const QString& name) {
    window_.reset(ui::WindowRegistry::create(name));
    EXPECT_NE(window_, nullptr) << name.toStdString();
    if (!window_) return nullptr;
    window_->setAttribute(Qt::WA_DeleteOnClose, false);
    window_->show();
    testsupport::settle();
    return window_.get();
}

}  // namespace closetest
