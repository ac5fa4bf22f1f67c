// The inventory list and the two stock analysis windows as a user meets them, on both
// engines: the list's buttons refuse without their right and without a row, a count at one
// place stores the count and the old quantity and moves only that place, and the component
// receipt writes everything or, with any statement failing, nothing.

#include "common/Session.h"
#include "common/UserRights.h"
#include "database/OnHand.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/DataList.h"
#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/data/FaultHook.h"
#include "platform/types/Money.h"
#include "platform/types/MoneyValue.h"
#include "platform/types/Values.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/WindowRegistry.h"
#include "stock/levels/ComponentInventory.h"
#include "stock/levels/ComponentReceipt.h"
#include "stock/levels/InventoryMaintenance.h"
#include "stock/levels/LocationCount.h"
#include "stock/levels/ProductInventory.h"
#include "support/Drive.h"
#include "support/FaultSweep.h"
#include "support/HostileNumbers.h"
#include "support/ScriptedPrompter.h"
#include "support/StockFixture.h"
#include "support/WindowRef.h"
#include "support/Workstations.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>

using namespace data;
using namespace testsupport;
namespace ss = database::stocksample;

namespace {

const QString kAnalyst = QStringLiteral("COUNT");
const QString kAnalysisComponent = QStringLiteral("CMP-100");
const QString kNoRights = QStringLiteral("You do NOT have the rights to access this screen!");

class StockAnalysisTest : public StockTest {
protected:
    void SetUp() override {
        StockTest::SetUp();
        grant({});
        Session::instance().setCurrentUserId(kAnalyst);
        Session::instance().setCurrentCustomer(orderKey(), Session::Refresh::ByCaller);
    }
    void TearDown() override {
        ui::ModalRunner::clearDrivers();
        list_.reset();
        Session::instance().stock() = StockHandOver{};
        StockTest::TearDown();
    }
    static void grant(const QStringList& rights) {
        Connection& c = MainConnection();
        c.exec(QStringLiteral("DELETE FROM \"Security\" WHERE \"UserId\" = ?"), {kAnalyst});
        QVariantHash row{{QStringLiteral("UserId"), kAnalyst}};
        for (const QString& r : rights) row.insert(r, true);
        c.insert(QStringLiteral("Security"), row);
        ResetUserRights();
    }
    // In the product's inventory window: counts `typed` at location B and closes the window.
    static void countAtB(QDialog* d, const QString& typed) {
        auto* inv = qobject_cast<stock::levels::ProductInventory*>(d);
        ASSERT_TRUE(inv);
        ASSERT_TRUE(standOn(inv->TDCLocations, QStringLiteral("LocInStockroom"), ss::kLocationB));
        prompter().answerText(typed);
        click(d, QStringLiteral("cmdCount"));
        d->accept();
    }
    WindowRef<stock::levels::InventoryMaintenance> openList() {
        list_.reset(ui::WindowRegistry::create(stock::levels::kInventoryMaintenance));
        WindowRef<stock::levels::InventoryMaintenance> w = qobject_cast<stock::levels::InventoryMaintenance*>(list_.get());
        EXPECT_NE(w, nullptr);
        if (w) w->show();
        settle();
        prompter().reset();
        return w;
    }
    static bool standOn(controls::DataControl* rows, const QString& field, const QString& value) {
        return rows->find([&](const Recordset& r) { return valueText(r.value(field)).trimmed() == value; }, true);
    }
    QVariant placeQty(const QString& item, const QString& type, const QString& stockroom, const QString& location) {
        return MainConnection().scalar(QStringLiteral("SELECT \"Qty\" FROM \"Product Locations\" WHERE \"CustomerId\" = ? "
                                                      "AND \"ProductIdentifier\" = ? AND \"Type\" = ? AND \"Stockroom\" = ? "
                                                      "AND \"LocInStockroom\" = ?"),
                                       {orderKey().customerId, item, type, stockroom, location});
    }
    // A component of the order customer with an open purchase-order line under the key that
    // component purchase orders are kept under; returns the order's PurchaseId.
    int seedComponentOrder() {
        Connection& c = MainConnection();
        c.insert(QStringLiteral("Component Definition"),
                 {{QStringLiteral("CustomerId"), orderKey().customerId}, {QStringLiteral("Division"), orderKey().division},
                  {QStringLiteral("Department"), orderKey().department}, {QStringLiteral("ComponentId"), kAnalysisComponent},
                  {QStringLiteral("Description"), QStringLiteral("Binder rings")}});
        const int purchaseId = c.insert(QStringLiteral("PurchaseHeader"),
                                        {{QStringLiteral("RecordType"), 0}, {QStringLiteral("Status"), QStringLiteral("OPEN")},
                                         {QStringLiteral("PurchaseOrder"), QStringLiteral("PO-CMP-1")},
                                         {QStringLiteral("OrderDate"), QDate(2024, 3, 1)}, {QStringLiteral("VendorId"), world().vendorId},
                                         {QStringLiteral("UserId"), QStringLiteral("ADMIN")}})
                                   .toInt();
        insertComponentLine(purchaseId);
        return purchaseId;
    }
    // Line 1 of the order: 20 of the component ordered, none received, at 1.50 / 2.25, owned.
    static void insertComponentLine(int purchaseId) {
        const CustomerKey& k = stock::levels::componentPurchaseKey();
        MainConnection().insert(QStringLiteral("PurchaseDetail"), {{QStringLiteral("CustomerId"), k.customerId},
                                                                   {QStringLiteral("Division"), k.division},
                                                                   {QStringLiteral("Department"), k.department},
                                                                   {QStringLiteral("PurchaseId"), purchaseId},
                                                                   {QStringLiteral("SeqNo"), 1},
                                                                   {QStringLiteral("Status"), 1},
                                                                   {QStringLiteral("ProductIdentifier"), kAnalysisComponent},
                                                                   {QStringLiteral("OrderQty"), 20},
                                                                   {QStringLiteral("RecQty"), 0},
                                                                   {QStringLiteral("VKCost"), QVariant::fromValue(Money::fromDouble(1.5))},
                                                                   {QStringLiteral("VKSell"), QVariant::fromValue(Money::fromDouble(2.25))},
                                                                   {QStringLiteral("VKOwned"), -1},
                                                                   {QStringLiteral("UserId"), QStringLiteral("ADMIN")}});
    }
    // A receipt of the component against line 1 of the order, as a window shows that line.
    stock::levels::ComponentReceiptEntry componentReceipt(int purchaseId, const QString& qty) const {
        stock::levels::ComponentReceiptEntry e;
        e.key = orderKey();
        e.userId = kAnalyst;
        e.componentId = kAnalysisComponent;
        e.purchaseId = purchaseId;
        e.seqNo = 1;
        e.quantity = qty;
        e.shown = stock::levels::ShownPurchaseLine{20, Money::fromDouble(1.5), Money::fromDouble(2.25), true};
        return e;
    }

    OwnedWindow<QWidget> list_;
};

TEST_P(StockAnalysisTest, TheListButtonsRefuseWithoutTheirRightAndWithoutARow) {
    const QStringList stockButtons{QStringLiteral("cmdAdjust"), QStringLiteral("cmdReceive"), QStringLiteral("cmdTransfer")};
    auto w = openList();
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->cmdValuations->isVisibleTo(w));  // shown only to holders of the right
    for (const QString& b : stockButtons) click(w, b);
    w->cmdValuations->click();  // hidden, and refused where it runs too
    EXPECT_EQ(prompter().messages(), QStringList(4, kNoRights));

    grant({QStringLiteral("Inventory"), QStringLiteral("ProductValuationMaint")});
    w = openList();
    ASSERT_TRUE(w->cmdValuations->isVisibleTo(w));
    // A customer without products: every button says so.
    Session::instance().setCurrentCustomer({QStringLiteral("NONE1"), QString(), QString()}, Session::Refresh::Now);
    settle();
    EXPECT_EQ(w->TData2->rowCount(), 0);
    for (const QString& b : stockButtons + QStringList{QStringLiteral("cmdValuations")}) click(w, b);
    EXPECT_EQ(prompter().messages(), QStringList(4, QStringLiteral("No Product Selected!")));

    // Back on the order customer (the list requeries): each window opens modally on the
    // current product while its button is disabled.
    prompter().reset();
    Session::instance().setCurrentCustomer(orderKey(), Session::Refresh::Now);
    settle();
    ASSERT_TRUE(standOn(w->TData2, QStringLiteral("ProductIdentifier"), ss::kPlacedProduct));
    QStringList opened;
    for (const QString& name : {QStringLiteral("ProdAdjustments"), QStringLiteral("ProdReceipts"), QStringLiteral("ProdTransfer")})
        ui::ModalRunner::setDriver(name, [&, w](QDialog* d) {
            const StockHandOver& h = Session::instance().stock();
            const bool disabled = !w->cmdAdjust->isEnabled() || !w->cmdReceive->isEnabled() || !w->cmdTransfer->isEnabled();
            opened << QStringLiteral("%1 %2 %3 %4").arg(d->objectName(), h.StockProductId, h.StockMovementKind, disabled ? "off" : "on");
            d->reject();
        });
    for (const QString& b : stockButtons) click(w, b);
    EXPECT_EQ(opened, (QStringList{QStringLiteral("ProdAdjustments STK-500 ADJ off"), QStringLiteral("ProdReceipts STK-500 REC off"),
                                   QStringLiteral("ProdTransfer STK-500 REC off")}));
    EXPECT_TRUE(w->cmdAdjust->isEnabled() && w->cmdTransfer->isEnabled());
    ui::ModalRunner::setDriver(QStringLiteral("ProductValuationMaint"), [&, w](QDialog* d) {
        opened << QStringLiteral("%1 %2").arg(d->objectName(), w->cmdValuations->isEnabled() ? "on" : "off");
        d->reject();
    });
    click(w, QStringLiteral("cmdValuations"));
    EXPECT_EQ(opened.last(), QStringLiteral("ProductValuationMaint off"));
    EXPECT_TRUE(prompter().messages().isEmpty());
    EXPECT_EQ(Session::instance().stock().StockProductId, ss::kPlacedProduct);
}

TEST_P(StockAnalysisTest, AfterATransferTheListStandsOnTheSameProductWithFreshQuantities) {
    grant({QStringLiteral("Inventory")});
    auto w = openList();
    ASSERT_TRUE(standOn(w->TData2, QStringLiteral("ProductIdentifier"), ss::kPlacedProduct));
    ASSERT_GT(w->TData2->position(), 0);  // not simply the first row
    const auto pick = [](QWidget* d, const QString& picker, const QString& value) {
        auto* combo = child<controls::DataCombo>(d, picker);
        ASSERT_TRUE(combo->setBoundText(value)) << picker.toStdString();
        emit combo->activated(combo->currentIndex());
        settle();
    };
    ui::ModalRunner::setDriver(QStringLiteral("ProdTransfer"), [&](QDialog* d) {
        pick(d, QStringLiteral("cboLocation"), database::kOnHandLocation);
        pick(d, QStringLiteral("cboStockroom2"), ss::kStockroom);
        pick(d, QStringLiteral("cboLocation2"), ss::kLocationB);
        typeInto(d, QStringLiteral("txtQty"), QStringLiteral("30"));
        click(d, QStringLiteral("cmdSave"));
    });
    click(w, QStringLiteral("cmdTransfer"));
    EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(valueText(w->TData2->value(QStringLiteral("ProductIdentifier"))), ss::kPlacedProduct);
    EXPECT_EQ(w->TData2->value(QStringLiteral("OnHand")).toInt(), ss::kOnHand - 30);
}

TEST_P(StockAnalysisTest, ACountStoresTheCountAndTheOldQuantityAndMovesOnlyThatPlace) {
    auto w = openList();
    ASSERT_TRUE(standOn(w->TData2, QStringLiteral("ProductIdentifier"), ss::kPlacedProduct));
    ui::ModalRunner::setDriver(stock::levels::kProductInventory, [&](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Product Inventory"));
        EXPECT_EQ(child<QLineEdit>(d, QStringLiteral("txtPubId"))->text(), ss::kPlacedProduct);
        EXPECT_EQ(child<QLineEdit>(d, QStringLiteral("txtOnHand"))->text(), QString::number(ss::kOnHand));
        countAtB(d, QStringLiteral("7"));
    });
    click(w, QStringLiteral("cmdAnalysis"));
    // Without ProductLocationsUpdate the count is refused where it is saved.
    EXPECT_EQ(prompter().lastMessage(), kNoRights);
    EXPECT_EQ(placeQty(ss::kPlacedProduct, QStringLiteral("P"), ss::kStockroom, ss::kLocationB).toInt(), ss::kAtB);

    grant({QStringLiteral("ProductLocationsUpdate")});
    prompter().reset();
    int newest = -1;
    ui::ModalRunner::setDriver(stock::levels::kProductInventory, [&](QDialog* d) {
        countAtB(d, QStringLiteral("7"));
        auto* inv = qobject_cast<stock::levels::ProductInventory*>(d);
        inv->TDCAdjustments->moveFirst();
        newest = inv->TDCAdjustments->value(QStringLiteral("Qty")).toInt();
    });
    click(w, QStringLiteral("cmdAnalysis"));
    EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(newest, 7);  // the ledger lists the count first
    EXPECT_EQ(placeQty(ss::kPlacedProduct, QStringLiteral("P"), ss::kStockroom, ss::kLocationB).toInt(), 7);
    EXPECT_EQ(placeQty(ss::kPlacedProduct, QStringLiteral("P"), ss::kStockroom, ss::kLocationA).toInt(), ss::kAtA);
    EXPECT_EQ(placeQty(ss::kPlacedProduct, QStringLiteral("P"), QString(), database::kOnHandLocation).toInt(), ss::kOnHand);
    Recordset row = MainConnection().select(QStringLiteral("SELECT * FROM \"Adjustments\" WHERE \"ReasonCode\" = 'PHYSCL'"), {}, QString(), true);
    ASSERT_EQ(row.count(), 1);
    row.moveFirst();
    EXPECT_EQ(row.value(QStringLiteral("Qty")).toInt(), 7);
    EXPECT_EQ(row.value(QStringLiteral("oldQty")).toInt(), ss::kAtB);
    EXPECT_EQ(valueText(row.value(QStringLiteral("LocInStockroom"))), ss::kLocationB);
    EXPECT_EQ(valueText(row.value(QStringLiteral("PubId"))), ss::kPlacedProduct);
}

// A failure once the count is stored says that it was saved, and the window stays open.
TEST_P(StockAnalysisTest, AFailureAfterACountSaysTheCountWasSaved) {
    grant({QStringLiteral("ProductLocationsUpdate")});
    auto w = openList();
    ASSERT_TRUE(standOn(w->TData2, QStringLiteral("ProductIdentifier"), ss::kPlacedProduct));
    bool open = false;
    ui::ModalRunner::setDriver(stock::levels::kProductInventory, [&](QDialog* d) {
        auto* inv = qobject_cast<stock::levels::ProductInventory*>(d);
        ASSERT_TRUE(inv);
        ASSERT_TRUE(standOn(inv->TDCLocations, QStringLiteral("LocInStockroom"), ss::kLocationB));
        prompter().answerText(QStringLiteral("7"));
        failFirstStatementAfterCommit(MainConnection());
        click(d, QStringLiteral("cmdCount"));
        clearFault(MainConnection());
        open = d->isVisible();
        d->accept();
    });
    click(w, QStringLiteral("cmdAnalysis"));
    EXPECT_TRUE(open);
    ASSERT_EQ(prompter().messages().size(), 1) << prompter().messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(prompter().messages().first().section(QLatin1Char('\n'), 0, 0),
              QStringLiteral("The count was saved, but the locations and adjustments could not be read again."));
    EXPECT_EQ(placeQty(ss::kPlacedProduct, QStringLiteral("P"), ss::kStockroom, ss::kLocationB).toInt(), 7);
    EXPECT_EQ(MainConnection().scalar(QStringLiteral("SELECT COUNT(*) FROM \"Adjustments\" WHERE \"ReasonCode\" = 'PHYSCL'")).toInt(), 1);
}

TEST_P(StockAnalysisTest, TheSupplierTermsOpenOnTheAnalysedItem) {
    grant({QStringLiteral("Vendors")});
    QStringList opened;
    ui::ModalRunner::setDriver(QStringLiteral("FinishedGoodsUpdate"), [&](QDialog* d) {
        opened << Session::instance().codeLists().editMode(QStringLiteral("FinishedGoodsEditMode")) + QLatin1Char(' ') +
                      child<QLineEdit>(d, QStringLiteral("txtPubId"))->text().trimmed();
        click(d, QStringLiteral("cmdCancel"));
    });
    Session::instance().stock().CurrentProductId = ss::kPlacedProduct;
    ui::ModalRunner::setDriver(stock::levels::kProductInventory, [](QDialog* d) {
        click(d, QStringLiteral("cmdAddSupplier"));
        click(d, QStringLiteral("cmdEditSupplier"));  // no supplier row yet
        d->accept();
    });
    ui::WindowRegistry::openAvailable(stock::levels::kProductInventory, ui::OpenPattern::M);
    EXPECT_EQ(opened, QStringList{QStringLiteral("A ") + ss::kPlacedProduct});
    EXPECT_EQ(prompter().lastMessage(), QStringLiteral("Nothing to Change!"));
}

// With each statement from the press on failing in turn: once the count is stored, whatever
// fails after it says once that the count was saved, and the window stays open.
TEST_P(StockAnalysisTest, EveryFailureAfterACountSaysOnceTheCountWasSaved) {
    grant({QStringLiteral("ProductLocationsUpdate")});
    const QVariant before = placeQty(ss::kPlacedProduct, QStringLiteral("P"), ss::kStockroom, ss::kLocationB);
    const QString counts = QStringLiteral("SELECT COUNT(*) FROM \"Adjustments\" WHERE \"ReasonCode\" = 'PHYSCL'");
    Session::instance().stock().CurrentProductId = ss::kPlacedProduct;
    for (int n = 1;; ++n) {
        SCOPED_TRACE(n);
        ASSERT_LT(n, 60);
        MainConnection().exec(QStringLiteral("DELETE FROM \"Adjustments\" WHERE \"ReasonCode\" = 'PHYSCL'"));
        MainConnection().exec(QStringLiteral("UPDATE \"Product Locations\" SET \"Qty\" = ? WHERE \"Type\" = 'P' AND \"LocInStockroom\" = ?"),
                              {before, ss::kLocationB});
        bool hit = true;
        bool open = false;
        ui::ModalRunner::setDriver(stock::levels::kProductInventory, [&](QDialog* d) {
            auto* inv = qobject_cast<stock::levels::ProductInventory*>(d);
            ASSERT_TRUE(inv);
            ASSERT_TRUE(standOn(inv->TDCLocations, QStringLiteral("LocInStockroom"), ss::kLocationB));
            prompter().reset();
            prompter().answerText(QStringLiteral("7"));
            failStatement(MainConnection(), n);
            click(d, QStringLiteral("cmdCount"));
            hit = statementsExecuted(MainConnection()) >= n;
            clearFault(MainConnection());
            open = d->isVisible();
            d->accept();
        });
        ui::WindowRegistry::openAvailable(stock::levels::kProductInventory, ui::OpenPattern::M);
        const QStringList shown = prompter().messages();
        const bool stored = MainConnection().scalar(counts).toInt() == 1;
        EXPECT_TRUE(open);
        if (!expectSavedOnceOrNotClaimed(hit, stored, shown, QStringLiteral("The count was saved, but"))) break;
    }
}

// Supplier terms added from the analysis window, with each statement from Save on failing in
// turn: once the row is stored, whatever fails after it says that the supplier was saved, once.
TEST_P(StockAnalysisTest, AFailureAfterASupplierIsAddedSaysItWasSaved) {
    grant({QStringLiteral("Vendors")});
    Session::instance().stock().CurrentProductId = ss::kPlacedProduct;
    const QString stored = QStringLiteral("SELECT COUNT(*) FROM \"Finished Goods\" WHERE \"ProductId\" = ?");
    MainConnection().insert(QStringLiteral("Unit Of Measure"), {{QStringLiteral("CustomerId"), orderKey().customerId},
                                                                {QStringLiteral("Division"), orderKey().division},
                                                                {QStringLiteral("Department"), orderKey().department},
                                                                {QStringLiteral("Code"), QStringLiteral("EA")},
                                                                {QStringLiteral("Description"), QStringLiteral("Each")}});
    for (int n = 1;; ++n) {
        SCOPED_TRACE(n);
        ASSERT_LT(n, 60);
        MainConnection().exec(QStringLiteral("DELETE FROM \"Finished Goods\""));
        bool hit = true;
        ui::ModalRunner::setDriver(QStringLiteral("FinishedGoodsUpdate"), [&](QDialog* d) {
            auto* suppliers = child<QComboBox>(d, QStringLiteral("cboSupp"));
            ASSERT_GT(suppliers->count(), 0);
            suppliers->setCurrentIndex(0);
            auto* units = child<QComboBox>(d, QStringLiteral("cboUOM"));
            ASSERT_GT(units->count(), 0);
            units->setCurrentIndex(units->count() - 1);
            typeInto(d, QStringLiteral("txtUnitPrice"), QStringLiteral("4.5"));
            failStatement(MainConnection(), n);
            click(d, QStringLiteral("cmdSave"));
            if (d->isVisible()) click(d, QStringLiteral("cmdCancel"));
        });
        ui::ModalRunner::setDriver(stock::levels::kProductInventory, [&](QDialog* d) {
            prompter().reset();
            click(d, QStringLiteral("cmdAddSupplier"));
            hit = statementsExecuted(MainConnection()) >= n;
            clearFault(MainConnection());
            d->accept();
        });
        ui::WindowRegistry::openAvailable(stock::levels::kProductInventory, ui::OpenPattern::M);
        const QStringList shown = prompter().messages();
        const bool saved = MainConnection().scalar(stored, {ss::kPlacedProduct}).toInt() == 1;
        if (!expectSavedOnceOrNotClaimed(hit, saved, shown, QStringLiteral("The supplier was saved, but"))) break;
    }
}

TEST_P(StockAnalysisTest, TheCatalogueAnalysisButtonOpensTheProductAnalysis) {
    OwnedWindow<QWidget> catalogue(ui::WindowRegistry::create(QStringLiteral("CustomerMaintenance")));
    ASSERT_TRUE(catalogue);
    catalogue->show();
    settle();
    ASSERT_TRUE(standOn(child<controls::DataControl>(catalogue.get(), QStringLiteral("TData2")), QStringLiteral("ProductIdentifier"),
                        ss::kPlacedProduct));
    QString shown;
    ui::ModalRunner::setDriver(stock::levels::kProductInventory, [&](QDialog* d) {
        shown = child<QLineEdit>(d, QStringLiteral("txtPubId"))->text();
        d->accept();
    });
    click(catalogue.get(), QStringLiteral("cmdInventory"));
    EXPECT_EQ(shown, ss::kPlacedProduct);
    EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().messages().join(QLatin1Char('|')).toStdString();
}

TEST_P(StockAnalysisTest, AComponentReceiptWritesEverythingOrNothing) {
    const int purchaseId = seedComponentOrder();
    const stock::levels::ComponentReceiptEntry e = componentReceipt(purchaseId, QStringLiteral("5"));
    expectAllOrNothing(MainConnection(), [&] {
        try {
            stock::levels::saveComponentReceipt(e);
        } catch (const DbError&) {
        }
    });

    // Through the windows: the analysis of the component, its Receive, the order and line picked.
    grant({QStringLiteral("Inventory")});
    auto w = openList();
    ASSERT_TRUE(standOn(w->TData3, QStringLiteral("ComponentId"), kAnalysisComponent));
    ui::ModalRunner::setDriver(stock::levels::kComponentReceipt, [&](QDialog* d) {
        auto* r = qobject_cast<stock::levels::ComponentReceipt*>(d);
        ASSERT_TRUE(r->cboPO->setBoundText(purchaseId));
        emit r->cboPO->activated(r->cboPO->currentIndex());
        ASSERT_EQ(r->cboLine->currentIndex(), 0);
        typeInto(d, QStringLiteral("txtQty"), QStringLiteral("0"));
        click(d, QStringLiteral("cmdSave"));
        EXPECT_EQ(prompter().lastMessage(), stock::levels::kPositiveQuantity);
        typeInto(d, QStringLiteral("txtQty"), QStringLiteral("5"));
        click(d, QStringLiteral("cmdSave"));
    });
    QString onHandAfter;
    ui::ModalRunner::setDriver(stock::levels::kComponentInventory, [&](QDialog* d) {
        click(d, QStringLiteral("cmdReceive"));
        onHandAfter = child<QLineEdit>(d, QStringLiteral("txtOnHand"))->text();
        d->accept();
    });
    click(w, QStringLiteral("cmdComponentAnalysis"));
    EXPECT_EQ(onHandAfter, QStringLiteral("5"));
    Connection& c = MainConnection();
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT \"RecQty\" FROM \"PurchaseDetail\" WHERE \"PurchaseId\" = ?"), {purchaseId}).toInt(), 5);
    Recordset layer = c.select(QStringLiteral("SELECT * FROM \"ComponentValuations\" WHERE \"ComponentId\" = ?"), {kAnalysisComponent}, QString(), true);
    ASSERT_EQ(layer.count(), 1);
    layer.moveFirst();
    EXPECT_EQ(layer.value(QStringLiteral("Qty")).toInt(), 5);
    EXPECT_EQ(layer.value(QStringLiteral("Cost")).value<Money>(), Money::fromDouble(1.5));
    EXPECT_EQ(layer.value(QStringLiteral("Sell")).value<Money>(), Money::fromDouble(2.25));
    EXPECT_TRUE(layer.value(QStringLiteral("VKOwned")).toBool());
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM \"ComponentValuationHistory\" WHERE \"VALID\" = ?"),
                       {layer.value(QStringLiteral("VALID"))})
                  .toInt(),
              1);
    EXPECT_EQ(placeQty(kAnalysisComponent, QStringLiteral("C"), QString(), database::kOnHandLocation).toInt(), 5);
}

// A component receipt whose commit answer is lost and cannot be confirmed: the receipt
// was stored once, and the user reads that it is not known whether it was, never that
// nothing was; the window closes, so that it is checked before it is keyed again.
TEST_P(StockAnalysisTest, AComponentReceiptWhoseCommitCannotBeConfirmedSaysSoAndCloses) {
    if (engine() != Engine::PostgreSQL) GTEST_SKIP() << "an embedded database commits locally";
    const int purchaseId = seedComponentOrder();
    grant({QStringLiteral("Inventory")});
    auto w = openList();
    ASSERT_TRUE(standOn(w->TData3, QStringLiteral("ComponentId"), kAnalysisComponent));
    bool closed = false;
    ui::ModalRunner::setDriver(stock::levels::kComponentReceipt, [&](QDialog* d) {
        auto* r = qobject_cast<stock::levels::ComponentReceipt*>(d);
        ASSERT_TRUE(r->cboPO->setBoundText(purchaseId));
        emit r->cboPO->activated(r->cboPO->currentIndex());
        typeInto(d, QStringLiteral("txtQty"), QStringLiteral("5"));
        prompter().reset();
        loseCommit(MainConnection(), 1, true, false);
        click(d, QStringLiteral("cmdSave"));
        clearFault(MainConnection());
        closed = !d->isVisible();
        if (!closed) d->reject();
    });
    ui::ModalRunner::setDriver(stock::levels::kComponentInventory, [&](QDialog* d) {
        click(d, QStringLiteral("cmdReceive"));
        d->accept();
    });
    click(w, QStringLiteral("cmdComponentAnalysis"));
    EXPECT_TRUE(closed);
    EXPECT_EQ(prompter().messages(), QStringList{DbError::plainDescription(ErrorKind::CommitUnknown)});
    EXPECT_EQ(placeQty(kAnalysisComponent, QStringLiteral("C"), QString(), database::kOnHandLocation).toInt(), 5);
}

TEST_P(StockAnalysisTest, AComponentReceiptThatFillsTheLastOpenLineClosesItsOrder) {
    const int purchaseId = seedComponentOrder();
    const auto status = [purchaseId] {
        return valueText(
            MainConnection().scalar(QStringLiteral("SELECT \"Status\" FROM \"PurchaseHeader\" WHERE \"PurchaseId\" = ?"), {purchaseId}));
    };
    stock::levels::ComponentReceiptEntry e = componentReceipt(purchaseId, QStringLiteral("20"));
    // Whichever statement fails, the closing receipt leaves nothing behind.
    expectAllOrNothing(MainConnection(), [&] {
        try {
            stock::levels::saveComponentReceipt(e);
        } catch (const DbError&) {
        }
    });
    e.quantity = QStringLiteral("12");
    EXPECT_EQ(stock::levels::saveComponentReceipt(e), std::nullopt);
    EXPECT_EQ(status(), QStringLiteral("OPEN")) << "8 are still open";
    e.quantity = QStringLiteral("8");
    EXPECT_EQ(stock::levels::saveComponentReceipt(e), std::nullopt);
    EXPECT_EQ(status(), QStringLiteral("CLSD"));
    // Each ledger row's old quantity is what the place held before that receipt.
    Recordset rows = MainConnection().select(QStringLiteral("SELECT \"Qty\", \"oldQty\" FROM \"Adjustments\" WHERE \"PubId\" = ? "
                                                            "ORDER BY \"AutoId\""),
                                             {kAnalysisComponent}, QString(), true);
    ASSERT_EQ(rows.count(), 2);
    rows.moveLast();
    EXPECT_EQ(rows.value(QStringLiteral("oldQty")).toInt(), 12);
}

// Another workstation closes the line with its own receipt, makes it a line of another
// component, lowers its ordered quantity, deletes it or re-costs it after the receipt window
// read it, and (PostgreSQL) holds that write until this Save waits for the line. The receipt
// is refused, says what changed and by whom, receives and layers nothing, and the window shows
// the order's open lines again, standing on the line only while it is open. A second Save on
// the re-costed line receives at the stored cost.
TEST_P(StockAnalysisTest, AComponentReceiptAgainstALineChangedElsewhereIsRefusedAndTheLineShownAgain) {
    grant({QStringLiteral("Inventory")});
    const int purchaseId = seedComponentOrder();
    Session::instance().stock().CurrentComponentId = kAnalysisComponent;
    const QString line = QStringLiteral(" WHERE \"PurchaseId\" = ? AND \"SeqNo\" = 1");
    const QString update = QStringLiteral("UPDATE \"PurchaseDetail\" SET ");
    const QString was = QStringLiteral("It was: cost 1.5000, sell 2.2500, owned");
    struct Case {
        const char* what;
        QString write;  // the other workstation's, on line 1
        QString told;   // what the user reads of the line
        bool open;      // the window still stands on the line
        int left;       // the line's received quantity as the other workstation left it
    };
    const Case cases[] = {
        {"closed by another receipt", update + QStringLiteral("\"RecQty\" = 20, \"Status\" = 0, \"UserId\" = 'RECVR'") + line,
         was + QStringLiteral(". It is now: cost 1.5000, sell 2.2500, owned, closed, last changed by RECVR."), false, 20},
        {"made a line of another component", update + QStringLiteral("\"ProductIdentifier\" = 'CMP-200', \"UserId\" = 'BUYER'") + line,
         was + QStringLiteral(", for CMP-100. It is now: cost 1.5000, sell 2.2500, owned, for CMP-200, last changed by BUYER."), false, 0},
        {"ordered less", update + QStringLiteral("\"OrderQty\" = 12, \"UserId\" = 'BUYER'") + line,
         was + QStringLiteral(", ordered 20. It is now: cost 1.5000, sell 2.2500, owned, ordered 12, last changed by BUYER."), true, 0},
        {"deleted", QStringLiteral("DELETE FROM \"PurchaseDetail\"") + line, was + QStringLiteral(". It no longer exists."), false, 0},
        {"re-costed", update + QStringLiteral("\"VKCost\" = 3.1, \"UserId\" = 'BUYER'") + line,
         was + QStringLiteral(". It is now: cost 3.1000, sell 2.2500, owned, last changed by BUYER."), true, 0},
    };
    const QStringList written{QStringLiteral("ComponentValuations"),  QStringLiteral("ComponentValuationHistory"),
                              QStringLiteral("Adjustments"),          QStringLiteral("Product Locations"),
                              QStringLiteral("Component Definition"), QStringLiteral("PurchaseHeader")};
    const auto received = [&] {
        return MainConnection().scalar(QStringLiteral("SELECT \"RecQty\" FROM \"PurchaseDetail\"") + line, {purchaseId});
    };
    OwnedWindow<QWidget> window;
    WindowRef<stock::levels::ComponentReceipt> w;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        MainConnection().exec(QStringLiteral("DELETE FROM \"PurchaseDetail\"") + line, {purchaseId});
        insertComponentLine(purchaseId);
        window.reset(ui::WindowRegistry::create(stock::levels::kComponentReceipt));
        w = qobject_cast<stock::levels::ComponentReceipt*>(window.get());
        ASSERT_TRUE(w);
        w->show();
        settle();
        ASSERT_TRUE(w->cboPO->setBoundText(purchaseId));
        emit w->cboPO->activated(w->cboPO->currentIndex());
        ASSERT_EQ(w->cboLine->currentIndex(), 0);
        typeInto(w, QStringLiteral("txtQty"), QStringLiteral("5"));
        prompter().reset();
        const QString before = databaseSnapshot(MainConnection(), written);
        actWhileAnotherWorkstationWrites(db(), k.write, {purchaseId}, [&] { click(w, QStringLiteral("cmdSave")); });
        EXPECT_EQ(databaseSnapshot(MainConnection(), written).toStdString(), before.toStdString())
            << "nothing received, layered or written in the ledger";
        ASSERT_EQ(prompter().messages().size(), 1) << prompter().messages().join(QLatin1Char('|')).toStdString();
        const QString told = prompter().messages().first();
        EXPECT_TRUE(
            told.startsWith(QStringLiteral("Line 1 of the purchase order was changed by another user since this window "
                                           "read it. Nothing was saved.")))
            << told.toStdString();
        EXPECT_TRUE(told.contains(k.told)) << told.toStdString();
        ASSERT_FALSE(w.closed());
        EXPECT_EQ(w->cboLine->currentIndex(), k.open ? 0 : -1);
        EXPECT_EQ(received().toInt(), k.left) << "as the other workstation left it";
    }

    // The re-costed line as the window now shows it: received at 3.10.
    prompter().reset();
    click(w, QStringLiteral("cmdSave"));
    EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().messages().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(w.closed());
    EXPECT_EQ(received().toInt(), 5);
    Recordset layer =
        MainConnection().select(QStringLiteral("SELECT \"Qty\", \"Cost\" FROM \"ComponentValuations\" WHERE \"ComponentId\" = ?"),
                                {kAnalysisComponent}, QString(), true);
    ASSERT_EQ(layer.count(), 1);
    layer.moveFirst();
    EXPECT_EQ(layer.value(0).toInt(), 5);
    EXPECT_EQ(moneyOfValue(layer.value(1)), Money::fromDouble(3.1));
}

TEST_P(StockAnalysisTest, ACountTakesWhatAReceiptTakes) {
    grant({QStringLiteral("ProductLocationsUpdate")});
    struct Case {
        int counted;
        bool saved;
    };
    int previous = ss::kAtB;
    for (const Case& k : {Case{150000, true}, Case{2147483647, true}, Case{0, true}, Case{-1, false}}) {
        SCOPED_TRACE(k.counted);
        stock::levels::LocationCount count;
        count.key = orderKey();
        count.userId = kAnalyst;
        count.productId = ss::kPlacedProduct;
        count.stockroom = ss::kStockroom;
        count.location = ss::kLocationB;
        count.previous = previous;
        count.counted = k.counted;
        const std::optional<QString> refused = stock::levels::saveLocationCount(count);
        EXPECT_EQ(!refused, k.saved) << refused.value_or(QString()).toStdString();
        if (k.saved) previous = k.counted;
        else EXPECT_EQ(*refused, stock::levels::kCountNotWhole);
        EXPECT_EQ(placeQty(ss::kPlacedProduct, QStringLiteral("P"), ss::kStockroom, ss::kLocationB).toInt(), previous);
    }
}

TEST_P(StockAnalysisTest, AHostileCountIsRefusedOrStoredExactly) {
    grant({QStringLiteral("ProductLocationsUpdate")});
    auto w = openList();
    ASSERT_TRUE(standOn(w->TData2, QStringLiteral("ProductIdentifier"), ss::kPlacedProduct));
    for (const QString& typed : hostileNumbers()) {
        SCOPED_TRACE(typed.toStdString());
        const int before = placeQty(ss::kPlacedProduct, QStringLiteral("P"), ss::kStockroom, ss::kLocationB).toInt();
        prompter().reset();
        ui::ModalRunner::setDriver(stock::levels::kProductInventory, [&](QDialog* d) { countAtB(d, typed); });
        click(w, QStringLiteral("cmdAnalysis"));
        const int after = placeQty(ss::kPlacedProduct, QStringLiteral("P"), ss::kStockroom, ss::kLocationB).toInt();
        if (!prompter().messages().isEmpty()) {
            EXPECT_EQ(after, before) << prompter().messages().join(QLatin1Char('|')).toStdString();
            continue;
        }
        bool whole = false;
        const int n = typed.toInt(&whole);
        ASSERT_TRUE(whole) << "taken although it is no whole number";
        EXPECT_EQ(after, n);
    }
}

TEST_P(StockAnalysisTest, TheComponentListOpensTheComponentAnalysis) {
    seedComponentOrder();
    OwnedWindow<QWidget> components(ui::WindowRegistry::create(QStringLiteral("frmComponentMaint")));
    ASSERT_TRUE(components);
    components->show();
    settle();
    ASSERT_TRUE(standOn(child<controls::DataControl>(components.get(), QStringLiteral("TData1")), QStringLiteral("ComponentId"),
                        kAnalysisComponent));
    QString shown;
    ui::ModalRunner::setDriver(stock::levels::kComponentInventory, [&](QDialog* d) {
        shown = child<QLineEdit>(d, QStringLiteral("txtComponentId"))->text() + QLatin1Char(' ') +
                child<QLineEdit>(d, QStringLiteral("txtDescription"))->text();
        d->accept();
    });
    click(components.get(), QStringLiteral("cmdAnalysis"));
    EXPECT_EQ(shown, kAnalysisComponent + QStringLiteral(" Binder rings"));
}

TESSARY_ENGINES(StockAnalysisTest);

}  // namespace
