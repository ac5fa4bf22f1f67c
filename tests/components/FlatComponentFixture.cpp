#include "FlatComponentFixture.h"

#include "common/Session.h"
#include "common/UserRights.h"
#include "platform/data/Connections.h"
#include "platform/types/Money.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/WindowRegistry.h"

#include <QApplication>

namespace testsupport {

void FlatComponentTest::SetUp() {
    OrderTest::SetUp();
    signInWith({QStringLiteral("ProductBOMS"), QStringLiteral("OrderBOMS"), QStringLiteral("Products")});
    defineComponent(QStringLiteral("CMP-BINDER"), QStringLiteral("Binder"), "2.5000", "1.2000", 10);
    defineComponent(QStringLiteral("CMP-SHEET"), QStringLiteral("Sheet"), "0.0200", "0.0100", 30);
    defineComponent(QStringLiteral("CMP-TAB"), QStringLiteral("Tab"), "0.1000", "0.0500", 40);
}

void FlatComponentTest::TearDown() {
    if (mdi_) {
        mdi_->closeAllSubWindows();
        ui::WindowRegistry::setMdiArea(nullptr);
    }
    ui::ModalRunner::clearDrivers();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Session::instance().reset();
    ResetUserRights();
    OrderTest::TearDown();
}

void FlatComponentTest::signInWith(const QStringList& rights) {
    static int n = 0;
    const QString user = QStringLiteral("CMP%1").arg(++n);
    QVariantHash row{{QStringLiteral("UserId"), user}};
    for (const QString& r : rights) row.insert(r, true);
    data::MainConnection().insert(QStringLiteral("Security"), row);
    ResetUserRights();
    Session::instance().setCurrentUserId(user);
}

void FlatComponentTest::defineComponent(const QString& id, const QString& description, const char* price, const char* cost,
                                        int defaultSeq) {
    const CustomerKey& k = orderKey();
    data::MainConnection().insert(
        QStringLiteral("Component Definition"),
        {{QStringLiteral("CustomerId"), k.customerId}, {QStringLiteral("Division"), k.division},
         {QStringLiteral("Department"), k.department}, {QStringLiteral("ComponentId"), id},
         {QStringLiteral("Description"), description},
         {QStringLiteral("BaselinePrice"), QVariant::fromValue(*Money::parse(QString::fromLatin1(price)))},
         {QStringLiteral("TolvaneTechCost"), QVariant::fromValue(*Money::parse(QString::fromLatin1(cost)))},
         {QStringLiteral("DefaultBOMSeq"), defaultSeq}});
}

void FlatComponentTest::addComponentPrice(const QString& id, int beginQty, int endQty, const char* price,
                                          const QString& rangeType) {
    const CustomerKey& k = orderKey();
    data::MainConnection().insert(
        QStringLiteral("Customer Component Pricing"),
        {{QStringLiteral("CustomerId"), k.customerId}, {QStringLiteral("Division"), k.division},
         {QStringLiteral("Department"), k.department}, {QStringLiteral("ComponentId"), id},
         {QStringLiteral("BeginQty"), beginQty}, {QStringLiteral("EndQty"), endQty},
         {QStringLiteral("CustomerPrice"), QVariant::fromValue(*Money::parse(QString::fromLatin1(price)))},
         {QStringLiteral("RangeType"), rangeType}});
}

int FlatComponentTest::count(const QString& table, const QString& where, const QVariantList& params) {
    QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + data::q(table);
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where;
    return data::MainConnection().scalar(sql, params).toInt();
}

}  // namespace testsupport

namespace testsupport {

void FlatComponentTest::showMainArea() {
    mdi_ = new QMdiArea;
    frame_.setCentralWidget(mdi_);
    ui::WindowRegistry::setMdiArea(mdi_);
    frame_.show();
}

}  // namespace testsupport
