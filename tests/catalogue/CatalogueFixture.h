#pragma once
// The catalogue tests' world: the order fixture's customer and catalogue (a stock product,
// a kit whose bill of materials holds a sub-product, an obsolete product), a signed-in
// user with the catalogue rights, distribution locations, and the product list window
// opened by name in an MDI area.

#include "support/OrderFixture.h"
#include "support/WindowRef.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QStringList>

namespace catalogue {
class CustomerMaintenance;
}

namespace testsupport {

class CatalogueTest : public OrderTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Signs in a user holding exactly these rights.
    void signInWith(const QStringList& rights);
    // The product list, opened by name.
    testsupport::WindowRef<catalogue::CustomerMaintenance> openList();
    // Makes the current customer one without products.
    void switchToEmptyCustomer();
    // The customer's locations 0 "Default", 3 "Chicago", 5 "Austin", 7 "Boston".
    void addLocations();
    QString productValue(const QString& productId, const QString& column);
    int countRows(const QString& table, const QString& productId);

    QMainWindow frame;
    QMdiArea* mdi = new QMdiArea;
};

}  // namespace testsupport
