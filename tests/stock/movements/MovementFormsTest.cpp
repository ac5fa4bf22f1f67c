// The receipt and adjustment windows as the inventory list opens them, on both engines: the
// receipt reads as a form before an order is picked, and the list shows the new quantity
// after every movement.

#include "common/Session.h"
#include "database/OnHand.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/DataGrid.h"
#include "platform/controls/DataList.h"
#include "platform/data/Connections.h"
#include "platform/types/Values.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/WindowRegistry.h"
#include "stock/movements/ProdAdjustments.h"
#include "stock/movements/ProdReceipts.h"
#include "support/Drive.h"
#include "support/ScriptedPrompter.h"
#include "support/SmtpProgramFolder.h"
#include "support/StockFixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <gtest/gtest.h>

using namespace stock::movements;
using namespace testsupport;
namespace ss = database::stocksample;

namespace {

class MovementFormsTest : public StockTest {
protected:
    void SetUp() override {
        StockTest::SetUp();
        data::MainConnection().insert(QStringLiteral("Security"),
                                      {{QStringLiteral("UserId"), QStringLiteral("MOVER")}, {QStringLiteral("Inventory"), true}});
        Session::instance().setCurrentUserId(QStringLiteral("MOVER"));
        Session::instance().stock().StockProductId = ss::kPlacedProduct;
        Session::instance().stock().StockMovementKind = QStringLiteral("REC");
    }
    void TearDown() override {
        delete window_.data();
        Session::instance().stock() = StockHandOver{};
        StockTest::TearDown();
    }
    // Picks an open purchase order as the user does.
    static void pickOrder(ProdReceipts* w, int purchaseId) {
        ASSERT_TRUE(w->cboPO->setBoundText(purchaseId));
        emit w->cboPO->activated(w->cboPO->currentIndex());
        settle();
    }

    QPointer<QWidget> window_;
};

TEST_P(MovementFormsTest, TheReceiptReadsAsAFormBeforeAnOrderIsPicked) {
    window_ = ui::WindowRegistry::create(kReceiptWindow);
    auto* w = qobject_cast<ProdReceipts*>(window_.data());
    ASSERT_NE(w, nullptr);
    w->show();
    settle();
    ASSERT_TRUE(w->keepsLayers());
    // The order, its lines and the quantity are all there; the quantity waits for a line.
    for (QWidget* shown : std::initializer_list<QWidget*>{w->cboPO, w->tgPurchaseDetail, w->txtQty})
        EXPECT_TRUE(shown->isVisible()) << shown->objectName().toStdString();
    EXPECT_FALSE(w->txtQty->isEnabled());
    pickOrder(w, world().openPurchaseId);
    ASSERT_GT(w->tdPurchaseDetail->rowCount(), 0);
    EXPECT_TRUE(w->txtQty->isEnabled());
}

TEST_P(MovementFormsTest, TheInventoryListShowsTheNewQuantityAfterEachMovement) {
    window_ = ui::WindowRegistry::create(QStringLiteral("InventoryMaintenance"));
    ASSERT_NE(window_, nullptr);
    window_->show();
    settle();
    auto* rows = child<controls::DataControl>(window_, QStringLiteral("TData2"));
    ASSERT_TRUE(rows->find([](const data::Recordset& r) { return valueText(r.value(QStringLiteral("ProductIdentifier"))) == ss::kPlacedProduct; },
                           true));
    ASSERT_EQ(rows->value(QStringLiteral("OnHand")).toInt(), ss::kOnHand);
    ui::ModalRunner::setDriver(kAdjustmentWindow, [](QDialog* d) {
        settle();
        auto* reasons = child<QComboBox>(d, QStringLiteral("cboReason"));
        reasons->setCurrentIndex(1);
        emit reasons->activated(1);
        typeInto(d, QStringLiteral("txtQty"), QStringLiteral("-5"));
        click(d, QStringLiteral("cmdSave"));
    });
    SmtpProgramFolder mail;  // the received stock is announced
    ui::ModalRunner::setDriver(kReceiptWindow, [purchaseId = world().openPurchaseId](QDialog* d) {
        settle();
        pickOrder(qobject_cast<ProdReceipts*>(d), purchaseId);
        typeInto(d, QStringLiteral("txtQty"), QStringLiteral("8"));
        click(d, QStringLiteral("cmdSave"));
    });
    const struct {
        const char* button;
        int onHand;
    } steps[] = {{"cmdAdjust", ss::kOnHand - 5}, {"cmdReceive", ss::kOnHand + 3}};
    for (const auto& s : steps) {
        click(window_, QLatin1String(s.button));
        settle();
        EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().messages().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(valueText(rows->value(QStringLiteral("ProductIdentifier"))), ss::kPlacedProduct) << s.button;
        EXPECT_EQ(rows->value(QStringLiteral("OnHand")).toInt(), s.onHand) << s.button;
    }
}

TESSARY_ENGINES(MovementFormsTest);

}  // namespace
