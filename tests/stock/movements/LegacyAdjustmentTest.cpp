// The older adjustment editor opened from the two stock analysis windows, on both engines:
// an add posts at the picked place, an edit moves the old quantity out of the place the row
// named and posts the new one at the place it names now, a refusal writes nothing, and the
// component modes write "C" rows.

#include "common/Session.h"
#include "common/UserRights.h"
#include "database/OnHand.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/DataList.h"
#include "platform/data/Connections.h"
#include "platform/data/FaultHook.h"
#include "platform/data/Transaction.h"
#include "platform/types/Values.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/WindowRegistry.h"
#include "stock/levels/InventoryHandOver.h"
#include "stock/movements/AdjustmentsUpdate.h"
#include "support/Drive.h"
#include "support/FaultSweep.h"
#include "support/HostileNumbers.h"
#include "support/ScriptedPrompter.h"
#include "support/SmtpProgramFolder.h"
#include "support/StockFixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <optional>
#include <gtest/gtest.h>

using namespace data;
using namespace testsupport;
using namespace stock::movements;
namespace ss = database::stocksample;

namespace {

const QString kLegacyEditor = QStringLiteral("LEGCY");
const QString kLegacyEmptyPlace = QStringLiteral("C-03");
const QString kLegacyComponent = QStringLiteral("CMP-7");

class LegacyAdjustmentTest : public StockTest {
protected:
    // The one ledger row posts 7 at location A, and B holds what it held before it; returns
    // the row.
    Recordset expectSevenPostedAtA() {
        EXPECT_EQ(placeQty(ss::kPlacedProduct, QStringLiteral("P"), ss::kStockroom, ss::kLocationB).toInt(), ss::kAtB);
        EXPECT_EQ(placeQty(ss::kPlacedProduct, QStringLiteral("P"), ss::kStockroom, ss::kLocationA).toInt(), ss::kAtA + 7);
        Recordset rows = ledger(QStringLiteral("P"));
        EXPECT_EQ(rows.count(), 1);
        if (rows.count() != 1) return rows;
        rows.moveFirst();
        EXPECT_EQ(rows.value(QStringLiteral("Qty")).toInt(), 7);
        EXPECT_EQ(valueText(rows.value(QStringLiteral("LocInStockroom"))), ss::kLocationA);
        return rows;
    }
    void SetUp() override {
        StockTest::SetUp();
        Connection& c = MainConnection();
        c.insert(QStringLiteral("Security"), {{QStringLiteral("UserId"), kLegacyEditor}, {QStringLiteral("Inventory"), true}});
        ResetUserRights();
        Session::instance().setCurrentUserId(kLegacyEditor);
        Session::instance().setCurrentCustomer(orderKey(), Session::Refresh::ByCaller);
        // The base rows seed the reason code "CNT" the adjustments use.
        const QVariantHash key{{QStringLiteral("CustomerId"), orderKey().customerId},
                               {QStringLiteral("Division"), orderKey().division},
                               {QStringLiteral("Department"), orderKey().department}};
        QVariantHash place = key;
        place.insert(QStringLiteral("Code"), ss::kStockroom);
        place.insert(QStringLiteral("Location"), kLegacyEmptyPlace);
        place.insert(QStringLiteral("Inventory"), 1);
        c.insert(QStringLiteral("Stockroom Detail"), place);
        QVariantHash component = key;
        component.insert(QStringLiteral("ComponentId"), kLegacyComponent);
        c.insert(QStringLiteral("Component Definition"), component);
        StockHandOver& h = Session::instance().stock();
        h.CurrentProductId = ss::kPlacedProduct;
        h.CurrentComponentId = kLegacyComponent;
    }
    void TearDown() override {
        ui::ModalRunner::clearDrivers();
        Session::instance().stock() = StockHandOver{};
        StockTest::TearDown();
    }
    static void pick(QWidget* root, const QString& picker, const QVariant& value) {
        auto* combo = child<controls::DataCombo>(root, picker);
        ASSERT_TRUE(combo->setBoundText(value)) << picker.toStdString() << " has no " << valueText(value).toStdString();
        emit combo->activated(combo->currentIndex());
        settle();
    }
    // Fills the editor and saves.
    static void post(QDialog* d, const QString& location, const QString& qty) {
        pick(d, QStringLiteral("cboStockroom"), ss::kStockroom);
        pick(d, QStringLiteral("cboLocation"), location);
        pick(d, QStringLiteral("cboReason"), QStringLiteral("CNT"));
        typeInto(d, QStringLiteral("txtQty"), qty);
        click(d, QStringLiteral("cmd"));
    }
    QVariant placeQty(const QString& item, const QString& type, const QString& stockroom, const QString& location,
                      const std::optional<CustomerKey>& key = std::nullopt) {
        return MainConnection().scalar(QStringLiteral("SELECT \"Qty\" FROM \"Product Locations\" WHERE \"CustomerId\" = ? "
                                                      "AND \"ProductIdentifier\" = ? AND \"Type\" = ? AND \"Stockroom\" = ? "
                                                      "AND \"LocInStockroom\" = ?"),
                                       {key.value_or(orderKey()).customerId, item, type, stockroom, location});
    }
    static Recordset ledger(const QString& type) {
        return MainConnection().select(QStringLiteral("SELECT * FROM \"Adjustments\" WHERE \"Type\" = ? AND \"ReasonCode\" = 'CNT' "
                                                      "ORDER BY \"AutoId\""),
                                       {type}, QString(), true);
    }
    // Opens an analysis window; `inside` drives it before it is closed.
    static void analyse(const QString& window, std::function<void(QDialog*)> inside) {
        ui::ModalRunner::setDriver(window, [inside](QDialog* d) {
            settle();
            inside(d);
            d->accept();
        });
        ui::WindowRegistry::openAvailable(window, ui::OpenPattern::M);
    }
};

// A post whose commit loses its answer while the server cannot be asked may have moved the
// stock: the editor closes with the plain sentence, so that a second press never posts it twice.
TEST_P(LegacyAdjustmentTest, APostOfUnknownOutcomeClosesTheEditorAndIsNeverPostedTwice) {
    if (engine() != Engine::PostgreSQL) GTEST_SKIP() << "an embedded database commits locally";
    SmtpProgramFolder mail;
    const int before = placeQty(ss::kPlacedProduct, QStringLiteral("P"), ss::kStockroom, ss::kLocationB).toInt();
    bool open = true;
    analyse(QStringLiteral("ProductInventory"), [&](QDialog* inv) {
        ui::ModalRunner::setDriver(kAdjustmentsUpdate, [&](QDialog* d) {
            pick(d, QStringLiteral("cboStockroom"), ss::kStockroom);
            pick(d, QStringLiteral("cboLocation"), ss::kLocationB);
            pick(d, QStringLiteral("cboReason"), QStringLiteral("CNT"));
            typeInto(d, QStringLiteral("txtQty"), QStringLiteral("10"));
            loseCommit(MainConnection(), 1, true, false);
            click(d, QStringLiteral("cmd"));
            clearFault(MainConnection());
            open = d->isVisible();
            if (open) click(d, QStringLiteral("cmd"));  // as a user told only of an error
            if (d->isVisible()) d->reject();
        });
        click(inv, QStringLiteral("cmdAddAdjustment"));
    });
    EXPECT_FALSE(open);
    EXPECT_EQ(prompter().messages(), QStringList{DbError::plainDescription(ErrorKind::CommitUnknown)});
    EXPECT_EQ(placeQty(ss::kPlacedProduct, QStringLiteral("P"), ss::kStockroom, ss::kLocationB).toInt(), before + 10);
    EXPECT_EQ(ledger(QStringLiteral("P")).count(), 1);
}

TEST_P(LegacyAdjustmentTest, AnEditAtAChangedLocationLeavesBothLocationsRight) {
    SmtpProgramFolder mail;  // the added stock is announced
    analyse(QStringLiteral("ProductInventory"), [](QDialog* inv) {
        ui::ModalRunner::setDriver(kAdjustmentsUpdate, [](QDialog* d) {
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Adjustment"));
            EXPECT_EQ(child<QLineEdit>(d, QStringLiteral("txtPubId"))->text(), ss::kPlacedProduct);
            // Before a stockroom is picked only the on-hand location is offered.
            EXPECT_EQ(child<QComboBox>(d, QStringLiteral("cboLocation"))->count(), 1);
            post(d, ss::kLocationB, QStringLiteral("10"));
        });
        click(inv, QStringLiteral("cmdAddAdjustment"));
        EXPECT_FALSE(stock::levels::inventoryHandOver().AdjustmentEditCancelled);
        EXPECT_EQ(stock::levels::inventoryHandOver().AdjustmentEditMode, QStringLiteral("."));
        Recordset added = ledger(QStringLiteral("P"));
        ASSERT_EQ(added.count(), 1);
        added.moveFirst();
        EXPECT_EQ(added.value(QStringLiteral("oldQty")).toInt(), ss::kAtB) << "the place's quantity before the add";
        // The list stands on the new row; edit it: 10 at B becomes 7 at A.
        ui::ModalRunner::setDriver(kAdjustmentsUpdate, [](QDialog* d) {
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Adjustment Update"));
            EXPECT_EQ(qobject_cast<AdjustmentsUpdate*>(d)->loadedQty(), 10);
            post(d, ss::kLocationA, QStringLiteral("7"));
        });
        click(inv, QStringLiteral("cmdEditAdjustment"));
    });
    EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().messages().join(QLatin1Char('|')).toStdString();
    const Recordset rows = expectSevenPostedAtA();
    ASSERT_EQ(rows.count(), 1);
    EXPECT_EQ(rows.value(QStringLiteral("oldQty")).toInt(), ss::kAtA) << "the quantity of the place it names now, before it";
    EXPECT_EQ(valueText(rows.value(QStringLiteral("UserId"))), kLegacyEditor);
}

// Another workstation moves the row from B to A (same quantity) while this editor shows it
// at B: the edit is refused, never taken back out of B, and the user sees the row as it is
// now; a second edit acts on the place the row names now.
TEST_P(LegacyAdjustmentTest, AnEditOfARowAnotherUserMovedIsRefusedAndShownAsItIsNow) {
    SmtpProgramFolder mail;  // the added stock is announced
    analyse(QStringLiteral("ProductInventory"), [this](QDialog* inv) {
        ui::ModalRunner::setDriver(kAdjustmentsUpdate, [](QDialog* d) { post(d, ss::kLocationB, QStringLiteral("10")); });
        click(inv, QStringLiteral("cmdAddAdjustment"));
        const QString before = [] {
            Recordset r = ledger(QStringLiteral("P"));
            r.moveFirst();
            return r.value(QStringLiteral("AutoId")).toString();
        }();
        ui::ModalRunner::setDriver(kAdjustmentsUpdate, [this, before](QDialog* d) {
            EXPECT_EQ(qobject_cast<AdjustmentsUpdate*>(d)->loadedQty(), 10);
            {
                // The other workstation's edit: 10 at B becomes 10 at A.
                const std::unique_ptr<Connection> other = db().otherConnection();
                Transaction tx(*other);
                other->exec(QStringLiteral("UPDATE \"Adjustments\" SET \"LocInStockroom\" = ? WHERE \"AutoId\" = ?"),
                            {ss::kLocationA, before});
                for (const auto& [location, change] : {std::pair{ss::kLocationB, -10}, std::pair{ss::kLocationA, 10}})
                    other->exec(QStringLiteral("UPDATE \"Product Locations\" SET \"Qty\" = \"Qty\" + ? WHERE \"CustomerId\" = ? "
                                               "AND \"ProductIdentifier\" = ? AND \"Stockroom\" = ? AND \"LocInStockroom\" = ?"),
                                {change, orderKey().customerId, ss::kPlacedProduct, ss::kStockroom, location});
                tx.commit();
            }
            prompter().reset();
            post(d, ss::kLocationB, QStringLiteral("7"));
            EXPECT_FALSE(d->isVisible());
        });
        click(inv, QStringLiteral("cmdEditAdjustment"));
        EXPECT_EQ(prompter().messages(),
                  QStringList{kLedgerRowChanged + QStringLiteral("\r\n\r\nIt now holds 10 at %1 %2.").arg(ss::kStockroom, ss::kLocationA)});
        // The list shows the row as stored, and stands on it.
        auto* list = child<controls::DataControl>(inv, QStringLiteral("TDCAdjustments"));
        EXPECT_EQ(valueText(list->value(QStringLiteral("LocInStockroom"))), ss::kLocationA);
        // A second edit acts on the row as it is now: 10 at A becomes 7 at A.
        ui::ModalRunner::setDriver(kAdjustmentsUpdate, [](QDialog* d) { post(d, ss::kLocationA, QStringLiteral("7")); });
        prompter().reset();
        click(inv, QStringLiteral("cmdEditAdjustment"));
    });
    expectSevenPostedAtA();
}

// An edit that moves a row to another place writes both places, the row and the stamp:
// whichever statement fails, nothing of it is left.
TEST_P(LegacyAdjustmentTest, AnEditIsAllOrNothing) {
    Connection& c = MainConnection();
    const qint64 row = c.insert(QStringLiteral("Adjustments"), {{QStringLiteral("CustomerId"), orderKey().customerId},
                                                                {QStringLiteral("Division"), orderKey().division},
                                                                {QStringLiteral("Department"), orderKey().department},
                                                                {QStringLiteral("AdjDate"), QDate(2024, 1, 2)},
                                                                {QStringLiteral("AdjTime"), QStringLiteral("09:00:00")},
                                                                {QStringLiteral("UserId"), kLegacyEditor},
                                                                {QStringLiteral("Qty"), 3},
                                                                {QStringLiteral("ReasonCode"), QStringLiteral("CNT")},
                                                                {QStringLiteral("PubId"), ss::kPlacedProduct},
                                                                {QStringLiteral("Type"), QStringLiteral("P")},
                                                                {QStringLiteral("Stockroom"), ss::kStockroom},
                                                                {QStringLiteral("LocInStockroom"), ss::kLocationB},
                                                                {QStringLiteral("oldQty"), ss::kAtB - 3}})
                           .toLongLong();
    LegacyAdjustmentEntry e;
    e.mode = QStringLiteral("E");
    e.key = orderKey();
    e.userId = kLegacyEditor;
    e.itemId = ss::kPlacedProduct;
    e.stockroom = ss::kStockroom;
    e.location = ss::kLocationA;
    e.reasonCode = QStringLiteral("CNT");
    e.quantity = QStringLiteral("2");
    e.loaded = LoadedLedgerRow{row, 3, ss::kStockroom, ss::kLocationB};
    EXPECT_GE(expectAllOrNothing(c, [&] { postLegacyAdjustment(e); }), 5);
}

TEST_P(LegacyAdjustmentTest, AHostileQuantityIsRefusedOrPostedExactly) {
    analyse(QStringLiteral("ProductInventory"), [this](QDialog* inv) {
        for (const NumberWay way : numberWays())
            for (const QString& typed : hostileNumbers()) {
                SCOPED_TRACE(typed.toStdString() + " (" + wayName(way) + ")");
                const int rows = ledger(QStringLiteral("P")).count();
                const int before = placeQty(ss::kPlacedProduct, QStringLiteral("P"), ss::kStockroom, ss::kLocationB).toInt();
                prompter().reset();
                QString shown;  // what the box let in of the text, before it was left
                ui::ModalRunner::setDriver(kAdjustmentsUpdate, [&typed, &shown, way](QDialog* d) {
                    pick(d, QStringLiteral("cboStockroom"), ss::kStockroom);
                    pick(d, QStringLiteral("cboLocation"), ss::kLocationB);
                    pick(d, QStringLiteral("cboReason"), QStringLiteral("CNT"));
                    shown = enterNumber(child<QLineEdit>(d, QStringLiteral("txtQty")), typed, way);
                    click(d, QStringLiteral("cmd"));
                    if (d->isVisible()) click(d, QStringLiteral("cmdCancel"));
                });
                click(inv, QStringLiteral("cmdAddAdjustment"));
                const int after = placeQty(ss::kPlacedProduct, QStringLiteral("P"), ss::kStockroom, ss::kLocationB).toInt();
                // Refused: a message and nothing posted. (A posted one may warn of its notice.)
                if (ledger(QStringLiteral("P")).count() == rows) {
                    EXPECT_FALSE(prompter().messages().isEmpty()) << "nothing posted, and no word why";
                    EXPECT_EQ(after, before);
                    continue;
                }
                bool whole = false;
                const int n = shown.toInt(&whole);
                ASSERT_TRUE(whole) << "taken although the box shows " << shown.toStdString();
                EXPECT_EQ(after, before + n);
            }
    });
}

TEST_P(LegacyAdjustmentTest, RefusalsWriteNothingAndComponentsPostTheirOwnRows) {
    analyse(QStringLiteral("ProductInventory"), [](QDialog* inv) {
        ui::ModalRunner::setDriver(kAdjustmentsUpdate, [](QDialog* d) {
            click(d, QStringLiteral("cmd"));
            EXPECT_EQ(prompter().lastMessage(), kQuantityRequired);
            typeInto(d, QStringLiteral("txtQty"), QStringLiteral("5"));
            click(d, QStringLiteral("cmd"));
            EXPECT_EQ(prompter().lastMessage(), kReasonRequired);
            // Taking stock from a place without a row closes the editor with nothing written.
            post(d, kLegacyEmptyPlace, QStringLiteral("-5"));
            EXPECT_EQ(prompter().lastMessage(), kNegativeBalance);
            EXPECT_FALSE(d->isVisible());
        });
        click(inv, QStringLiteral("cmdAddAdjustment"));
        ui::ModalRunner::setDriver(kAdjustmentsUpdate, [](QDialog* d) { click(d, QStringLiteral("cmdCancel")); });
        click(inv, QStringLiteral("cmdAddAdjustment"));
        EXPECT_TRUE(stock::levels::inventoryHandOver().AdjustmentEditCancelled);
    });
    EXPECT_EQ(ledger(QStringLiteral("P")).count(), 0);
    EXPECT_FALSE(placeQty(ss::kPlacedProduct, QStringLiteral("P"), ss::kStockroom, kLegacyEmptyPlace).isValid());

    // A component received at the on-hand location of a stockroom lands on its on-hand row.
    analyse(QStringLiteral("ComponentInventory"), [](QDialog* inv) {
        ui::ModalRunner::setDriver(kAdjustmentsUpdate, [](QDialog* d) {
            EXPECT_EQ(child<QLineEdit>(d, QStringLiteral("txtPubId"))->text(), kLegacyComponent);
            post(d, database::kOnHandLocation, QStringLiteral("4"));
        });
        click(inv, QStringLiteral("cmdAddAdjustment"));
        EXPECT_EQ(child<controls::DataControl>(inv, QStringLiteral("TDCLedger"))->rowCount(), 1);
    });
    EXPECT_EQ(placeQty(kLegacyComponent, QStringLiteral("C"), QString(), database::kOnHandLocation).toInt(), 4);
    Recordset rows = ledger(QStringLiteral("C"));
    ASSERT_EQ(rows.count(), 1);
    rows.moveFirst();
    EXPECT_EQ(valueText(rows.value(QStringLiteral("Stockroom"))), ss::kStockroom);  // the ledger keeps the picked stockroom
    EXPECT_EQ(valueText(rows.value(QStringLiteral("PubId"))), kLegacyComponent);
    EXPECT_FALSE(rows.value(QStringLiteral("oldQty")).isNull());
    EXPECT_EQ(rows.value(QStringLiteral("oldQty")).toInt(), 0) << "the place was created by the receipt";
}

// A failure once the adjustment is stored says that it was saved; the editor closes as
// after any save.
TEST_P(LegacyAdjustmentTest, AFailureAfterTheSaveSaysTheAdjustmentWasSaved) {
    bool closed = false;
    analyse(QStringLiteral("ProductInventory"), [&closed](QDialog* inv) {
        ui::ModalRunner::setDriver(kAdjustmentsUpdate, [&closed](QDialog* d) {
            pick(d, QStringLiteral("cboStockroom"), ss::kStockroom);
            pick(d, QStringLiteral("cboLocation"), ss::kLocationB);
            pick(d, QStringLiteral("cboReason"), QStringLiteral("CNT"));
            typeInto(d, QStringLiteral("txtQty"), QStringLiteral("-4"));
            failFirstStatementAfterCommit(MainConnection());
            click(d, QStringLiteral("cmd"));
            clearFault(MainConnection());
            closed = !d->isVisible();
            if (!closed) click(d, QStringLiteral("cmdCancel"));
        });
        click(inv, QStringLiteral("cmdAddAdjustment"));
    });
    EXPECT_TRUE(closed);
    ASSERT_EQ(prompter().messages().size(), 1) << prompter().messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(prompter().messages().first().section(QLatin1Char('\n'), 0, 0),
              QStringLiteral("The adjustment was saved, but the stock lists could not be read again."));
    EXPECT_FALSE(stock::levels::inventoryHandOver().AdjustmentEditCancelled);
    EXPECT_EQ(stock::levels::inventoryHandOver().AdjustmentEditMode, QStringLiteral("."));
    EXPECT_EQ(ledger(QStringLiteral("P")).count(), 1);
    EXPECT_EQ(placeQty(ss::kPlacedProduct, QStringLiteral("P"), ss::kStockroom, ss::kLocationB).toInt(), ss::kAtB - 4);
}

// From either analysis window, with each statement from the press on failing in turn: once
// the adjustment is stored, whatever fails after it (the editor's or the window's reading
// again) says once that it was saved.
TEST_P(LegacyAdjustmentTest, EveryFailureAfterTheSaveSaysOnceTheAdjustmentWasSaved) {
    const struct {
        const char* window;
        const char* type;
        QString location;
        const char* qty;
    } openers[] = {{"ProductInventory", "P", ss::kLocationB, "-4"}, {"ComponentInventory", "C", database::kOnHandLocation, "4"}};
    for (const auto& o : openers) {
        const QString place = QStringLiteral("FROM \"Product Locations\" WHERE \"Type\" = ? AND \"LocInStockroom\" = ?");
        const QVariant before = MainConnection().scalar(QStringLiteral("SELECT \"Qty\" ") + place, {QLatin1String(o.type), o.location});
        for (int n = 1;; ++n) {
            SCOPED_TRACE(std::string(o.window) + " " + std::to_string(n));
            ASSERT_LT(n, 80);
            MainConnection().exec(QStringLiteral("DELETE FROM \"Adjustments\" WHERE \"ReasonCode\" = 'CNT'"));
            if (before.isValid()) MainConnection().exec(QStringLiteral("UPDATE \"Product Locations\" SET \"Qty\" = ? WHERE \"Type\" = ? AND \"LocInStockroom\" = ?"), {before, QLatin1String(o.type), o.location});
            else MainConnection().exec(QStringLiteral("DELETE ") + place, {QLatin1String(o.type), o.location});
            bool hit = true;
            analyse(QLatin1String(o.window), [&](QDialog* inv) {
                ui::ModalRunner::setDriver(kAdjustmentsUpdate, [&](QDialog* d) {
                    pick(d, QStringLiteral("cboStockroom"), ss::kStockroom);
                    pick(d, QStringLiteral("cboLocation"), o.location);
                    pick(d, QStringLiteral("cboReason"), QStringLiteral("CNT"));
                    typeInto(d, QStringLiteral("txtQty"), QLatin1String(o.qty));
                    failStatement(MainConnection(), n);
                    click(d, QStringLiteral("cmd"));
                    if (d->isVisible()) click(d, QStringLiteral("cmdCancel"));
                });
                prompter().reset();
                click(inv, QStringLiteral("cmdAddAdjustment"));
                hit = statementsExecuted(MainConnection()) >= n;
                clearFault(MainConnection());
            });
            const QStringList shown = prompter().messages();
            const bool stored = ledger(QLatin1String(o.type)).count() == 1;
            if (!expectSavedOnceOrNotClaimed(hit, stored, shown, QStringLiteral("The adjustment was saved, but"))) break;
        }
    }
}

// Another customer made current while the editor is open: the add still posts under the
// customer it opened for, whose product has the same id.
TEST_P(LegacyAdjustmentTest, AnAddKeepsItsCustomerWhenAnotherIsMadeCurrent) {
    SmtpProgramFolder mail;  // the added stock is announced
    analyse(QStringLiteral("ProductInventory"), [](QDialog* inv) {
        ui::ModalRunner::setDriver(kAdjustmentsUpdate, [](QDialog* d) {
            Session::instance().setCurrentCustomer(plainKey(), Session::Refresh::Now);
            settle();
            post(d, ss::kLocationB, QStringLiteral("10"));
        });
        click(inv, QStringLiteral("cmdAddAdjustment"));
        EXPECT_EQ(child<controls::DataControl>(inv, QStringLiteral("TDCAdjustments"))->rowCount(), 1);
    });
    EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(placeQty(ss::kPlacedProduct, QStringLiteral("P"), ss::kStockroom, ss::kLocationB).toInt(), ss::kAtB + 10);
    EXPECT_EQ(placeQty(ss::kPlacedProduct, QStringLiteral("P"), ss::kStockroom, ss::kLocationB, plainKey()).toInt(), ss::kAtB);
    Recordset rows = ledger(QStringLiteral("P"));
    ASSERT_EQ(rows.count(), 1);
    rows.moveFirst();
    EXPECT_EQ(valueText(rows.value(QStringLiteral("CustomerId"))), orderKey().customerId);
}

TESSARY_ENGINES(LegacyAdjustmentTest);

}  // namespace
