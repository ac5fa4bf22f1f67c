#include "CatalogueFixture.h"

#include "catalogue/ProductList.h"
#include "common/Session.h"
#include "platform/data/Connections.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/WindowRegistry.h"
#include "support/Drive.h"

#include <QApplication>

namespace testsupport {

void CatalogueTest::SetUp() {
    OrderTest::SetUp();
    signInWith({QStringLiteral("Products"), QStringLiteral("Inventory"), QStringLiteral("ProductBOMS"),
                QStringLiteral("PrintProductBOMs"), QStringLiteral("ProductStatus")});
    frame.setCentralWidget(mdi);
    ui::WindowRegistry::setMdiArea(mdi);
    frame.show();
}

void CatalogueTest::TearDown() {
    mdi->closeAllSubWindows();
    ui::ModalRunner::clearDrivers();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Session::instance().reset();
    OrderTest::TearDown();
}

void CatalogueTest::signInWith(const QStringList& rights) {
    static int n = 0;
    const QString user = QStringLiteral("CAT%1").arg(++n);
    QVariantHash row{{QStringLiteral("UserId"), user}};
    for (const QString& r : rights) row.insert(r, true);
    data::MainConnection().insert(QStringLiteral("Security"), row);
    Session::instance().setCurrentUserId(user);
}

testsupport::WindowRef<catalogue::CustomerMaintenance> CatalogueTest::openList() {
    testsupport::WindowRef<catalogue::CustomerMaintenance> w =
        qobject_cast<catalogue::CustomerMaintenance*>(ui::WindowRegistry::open(QStringLiteral("CustomerMaintenance")));
    settle();
    return w;
}

void CatalogueTest::switchToEmptyCustomer() {
    const CustomerKey empty{QStringLiteral("NOPROD"), QStringLiteral("EAST"), QStringLiteral("SALES")};
    data::MainConnection().insert(QStringLiteral("Customer Identification"),
                                  {{QStringLiteral("CustomerId"), empty.customerId}, {QStringLiteral("Division"), empty.division},
                                   {QStringLiteral("Department"), empty.department}, {QStringLiteral("Name"), QStringLiteral("Empty")}});
    Session::instance().setCurrentCustomer(empty);
}

void CatalogueTest::addLocations() {
    const CustomerKey key = orderKey();
    const std::pair<int, const char*> locations[] = {{0, "Default"}, {3, "Chicago"}, {5, "Austin"}, {7, "Boston"}};
    for (const auto& [id, name] : locations)
        data::MainConnection().insert(QStringLiteral("Distribution Locations"),
                                      {{QStringLiteral("CustomerId"), key.customerId}, {QStringLiteral("Division"), key.division},
                                       {QStringLiteral("Department"), key.department},
                                       {QStringLiteral("DistributionLocationID"), id},
                                       {QStringLiteral("DistributionLocation"), QString::fromLatin1(name)},
                                       {QStringLiteral("InventoryStatus"), 0}});
}

QString CatalogueTest::productValue(const QString& productId, const QString& column) {
    const QVariant v = data::MainConnection().scalar(
        QStringLiteral("SELECT %1 FROM \"Customer Product Identification\" WHERE \"CustomerId\" = ? AND \"ProductIdentifier\" = ?")
            .arg(data::q(column)),
        {orderKey().customerId, productId});
    return v.isNull() ? QStringLiteral("<null>") : v.toString();
}

int CatalogueTest::countRows(const QString& table, const QString& productId) {
    return data::MainConnection()
        .scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE \"ProductIdentifier\" = ?").arg(data::q(table)), {productId})
        .toInt();
}

}  // namespace testsupport
