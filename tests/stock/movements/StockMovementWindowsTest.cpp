// The adjustment, receipt and transfer windows as a user meets them, on both engines: their
// refusals write nothing, each save commits everything together (or, with any statement
// failing, nothing), and the received-stock notices reach a real SMTP server after a
// commit and never after a rollback.

#include "common/Session.h"
#include "database/OnHand.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/DataList.h"
#include "platform/data/Connections.h"
#include "platform/data/FaultHook.h"
#include "platform/types/Values.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/WindowRegistry.h"
#include "stock/movements/ProdAdjustments.h"
#include "stock/movements/ProdReceipts.h"
#include "stock/levels/SharedInventory.h"
#include "stock/movements/ProdTransfer.h"
#include "support/Drive.h"
#include "support/FaultSweep.h"
#include "support/ScriptedPrompter.h"
#include "support/SmtpProgramFolder.h"
#include "support/StockFixture.h"

#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>
#include <QPointer>
#include <gtest/gtest.h>

using namespace data;
using namespace stock::movements;
using namespace testsupport;
namespace ss = database::stocksample;

namespace {

const QString kOnHand = database::kOnHandLocation;
const QString kUser = QStringLiteral("MOVER");

class StockMovementWindowsTest : public StockTest {
protected:
    void SetUp() override {
        StockTest::SetUp();
        MainConnection().insert(QStringLiteral("Security"), {{QStringLiteral("UserId"), kUser}, {QStringLiteral("Inventory"), true}, {QStringLiteral("Products"), true}});
        Session::instance().setCurrentUserId(kUser);
        handOver(ss::kPlacedProduct);
        // A location of the stockroom where the product has no row yet.
        MainConnection().insert(QStringLiteral("Stockroom Detail"),
                                {{QStringLiteral("CustomerId"), orderKey().customerId}, {QStringLiteral("Division"), orderKey().division},
                                 {QStringLiteral("Department"), orderKey().department}, {QStringLiteral("Code"), ss::kStockroom},
                                 {QStringLiteral("Location"), kEmptyPlace}, {QStringLiteral("Inventory"), 1}});
    }
    void TearDown() override {
        delete window_.data();
        Session::instance().stock() = StockHandOver{};
        StockTest::TearDown();
    }

    static Connection& c_() { return MainConnection(); }
    static void handOver(const QString& product, const QString& kind = QStringLiteral("ADJ")) {
        Session::instance().stock().StockProductId = product;
        Session::instance().stock().StockMovementKind = kind;
    }
    template <typename W>
    W* open(const QString& name) {
        delete window_.data();
        window_ = ui::WindowRegistry::create(name);
        auto* w = qobject_cast<W*>(window_.data());
        EXPECT_NE(w, nullptr);
        if (w) w->show();
        settle();
        prompter().reset();
        return w;
    }
    // Picks the row of a value in a picker as the user does.
    static void pick(QWidget* root, const QString& picker, const QVariant& value) {
        auto* combo = child<controls::DataCombo>(root, picker);
        ASSERT_TRUE(combo->setBoundText(value)) << picker.toStdString() << " has no " << valueText(value).toStdString();
        emit combo->activated(combo->currentIndex());
        settle();
    }
    static void pickReason(QWidget* root) {
        auto* reasons = child<QComboBox>(root, QStringLiteral("cboReason"));
        reasons->setCurrentIndex(1);
        emit reasons->activated(1);
    }
    QVariant place(const QString& stockroom, const QString& location, const CustomerKey& key = orderCustomer()) {
        return c_().scalar(QStringLiteral("SELECT \"Qty\" FROM \"Product Locations\" WHERE \"CustomerId\" = ? AND \"Division\" = ? "
                                          "AND \"Department\" = ? AND \"ProductIdentifier\" = ? AND \"Stockroom\" = ? "
                                          "AND \"LocInStockroom\" = ?"),
                           {key.customerId, key.division, key.department, ss::kPlacedProduct, stockroom, location});
    }
    int total() {
        return c_().scalar(QStringLiteral("SELECT SUM(\"Qty\") FROM \"Product Locations\" WHERE \"CustomerId\" = ? "
                                          "AND \"ProductIdentifier\" = ?"),
                           {orderKey().customerId, ss::kPlacedProduct})
            .toInt();
    }
    Recordset ledger(const QString& reason) {
        return c_().select(QStringLiteral("SELECT * FROM \"Adjustments\" WHERE \"ReasonCode\" = ? ORDER BY \"AutoId\""), {reason},
                           QString(), true);
    }
    int count(const QString& table) { return c_().scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table)).toInt(); }
    void setProduct(const QString& set, const QString& product = ss::kPlacedProduct) {
        c_().exec(QStringLiteral("UPDATE \"Customer Product Identification\" SET %1 WHERE \"ProductIdentifier\" = ?").arg(set), {product});
    }

    const QString kEmptyPlace = QStringLiteral("C-03");
    QPointer<QWidget> window_;
};

TEST_P(StockMovementWindowsTest, AdjustmentRefusalsWriteNothing) {
    // What the customer's open order lines of the product keep at the on-hand place.
    const int reserved = c_().scalar(QStringLiteral("SELECT COALESCE(SUM(\"Qty\"), 0) FROM \"Order Detail\" WHERE \"CustomerId\" = ? "
                                                    "AND \"PubId\" = ? AND \"SplitType\" IN ('S', 'O') "
                                                    "AND \"Status\" IN ('STK', 'HOLD', 'PACK')"),
                                     {orderKey().customerId, ss::kPlacedProduct})
                             .toInt();
    const QString negative = QStringLiteral("This transaction would result negative onhand balance!\r\n\r\nUnable to process!");
    struct Case {
        const char* what;
        QString product;
        QString stockroom, location;  // empty stockroom and location: the default place
        QString qty;
        bool reason;
        QString message;
        bool closes;
    };
    const Case cases[] = {
        {"blank quantity", ss::kPlacedProduct, {}, {}, QStringLiteral("   "), true, QStringLiteral("A Quantity Is Required!"), false},
        {"half a unit", ss::kPlacedProduct, {}, {}, QStringLiteral("0.5"), true, kWholeQuantity, false},
        {"less than one out", ss::kPlacedProduct, {}, {}, QStringLiteral("-0.4"), true, kWholeQuantity, false},
        {"no reason", ss::kPlacedProduct, {}, {}, QStringLiteral("-1"), false, QStringLiteral("A Reason Code Is Required!"), false},
        {"no product row", QStringLiteral("GONE-1"), {}, {}, QStringLiteral("5"), true,
         QStringLiteral("This Item has been DELETED by another user!\r\n\r\nUnable to process transaction."), true},
        {"demand item, adding", database::sample::kDemandProduct, {}, {}, QStringLiteral("5"), true,
         QStringLiteral("This is a DEMAND item which inventory can NOT be kept on.\r\n\r\nUnable to process transaction!"), true},
        {"taking from a place without a row", ss::kPlacedProduct, ss::kStockroom, kEmptyPlace, QStringLiteral("-1"), true,
         QStringLiteral("This transaction would result in a NEGATIVE onhand balance!\r\n\r\nUnable to process!"), true},
        {"adding to a place without a row", ss::kPlacedProduct, ss::kStockroom, kEmptyPlace, QStringLiteral("1"), true,
         QStringLiteral("No Location Record for this Product - notify your administrator"), true},
        {"more than a stockroom place holds", ss::kPlacedProduct, ss::kStockroom, ss::kLocationB, QStringLiteral("-11"), true, negative,
         true},
        {"into what open order lines need", ss::kPlacedProduct, {}, {}, QString::number(-(ss::kOnHand - reserved) - 1), true, negative,
         true},
    };
    const QString before = databaseSnapshot(c_());
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        handOver(k.product);
        auto* w = open<ProdAdjustments>(kAdjustmentWindow);
        ASSERT_TRUE(w);
        if (!k.stockroom.isEmpty()) {
            pick(w, QStringLiteral("cboStockroom"), k.stockroom);
            pick(w, QStringLiteral("cboLocation"), k.location);
        }
        if (k.reason) pickReason(w);
        typeInto(w, QStringLiteral("txtQty"), k.qty);
        click(w, QStringLiteral("cmdSave"));
        EXPECT_EQ(prompter().messages(), QStringList{k.message});
        EXPECT_EQ(w->isVisible(), !k.closes);
        EXPECT_EQ(databaseSnapshot(c_()), before);
    }
}

TEST_P(StockMovementWindowsTest, AdjustmentCommitsLedgerPlaceStampLayersAndBreakPointTogether) {
    setProduct(QStringLiteral("\"BreakPt\" = 147, \"LastAdjustment\" = NULL"));  // 150 in all: the -5 reaches it
    auto* w = open<ProdAdjustments>(kAdjustmentWindow);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->txtPubId->text(), ss::kPlacedProduct);
    EXPECT_TRUE(w->txtPubId->isReadOnly());
    EXPECT_EQ(w->cboLocation->currentText(), kOnHand) << "the on-hand place by default";
    EXPECT_EQ((QStringList{w->txtOH->text(), w->txtOO->text(), w->txtOB->text()}),
              (QStringList{QString::number(ss::kOnHand), QString::number(ss::kOrdered - ss::kReceived), QStringLiteral("0")}));
    pickReason(w);
    const int reasonId = w->cboReason->boundText().toInt();
    typeInto(w, QStringLiteral("txtDesc"), QStringLiteral("Shelf \"B\" damp"));
    typeInto(w, QStringLiteral("txtQty"), QStringLiteral("-5"));
    const int layersBefore = c_().scalar(QStringLiteral("SELECT SUM(\"Qty\") FROM \"ProductValuations\" WHERE \"CustomerId\" = ?"),
                                         {orderKey().customerId})
                                 .toInt();
    click(w, QStringLiteral("cmdSave"));
    EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().messages().join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(Session::instance().stock().StockMovementKind, QStringLiteral("."));

    Recordset row = ledger(QStringLiteral("ADJ"));
    ASSERT_EQ(row.count(), 1);
    row.moveFirst();
    EXPECT_EQ(row.value(QStringLiteral("Qty")).toInt(), -5);
    EXPECT_EQ(row.value(QStringLiteral("oldQty")).toInt(), ss::kOnHand);
    EXPECT_EQ(row.value(QStringLiteral("AdjReasonId")).toInt(), reasonId);
    EXPECT_EQ(row.value(QStringLiteral("Comment")).toString(), QStringLiteral("Shelf `B` damp"));
    EXPECT_EQ(row.value(QStringLiteral("Stockroom")).toString(), QString());
    EXPECT_EQ(row.value(QStringLiteral("LocInStockroom")).toString(), kOnHand);
    EXPECT_EQ(row.value(QStringLiteral("UserId")).toString(), kUser);
    EXPECT_EQ(place(QString(), kOnHand).toInt(), ss::kOnHand - 5);
    EXPECT_EQ(c_().scalar(QStringLiteral("SELECT \"LastAdjustment\" FROM \"Customer Product Identification\" WHERE \"CustomerId\" = ? "
                                         "AND \"ProductIdentifier\" = ?"),
                          {orderKey().customerId, ss::kPlacedProduct})
                  .toDateTime()
                  .date(),
              QDate::currentDate());
    EXPECT_EQ(c_().scalar(QStringLiteral("SELECT SUM(\"Qty\") FROM \"ProductValuations\" WHERE \"CustomerId\" = ?"), {orderKey().customerId})
                  .toInt(),
              layersBefore - 5);
    EXPECT_EQ(c_().scalar(QStringLiteral("SELECT SUM(\"Qty\") FROM \"ProductValuationHistory\" WHERE \"ReasonCode\" = 'ADJ'")).toInt(), -5)
        << "taken first in, first out";
    EXPECT_EQ(count(QStringLiteral("Break Point History")), 1);
}

// Another customer made current while the window is open: the save still posts under the
// customer the window opened for, whose product has the same id.
TEST_P(StockMovementWindowsTest, AdjustmentKeepsItsCustomerWhenAnotherIsMadeCurrent) {
    Session::instance().setCurrentCustomer(orderKey(), Session::Refresh::ByCaller);
    auto* w = open<ProdAdjustments>(kAdjustmentWindow);
    ASSERT_TRUE(w);
    Session::instance().setCurrentCustomer(plainKey(), Session::Refresh::Now);
    settle();
    pickReason(w);
    typeInto(w, QStringLiteral("txtQty"), QStringLiteral("-5"));
    click(w, QStringLiteral("cmdSave"));
    EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().messages().join(QLatin1Char('|')).toStdString();
    Recordset row = ledger(QStringLiteral("ADJ"));
    ASSERT_EQ(row.count(), 1);
    row.moveFirst();
    EXPECT_EQ(valueText(row.value(QStringLiteral("CustomerId"))), orderKey().customerId);
    EXPECT_EQ(place(QString(), kOnHand).toInt(), ss::kOnHand - 5);
    EXPECT_EQ(place(QString(), kOnHand, plainKey()).toInt(), ss::kOnHand);
}

TEST_P(StockMovementWindowsTest, AdjustmentIsAllOrNothingAndMailsNothingAfterAFailure) {
    SmtpProgramFolder folder;
    setProduct(QStringLiteral("\"BreakPt\" = 147"));
    AdjustmentEntry e;
    e.key = orderKey();
    e.userId = kUser;
    e.productId = ss::kPlacedProduct;
    e.location = kOnHand;
    e.quantity = QStringLiteral("-5");
    e.reason = QStringLiteral("Damaged");
    e.reasonId = 2;
    EXPECT_GE(expectAllOrNothing(c_(), [&] { postAdjustment(e); }), 6);
    EXPECT_TRUE(folder.mails().isEmpty()) << "no break-point notice without a commit";
}

TEST_P(StockMovementWindowsTest, AddedStockIsAnnouncedAfterTheCommitAndNeverAfterARollback) {
    SmtpProgramFolder folder;
    // A receipt whose quantity change fails rolls back: the window stays open, nothing is mailed.
    handOver(ss::kPlacedProduct, QStringLiteral("REC"));
    Session::instance().setCurrentCustomer(plainKey(), Session::Refresh::ByCaller);
    auto* r = open<ProdReceipts>(kReceiptWindow);
    ASSERT_TRUE(r);
    const QString before = databaseSnapshot(c_());
    typeInto(r, QStringLiteral("txtQty"), QStringLiteral("4"));
    failStatement(c_(), 3);  // the product's stocking type, its place, then the change of it
    click(r, QStringLiteral("cmdSave"));
    clearFault(c_());
    ASSERT_EQ(prompter().shown().size(), 1);
    EXPECT_EQ(prompter().shown()[0].title, QStringLiteral("No Changes Saved - ADO Error"));
    EXPECT_TRUE(r->isVisible());
    EXPECT_EQ(Session::instance().stock().StockMovementKind, QStringLiteral("REC")) << "a second Save posts the same code";
    EXPECT_EQ(databaseSnapshot(c_()), before);
    EXPECT_TRUE(folder.mails().isEmpty());
    // Saved again, it commits and the contacts hear of it.
    click(r, QStringLiteral("cmdSave"));
    EXPECT_FALSE(r->isVisible());
    EXPECT_EQ(place(QString(), kOnHand, plainKey()).toInt(), ss::kOnHand + 4);
    const auto mails = folder.mails();
    ASSERT_EQ(mails.size(), 2);
    for (const auto& m : mails)
        EXPECT_TRUE(m.facts.value(QStringLiteral("subject")).toString().startsWith(QStringLiteral("Received STK-500 on ")))
            << m.facts.value(QStringLiteral("subject")).toString().toStdString();
}

TEST_P(StockMovementWindowsTest, ReceiptRefusalsWriteNothing) {
    struct Case {
        const char* what;
        CustomerKey key;
        QString product;
        bool pickOrder;
        QString qty;
        QString message;
        bool closes;
    };
    const QString positive = QStringLiteral("A Positive Quantity Is Required!");
    const Case cases[] = {
        {"no purchase order for a layer customer", orderKey(), ss::kPlacedProduct, false, QString(),
         QStringLiteral("Please select a PO to receive against"), false},
        {"empty quantity", orderKey(), ss::kPlacedProduct, true, QString(), positive, false},
        {"nothing", plainKey(), ss::kPlacedProduct, false, QStringLiteral("0"), positive, false},
        {"taking out", plainKey(), ss::kPlacedProduct, false, QStringLiteral("-3"), positive, false},
        {"a part of a unit", plainKey(), ss::kPlacedProduct, false, QStringLiteral("1.5"), kWholeQuantity, false},
        {"no product row", plainKey(), QStringLiteral("GONE-1"), false, QStringLiteral("2"),
         QStringLiteral("This Item has been DELETED by another user!\r\n\r\nUnable to process transaction."), true},
    };
    const QString before = databaseSnapshot(c_());
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Session::instance().setCurrentCustomer(k.key, Session::Refresh::ByCaller);
        handOver(k.product, QStringLiteral("REC"));
        auto* w = open<ProdReceipts>(kReceiptWindow);
        ASSERT_TRUE(w);
        EXPECT_EQ(w->cboPO->isVisible(), k.key == orderKey());
        EXPECT_EQ(w->txtQty->isEnabled(), k.key != orderKey());
        if (k.pickOrder) {
            pick(w, QStringLiteral("cboPO"), world().openPurchaseId);
            EXPECT_TRUE(w->txtQty->isEnabled());
        }
        if (w->txtQty->isEnabled()) typeInto(w, QStringLiteral("txtQty"), k.qty);
        click(w, QStringLiteral("cmdSave"));
        EXPECT_EQ(prompter().messages(), QStringList{k.message});
        EXPECT_EQ(w->isVisible(), !k.closes);
        EXPECT_EQ(databaseSnapshot(c_()), before);
    }
    // A plain customer's demand item.
    setProduct(QStringLiteral("\"SDType\" = 'D'"));
    Session::instance().setCurrentCustomer(plainKey(), Session::Refresh::ByCaller);
    handOver(ss::kPlacedProduct, QStringLiteral("REC"));
    auto* w = open<ProdReceipts>(kReceiptWindow);
    typeInto(w, QStringLiteral("txtQty"), QStringLiteral("2"));
    const QString demand = databaseSnapshot(c_());
    click(w, QStringLiteral("cmdSave"));
    EXPECT_EQ(prompter().messages(),
              QStringList{QStringLiteral("This is a DEMAND item which inventory can NOT be kept on.\r\n\r\nUnable to process transaction!")});
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(databaseSnapshot(c_()), demand);
}

TEST_P(StockMovementWindowsTest, ReceiptAgainstAPurchaseOrderLineMakesALayerAndClosesTheFullLine) {
    SmtpProgramFolder folder;
    c_().exec(QStringLiteral("UPDATE \"PurchaseDetail\" SET \"RecQty\" = \"OrderQty\" - 10 WHERE \"PurchaseId\" = ? AND \"SeqNo\" = 1"),
              {world().openPurchaseId});
    handOver(ss::kPlacedProduct, QStringLiteral("REC"));
    auto* w = open<ProdReceipts>(kReceiptWindow);
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->txtQty->isEnabled());
    pick(w, QStringLiteral("cboPO"), world().openPurchaseId);
    ASSERT_EQ(w->tdPurchaseDetail->rowCount(), 1) << "the product's open line only";
    typeInto(w, QStringLiteral("txtQty"), QStringLiteral("10"));
    click(w, QStringLiteral("cmdSave"));
    EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().messages().join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(w->isVisible());

    Recordset layer = c_().select(QStringLiteral("SELECT * FROM \"ProductValuations\" WHERE \"RefId\" = ?"), {world().openPurchaseId},
                                  QString(), true);
    ASSERT_EQ(layer.count(), 1);
    layer.moveFirst();
    EXPECT_EQ(layer.value(QStringLiteral("Qty")).toInt(), 10);
    EXPECT_EQ(valueText(layer.value(QStringLiteral("Cost"))), QStringLiteral("2.95"));
    EXPECT_EQ(valueText(layer.value(QStringLiteral("Sell"))), QStringLiteral("4.25"));
    EXPECT_EQ(layer.value(QStringLiteral("SeqNo")).toInt(), 1);
    EXPECT_EQ(layer.value(QStringLiteral("ReasonCode")).toString(), QStringLiteral("REC"));
    Recordset line = c_().select(QStringLiteral("SELECT \"RecQty\", \"OrderQty\", \"Status\" FROM \"PurchaseDetail\" WHERE "
                                                "\"PurchaseId\" = ? AND \"SeqNo\" = 1"),
                                 {world().openPurchaseId}, QString(), true);
    line.moveFirst();
    EXPECT_EQ(line.value(0).toInt(), line.value(1).toInt()) << "10 more received fill the line";
    EXPECT_EQ(line.value(2).toInt(), 0) << "a full line is closed";
    EXPECT_EQ(place(QString(), kOnHand).toInt(), ss::kOnHand + 10);
    Recordset row = ledger(QStringLiteral("REC"));
    ASSERT_EQ(row.count(), 1);
    row.moveFirst();
    EXPECT_EQ(row.value(QStringLiteral("Qty")).toInt(), 10);
    EXPECT_EQ(row.value(QStringLiteral("oldQty")).toInt(), ss::kOnHand);
    EXPECT_EQ(row.value(QStringLiteral("AdjReasonId")).toInt(), 0);
    EXPECT_EQ(row.value(QStringLiteral("Comment")).toString(), QString());
    EXPECT_EQ(folder.mails().size(), 2) << "the back-order notice to each contact";
}

TEST_P(StockMovementWindowsTest, TransfersKeepTheTotalAndWriteATranPairInTime) {
    // A 24-character location of the stockroom, where the product has no row yet.
    const QString wide = QStringLiteral("MEZZANINE-RACK-07-BIN-12");
    ASSERT_EQ(wide.size(), 24);
    c_().insert(QStringLiteral("Stockroom Detail"),
                {{QStringLiteral("CustomerId"), orderKey().customerId}, {QStringLiteral("Division"), orderKey().division},
                 {QStringLiteral("Department"), orderKey().department}, {QStringLiteral("Code"), ss::kStockroom},
                 {QStringLiteral("Location"), wide}, {QStringLiteral("Inventory"), 1}});
    const int totalBefore = total();
    const struct {
        QString fromStockroom, fromLocation, toStockroom, toLocation;
        int qty;
    } moves[] = {{QString(), kOnHand, ss::kStockroom, wide, 30}, {ss::kStockroom, wide, ss::kStockroom, ss::kLocationB, 20}};
    for (const auto& m : moves) {
        auto* w = open<ProdTransfer>(kTransferWindow);
        ASSERT_TRUE(w);
        EXPECT_EQ(w->txtDesc->text(), QStringLiteral("Placed stock item"));
        EXPECT_EQ(w->cboLocation2->count(), 1) << "before a new stockroom is picked: the on-hand location only";
        if (!m.fromStockroom.isEmpty()) pick(w, QStringLiteral("cboStockroom"), m.fromStockroom);
        pick(w, QStringLiteral("cboLocation"), m.fromLocation);
        pick(w, QStringLiteral("cboStockroom2"), m.toStockroom);
        pick(w, QStringLiteral("cboLocation2"), m.toLocation);
        typeInto(w, QStringLiteral("txtQty"), QString::number(m.qty));
        click(w, QStringLiteral("cmdSave"));
        EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().messages().join(QLatin1Char('|')).toStdString();
        EXPECT_FALSE(w->isVisible());
    }
    EXPECT_EQ(total(), totalBefore);
    EXPECT_EQ(place(QString(), kOnHand).toInt(), ss::kOnHand - 30);
    EXPECT_EQ(place(ss::kStockroom, wide).toInt(), 10);
    EXPECT_EQ(place(ss::kStockroom, ss::kLocationB).toInt(), ss::kAtB + 20);

    Recordset rows = ledger(QStringLiteral("TRAN"));
    ASSERT_EQ(rows.count(), 4);
    const struct {
        int qty;
        QString stockroom, location;
    } expected[] = {{-30, QString(), kOnHand}, {30, ss::kStockroom, wide}, {-20, ss::kStockroom, wide}, {20, ss::kStockroom, ss::kLocationB}};
    QDateTime out;
    int i = 0;
    for (rows.moveFirst(); !rows.eof(); rows.moveNext(), ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows.value(QStringLiteral("Qty")).toInt(), expected[i].qty);
        EXPECT_EQ(rows.value(QStringLiteral("Stockroom")).toString(), expected[i].stockroom);
        EXPECT_EQ(rows.value(QStringLiteral("LocInStockroom")).toString(), expected[i].location);
        EXPECT_EQ(rows.value(QStringLiteral("Comment")).toString(), QString());
        const QDateTime at(rows.value(QStringLiteral("AdjDate")).toDate(),
                           QTime::fromString(rows.value(QStringLiteral("AdjTime")).toString(), QStringLiteral("HH:mm:ss")));
        ASSERT_TRUE(at.isValid());
        if (i % 2 == 0)
            out = at;
        else
            EXPECT_GE(out.secsTo(at), 1) << "the in row comes a second or more after its out row";
    }
}

TEST_P(StockMovementWindowsTest, TransferRefusalsWriteNothing) {
    struct Case {
        const char* what;
        QString fromStockroom, fromLocation, toStockroom, toLocation, qty;
        QString message;
    };
    const Case cases[] = {
        {"nothing entered", {}, {}, {}, {}, {}, QStringLiteral("You must select an old stockroom!")},
        {"no new location", {}, kOnHand, ss::kStockroom, {}, QStringLiteral("5"), QStringLiteral("You must select a new location!")},
        {"no quantity", {}, kOnHand, {}, kOnHand, QStringLiteral("0"), QStringLiteral("A Quantity is Required!")},
        {"more than the place holds", ss::kStockroom, ss::kLocationB, {}, kOnHand, QStringLiteral("11"),
         QStringLiteral("The transfer quantity can not be greater than 10!")},
    };
    const QString before = databaseSnapshot(c_());
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        auto* w = open<ProdTransfer>(kTransferWindow);
        ASSERT_TRUE(w);
        if (!k.fromStockroom.isEmpty()) pick(w, QStringLiteral("cboStockroom"), k.fromStockroom);
        if (!k.fromLocation.isEmpty()) pick(w, QStringLiteral("cboLocation"), k.fromLocation);
        if (!k.toStockroom.isEmpty()) pick(w, QStringLiteral("cboStockroom2"), k.toStockroom);
        if (!k.toLocation.isEmpty()) pick(w, QStringLiteral("cboLocation2"), k.toLocation);
        typeInto(w, QStringLiteral("txtQty"), k.qty);
        click(w, QStringLiteral("cmdSave"));
        EXPECT_EQ(prompter().messages(), QStringList{k.message});
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(databaseSnapshot(c_()), before);
    }
}

TEST_P(StockMovementWindowsTest, ReceiptAndTransferAreAllOrNothing) {
    Recordset lines = stock::levels::SelectOpenPurchaseDetailsByProdID(orderKey(), ss::kPlacedProduct, world().openPurchaseId);
    ASSERT_EQ(lines.count(), 1);
    ReceiptEntry r;
    r.key = orderKey();
    r.userId = kUser;
    r.productId = ss::kPlacedProduct;
    r.stockroom = ss::kStockroom;
    r.location = kEmptyPlace;  // the receipt creates the place
    r.quantity = QStringLiteral("7");
    r.keepsLayers = true;
    r.line = ReceiptLine{world().openPurchaseId, 1, 2.95, 4.25, true};
    expectAllOrNothing(c_(), [&] { postReceipt(r); });

    TransferEntry t;
    t.key = orderKey();
    t.userId = kUser;
    t.productId = ss::kPlacedProduct;
    t.fromStockroom = ss::kStockroom;
    t.fromLocation = ss::kLocationA;
    t.toStockroom = ss::kStockroom;
    t.toLocation = kEmptyPlace;
    t.quantity = QStringLiteral("15");
    expectAllOrNothing(c_(), [&] { saveTransfer(t); });
}

TEST_P(StockMovementWindowsTest, TheCatalogueButtonsOpenAdjustmentAndReceipt) {
    std::unique_ptr<QWidget> list(ui::WindowRegistry::create(QStringLiteral("CustomerMaintenance")));
    ASSERT_TRUE(list);
    list->show();
    settle();
    auto* products = child<controls::DataControl>(list.get(), QStringLiteral("TData2"));
    ASSERT_TRUE(products->find(
        [](const Recordset& r) { return valueText(r.value(QStringLiteral("ProductIdentifier"))) == ss::kPlacedProduct; }, true));
    QStringList opened;
    for (const QString& name : {kAdjustmentWindow, kReceiptWindow})
        ui::ModalRunner::setDriver(name, [&](QDialog* d) {
            settle();
            opened << QStringLiteral("%1 %2 %3").arg(d->objectName(), child<QLineEdit>(d, QStringLiteral("txtPubId"))->text(),
                                                      Session::instance().stock().StockMovementKind);
            d->reject();
        });
    click(list.get(), QStringLiteral("cmdAdjust"));
    click(list.get(), QStringLiteral("cmdReceive"));
    ui::ModalRunner::clearDrivers();
    EXPECT_EQ(opened, (QStringList{QStringLiteral("ProdAdjustments STK-500 ADJ"), QStringLiteral("ProdReceipts STK-500 REC")}));
    EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().messages().join(QLatin1Char('|')).toStdString();
}

TESSARY_ENGINES(StockMovementWindowsTest);

}  // namespace
