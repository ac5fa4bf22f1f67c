#pragma once
// The component windows' tests: the order fixture's customer and catalogue (a kit whose
// bill of materials holds a sub-product), the kit's components defined with prices, and a
// signed-in user holding the rights a test names.

#include "support/OrderFixture.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QString>
#include <QStringList>

namespace testsupport {

class FlatComponentTest : public OrderTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Signs in a user holding exactly these rights.
    void signInWith(const QStringList& rights);
    // A component of the customer with its description, base price and cost (texts of money).
    void defineComponent(const QString& id, const QString& description, const char* price, const char* cost,
                         int defaultSeq = 0);
    // A customer price row of a component.
    void addComponentPrice(const QString& id, int beginQty, int endQty, const char* price, const QString& rangeType = "E");
    int count(const QString& table, const QString& where = QString(), const QVariantList& params = {});
    // A shown main window whose MDI area takes the list windows opened by name.
    void showMainArea();

private:
    QMainWindow frame_;
    QMdiArea* mdi_ = nullptr;
};

}  // namespace testsupport
