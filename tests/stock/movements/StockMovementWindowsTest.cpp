// The adjustment, receipt and transfer windows as a user meets them, on both engines: their
// refusals write nothing, each save commits everything together (or, with any statement
// failing, nothing), and the received-stock notices reach a real SMTP server after a
// commit and never after a rollback. Then what a movement does to its places and to what
// follows its commit: a receipt that fills the last open line closes its purchase order,
// two receipts into one place at once each count the other (PostgreSQL, two connections),
// an edit of an older adjustment is refused only when a place would end below zero, the
// pickers keep the location the user picked, and a notice that cannot go out is named in
// the save's warning.

#include "common/Session.h"
#include "common/UserRights.h"
#include "database/OnHand.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/DataList.h"
#include "platform/data/Connections.h"
#include "platform/data/FaultHook.h"
#include "platform/data/Transaction.h"
#include "platform/settings/IniFile.h"
#include "platform/types/Values.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/WindowRegistry.h"
#include "stock/levels/LocationCount.h"
#include "stock/levels/SharedInventory.h"
#include "stock/levels/StockroomMaintenance.h"
#include "stock/movements/LegacyAdjustment.h"
#include "stock/movements/ProdAdjustments.h"
#include "stock/movements/ProdReceipts.h"
#include "stock/movements/ProdTransfer.h"
#include "support/Drive.h"
#include "support/FaultSweep.h"
#include "support/HostileNumbers.h"
#include "support/ScriptedPrompter.h"
#include "support/SmtpProgramFolder.h"
#include "support/StockFixture.h"
#include "support/WindowRef.h"
#include "support/Workstations.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <atomic>
#include <functional>
#include <thread>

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
    WindowRef<W> open(const QString& name) {
        delete window_.data();
        window_ = ui::WindowRegistry::create(name);
        WindowRef<W> w = qobject_cast<W*>(window_.data());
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
        {"a misplaced comma", ss::kPlacedProduct, {}, {}, QStringLiteral("12,50"), true, kWholeQuantity, false},
        // Read as every number box reads it: -1,000 is a thousand out, more than the place holds.
        {"a thousands separator", ss::kPlacedProduct, {}, {}, QStringLiteral("-1,000"), true, negative, true},
        {"no reason", ss::kPlacedProduct, {}, {}, QStringLiteral("-1"), false, QStringLiteral("A Reason Code Is Required!"), false},
        {"no product row",
         QStringLiteral("GONE-1"),
         {},
         {},
         QStringLiteral("5"),
         true,
         QStringLiteral("This Item has been DELETED by another user!\r\n\r\nUnable to process transaction."),
         true},
        {"demand item, adding",
         database::sample::kDemandProduct,
         {},
         {},
         QStringLiteral("5"),
         true,
         QStringLiteral("This is a DEMAND item which inventory can NOT be kept on.\r\n\r\nUnable to process transaction!"),
         true},
        {"taking from a place without a row", ss::kPlacedProduct, ss::kStockroom, kEmptyPlace, QStringLiteral("-1"), true,
         QStringLiteral("This transaction would result in a NEGATIVE onhand balance!\r\n\r\nUnable to process!"), true},
        {"adding to a place without a row", ss::kPlacedProduct, ss::kStockroom, kEmptyPlace, QStringLiteral("1"), true,
         QStringLiteral("No Location Record for this Product - notify your administrator"), true},
        {"more than a stockroom place holds", ss::kPlacedProduct, ss::kStockroom, ss::kLocationB, QStringLiteral("-11"), true, negative,
         true},
        {"into what open order lines need",
         ss::kPlacedProduct,
         {},
         {},
         QString::number(-(ss::kOnHand - reserved) - 1),
         true,
         negative,
         true},
    };
    const QString before = databaseSnapshot(c_());
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        handOver(k.product);
        auto w = open<ProdAdjustments>(kAdjustmentWindow);
        ASSERT_TRUE(w);
        if (!k.stockroom.isEmpty()) {
            pick(w, QStringLiteral("cboStockroom"), k.stockroom);
            pick(w, QStringLiteral("cboLocation"), k.location);
        }
        if (k.reason) pickReason(w);
        typeInto(w, QStringLiteral("txtQty"), k.qty);
        click(w, QStringLiteral("cmdSave"));
        EXPECT_EQ(prompter().messages(), QStringList{k.message});
        EXPECT_EQ(!w.closed(), !k.closes);
        EXPECT_EQ(databaseSnapshot(c_()), before);
    }
}

TEST_P(StockMovementWindowsTest, AdjustmentCommitsLedgerPlaceStampLayersAndBreakPointTogether) {
    SmtpProgramFolder folder;
    Session::instance().settings().QuibEmailAddress = QStringLiteral("stock@tessary.test");
    setProduct(QStringLiteral("\"BreakPt\" = 147, \"LastAdjustment\" = NULL"));  // 150 in all: the -5 reaches it
    auto w = open<ProdAdjustments>(kAdjustmentWindow);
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
    EXPECT_TRUE(w.closed());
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
    Session::instance().settings().QuibEmailAddress.clear();
}

// An empty quantity and Enter is refused; a typed 0 posts a zero adjustment, and every
// ledger row, an increase's and a zero's included, records the place's quantity before it.
TEST_P(StockMovementWindowsTest, AnEmptyQuantityIsRefusedAndEveryLedgerRowKeepsThePlacesOldQuantity) {
    SmtpProgramFolder folder;  // an increase's notice goes out
    struct Step {
        const char* qty;
        QStringList messages;
        int oldQty;  // of the ledger row it writes; -1: it writes none
        int after;   // the place's quantity after it
    };
    const Step steps[] = {{"", {QStringLiteral("A Quantity Is Required!")}, -1, ss::kOnHand},
                          {"0", {}, ss::kOnHand, ss::kOnHand},
                          {"7", {}, ss::kOnHand, ss::kOnHand + 7},
                          {"-2", {}, ss::kOnHand + 7, ss::kOnHand + 5}};
    int rows = 0;
    for (const Step& k : steps) {
        SCOPED_TRACE(k.qty);
        handOver(ss::kPlacedProduct);
        auto w = open<ProdAdjustments>(kAdjustmentWindow);
        ASSERT_TRUE(w);
        pickReason(w);
        typeInto(w, QStringLiteral("txtQty"), QLatin1String(k.qty));
        w->txtQty->setFocus();
        QTest::keyClick(w->txtQty, Qt::Key_Return);
        settle();
        EXPECT_EQ(prompter().messages(), k.messages) << prompter().messages().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(!w.closed(), k.oldQty < 0);
        if (k.oldQty < 0) EXPECT_EQ(w->txtQty->text(), QString()) << "nothing put in the box";
        Recordset ledgerRows = ledger(QStringLiteral("ADJ"));
        ASSERT_EQ(ledgerRows.count(), k.oldQty < 0 ? rows : ++rows);
        if (k.oldQty >= 0) {
            ledgerRows.moveLast();
            EXPECT_EQ(ledgerRows.value(QStringLiteral("Qty")).toInt(), QString::fromLatin1(k.qty).toInt());
            EXPECT_EQ(ledgerRows.value(QStringLiteral("oldQty")).toInt(), k.oldQty);
        }
        EXPECT_EQ(place(QString(), kOnHand).toInt(), k.after);
    }
}

// Another customer made current while the window is open: the save still posts under the
// customer the window opened for, whose product has the same id.
TEST_P(StockMovementWindowsTest, AdjustmentKeepsItsCustomerWhenAnotherIsMadeCurrent) {
    Session::instance().setCurrentCustomer(orderKey(), Session::Refresh::ByCaller);
    auto w = open<ProdAdjustments>(kAdjustmentWindow);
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
    auto r = open<ProdReceipts>(kReceiptWindow);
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
    EXPECT_TRUE(r.closed());
    EXPECT_EQ(place(QString(), kOnHand, plainKey()).toInt(), ss::kOnHand + 4);
    const auto mails = folder.mails();
    ASSERT_EQ(mails.size(), 2);
    for (const auto& m : mails)
        EXPECT_TRUE(m.facts.value(QStringLiteral("subject")).toString().startsWith(QStringLiteral("Received STK-500 on ")))
            << m.facts.value(QStringLiteral("subject")).toString().toStdString();
}

// A receipt whose commit loses its answer: one delivery raises on hand once, whatever the
// server did, and the message says what became of it; a receipt perhaps saved closes its
// window, so that it is checked before it is keyed again.
TEST_P(StockMovementWindowsTest, AReceiptWhoseCommitAnswerIsLostRaisesOnHandOnceAndSaysSo) {
    if (engine() != Engine::PostgreSQL) GTEST_SKIP() << "an embedded database commits locally";
    const struct {
        const char* what;
        bool serverCommits;
        bool reachable;
    } cases[] = {
        {"committed, its answer lost", true, true},
        {"lost before the server committed", false, true},
        {"committed, the server out of reach", true, false},
        {"not committed, the server out of reach", false, false},
    };
    Session::instance().setCurrentCustomer(plainKey(), Session::Refresh::ByCaller);
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        handOver(ss::kPlacedProduct, QStringLiteral("REC"));
        // The window deletes itself once closed.
        const QPointer<ProdReceipts> w(open<ProdReceipts>(kReceiptWindow));
        ASSERT_TRUE(w);
        typeInto(w.data(), QStringLiteral("txtQty"), QStringLiteral("3"));
        const int onHand = place(QString(), kOnHand, plainKey()).toInt();
        loseCommit(c_(), 1, k.serverCommits, k.reachable);
        click(w.data(), QStringLiteral("cmdSave"));
        clearFault(c_());
        EXPECT_EQ(place(QString(), kOnHand, plainKey()).toInt(), onHand + (k.serverCommits ? 3 : 0));
        const auto shown = prompter().shown();
        if (!k.reachable) {
            ASSERT_EQ(shown.size(), 1);
            EXPECT_EQ(shown[0].text, DbError::plainDescription(ErrorKind::CommitUnknown));
            EXPECT_FALSE(shown[0].title.contains(QStringLiteral("No Changes Saved"))) << shown[0].title.toStdString();
            EXPECT_FALSE(w && w->isVisible());
        } else if (k.serverCommits) {
            for (const auto& m : shown) EXPECT_FALSE(m.title.contains(QStringLiteral("No Changes Saved"))) << m.text.toStdString();
            EXPECT_FALSE(w && w->isVisible());
        } else {
            ASSERT_EQ(shown.size(), 1);
            EXPECT_EQ(shown[0].title, QStringLiteral("No Changes Saved - ADO Error"));
            EXPECT_TRUE(shown[0].text.endsWith(kNothingSaved)) << shown[0].text.toStdString();
            ASSERT_TRUE(w && w->isVisible());
            // Saved again, it is stored once.
            click(w.data(), QStringLiteral("cmdSave"));
            EXPECT_FALSE(w && w->isVisible());
            EXPECT_EQ(place(QString(), kOnHand, plainKey()).toInt(), onHand + 3);
        }
    }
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
        auto w = open<ProdReceipts>(kReceiptWindow);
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
        EXPECT_EQ(!w.closed(), !k.closes);
        EXPECT_EQ(databaseSnapshot(c_()), before);
    }
    // A plain customer's demand item.
    setProduct(QStringLiteral("\"SDType\" = 'D'"));
    Session::instance().setCurrentCustomer(plainKey(), Session::Refresh::ByCaller);
    handOver(ss::kPlacedProduct, QStringLiteral("REC"));
    auto w = open<ProdReceipts>(kReceiptWindow);
    typeInto(w, QStringLiteral("txtQty"), QStringLiteral("2"));
    const QString demand = databaseSnapshot(c_());
    click(w, QStringLiteral("cmdSave"));
    EXPECT_EQ(prompter().messages(),
              QStringList{QStringLiteral("This is a DEMAND item which inventory can NOT be kept on.\r\n\r\nUnable to process transaction!")});
    EXPECT_TRUE(w.closed());
    EXPECT_EQ(databaseSnapshot(c_()), demand);
}

// The check of the product that comes before the receipt's transaction failing: the receipt
// says so as its save does, stays open and writes nothing; saved again, it goes through.
TEST_P(StockMovementWindowsTest, AFailingProductCheckIsTheReceiptsOwnFailure) {
    for (const CustomerKey& key : {orderKey(), plainKey()}) {
        const bool layers = key == orderKey();
        SCOPED_TRACE(layers ? "a receipt into cost layers" : "a plain receipt");
        Session::instance().setCurrentCustomer(key, Session::Refresh::ByCaller);
        handOver(ss::kPlacedProduct, QStringLiteral("REC"));
        auto w = open<ProdReceipts>(kReceiptWindow);
        ASSERT_TRUE(w);
        if (layers) pick(w, QStringLiteral("cboPO"), world().openPurchaseId);
        typeInto(w, QStringLiteral("txtQty"), QStringLiteral("3"));
        const QString before = databaseSnapshot(c_());
        const int onHand = place(QString(), kOnHand, key).toInt();
        failStatement(c_(), 1, ErrorKind::Timeout, QStringLiteral("The database did not answer in time."));
        click(w, QStringLiteral("cmdSave"));
        clearFault(c_());
        ASSERT_EQ(prompter().shown().size(), 1);
        EXPECT_EQ(prompter().shown()[0].title, QStringLiteral("No Changes Saved - ADO Error"));
        EXPECT_EQ(prompter().shown()[0].text, QStringLiteral("The database did not answer in time."));
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(databaseSnapshot(c_()), before);
        click(w, QStringLiteral("cmdSave"));
        EXPECT_TRUE(w.closed());
        EXPECT_EQ(place(QString(), kOnHand, key).toInt(), onHand + 3);
    }
}

// The check that comes before the adjustment's transaction failing (one statement: the
// product's stocking, and for a decrease the place's quantity and what open order lines
// need): the adjustment says so as its save does, stays open and writes nothing; saved
// again, it goes through.
TEST_P(StockMovementWindowsTest, AFailingProductCheckIsTheAdjustmentsOwnFailure) {
    SmtpProgramFolder folder;  // an increase's notice goes out
    struct Case {
        int qty;
        int failing;  // the statement of the save that fails
    };
    int onHand = ss::kOnHand;
    for (const Case& k : {Case{5, 1}, Case{-5, 1}}) {
        SCOPED_TRACE(QStringLiteral("%1, statement %2").arg(k.qty).arg(k.failing).toStdString());
        handOver(ss::kPlacedProduct);
        auto w = open<ProdAdjustments>(kAdjustmentWindow);
        ASSERT_TRUE(w);
        pickReason(w);
        typeInto(w, QStringLiteral("txtQty"), QString::number(k.qty));
        const QString before = databaseSnapshot(c_());
        prompter().reset();
        failStatement(c_(), k.failing, ErrorKind::Timeout, QStringLiteral("The database did not answer in time."));
        click(w, QStringLiteral("cmdSave"));
        clearFault(c_());
        ASSERT_EQ(prompter().shown().size(), 1);
        EXPECT_EQ(prompter().shown()[0].title, kNoChangesSaved);
        EXPECT_EQ(prompter().shown()[0].text, QStringLiteral("The database did not answer in time."));
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(databaseSnapshot(c_()), before);
        click(w, QStringLiteral("cmdSave"));
        EXPECT_TRUE(w.closed());
        onHand += k.qty;
        EXPECT_EQ(place(QString(), kOnHand).toInt(), onHand);
    }
}

TEST_P(StockMovementWindowsTest, ReceiptAgainstAPurchaseOrderLineMakesALayerAndClosesTheFullLine) {
    SmtpProgramFolder folder;
    c_().exec(QStringLiteral("UPDATE \"PurchaseDetail\" SET \"RecQty\" = \"OrderQty\" - 10 WHERE \"PurchaseId\" = ? AND \"SeqNo\" = 1"),
              {world().openPurchaseId});
    handOver(ss::kPlacedProduct, QStringLiteral("REC"));
    auto w = open<ProdReceipts>(kReceiptWindow);
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->txtQty->isEnabled());
    pick(w, QStringLiteral("cboPO"), world().openPurchaseId);
    ASSERT_EQ(w->tdPurchaseDetail->rowCount(), 1) << "the product's open line only";
    typeInto(w, QStringLiteral("txtQty"), QStringLiteral("10"));
    click(w, QStringLiteral("cmdSave"));
    EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().messages().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(w.closed());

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

// The purchasing clerk re-costs the line (2.95 becomes 3.10) on another workstation while the
// receipt window shows it: the receipt is refused rather than layered at the old cost, the
// user is told what changed, the line is shown again, and a second Save receives at 3.10.
// Likewise when another workstation's receipt closed the line meanwhile.
TEST_P(StockMovementWindowsTest, AReceiptAgainstALineChangedElsewhereIsRefusedAndTheLineShownAgain) {
    SmtpProgramFolder folder;
    handOver(ss::kPlacedProduct, QStringLiteral("REC"));
    auto w = open<ProdReceipts>(kReceiptWindow);
    ASSERT_TRUE(w);
    pick(w, QStringLiteral("cboPO"), world().openPurchaseId);
    ASSERT_EQ(w->tdPurchaseDetail->rowCount(), 1);
    typeInto(w, QStringLiteral("txtQty"), QStringLiteral("4"));
    db().otherConnection()->exec(QStringLiteral("UPDATE \"PurchaseDetail\" SET \"VKCost\" = ?, \"UserId\" = 'BUYER' "
                                                "WHERE \"PurchaseId\" = ? AND \"SeqNo\" = 1"),
                                 {QVariant::fromValue(*Money::parse(QStringLiteral("3.10"))), world().openPurchaseId});
    const QString before = databaseSnapshot(c_());
    click(w, QStringLiteral("cmdSave"));
    EXPECT_EQ(databaseSnapshot(c_()), before) << "nothing is written";
    ASSERT_EQ(prompter().messages().size(), 1);
    const QString told = prompter().messages().first();
    EXPECT_TRUE(
        told.contains(QStringLiteral("It was: cost 2.9500, sell 4.2500, owned. It is now: cost 3.1000, sell 4.2500, owned, "
                                     "last changed by BUYER.")))
        << told.toStdString();
    ASSERT_FALSE(w.closed());
    EXPECT_EQ(valueText(w->tdPurchaseDetail->value(QStringLiteral("vkCost"))), QStringLiteral("3.1"));

    prompter().reset();
    click(w, QStringLiteral("cmdSave"));
    EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().messages().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(w.closed());
    Recordset layer = c_().select(QStringLiteral("SELECT \"Qty\", \"Cost\" FROM \"ProductValuations\" WHERE \"RefId\" = ?"),
                                  {world().openPurchaseId}, QString(), true);
    ASSERT_EQ(layer.count(), 1);
    layer.moveFirst();
    EXPECT_EQ(layer.value(0).toInt(), 4);
    EXPECT_EQ(valueText(layer.value(1)), QStringLiteral("3.1"));
    EXPECT_EQ(place(QString(), kOnHand).toInt(), ss::kOnHand + 4);

    // A line that another workstation's receipt closed is received no more.
    w = open<ProdReceipts>(kReceiptWindow);
    pick(w, QStringLiteral("cboPO"), world().openPurchaseId);
    ASSERT_EQ(w->tdPurchaseDetail->rowCount(), 1);
    typeInto(w, QStringLiteral("txtQty"), QStringLiteral("4"));
    db().otherConnection()->exec(
        QStringLiteral("UPDATE \"PurchaseDetail\" SET \"RecQty\" = \"OrderQty\", \"Status\" = 0, \"UserId\" = 'RECVR' "
                       "WHERE \"PurchaseId\" = ? AND \"SeqNo\" = 1"),
        {world().openPurchaseId});
    const QString closed = databaseSnapshot(c_());
    click(w, QStringLiteral("cmdSave"));
    EXPECT_EQ(databaseSnapshot(c_()), closed);
    ASSERT_EQ(prompter().messages().size(), 1);
    EXPECT_TRUE(prompter().messages().first().contains(QStringLiteral(", closed, last changed by RECVR.")))
        << prompter().messages().first().toStdString();
    EXPECT_EQ(w->tdPurchaseDetail->rowCount(), 0) << "the order has no open line of the product left";
}

// Another workstation makes the line one of another product, or lowers its ordered quantity,
// after the receipt window read it, and (PostgreSQL) holds that write until this Save waits
// for the line: the receipt is refused, says what changed and by whom, and writes nothing.
TEST_P(StockMovementWindowsTest, AReceiptAgainstALineOfAnotherProductOrQuantityNowIsRefused) {
    handOver(ss::kPlacedProduct, QStringLiteral("REC"));
    const QString line = QStringLiteral(" WHERE \"PurchaseId\" = ? AND \"SeqNo\" = 1");
    const QString was = QStringLiteral("It was: cost 2.9500, sell 4.2500, owned");
    struct Case {
        const char* what;
        QString set;   // the other workstation's change of line 1
        QString told;  // what the user reads of the line
        int rows;      // the open lines of the product the window shows again
    };
    const Case cases[] = {
        {"another product", QStringLiteral("\"ProductIdentifier\" = 'STK-999'"),
         was + QStringLiteral(", for STK-500. It is now: cost 2.9500, sell 4.2500, owned, for STK-999, last changed by BUYER."), 0},
        {"ordered less", QStringLiteral("\"OrderQty\" = 120"),
         was + QStringLiteral(", ordered 200. It is now: cost 2.9500, sell 4.2500, owned, ordered 120, last changed by BUYER."), 1},
    };
    const QStringList written{QStringLiteral("Product Locations"),
                              QStringLiteral("Adjustments"),
                              QStringLiteral("ProductValuations"),
                              QStringLiteral("ProductValuationHistory"),
                              QStringLiteral("Customer Product Identification"),
                              QStringLiteral("PurchaseHeader")};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        c_().exec(QStringLiteral("UPDATE \"PurchaseDetail\" SET \"ProductIdentifier\" = ?, \"OrderQty\" = ?") + line,
                  {ss::kPlacedProduct, ss::kOrdered, world().openPurchaseId});
        auto w = open<ProdReceipts>(kReceiptWindow);
        ASSERT_TRUE(w);
        pick(w, QStringLiteral("cboPO"), world().openPurchaseId);
        ASSERT_EQ(w->tdPurchaseDetail->rowCount(), 1);
        typeInto(w, QStringLiteral("txtQty"), QStringLiteral("4"));
        const QString before = databaseSnapshot(c_(), written);
        actWhileAnotherWorkstationWrites(db(), QStringLiteral("UPDATE \"PurchaseDetail\" SET \"UserId\" = 'BUYER', ") + k.set + line,
                                         {world().openPurchaseId}, [&] { click(w, QStringLiteral("cmdSave")); });
        EXPECT_EQ(databaseSnapshot(c_(), written).toStdString(), before.toStdString()) << "nothing is written";
        ASSERT_EQ(prompter().messages().size(), 1) << prompter().messages().join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(prompter().messages().first().contains(k.told)) << prompter().messages().first().toStdString();
        ASSERT_FALSE(w.closed());
        EXPECT_EQ(w->tdPurchaseDetail->rowCount(), k.rows);
        EXPECT_EQ(c_().scalar(QStringLiteral("SELECT \"RecQty\" FROM \"PurchaseDetail\"") + line, {world().openPurchaseId}).toInt(),
                  ss::kReceived);
    }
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
        auto w = open<ProdTransfer>(kTransferWindow);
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
        EXPECT_TRUE(w.closed());
    }
    EXPECT_EQ(total(), totalBefore);
    EXPECT_EQ(place(QString(), kOnHand).toInt(), ss::kOnHand - 30);
    EXPECT_EQ(place(ss::kStockroom, wide).toInt(), 10);
    EXPECT_EQ(place(ss::kStockroom, ss::kLocationB).toInt(), ss::kAtB + 20);

    Recordset rows = ledger(QStringLiteral("TRAN"));
    ASSERT_EQ(rows.count(), 4);
    // Each row's old quantity is its place's before the move (the wide place is created by it).
    const struct {
        int qty;
        QString stockroom, location;
        int oldQty;
    } expected[] = {{-30, QString(), kOnHand, ss::kOnHand},
                    {30, ss::kStockroom, wide, 0},
                    {-20, ss::kStockroom, wide, 30},
                    {20, ss::kStockroom, ss::kLocationB, ss::kAtB}};
    QDateTime out;
    int i = 0;
    for (rows.moveFirst(); !rows.eof(); rows.moveNext(), ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows.value(QStringLiteral("Qty")).toInt(), expected[i].qty);
        EXPECT_EQ(rows.value(QStringLiteral("Stockroom")).toString(), expected[i].stockroom);
        EXPECT_EQ(rows.value(QStringLiteral("LocInStockroom")).toString(), expected[i].location);
        EXPECT_FALSE(rows.value(QStringLiteral("oldQty")).isNull());
        EXPECT_EQ(rows.value(QStringLiteral("oldQty")).toInt(), expected[i].oldQty);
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

// A transfer whose commit loses its answer while the server is out of reach: the window says
// that it is not known and closes, so that Save cannot move the same stock a second time.
TEST_P(StockMovementWindowsTest, ATransferOfUnknownOutcomeClosesItsWindowAndMovesOnce) {
    if (engine() != Engine::PostgreSQL) GTEST_SKIP() << "an embedded database commits locally";
    for (const bool serverCommits : {true, false}) {
        SCOPED_TRACE(serverCommits ? "committed" : "not committed");
        prompter().reset();
        const int onHand = place(QString(), kOnHand).toInt();
        const int totalBefore = total();
        // The window deletes itself once closed.
        const QPointer<ProdTransfer> w(open<ProdTransfer>(kTransferWindow));
        ASSERT_TRUE(w);
        pick(w.data(), QStringLiteral("cboLocation"), kOnHand);
        pick(w.data(), QStringLiteral("cboStockroom2"), ss::kStockroom);
        pick(w.data(), QStringLiteral("cboLocation2"), ss::kLocationB);
        typeInto(w.data(), QStringLiteral("txtQty"), QStringLiteral("3"));
        loseCommit(c_(), 1, serverCommits, false);
        click(w.data(), QStringLiteral("cmdSave"));
        clearFault(c_());
        EXPECT_EQ(prompter().messages(), QStringList{DbError::plainDescription(ErrorKind::CommitUnknown)});
        EXPECT_FALSE(w && w->isVisible());
        if (w && w->isVisible()) click(w.data(), QStringLiteral("cmdSave"));
        EXPECT_EQ(place(QString(), kOnHand).toInt(), onHand - (serverCommits ? 3 : 0));
        EXPECT_EQ(total(), totalBefore);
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
        auto w = open<ProdTransfer>(kTransferWindow);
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

// The same hostile quantities, in every way a text reaches a box, in the adjustment, receipt
// and transfer windows: each is refused with a message and nothing written, or moved exactly
// as the box held it before it was left.
TEST_P(StockMovementWindowsTest, HostileQuantitiesAreRefusedOrMovedExactly) {
    const QString windows[] = {kAdjustmentWindow, kReceiptWindow, kTransferWindow};
    for (const QString& name : windows)
        for (const NumberWay way : numberWays())
            for (const QString& typed : hostileNumbers()) {
                SCOPED_TRACE(name.toStdString() + " <- " + typed.toStdString() + " (" + wayName(way) + ")");
                const bool receipt = name == kReceiptWindow;
                // A plain customer's receipt takes a typed quantity without a purchase order.
                Session::instance().setCurrentCustomer(receipt ? plainKey() : orderKey(), Session::Refresh::ByCaller);
                handOver(ss::kPlacedProduct, receipt ? QStringLiteral("REC") : QStringLiteral("ADJ"));
                auto w = open<QWidget>(name);
                ASSERT_TRUE(w);
                if (name == kAdjustmentWindow) pickReason(w);
                if (name == kTransferWindow) {
                    pick(w, QStringLiteral("cboLocation"), kOnHand);
                    pick(w, QStringLiteral("cboStockroom2"), ss::kStockroom);
                    pick(w, QStringLiteral("cboLocation2"), ss::kLocationB);
                }
                const QString shown = enterNumber(child<QLineEdit>(w, QStringLiteral("txtQty")), typed, way);
                const QString before = databaseSnapshot(c_());
                const QVariant lastBefore = c_().scalar(QStringLiteral("SELECT MAX(\"AutoId\") FROM \"Adjustments\""));
                click(w, QStringLiteral("cmdSave"));
                // Refused: the window stays open with one message. A movement taken closes it
                // (saying so where its stock notice could not be sent).
                if (!w.closed()) {
                    EXPECT_EQ(prompter().messages().size(), 1) << prompter().messages().join(QLatin1Char('|')).toStdString();
                    EXPECT_EQ(databaseSnapshot(c_()), before);
                    continue;
                }
                // Taken: the last ledger row moved exactly the whole number the box shows.
                bool whole = false;
                const int n = shown.toInt(&whole);
                ASSERT_TRUE(whole) << "taken although the box shows " << shown.toStdString();
                const QVariant qty =
                    c_().scalar(QStringLiteral("SELECT \"Qty\" FROM \"Adjustments\" WHERE \"AutoId\" = "
                                               "(SELECT MAX(\"AutoId\") FROM \"Adjustments\")"));
                EXPECT_NE(c_().scalar(QStringLiteral("SELECT MAX(\"AutoId\") FROM \"Adjustments\"")), lastBefore);
                EXPECT_EQ(qty.toInt(), n);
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
    r.line = ReceiptLine{world().openPurchaseId, 1, 2.95, 4.25, true, ss::kOrdered};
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
    OwnedWindow<QWidget> list(ui::WindowRegistry::create(QStringLiteral("CustomerMaintenance")));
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

// Receipts into new places and closing orders, two workstations, older adjustments, the
// pickers and notices that cannot go out: a second stockroom with its on-hand location only,
// the new place for the plain customer too, and an open order whose only open line is the
// product's (the freight line is settled).
class StockPlacesTest : public StockMovementWindowsTest {
protected:
    void SetUp() override {
        StockMovementWindowsTest::SetUp();
        Connection& c = c_();
        Session::instance().setCurrentCustomer(orderKey(), Session::Refresh::ByCaller);
        c.insert(QStringLiteral("Stockroom Detail"), keyed(plainKey(), {{QStringLiteral("Code"), ss::kStockroom},
                                                                        {QStringLiteral("Location"), kEmptyPlace},
                                                                        {QStringLiteral("Inventory"), 1}}));
        for (const CustomerKey& key : {orderKey(), plainKey()}) {
            c.insert(QStringLiteral("Stockrooms"),
                     keyed(key, {{QStringLiteral("Code"), kSecondRoom}, {QStringLiteral("Description"), QStringLiteral("Overflow")}}));
            database::ensureStockroomOnHandLocation(c, key, kSecondRoom);
        }
        c.exec(QStringLiteral("UPDATE \"PurchaseDetail\" SET \"Status\" = 0 WHERE \"PurchaseId\" = ? AND \"SeqNo\" = 2"),
               {world().openPurchaseId});
    }
    void TearDown() override {
        Session::instance().settings().QuibEmailAddress.clear();
        settings::setProgramFolder(QString());
        StockMovementWindowsTest::TearDown();
    }
    static QVariantHash keyed(const CustomerKey& key, QVariantHash row) {
        row.insert(QStringLiteral("CustomerId"), key.customerId);
        row.insert(QStringLiteral("Division"), key.division);
        row.insert(QStringLiteral("Department"), key.department);
        return row;
    }
    static QString orderStatus(int purchaseId) {
        return valueText(c_().scalar(QStringLiteral("SELECT \"Status\" FROM \"PurchaseHeader\" WHERE \"PurchaseId\" = ?"), {purchaseId}));
    }
    ReceiptEntry receipt(const QString& qty) const {
        ReceiptEntry r;
        r.key = orderKey();
        r.userId = kUser;
        r.productId = ss::kPlacedProduct;
        r.location = kOnHand;
        r.quantity = qty;
        r.keepsLayers = true;
        r.line = ReceiptLine{world().openPurchaseId, 1, 2.95, 4.25, true, ss::kOrdered};
        return r;
    }
    // A program folder whose shared settings file holds only what is given under [DATA].
    void settingsWith(const QList<std::pair<QString, QString>>& data) {
        folder_ = std::make_unique<QTemporaryDir>();
        settings::setProgramFolder(folder_->path());
        settings::setCommandArgument(QString());
        const QString ini = QDir(folder_->path()).filePath(QStringLiteral("VK.INI"));
        WriteIniString(ini, QStringLiteral("GENERAL_SETTINGS"), QStringLiteral("MAXCYCLES"), QStringLiteral("100"));
        for (const auto& [key, value] : data) WriteIniString(ini, QStringLiteral("DATA"), key, value);
    }

    const QString kSecondRoom = QStringLiteral("WH2");  // a stockroom with its on-hand location only
    std::unique_ptr<QTemporaryDir> folder_;
};

TEST_P(StockPlacesTest, AReceiptThatFillsTheLastOpenLineClosesItsOrder) {
    const int open = ss::kOrdered - ss::kReceived;
    // Whichever statement fails, the closing receipt leaves nothing behind.
    EXPECT_GE(expectAllOrNothing(c_(), [&] { postReceipt(receipt(QString::number(open))); }), 8);

    ASSERT_TRUE(postReceipt(receipt(QString::number(open - 1))).outcome.saved);
    EXPECT_EQ(orderStatus(world().openPurchaseId), QStringLiteral("OPEN")) << "a line is still open";
    ASSERT_TRUE(postReceipt(receipt(QStringLiteral("1"))).outcome.saved);
    EXPECT_EQ(orderStatus(world().openPurchaseId), QStringLiteral("CLSD"));
    EXPECT_EQ(orderStatus(world().closedPurchaseId), QStringLiteral("CLSD"));
}

// Another workstation's receipt into the place has written but not committed; this one's
// receipt into the same place waits for it, then counts it in its ledger row's old quantity.
TEST_P(StockPlacesTest, TwoReceiptsIntoOnePlaceAtOnceEachCountTheOther) {
    if (engine() == Engine::SQLite) GTEST_SKIP() << "an embedded database lets one writer in at a time";
    struct Case {
        const char* what;
        QString stockroom, location;
        QString otherWrite;  // what the other workstation's receipt wrote
        int before;          // the place's quantity before both
    };
    const QString keyAndPlace = QStringLiteral(
        "\"CustomerId\" = ? AND \"Division\" = ? AND \"Department\" = ? AND "
        "\"ProductIdentifier\" = ? AND \"Stockroom\" = ? AND \"LocInStockroom\" = ? AND "
        "\"Type\" = 'P'");
    const Case cases[] = {
        {"an existing place", QStringLiteral(""), kOnHand,
         QStringLiteral("UPDATE \"Product Locations\" SET \"Qty\" = \"Qty\" + 5 WHERE ") + keyAndPlace, ss::kOnHand},
        {"a place that neither found", ss::kStockroom, kEmptyPlace,
         QStringLiteral("INSERT INTO \"Product Locations\" (\"CustomerId\", \"Division\", \"Department\", "
                        "\"ProductIdentifier\", \"Stockroom\", \"LocInStockroom\", \"Type\", \"Qty\") "
                        "VALUES (?, ?, ?, ?, ?, ?, 'P', 5)"),
         0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        std::atomic<bool> holding{false};
        QString failure;
        std::thread other([&] {
            try {
                auto conn = db().otherConnection();
                Transaction tx(*conn);
                conn->exec(k.otherWrite, plainKey().values() << ss::kPlacedProduct << k.stockroom << k.location);
                holding = true;
                // Commits once this workstation's receipt waits for the place.
                commitOnceAnotherSessionWaits(*conn, tx, "the receipt never waited for the place");
            } catch (const std::exception& e) {
                failure = QString::fromUtf8(e.what());
                holding = true;
            }
        });
        while (!holding) QThread::msleep(1);
        ReceiptEntry r = receipt(QStringLiteral("7"));
        r.key = plainKey();
        r.keepsLayers = false;
        r.line.reset();
        r.stockroom = k.stockroom;
        r.location = k.location;
        const Posted posted = postReceipt(r);
        other.join();
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
        ASSERT_TRUE(posted.outcome.saved) << (posted.outcome.notice ? posted.outcome.notice->message.toStdString() : "");
        EXPECT_EQ(place(k.stockroom, k.location, plainKey()).toInt(), k.before + 5 + 7);
        EXPECT_EQ(c_().scalar(QStringLiteral("SELECT \"oldQty\" FROM \"Adjustments\" WHERE \"CustomerId\" = ? AND \"ReasonCode\" = 'REC' "
                                             "AND \"LocInStockroom\" = ?"),
                              {plainKey().customerId, k.location})
                      .toInt(),
                  k.before + 5);
    }
}

// Another workstation changes the on-hand place under the product's stock lock after this
// adjustment's checks passed: the adjustment waits for the lock, then meets the change in
// its guarded statement and is refused as its checks would have refused it, writing nothing.
TEST_P(StockPlacesTest, ADecreaseOvertakenWhileItWaitsForTheStockIsRefusedAndWritesNothing) {
    if (engine() == Engine::SQLite) GTEST_SKIP() << "an embedded database lets one writer in at a time";
    const QString placeWhere = QStringLiteral(
        " WHERE \"CustomerId\" = ? AND \"Division\" = ? AND \"Department\" = ? AND \"ProductIdentifier\" = ? "
        "AND \"Stockroom\" = '' AND \"LocInStockroom\" = ? AND \"Type\" = 'P'");
    const QVariantList placeKey = orderKey().values() << ss::kPlacedProduct << kOnHand;
    struct Case {
        const char* what;
        std::function<void(Connection&)> otherWrite;
        QVariant left;  // the place's quantity the other workstation left (none: the place is gone)
        int qty;
        QString message;
    };
    const auto setPlace = [&](qint64 qty) {
        return [&, qty](Connection& c) {
            c.exec(QStringLiteral("UPDATE \"Product Locations\" SET \"Qty\" = ?") + placeWhere, QVariantList{qty} + placeKey);
        };
    };
    const Case cases[] = {
        {"the place holds too little", setPlace(2), 2, -5,
         QStringLiteral("Not enough of %1 at %2: the quantity would fall below zero.").arg(ss::kPlacedProduct, kOnHand)},
        {"an open order line keeps what is left",
         [&](Connection& c) {
             c.insert(QStringLiteral("Order Detail"), {{QStringLiteral("CustomerId"), orderKey().customerId},
                                                       {QStringLiteral("Division"), orderKey().division},
                                                       {QStringLiteral("Department"), orderKey().department},
                                                       {QStringLiteral("OrderId"), storedOrderId()},
                                                       {QStringLiteral("SeqNo"), 91},
                                                       {QStringLiteral("PubId"), ss::kPlacedProduct},
                                                       {QStringLiteral("Status"), QStringLiteral("STK")},
                                                       {QStringLiteral("SplitType"), QStringLiteral("S")},
                                                       {QStringLiteral("Qty"), ss::kOnHand - 2}});
         },
         ss::kOnHand, -3, QStringLiteral("This transaction would result negative onhand balance!\r\n\r\nUnable to process!")},
        {"the place is gone", [&](Connection& c) { c.exec(QStringLiteral("DELETE FROM \"Product Locations\"") + placeWhere, placeKey); },
         QVariant(), -5, QStringLiteral("No Location Record for this Product - notify your administrator")},
    };
    const auto count = [](const char* table) {
        return c_().scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(QLatin1String(table))).toInt();
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Each case starts from the sample's stock, kept for no order line.
        setPlace(ss::kOnHand)(c_());
        c_().exec(QStringLiteral("DELETE FROM \"Order Detail\" WHERE \"CustomerId\" = ? AND \"OrderId\" = ? AND \"SeqNo\" = 91"),
                  {orderKey().customerId, storedOrderId()});
        const int ledgerRows = count("Adjustments");
        const int layerRows = count("ProductValuationHistory");
        std::atomic<bool> holding{false};
        std::atomic<bool> posted{false};
        QString failure;
        std::thread other([&] {
            try {
                auto conn = db().otherConnection();
                Transaction tx(*conn);
                database::lockProductStock(*conn, orderKey(), ss::kPlacedProduct);
                k.otherWrite(*conn);
                holding = true;
                // Commits once this workstation's adjustment waits for the product's stock.
                commitOnceAnotherSessionWaits(*conn, tx, "the adjustment never waited for the stock", &posted);
            } catch (const std::exception& e) {
                failure = QString::fromUtf8(e.what());
                holding = true;
            }
        });
        while (!holding) QThread::msleep(1);
        AdjustmentEntry e;
        e.key = orderKey();
        e.userId = kUser;
        e.productId = ss::kPlacedProduct;
        e.location = kOnHand;
        e.quantity = QString::number(k.qty);
        e.reason = QStringLiteral("Damaged");
        e.reasonId = 2;
        const Posted outcome = postAdjustment(e);
        posted = true;
        other.join();
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
        EXPECT_FALSE(outcome.outcome.saved);
        ASSERT_TRUE(outcome.outcome.notice);
        EXPECT_EQ(outcome.outcome.notice->message, k.message);
        const QVariant left = place(QString(), kOnHand, orderKey());
        EXPECT_EQ(left.isValid(), k.left.isValid());
        EXPECT_EQ(left.toLongLong(), k.left.toLongLong()) << "as the other workstation left it";
        EXPECT_EQ(count("Adjustments"), ledgerRows);
        EXPECT_EQ(count("ProductValuationHistory"), layerRows);
    }
}

TEST_P(StockPlacesTest, AnEditOfAnOlderAdjustmentIsRefusedOnlyWhenAPlaceEndsBelowZero) {
    // Posted: 10 at B; since then all but 3 of the place's stock has left.
    LegacyAdjustmentEntry e;
    e.mode = QStringLiteral("A");
    e.key = orderKey();
    e.userId = kUser;
    e.itemId = ss::kPlacedProduct;
    e.stockroom = ss::kStockroom;
    e.location = ss::kLocationB;
    e.reasonCode = QStringLiteral("CNT");
    e.quantity = QStringLiteral("10");
    const LegacyOutcome added = postLegacyAdjustment(e);
    ASSERT_TRUE(added.saved) << added.message.toStdString();
    // An edit that moves the row to another place writes both places, the row and the stamp
    // together or, with any statement failing, nothing.
    LegacyAdjustmentEntry moved = e;
    moved.mode = QStringLiteral("E");
    moved.location = ss::kLocationA;
    moved.quantity = QStringLiteral("4");
    moved.loaded = LoadedLedgerRow{added.autoId, 10, ss::kStockroom, ss::kLocationB};
    EXPECT_GE(expectAllOrNothing(c_(), [&] { postLegacyAdjustment(moved); }), 5);
    struct Case {
        const char* what;
        QString location, qty;
        bool saved;
        int atB, atA;
    };
    const Case cases[] = {
        {"upwards at the same place", ss::kLocationB, QStringLiteral("12"), true, 5, ss::kAtA},
        {"downwards, still above zero", ss::kLocationB, QStringLiteral("8"), true, 1, ss::kAtA},
        {"downwards below zero", ss::kLocationB, QStringLiteral("5"), false, 3, ss::kAtA},
        {"moved away from a place that no longer holds it", ss::kLocationA, QStringLiteral("10"), false, 3, ss::kAtA},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        c_().exec(QStringLiteral("UPDATE \"Product Locations\" SET \"Qty\" = 3 WHERE \"LocInStockroom\" = ? AND \"CustomerId\" = ?"),
                  {ss::kLocationB, orderKey().customerId});
        c_().exec(QStringLiteral("UPDATE \"Adjustments\" SET \"Qty\" = 10, \"LocInStockroom\" = ? WHERE \"AutoId\" = ?"),
                  {ss::kLocationB, added.autoId});
        LegacyAdjustmentEntry edit = e;
        edit.mode = QStringLiteral("E");
        edit.location = k.location;
        edit.quantity = k.qty;
        edit.loaded = LoadedLedgerRow{added.autoId, 10, ss::kStockroom, ss::kLocationB};
        const LegacyOutcome out = postLegacyAdjustment(edit);
        EXPECT_EQ(out.saved, k.saved) << out.message.toStdString();
        if (!k.saved) EXPECT_EQ(out.message, kNegativeBalance);
        EXPECT_EQ(place(ss::kStockroom, ss::kLocationB, orderKey()).toInt(), k.atB);
        EXPECT_EQ(place(ss::kStockroom, ss::kLocationA, orderKey()).toInt(), k.atA);
    }
}

// Another workstation deletes the second stockroom, or its location, after a window that
// offers it was opened, and (PostgreSQL) holds the delete until the save waits for the
// stockroom's lock: every writer of stock into a place is refused, says what is gone, and
// writes nothing, so no stock is left in a place whose stockroom or location no longer exists.
TEST_P(StockPlacesTest, StockIsNeverPutIntoAStockroomOrLocationDeletedMeanwhile) {
    const QString bin = QStringLiteral("W-01");
    const CustomerKey key = plainKey();
    Session::instance().setCurrentCustomer(key, Session::Refresh::ByCaller);
    c_().exec(QStringLiteral("UPDATE \"Security\" SET \"ProductLocationsUpdate\" = ? WHERE \"UserId\" = ?"), {true, kUser});
    ResetUserRights();
    const auto rows = [&](const char* table, const QString& where, const QVariantList& values) {
        return c_()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE \"CustomerId\" = ? AND ").arg(QLatin1String(table)) + where,
                    QVariantList{key.customerId} + values)
            .toInt();
    };
    // The stockroom with the location and an empty place of the product there.
    const auto restore = [&] {
        if (rows("Stockrooms", QStringLiteral("\"Code\" = ?"), {kSecondRoom}) == 0) {
            c_().insert(QStringLiteral("Stockrooms"), keyed(key, {{QStringLiteral("Code"), kSecondRoom}}));
            database::ensureStockroomOnHandLocation(c_(), key, kSecondRoom);
        }
        if (rows("Stockroom Detail", QStringLiteral("\"Code\" = ? AND \"Location\" = ?"), {kSecondRoom, bin}) == 0)
            c_().insert(
                QStringLiteral("Stockroom Detail"),
                keyed(key, {{QStringLiteral("Code"), kSecondRoom}, {QStringLiteral("Location"), bin}, {QStringLiteral("Inventory"), 1}}));
        if (place(kSecondRoom, bin, key).isValid())
            c_().exec(QStringLiteral("UPDATE \"Product Locations\" SET \"Qty\" = 0 WHERE \"CustomerId\" = ? AND \"Stockroom\" = ? "
                                     "AND \"LocInStockroom\" = ?"),
                      {key.customerId, kSecondRoom, bin});
        else
            c_().insert(QStringLiteral("Product Locations"), keyed(key, {{QStringLiteral("ProductIdentifier"), ss::kPlacedProduct},
                                                                         {QStringLiteral("Stockroom"), kSecondRoom},
                                                                         {QStringLiteral("LocInStockroom"), bin},
                                                                         {QStringLiteral("Type"), QStringLiteral("P")},
                                                                         {QStringLiteral("Qty"), 0}}));
    };
    WindowRef<ProdReceipts> receiptWindow;
    struct Writer {
        const char* what;
        std::function<void()> prepare;  // before the delete
        std::function<QString()> save;  // what the user is told
    };
    const Writer writers[] = {
        {"a receipt window",
         [&] {
             handOver(ss::kPlacedProduct, QStringLiteral("REC"));
             receiptWindow = open<ProdReceipts>(kReceiptWindow);
             pick(receiptWindow, QStringLiteral("cboStockroom"), kSecondRoom);
             pick(receiptWindow, QStringLiteral("cboLocation"), bin);
             typeInto(receiptWindow, QStringLiteral("txtQty"), QStringLiteral("7"));
         },
         [&] {
             click(receiptWindow, QStringLiteral("cmdSave"));
             EXPECT_FALSE(receiptWindow.closed());
             return prompter().messages().join(QLatin1Char('|'));
         }},
        {"an adjustment",
         {},
         [&] {
             AdjustmentEntry e;
             e.key = key;
             e.userId = kUser;
             e.productId = ss::kPlacedProduct;
             e.stockroom = kSecondRoom;
             e.location = bin;
             e.quantity = QStringLiteral("7");
             e.reason = QStringLiteral("Found");
             e.reasonId = 1;
             const Posted posted = postAdjustment(e);
             return posted.outcome.notice ? posted.outcome.notice->message : QString();
         }},
        {"a transfer",
         {},
         [&] {
             TransferEntry e;
             e.key = key;
             e.userId = kUser;
             e.productId = ss::kPlacedProduct;
             e.fromLocation = kOnHand;
             e.toStockroom = kSecondRoom;
             e.toLocation = bin;
             e.quantity = QStringLiteral("7");
             const Outcome out = saveTransfer(e);
             return out.notice ? out.notice->message : QString();
         }},
        {"a count",
         {},
         [&] {
             stock::levels::LocationCount count;
             count.key = key;
             count.userId = kUser;
             count.productId = ss::kPlacedProduct;
             count.stockroom = kSecondRoom;
             count.location = bin;
             count.previous = 0;
             count.counted = 7;
             return stock::levels::saveLocationCount(count).value_or(QString());
         }},
        {"the older adjustment editor",
         {},
         [&] {
             LegacyAdjustmentEntry e;
             e.mode = QStringLiteral("A");
             e.key = key;
             e.userId = kUser;
             e.itemId = ss::kPlacedProduct;
             e.stockroom = kSecondRoom;
             e.location = bin;
             e.reasonCode = QStringLiteral("CNT");
             e.quantity = QStringLiteral("7");
             return postLegacyAdjustment(e).message;
         }},
    };
    for (const Writer& writer : writers) {
        for (const bool wholeRoom : {true, false}) {
            SCOPED_TRACE(std::string(writer.what) + (wholeRoom ? ", the stockroom deleted" : ", the location deleted"));
            restore();
            const int ledgerRows = count(QStringLiteral("Adjustments"));
            const int onHand = place(QString(), kOnHand, key).toInt();
            if (writer.prepare) writer.prepare();
            prompter().reset();
            QString told;
            actWhileAnotherWorkstationWrites(
                db(),
                [&](Connection& other) {
                    stock::levels::deleteEmptyPlaces(other, key, kSecondRoom, wholeRoom ? QString() : bin);
                    if (wholeRoom)
                        other.exec(QStringLiteral("DELETE FROM \"Stockrooms\" WHERE \"CustomerId\" = ? AND \"Code\" = ?"),
                                   {key.customerId, kSecondRoom});
                    else
                        other.exec(QStringLiteral("DELETE FROM \"Stockroom Detail\" WHERE \"CustomerId\" = ? AND \"Code\" = ? "
                                                  "AND \"Location\" = ?"),
                                   {key.customerId, kSecondRoom, bin});
                },
                [&] { told = writer.save(); });
            EXPECT_EQ(told, wholeRoom ? QStringLiteral("Stockroom WH2 no longer exists: it was deleted meanwhile. Nothing was saved.")
                                      : QStringLiteral("Location W-01 of Stockroom WH2 no longer exists: it was deleted meanwhile. "
                                                       "Nothing was saved."));
            if (wholeRoom) {
                EXPECT_EQ(rows("Product Locations", QStringLiteral("\"Stockroom\" = ?"), {kSecondRoom}), 0);
                EXPECT_EQ(rows("Stockroom Detail", QStringLiteral("\"Code\" = ?"), {kSecondRoom}), 0);
            } else {
                EXPECT_FALSE(place(kSecondRoom, bin, key).isValid());
                EXPECT_EQ(rows("Stockroom Detail", QStringLiteral("\"Code\" = ? AND \"Location\" = ?"), {kSecondRoom, bin}), 0);
            }
            EXPECT_EQ(count(QStringLiteral("Adjustments")), ledgerRows);
            EXPECT_EQ(place(QString(), kOnHand, key).toInt(), onHand);
        }
    }
}

TEST_P(StockPlacesTest, TheStockWindowsKeepThePickedLocationAndAskForAMissingOne) {
    Session::instance().setCurrentCustomer(plainKey(), Session::Refresh::ByCaller);
    for (const QString& name : {kAdjustmentWindow, kReceiptWindow}) {
        SCOPED_TRACE(name.toStdString());
        Session::instance().stock().StockMovementKind = name == kReceiptWindow ? QStringLiteral("REC") : QStringLiteral("ADJ");
        auto w = open<StockFrame>(name);
        ASSERT_TRUE(w);
        pick(w, QStringLiteral("cboStockroom"), ss::kStockroom);
        EXPECT_EQ(valueText(w->cboLocation->boundText()), kOnHand) << "still offered, still picked";
        pick(w, QStringLiteral("cboLocation"), ss::kLocationB);
        pick(w, QStringLiteral("cboStockroom"), ss::kStockroom);
        EXPECT_EQ(valueText(w->cboLocation->boundText()), ss::kLocationB);
        // A stockroom without that location leaves none picked, and Save asks for one.
        pick(w, QStringLiteral("cboStockroom"), kSecondRoom);
        EXPECT_EQ(w->cboLocation->currentIndex(), -1);
        if (auto* reasons = w->findChild<QComboBox*>(QStringLiteral("cboReason"))) {
            reasons->setCurrentIndex(1);
            emit reasons->activated(1);
        }
        typeInto(w, QStringLiteral("txtQty"), QStringLiteral("4"));
        const QString before = databaseSnapshot(c_());
        click(w, QStringLiteral("cmdSave"));
        EXPECT_EQ(prompter().messages(), QStringList{kSelectLocation});
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(databaseSnapshot(c_()), before);
    }
}

// A receipt that brings the product to its break point, on settings that name no mail server
// and no sender (as a first start leaves them), or whose server refuses every mail.
TEST_P(StockPlacesTest, ANoticeThatCannotGoOutIsNamedInTheSavesWarning) {
    SmtpSink refusing(SmtpSink::Mode::Refuse);
    ASSERT_TRUE(refusing.started());
    struct Case {
        const char* what;
        QList<std::pair<QString, QString>> data;
        QString sender;
        QStringList reasons;  // each is named in the warning
    };
    const Case cases[] = {
        // The sender is read when the program starts: the reason says a change counts after a restart.
        {"a fresh installation",
         {},
         QString(),
         {QStringLiteral("[DATA] QUIBEmailAddress"), QStringLiteral("counts after a restart"), QStringLiteral("[DATA] EmailServer")}},
        {"a server that refuses",
         {{QStringLiteral("EmailServer"), refusing.server()}},
         QStringLiteral("stock@tessary.test"),
         {QStringLiteral("Break-point notice to ") + ss::kContact1, QStringLiteral("Received-stock notice to "), QStringLiteral("554")}},
    };
    Session::instance().setCurrentCustomer(plainKey(), Session::Refresh::ByCaller);
    c_().exec(QStringLiteral("UPDATE \"Customer Product Identification\" SET \"BreakPt\" = 1000 WHERE \"CustomerId\" = ?"),
              {plainKey().customerId});
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        settingsWith(k.data);
        Session::instance().settings().QuibEmailAddress = k.sender;
        Session::instance().stock().StockMovementKind = QStringLiteral("REC");
        const int history = c_().scalar(QStringLiteral("SELECT COUNT(*) FROM \"Break Point History\"")).toInt();
        auto w = open<ProdReceipts>(kReceiptWindow);
        ASSERT_TRUE(w);
        typeInto(w, QStringLiteral("txtQty"), QStringLiteral("2"));
        click(w, QStringLiteral("cmdSave"));
        EXPECT_TRUE(w.closed()) << "the receipt is saved";
        EXPECT_EQ(c_().scalar(QStringLiteral("SELECT COUNT(*) FROM \"Break Point History\"")).toInt(), history + 1);
        ASSERT_EQ(prompter().shown().size(), 1);
        const QString warning = prompter().shown().first().text;
        EXPECT_TRUE(warning.startsWith(QStringLiteral("The receipt was saved, but the notice was not sent:"))) << warning.toStdString();
        for (const QString& reason : k.reasons)
            EXPECT_TRUE(warning.contains(reason)) << reason.toStdString() << " in " << warning.toStdString();
    }
}

TESSARY_ENGINES(StockPlacesTest);

}  // namespace
