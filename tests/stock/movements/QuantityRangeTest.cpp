// A place's quantity is a 32-bit whole number on both engines: a receipt that would take it
// past that range is refused with the plain sentence of a number too large, and nothing of
// it is written (no ledger row, no break-point notice); the place keeps its exact quantity.

#include "common/Session.h"
#include "database/OnHand.h"
#include "platform/data/Connections.h"
#include "platform/ui/WindowRegistry.h"
#include "stock/movements/ProdReceipts.h"
#include "support/Drive.h"
#include "support/ScriptedPrompter.h"
#include "support/StockFixture.h"

#include <gtest/gtest.h>
#include <QPointer>

using namespace data;
using namespace stock::movements;
using namespace testsupport;
namespace ss = database::stocksample;

namespace {

class QuantityRangeTest : public StockTest {
protected:
    void SetUp() override {
        StockTest::SetUp();
        c_().insert(
            QStringLiteral("Security"),
            {{QStringLiteral("UserId"), QStringLiteral("MOVER")}, {QStringLiteral("Inventory"), true}, {QStringLiteral("Products"), true}});
        Session::instance().setCurrentUserId(QStringLiteral("MOVER"));
        // A customer without cost layers: its receipt takes a typed quantity.
        Session::instance().setCurrentCustomer(plainKey(), Session::Refresh::ByCaller);
    }
    void TearDown() override {
        delete window_.data();
        Session::instance().stock() = StockHandOver{};
        StockTest::TearDown();
    }

    static Connection& c_() { return MainConnection(); }
    int count(const QString& table) { return c_().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(q(table))).toInt(); }
    QVariant onHand() {
        return c_().scalar(
            QStringLiteral("SELECT \"Qty\" FROM \"Product Locations\" WHERE \"CustomerId\" = ? AND \"ProductIdentifier\" = ? "
                           "AND \"Stockroom\" = '' AND \"LocInStockroom\" = ?"),
            {plainKey().customerId, ss::kPlacedProduct, database::kOnHandLocation});
    }
    // Receives the quantity into the on-hand place through the receipt window, as a user does;
    // whether the window closed (the receipt saved).
    bool receive(const QString& qty) {
        Session::instance().stock().StockProductId = ss::kPlacedProduct;
        Session::instance().stock().StockMovementKind = QStringLiteral("REC");
        delete window_.data();
        window_ = ui::WindowRegistry::create(kReceiptWindow);
        if (!window_) return false;
        window_->show();
        settle();
        prompter().reset();
        typeInto(window_, QStringLiteral("txtQty"), qty);
        click(window_, QStringLiteral("cmdSave"));
        return !window_ || !window_->isVisible();  // (a window may delete itself as it closes)
    }

    QPointer<QWidget> window_;
};

TEST_P(QuantityRangeTest, AReceiptPastThePlacesRangeIsRefusedAndThePlaceKeepsItsQuantity) {
    // The break point lies between the true quantity and the one a wrapped sum would read.
    c_().exec(QStringLiteral("UPDATE \"Customer Product Identification\" SET \"BreakPt\" = 1000 WHERE \"CustomerId\" = ?"),
              {plainKey().customerId});
    const qint64 start = onHand().toLongLong();
    ASSERT_EQ(start, ss::kOnHand);
    const qint64 big = 2000000000;

    ASSERT_TRUE(receive(QString::number(big))) << prompter().messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(onHand().toLongLong(), start + big);
    const int ledger = count(QStringLiteral("Adjustments"));
    const int notices = count(QStringLiteral("Break Point History"));

    EXPECT_FALSE(receive(QString::number(big))) << "a second receipt of as many is refused";
    ASSERT_EQ(prompter().shown().size(), 1);
    EXPECT_EQ(prompter().shown()[0].title, QStringLiteral("No Changes Saved - ADO Error"));
    EXPECT_EQ(prompter().shown()[0].text, QStringLiteral("A number is too large for the database to store or count."));
    EXPECT_EQ(onHand().toLongLong(), start + big) << "the place is exact";
    EXPECT_EQ(count(QStringLiteral("Adjustments")), ledger) << "no ledger row for the refused receipt";
    EXPECT_EQ(count(QStringLiteral("Break Point History")), notices) << "no break-point notice";
}

TESSARY_ENGINES(QuantityRangeTest);

}  // namespace
