// The flat BOM editor and the BOM history as the main window reaches them: the command keys
// "CustomerBOMs" (only with ProductBOMS) and "BOMHistory" act on the product list's current
// product, and the Customer menu's refresh re-reads the flat editor's source lines while its
// working lines and the customer it saves under stay as they were.

#include "FlatComponentFixture.h"

#include "catalogue/ProductList.h"
#include "components/BomHistory.h"
#include "components/FlatBomEditor.h"
#include "platform/controls/DataControl.h"
#include "platform/data/Connections.h"
#include "platform/types/Values.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/MainMenu.h"
#include "support/Drive.h"
#include "support/ScriptedPrompter.h"
#include "support/WindowRef.h"

#include <QAction>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>

using namespace components;
using namespace testsupport;
namespace sample = database::sample;

namespace {

const CustomerKey kFlatOtherCustomer(QStringLiteral("FLAT2"), QStringLiteral("WEST"), QString());

QStringList flatComponentIds(controls::DataControl* data) {
    QStringList ids;
    data::Recordset rows = data->recordset().clone();
    for (rows.moveFirst(); !rows.eof(); rows.moveNext()) ids << valueText(rows.value(QStringLiteral("ComponentId")));
    return ids;
}

class FlatBomOpenerTest : public FlatComponentTest {
protected:
    void TearDown() override {
        delete editor_.data();
        if (menu_) {
            if (auto* area = menu_->findChild<QMdiArea*>()) area->closeAllSubWindows();
            ui::WindowRegistry::setMdiArea(nullptr);
            menu_.reset();
        }
        FlatComponentTest::TearDown();
    }
    shell::MainMenu& menu() {
        if (!menu_) {
            menu_ = std::make_unique<shell::MainMenu>();
            menu_->show();
        }
        return *menu_;
    }
    // The product list, open on the given product.
    void listProduct(const QString& product) {
        menu();
        auto* list = qobject_cast<catalogue::CustomerMaintenance*>(ui::WindowRegistry::open(QStringLiteral("CustomerMaintenance")));
        ASSERT_NE(list, nullptr);
        settle();
        ASSERT_TRUE(list->TData2->find(
            [&](const data::Recordset& r) { return valueText(r.value(QStringLiteral("ProductIdentifier"))) == product; }, true));
    }
    int storedLines(const CustomerKey& key) {
        return count(QStringLiteral("Customer Product Detail"), QStringLiteral("\"CustomerId\" = ? AND \"ProductIdentifier\" = ?"),
                     {key.customerId, sample::kDemandProduct});
    }

    std::unique_ptr<shell::MainMenu> menu_;
    WindowRef<CustomerBOMs> editor_;
};

TEST_P(FlatBomOpenerTest, TheCommandKeyOpensTheListedProductsBomFlat) {
    listProduct(sample::kDemandProduct);
    QString caption;
    QStringList lines;
    ui::ModalRunner::setDriver(kFlatBomWindow, [&](QDialog* d) {
        settle();
        caption = d->windowTitle();
        lines = flatComponentIds(dynamic_cast<CustomerBOMs*>(d)->datWorkingCustomerProductDetail);
        EXPECT_TRUE(child<QPushButton>(d, QStringLiteral("cmdSave"))->isEnabled());
        d->reject();
    });
    QAction* key = menu().action(QStringLiteral("key:CustomerBOMs"));
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->shortcut(), QKeySequence(QStringLiteral("Ctrl+K, L")));
    EXPECT_TRUE(key->isEnabled());
    key->trigger();
    EXPECT_EQ(caption, QStringLiteral("KIT-200 - Bill of Material Maintenance"));
    EXPECT_EQ(lines, (QStringList{QStringLiteral("CMP-BINDER"), QStringLiteral("SUB-210")}));
    EXPECT_EQ(Session::instance().bomTree().BomOrderId, 0);
    EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().messages().join(QLatin1Char('|')).toStdString();
}

TEST_P(FlatBomOpenerTest, WithoutTheRightOrAListedProductNothingOpens) {
    int opened = 0;
    ui::ModalRunner::setDriver(kFlatBomWindow, [&](QDialog* d) {
        ++opened;
        d->reject();
    });
    // No product list open.
    menu().action(QStringLiteral("key:CustomerBOMs"))->trigger();
    // The list open, but the user lacks ProductBOMS.
    listProduct(sample::kDemandProduct);
    signInWith({QStringLiteral("Products")});
    menu().action(QStringLiteral("key:CustomerBOMs"))->trigger();
    EXPECT_EQ(opened, 0);
    EXPECT_FALSE(ui::IsFormLoaded(kFlatBomWindow));
    EXPECT_EQ(prompter().messages(), (QStringList{QStringLiteral("Open Customer Product Maintenance and choose a product first."),
                                                  ui::kNoRightMessage}));
    // Opened by name all the same, a catalogue BOM is read-only without the right.
    Session::instance().bomTree() = BomTreeHandOver{};
    Session::instance().bomTree().BomProductId = sample::kDemandProduct;
    editor_ = dynamic_cast<CustomerBOMs*>(ui::WindowRegistry::create(kFlatBomWindow));
    ASSERT_TRUE(editor_);
    editor_->show();
    settle();
    EXPECT_FALSE(child<QPushButton>(editor_, QStringLiteral("cmdSave"))->isEnabled());
    EXPECT_FALSE(child<QPushButton>(editor_, QStringLiteral("cmdAddComponent"))->isEnabled());
    editor_->datWorkingCustomerProductDetail->press(controls::NavButton::Delete);
    editor_->cmdSave_Click();
    EXPECT_EQ(editor_->datWorkingCustomerProductDetail->rowCount(), 2);
    EXPECT_TRUE(editor_->isVisible());
}

TEST_P(FlatBomOpenerTest, TheHistoryKeyShowsTheListedProductsBomHistory) {
    data::MainConnection().insert(QStringLiteral("Customer Product Detail History"),
                                  {{QStringLiteral("CustomerId"), orderKey().customerId},
                                   {QStringLiteral("Division"), orderKey().division},
                                   {QStringLiteral("Department"), orderKey().department},
                                   {QStringLiteral("ProductIdentifier"), sample::kDemandProduct},
                                   {QStringLiteral("ComponentId"), QStringLiteral("CMP-BINDER")},
                                   {QStringLiteral("Description"), QStringLiteral("Binder added")}});
    int opened = 0;
    QStringList shown;
    ui::ModalRunner::setDriver(kBomHistoryWindow, [&](QDialog* d) {
        ++opened;
        settle();
        data::Recordset rows = dynamic_cast<BOMHistory*>(d)->TData1->recordset().clone();
        for (rows.moveFirst(); !rows.eof(); rows.moveNext()) shown << valueText(rows.value(QStringLiteral("ComponentId")));
        d->reject();
    });
    QAction* key = menu().action(QStringLiteral("key:BOMHistory"));
    ASSERT_NE(key, nullptr);
    key->trigger();  // no product list open
    EXPECT_EQ(opened, 0);
    listProduct(sample::kDemandProduct);
    key->trigger();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(shown, QStringList{QStringLiteral("CMP-BINDER")});
    EXPECT_EQ(prompter().messages(), QStringList{QStringLiteral("Open Customer Product Maintenance and choose a product first.")});
}

TEST_P(FlatBomOpenerTest, TheCustomerRefreshRereadsTheSourceLinesOnly) {
    menu();
    Session::instance().bomTree().BomOrderId = 0;
    Session::instance().bomTree().BomProductId = sample::kDemandProduct;
    Session::instance().bomTree().BomProductRev = QStringLiteral("A");
    editor_ = dynamic_cast<CustomerBOMs*>(ui::WindowRegistry::create(kFlatBomWindow));
    ASSERT_TRUE(editor_);
    editor_->show();
    settle();
    editor_->datWorkingCustomerProductDetail->moveFirst();
    editor_->datWorkingCustomerProductDetail->press(controls::NavButton::Delete);  // the binder goes
    ASSERT_EQ(editor_->datCustomerProductDetail->rowCount(), 2);

    Session::instance().setCurrentCustomer(kFlatOtherCustomer);
    EXPECT_EQ(editor_->datCustomerProductDetail->rowCount(), 0);  // the other customer has no such product
    EXPECT_EQ(flatComponentIds(editor_->datWorkingCustomerProductDetail), QStringList{QStringLiteral("SUB-210")});

    // The save writes the lines of the customer the window opened for.
    click(editor_, QStringLiteral("cmdSave"));
    EXPECT_EQ(storedLines(orderKey()), 1);
    EXPECT_EQ(storedLines(kFlatOtherCustomer), 0);
    Session::instance().setCurrentCustomer(orderKey());
}

TESSARY_ENGINES(FlatBomOpenerTest);

}  // namespace
