// The BOM history viewer opened from the product list: the rows of the listed product of
// the current customer, every revision, and the whole description of the chosen row.

#include "FlatComponentFixture.h"

#include "catalogue/ProductList.h"
#include "components/BomHistory.h"
#include "platform/controls/DataControl.h"
#include "platform/data/Connections.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/WindowRegistry.h"
#include "support/Drive.h"

#include <QDateTime>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

using namespace components;
using namespace testsupport;
namespace sample = database::sample;

namespace {

class ComponentBomHistoryTest : public FlatComponentTest {
protected:
    void SetUp() override {
        FlatComponentTest::SetUp();
        signInWith({QStringLiteral("Products"), QStringLiteral("Inventory"), QStringLiteral("ProductBOMS")});
        showMainArea();
    }
    void addHistory(const CustomerKey& key, const QString& product, const QString& component, const QString& text,
                    int minute) {
        data::MainConnection().insert(QStringLiteral("Customer Product Detail History"),
                                      {{QStringLiteral("CustomerId"), key.customerId}, {QStringLiteral("Division"), key.division},
                                       {QStringLiteral("Department"), key.department},
                                       {QStringLiteral("ProductIdentifier"), product},
                                       {QStringLiteral("ComponentId"), component}, {QStringLiteral("Description"), text},
                                       {QStringLiteral("UserId"), QStringLiteral("ANN")},
                                       {QStringLiteral("cDateTime"), QDateTime(QDate(2026, 3, 2), QTime(9, minute))}});
    }
};

TEST_P(ComponentBomHistoryTest, ShowsTheListedProductsChangesAndAWholeDescription) {
    const QString longText = QStringLiteral("Quantity of the binder raised from 1 to 2 for the spring catalogue; ").repeated(5);
    addHistory(orderKey(), sample::kDemandProduct, QStringLiteral("CMP-BINDER"), longText, 10);
    addHistory(orderKey(), sample::kDemandProduct, QStringLiteral("SUB-210"), QStringLiteral("Revision B line"), 20);
    addHistory({QStringLiteral("OTHER"), QStringLiteral("X"), QStringLiteral("Y")}, sample::kDemandProduct,
               QStringLiteral("CMP-ELSE"), QStringLiteral("Another customer's"), 30);
    auto* list = qobject_cast<catalogue::CustomerMaintenance*>(ui::WindowRegistry::open(QStringLiteral("CustomerMaintenance")));
    ASSERT_NE(list, nullptr);
    settle();
    ASSERT_TRUE(list->TData2->find(
        [](const data::Recordset& r) { return r.value(QStringLiteral("ProductIdentifier")).toString() == sample::kDemandProduct; },
        true));
    QStringList components;
    QString shown;
    ui::ModalRunner::setDriver(kBomHistoryDescriptionWindow, [&](QDialog* d) {
        settle();
        shown = child<QPlainTextEdit>(d, QStringLiteral("txtDescription"))->toPlainText();
        d->reject();
    });
    ui::ModalRunner::setDriver(kBomHistoryWindow, [&](QDialog* d) {
        settle();
        EXPECT_EQ(d->windowTitle(), QStringLiteral("BOM History"));
        auto* history = dynamic_cast<BOMHistory*>(d);
        data::Recordset rows = history->TData1->recordset().clone();
        for (rows.moveFirst(); !rows.eof(); rows.moveNext()) components << rows.value(QStringLiteral("ComponentId")).toString();
        history->TData1->moveFirst();
        click(d, QStringLiteral("cmdViewDescription"));
        click(d, QStringLiteral("cmdClose"));
    });
    list->ShowBomHistory();
    EXPECT_EQ(components, (QStringList{QStringLiteral("CMP-BINDER"), QStringLiteral("SUB-210")}));
    EXPECT_EQ(shown, longText.trimmed());  // text is stored right-trimmed
}

TESSARY_ENGINES(ComponentBomHistoryTest);

}  // namespace
