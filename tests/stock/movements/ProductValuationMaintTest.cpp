// The cost-layer window as a user meets it, on both engines: the edits become the layer
// operations and history rows the window promises (a layer of 10 at 2.00 edited to 12 at
// 2.50 above all), the quantity check, new rows, the all-or-nothing save, and a second Save
// after a failed one.

#include "common/Session.h"
#include "common/UserRights.h"
#include "database/OnHand.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/DataGrid.h"
#include "platform/data/Connections.h"
#include "platform/data/FaultHook.h"
#include "platform/types/MoneyValue.h"
#include "platform/types/Values.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/WindowRegistry.h"
#include "stock/levels/SharedInventory.h"
#include "stock/movements/ProductValuationMaint.h"
#include "stock/movements/StockMovements.h"
#include "support/Drive.h"
#include "support/FaultSweep.h"
#include "support/ScriptedPrompter.h"
#include "support/StockFixture.h"
#include "support/WindowRef.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace data;
using namespace stock::movements;
using namespace testsupport;
namespace ss = database::stocksample;

namespace {

const QString kValuer = QStringLiteral("VALU");
const QDateTime kLayerDate(QDate(2024, 1, 10), QTime(8, 0));

Money amount(const char* text) { return *Money::parse(QString::fromLatin1(text)); }

// Columns of the layer grid.
enum LayerColumn { kValidColumn = 0, kDateColumn = 1, kQtyColumn = 2, kCostColumn = 3, kSellColumn = 4 };

struct Layer {
    int qty;
    Money cost;
    Money sell;
    bool owned;
    QDateTime date;
    QString reason;
    bool operator==(const Layer&) const = default;
};

struct HistoryRow {
    int qty;
    Money cost;
    int valid;
    QString reason;
    bool operator==(const HistoryRow&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Layer& l) {
    return os << l.qty << "@" << l.cost.toString(4).toStdString() << "/" << l.sell.toString(4).toStdString() << (l.owned ? " owned " : " ")
              << l.date.toString(Qt::ISODate).toStdString() << " " << l.reason.toStdString();
}
std::ostream& operator<<(std::ostream& os, const HistoryRow& h) {
    return os << h.qty << "@" << h.cost.toString(4).toStdString() << " layer " << h.valid << " " << h.reason.toStdString();
}

class ProductValuationMaintTest : public StockTest {
protected:
    void SetUp() override {
        StockTest::SetUp();
        c_().insert(QStringLiteral("Security"), {{QStringLiteral("UserId"), kValuer}, {QStringLiteral("ProductValuationMaint"), true}});
        Session::instance().setCurrentUserId(kValuer);
        ResetUserRights();
        Session::instance().stock().StockProductId = ss::kPlacedProduct;
    }
    void TearDown() override {
        delete window_.data();
        clearFault(c_());
        ui::ModalRunner::clearDrivers();
        Session::instance().stock() = StockHandOver{};
        ResetUserRights();
        StockTest::TearDown();
    }
    static Connection& c_() { return MainConnection(); }

    // The product's only layer: 10 at 2.00 (sell 3.00); its places hold `stock` in all.
    int oneLayer(int stock) {
        c_().exec(QStringLiteral("DELETE FROM \"ProductValuations\""));
        c_().exec(QStringLiteral("DELETE FROM \"ProductValuationHistory\""));
        setStock(stock);
        return c_()
            .insert(QStringLiteral("ProductValuations"),
                    {{QStringLiteral("CustomerId"), orderKey().customerId}, {QStringLiteral("Division"), orderKey().division},
                     {QStringLiteral("Department"), orderKey().department}, {QStringLiteral("ProductIdentifier"), ss::kPlacedProduct},
                     {QStringLiteral("ValDate"), kLayerDate}, {QStringLiteral("Qty"), 10},
                     {QStringLiteral("Cost"), QVariant::fromValue(amount("2"))}, {QStringLiteral("Sell"), QVariant::fromValue(amount("3"))},
                     {QStringLiteral("VKOwned"), false}, {QStringLiteral("RefId"), 7}, {QStringLiteral("SeqNo"), 1},
                     {QStringLiteral("UserId"), QStringLiteral("ADMIN")}, {QStringLiteral("ReasonCode"), QStringLiteral("REC")}})
            .toInt();
    }
    // All of the product's stock at its on-hand place.
    void setStock(int qty) {
        c_().exec(QStringLiteral("UPDATE \"Product Locations\" SET \"Qty\" = CASE WHEN \"Stockroom\" = '' THEN ? ELSE 0 END "
                                 "WHERE \"CustomerId\" = ? AND \"ProductIdentifier\" = ?"),
                  {qty, orderKey().customerId, ss::kPlacedProduct});
    }
    WindowRef<ProductValuationMaint> open() {
        delete window_.data();
        prompter().reset();
        window_ = ui::WindowRegistry::create(kValuationWindow);
        WindowRef<ProductValuationMaint> w = qobject_cast<ProductValuationMaint*>(window_.data());
        EXPECT_NE(w, nullptr);
        if (w) w->show();
        settle();
        return w;
    }
    static void type(ProductValuationMaint* w, int row, int column, const QString& text) {
        EXPECT_TRUE(typeIntoCell(w->tdgProductValuations, row, column, text)) << row << "/" << column;
    }
    QList<Layer> layers() {
        Recordset rs = c_().select(QStringLiteral("SELECT * FROM \"ProductValuations\" WHERE \"CustomerId\" = ? AND \"ProductIdentifier\" = ? "
                                                  "ORDER BY \"VALID\""),
                                   {orderKey().customerId, ss::kPlacedProduct}, QString(), true);
        QList<Layer> out;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            out << Layer{rs.value(QStringLiteral("Qty")).toInt(), moneyOfValue(rs.value(QStringLiteral("Cost"))),
                         moneyOfValue(rs.value(QStringLiteral("Sell"))), rs.value(QStringLiteral("VKOwned")).toBool(),
                         rs.value(QStringLiteral("ValDate")).toDateTime(), NullToText(rs.value(QStringLiteral("ReasonCode")))};
        return out;
    }
    QList<HistoryRow> history() {
        Recordset rs = c_().select(QStringLiteral("SELECT * FROM \"ProductValuationHistory\" ORDER BY \"AutoId\""), {}, QString(), true);
        QList<HistoryRow> out;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            out << HistoryRow{rs.value(QStringLiteral("Qty")).toInt(), moneyOfValue(rs.value(QStringLiteral("Cost"))),
                              rs.value(QStringLiteral("VALID")).toInt(), NullToText(rs.value(QStringLiteral("ReasonCode")))};
            EXPECT_EQ(NullToText(rs.value(QStringLiteral("UserId"))), kValuer);
        }
        return out;
    }
    Money price() {
        return moneyOfValue(c_().scalar(QStringLiteral("SELECT \"Price\" FROM \"Customer Product Identification\" WHERE \"CustomerId\" = ? "
                                                       "AND \"ProductIdentifier\" = ?"),
                                        {orderKey().customerId, ss::kPlacedProduct}));
    }

    QPointer<QWidget> window_;
};

TEST_P(ProductValuationMaintTest, EditsBecomeLayerOperations) {
    struct Case {
        const char* what;
        int stock;
        QString qty, cost;
        bool owned;
        QList<HistoryRow> history;  // VALID 0 stands for the edited layer
        QList<Layer> layers;        // the edited layer, then any new one; a null date is the old one
    };
    const Case cases[] = {
        {"10 at 2.00 edited to 12 at 2.50", 12, QStringLiteral("12"), QStringLiteral("2.50"), false,
         {{2, amount("2"), 0, kValuationReason}, {-12, amount("2"), 0, kValuationReason}},
         {{0, amount("2"), amount("3"), false, {}, QStringLiteral("REC")},
          {12, amount("2.5"), amount("3"), false, {}, kValuationReason}}},
        {"10 edited to 8 on the same terms", 8, QStringLiteral("8"), QString(), false,
         {{-2, amount("2"), 0, kValuationReason}},
         {{8, amount("2"), amount("3"), false, {}, QStringLiteral("REC")}}},
        {"only the owned flag", 10, QString(), QString(), true,
         {{-10, amount("2"), 0, kValuationReason}},
         {{0, amount("2"), amount("3"), false, {}, QStringLiteral("REC")},
          {10, amount("2"), amount("3"), true, {}, kValuationReason}}},
        {"the same cost written another way", 10, QString(), QStringLiteral("2.0000"), false, {},
         {{10, amount("2"), amount("3"), false, {}, QStringLiteral("REC")}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const int valid = oneLayer(k.stock);
        auto w = open();
        ASSERT_TRUE(w);
        EXPECT_EQ(w->lblProductLocationQty->text(), QString::number(k.stock));
        EXPECT_EQ(w->lblProductValuationQty->text(), QStringLiteral("10"));
        if (!k.qty.isEmpty()) type(w, 0, kQtyColumn, k.qty);
        if (!k.cost.isEmpty()) type(w, 0, kCostColumn, k.cost);
        if (k.owned) type(w, 0, w->tdgProductValuations->columnOf(QStringLiteral("VKOwned")), QStringLiteral("Yes"));
        click(w, QStringLiteral("cmdSave"));
        EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().messages().join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(w.closed());
        QList<HistoryRow> expectedHistory = k.history;
        for (HistoryRow& h : expectedHistory) h.valid = valid;
        EXPECT_EQ(history(), expectedHistory);
        QList<Layer> expectedLayers = k.layers;
        for (Layer& l : expectedLayers) l.date = kLayerDate;
        EXPECT_EQ(layers(), expectedLayers);
    }
    // The price follows the open layers' sell.
    EXPECT_EQ(price(), amount("3"));
}

TEST_P(ProductValuationMaintTest, TheLayersReadAsCaptionsAndTheOwnedFlagAsYesOrNo) {
    oneLayer(10);
    auto w = open();
    ASSERT_TRUE(w);
    QAbstractItemModel* m = w->tdgProductValuations->model();
    QStringList captions;
    for (int c = 0; c < m->columnCount(); ++c) captions << m->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(captions, (QStringList{"Layer", "Date", "Qty", "Cost", "Sell", "Owned"}));
    const QModelIndex owned = m->index(0, w->tdgProductValuations->columnOf(QStringLiteral("VKOwned")));
    EXPECT_EQ(owned.data().toString(), QStringLiteral("No"));
    EXPECT_EQ(owned.data(Qt::EditRole).toString(), QStringLiteral("No"));
    type(w, 0, owned.column(), QStringLiteral("Yes"));
    EXPECT_EQ(owned.data().toString(), QStringLiteral("Yes"));
    type(w, 0, owned.column(), QStringLiteral("No"));
    EXPECT_EQ(w->tdcProductValuations->value(QStringLiteral("VKOwned")), QVariant(false));
}

TEST_P(ProductValuationMaintTest, TheLayersMustMatchTheLocationQuantity) {
    // Layers of 60, 50 and 40 against 150 in the places; 50 lowered to 40 does not add up.
    auto w = open();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->lblProductLocationQty->text(), QStringLiteral("150"));
    EXPECT_EQ(w->lblCurrentCost->text(), QStringLiteral("365.00"));
    const QString before = databaseSnapshot(c_());
    type(w, 1, kQtyColumn, QStringLiteral("40"));
    click(w, QStringLiteral("cmdRefreshTotal"));
    EXPECT_EQ(w->lblProductValuationQty->text(), QStringLiteral("140"));
    EXPECT_EQ(w->lblProposedCost->text(), QStringLiteral("340.00"));
    click(w, QStringLiteral("cmdSave"));
    ASSERT_EQ(prompter().shown().size(), 1);
    EXPECT_EQ(prompter().shown()[0].text, kValuationMismatch);
    EXPECT_EQ(prompter().shown()[0].title, kNoChangesSaved);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(databaseSnapshot(c_()), before);

    // Stock that moved since the window opened is caught inside the save.
    type(w, 1, kQtyColumn, QStringLiteral("50"));
    setStock(149);
    prompter().reset();
    click(w, QStringLiteral("cmdSave"));
    EXPECT_EQ(prompter().messages(), QStringList{kValuationMismatch});
    EXPECT_EQ(w->lblProductLocationQty->text(), QStringLiteral("149"));
    setStock(150);

    // Negative quantities are refused in the grid, zero is taken.
    prompter().reset();
    type(w, 2, kQtyColumn, QStringLiteral("-1"));
    EXPECT_EQ(prompter().messages(), QStringList{QStringLiteral("Qty must be a positive number")});
    w->tdcProductValuations->setPosition(2);
    EXPECT_EQ(w->tdcProductValuations->value(QStringLiteral("Qty")).toInt(), 40);
    prompter().reset();
    type(w, 2, kQtyColumn, QStringLiteral("0"));
    EXPECT_TRUE(prompter().messages().isEmpty());
}

// A cell that is no number of its column is refused with a message and keeps its value:
// the layer is never re-costed to 0 or given a rounded or wrapped quantity.
// Layers and places that add up past 32 bits: the window shows the true totals, compares
// them truly, and its save keeps the price at the layers' weighted sell.
TEST_P(ProductValuationMaintTest, TotalsPast32BitsAreShownAndComparedWhole) {
    c_().exec(QStringLiteral("DELETE FROM \"ProductValuations\""));
    const struct {
        int qty;
        const char *cost, *sell;
    } stored[] = {{1500000000, "2", "3"}, {1500000000, "2", "4"}, {40, "2.5", "5"}};
    for (const auto& l : stored)
        c_().insert(QStringLiteral("ProductValuations"), {{QStringLiteral("CustomerId"), orderKey().customerId},
                                                          {QStringLiteral("Division"), orderKey().division},
                                                          {QStringLiteral("Department"), orderKey().department},
                                                          {QStringLiteral("ProductIdentifier"), ss::kPlacedProduct},
                                                          {QStringLiteral("ValDate"), kLayerDate},
                                                          {QStringLiteral("Qty"), l.qty},
                                                          {QStringLiteral("Cost"), QVariant::fromValue(amount(l.cost))},
                                                          {QStringLiteral("Sell"), QVariant::fromValue(amount(l.sell))},
                                                          {QStringLiteral("VKOwned"), false}});
    for (const auto& [location, qty] :
         {std::pair{database::kOnHandLocation, 1500000000}, std::pair{ss::kLocationA, 1500000000}, std::pair{ss::kLocationB, 40}})
        c_().exec(QStringLiteral("UPDATE \"Product Locations\" SET \"Qty\" = ? WHERE \"CustomerId\" = ? AND \"ProductIdentifier\" = ? "
                                 "AND \"LocInStockroom\" = ?"),
                  {qty, orderKey().customerId, ss::kPlacedProduct, location});
    auto w = open();
    ASSERT_TRUE(w);
    ASSERT_EQ(w->lblProductLocationQty->text(), QStringLiteral("3000000040"));
    ASSERT_EQ(w->lblProductValuationQty->text(), QStringLiteral("3000000040"));
    EXPECT_EQ(w->lblCurrentCost->text(), QStringLiteral("6000000100.00"));

    // One unit less in the layers is a mismatch, however far past 32 bits.
    type(w, 2, kQtyColumn, QStringLiteral("39"));
    click(w, QStringLiteral("cmdRefreshTotal"));
    EXPECT_EQ(w->lblProductValuationQty->text(), QStringLiteral("3000000039"));
    EXPECT_EQ(w->lblProposedCost->text(), QStringLiteral("6000000097.50"));
    click(w, QStringLiteral("cmdSave"));
    EXPECT_EQ(prompter().messages(), QStringList{kValuationMismatch});
    ASSERT_TRUE(w->isVisible());

    // Back to 40 at a new cost: saved; the price is the weighted sell, 10,500,000,200 / 3,000,000,040.
    prompter().reset();
    type(w, 2, kQtyColumn, QStringLiteral("40"));
    type(w, 2, kCostColumn, QStringLiteral("3"));
    click(w, QStringLiteral("cmdSave"));
    EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().messages().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(w.closed());
    EXPECT_EQ(layers().size(), 4);
    EXPECT_EQ(price(), amount("3.5"));
}

TEST_P(ProductValuationMaintTest, CellsThatAreNoNumberAreRefused) {
    oneLayer(10);
    auto w = open();
    ASSERT_TRUE(w);
    const QList<Layer> before = layers();
    const std::pair<int, const char*> cases[] = {{kCostColumn, "abc"},       {kCostColumn, "12,50"}, {kCostColumn, "nan"},
                                                 {kCostColumn, "inf"},       {kCostColumn, "1e20"},  {kCostColumn, "2.12345"},
                                                 {kQtyColumn, "2.5"},        {kQtyColumn, "12,50"},  {kQtyColumn, "abc"},
                                                 {kQtyColumn, "2147483648"}, {kQtyColumn, "1e20"},   {kQtyColumn, "inf"}};
    for (const auto& [column, text] : cases) {
        SCOPED_TRACE(text);
        prompter().reset();
        typeIntoCell(w->tdgProductValuations, 0, column, QString::fromLatin1(text));
        EXPECT_EQ(prompter().messages().size(), 1);
        w->tdcProductValuations->setPosition(0);
        EXPECT_EQ(w->tdcProductValuations->value(QStringLiteral("Qty")).toInt(), 10);
        EXPECT_EQ(moneyOfValue(w->tdcProductValuations->value(QStringLiteral("Cost"))), amount("2"));
    }
    prompter().reset();
    click(w, QStringLiteral("cmdSave"));
    EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(layers(), before);
    EXPECT_TRUE(history().isEmpty());
}

TEST_P(ProductValuationMaintTest, ANewRowBecomesOneLayerDatedAtTheSave) {
    oneLayer(15);
    auto w = open();
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->tdcProductValuations->isButtonEnabled(controls::NavButton::Delete)) << "layers are never deleted";
    const QDateTime start = QDateTime::currentDateTime().addSecs(-1);
    w->tdcProductValuations->press(controls::NavButton::Add);
    ASSERT_EQ(w->tdcProductValuations->rowCount(), 2);
    type(w, 1, kQtyColumn, QStringLiteral("5"));
    type(w, 1, kCostColumn, QStringLiteral("4.10"));
    type(w, 1, kSellColumn, QStringLiteral("6"));
    click(w, QStringLiteral("cmdSave"));
    EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().messages().join(QLatin1Char('|')).toStdString();
    const QList<Layer> stored = layers();
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[0], (Layer{10, amount("2"), amount("3"), false, kLayerDate, QStringLiteral("REC")}));
    EXPECT_EQ(stored[1].qty, 5);
    EXPECT_EQ(stored[1].cost, amount("4.1"));
    EXPECT_EQ(stored[1].reason, kValuationReason);
    EXPECT_GE(stored[1].date, start);
    EXPECT_EQ(c_().scalar(QStringLiteral("SELECT COUNT(*) FROM \"ProductValuations\" WHERE \"RefId\" = 0 AND \"SeqNo\" = 0")).toInt(), 1);
    EXPECT_TRUE(history().isEmpty());

    // A new row without a cost is refused and nothing is written.
    oneLayer(12);
    w = open();
    const QString before = databaseSnapshot(c_());
    w->tdcProductValuations->press(controls::NavButton::Add);
    type(w, 1, kQtyColumn, QStringLiteral("2"));
    click(w, QStringLiteral("cmdSave"));
    EXPECT_EQ(prompter().messages().size(), 1);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->tdcProductValuations->rowCount(), 2) << "the entries stay";
    EXPECT_EQ(databaseSnapshot(c_()), before);
}

// A layer reopened at new terms keeps its place in the order the layers are taken: before a
// layer received after it, whatever the dates say.
TEST_P(ProductValuationMaintTest, AReopenedLayerIsStillTakenFirst) {
    oneLayer(15);
    stock::levels::InsertProductValuation(orderKey(), ss::kPlacedProduct, 5, 0.75, 3.0, 0, 0, kValuer, QStringLiteral("REC"),
                                          kLayerDate.addYears(-1), false);
    auto w = open();
    ASSERT_TRUE(w);
    ASSERT_EQ(w->tdcProductValuations->rowCount(), 2);
    EXPECT_EQ(w->tdgProductValuations->model()->index(0, kQtyColumn).data().toString(), QStringLiteral("10")) << "listed as taken";
    type(w, 0, kCostColumn, QStringLiteral("2.55"));
    click(w, QStringLiteral("cmdSave"));
    EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().messages().join(QLatin1Char('|')).toStdString();
    stock::levels::AdjustProductValuations(-11, ss::kPlacedProduct, orderKey(), kValuer, QStringLiteral("ADJ"));
    const QList<HistoryRow> all = history();
    ASSERT_GE(all.size(), 2);
    EXPECT_EQ(all.mid(all.size() - 2), (QList<HistoryRow>{{-10, amount("2.55"), all[all.size() - 2].valid, QStringLiteral("ADJ")},
                                                          {-1, amount("0.75"), all.last().valid, QStringLiteral("ADJ")}}));
}

TEST_P(ProductValuationMaintTest, AFailedSaveThenASecondSaveWritesTheRightLayers) {
    const int valid = oneLayer(12);
    auto w = open();
    ASSERT_TRUE(w);
    const QString before = databaseSnapshot(c_());
    type(w, 0, kQtyColumn, QStringLiteral("12"));
    type(w, 0, kCostColumn, QStringLiteral("2.50"));
    failStatement(c_(), 4);
    click(w, QStringLiteral("cmdSave"));
    clearFault(c_());
    EXPECT_EQ(prompter().messages().size(), 1);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(databaseSnapshot(c_()), before);
    // The grid shows what is stored again: Save now changes nothing.
    w->tdcProductValuations->setPosition(0);
    EXPECT_EQ(w->tdcProductValuations->value(QStringLiteral("Qty")).toInt(), 10);
    // The user edits again; the second Save writes the worked example exactly once.
    type(w, 0, kQtyColumn, QStringLiteral("12"));
    type(w, 0, kCostColumn, QStringLiteral("2.50"));
    prompter().reset();
    click(w, QStringLiteral("cmdSave"));
    EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(history(), (QList<HistoryRow>{{2, amount("2"), valid, kValuationReason}, {-12, amount("2"), valid, kValuationReason}}));
    EXPECT_EQ(layers(), (QList<Layer>{{0, amount("2"), amount("3"), false, kLayerDate, QStringLiteral("REC")},
                                      {12, amount("2.5"), amount("3"), false, kLayerDate, kValuationReason}}));
}

TEST_P(ProductValuationMaintTest, TheSaveIsAllOrNothing) {
    const int valid = oneLayer(0);
    // A second stored layer whose quantity alone changes, the first at new terms, a new row.
    const int second = c_().insert(QStringLiteral("ProductValuations"),
                                   {{QStringLiteral("CustomerId"), orderKey().customerId}, {QStringLiteral("Division"), orderKey().division},
                                    {QStringLiteral("Department"), orderKey().department},
                                    {QStringLiteral("ProductIdentifier"), ss::kPlacedProduct}, {QStringLiteral("ValDate"), kLayerDate},
                                    {QStringLiteral("Qty"), 5}, {QStringLiteral("Cost"), QVariant::fromValue(amount("1"))},
                                    {QStringLiteral("Sell"), QVariant::fromValue(amount("2"))}, {QStringLiteral("VKOwned"), true}})
                           .toInt();
    setStock(12 + 3 + 4);
    LayerRow terms;
    terms.valid = valid;
    terms.valDate = kLayerDate;
    terms.loadedQty = 10;
    terms.loadedCost = amount("2");
    terms.loadedSell = amount("3");
    terms.qty = 12;
    terms.cost = amount("2.5");
    terms.sell = amount("3");
    LayerRow qtyOnly;
    qtyOnly.valid = second;
    qtyOnly.valDate = kLayerDate;
    qtyOnly.loadedQty = 5;
    qtyOnly.loadedCost = amount("1");
    qtyOnly.loadedSell = amount("2");
    qtyOnly.loadedOwned = true;
    qtyOnly.owned = true;
    qtyOnly.qty = 3;
    qtyOnly.cost = amount("1");
    qtyOnly.sell = amount("2");
    LayerRow added;
    added.isNew = true;
    added.qty = 4;
    added.cost = amount("5");
    added.sell = amount("7");
    const ValuationEntry entry{orderKey(), kValuer, ss::kPlacedProduct, {terms, qtyOnly, added}};
    EXPECT_GE(expectAllOrNothing(c_(), [&] { saveValuations(entry); }), 8);
    EXPECT_EQ(saveValuations(entry).result, ValuationResult::Saved);
    EXPECT_EQ(history().size(), 3);
    // A layer changed by another workstation meanwhile is not overwritten.
    EXPECT_EQ(saveValuations(entry).result, ValuationResult::Changed);
    EXPECT_EQ(history().size(), 3);
}

// Two workstations mend the same shortfall (layers of 10 against 12 in stock): the other
// adds a layer of 2 while this window is open, and this window's layer of 2 is refused, not
// added a second time. The user is told what changed and by whom, the window shows the
// layers as stored, and a second Save acts on them.
TEST_P(ProductValuationMaintTest, LayersChangedByAnotherWorkstationRefuseTheSave) {
    oneLayer(12);
    auto w = open();
    ASSERT_TRUE(w);
    w->tdcProductValuations->press(controls::NavButton::Add);
    type(w, 1, kQtyColumn, QStringLiteral("2"));
    type(w, 1, kCostColumn, QStringLiteral("2"));
    type(w, 1, kSellColumn, QStringLiteral("3"));
    {
        const std::unique_ptr<Connection> other = db().otherConnection();
        other->insert(QStringLiteral("ProductValuations"), {{QStringLiteral("CustomerId"), orderKey().customerId},
                                                            {QStringLiteral("Division"), orderKey().division},
                                                            {QStringLiteral("Department"), orderKey().department},
                                                            {QStringLiteral("ProductIdentifier"), ss::kPlacedProduct},
                                                            {QStringLiteral("ValDate"), QDateTime(QDate(2024, 3, 5), QTime(14, 30))},
                                                            {QStringLiteral("Qty"), 2},
                                                            {QStringLiteral("Cost"), QVariant::fromValue(amount("2.2"))},
                                                            {QStringLiteral("Sell"), QVariant::fromValue(amount("3"))},
                                                            {QStringLiteral("VKOwned"), false},
                                                            {QStringLiteral("UserId"), QStringLiteral("OTHR")},
                                                            {QStringLiteral("ReasonCode"), kValuationReason}});
    }
    const QString before = databaseSnapshot(c_());
    click(w, QStringLiteral("cmdSave"));
    EXPECT_EQ(databaseSnapshot(c_()), before) << "nothing is written";
    ASSERT_EQ(prompter().shown().size(), 1);
    const QString told = prompter().shown()[0].text;
    EXPECT_TRUE(told.startsWith(kLayersChangedElsewhere.arg(ss::kPlacedProduct))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("was added: Qty 2 at cost 2.2000, sell 3.0000, by OTHR on 03/05/2024 2:30:00 PM")))
        << told.toStdString();
    EXPECT_EQ(prompter().shown()[0].title, kNoChangesSaved);
    ASSERT_TRUE(w->isVisible());
    EXPECT_EQ(w->tdcProductValuations->rowCount(), 2) << "the layers as stored";
    EXPECT_EQ(w->lblProductValuationQty->text(), QStringLiteral("12"));
    EXPECT_EQ(w->lblProductLocationQty->text(), QStringLiteral("12"));

    // The second Save acts on the layers as stored: nothing left to mend, nothing written twice.
    prompter().reset();
    click(w, QStringLiteral("cmdSave"));
    EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().messages().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(w.closed());
    int stored = 0;
    for (const Layer& l : layers()) stored += l.qty;
    EXPECT_EQ(stored, 12);
}

TEST_P(ProductValuationMaintTest, WithoutLayersOrWithoutTheRight) {
    c_().exec(QStringLiteral("DELETE FROM \"ProductValuations\""));
    setStock(0);
    auto w = open();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->tdcProductValuations->rowCount(), 0);
    const QString before = databaseSnapshot(c_());
    click(w, QStringLiteral("cmdSave"));
    EXPECT_TRUE(w.closed());
    EXPECT_EQ(databaseSnapshot(c_()), before);

    c_().exec(QStringLiteral("UPDATE \"Security\" SET \"ProductValuationMaint\" = ? WHERE \"UserId\" = ?"), {false, kValuer});
    ResetUserRights();
    oneLayer(10);
    w = open();
    EXPECT_FALSE(w->cmdSave->isEnabled());
    type(w, 0, kQtyColumn, QStringLiteral("4"));
    click(w, QStringLiteral("cmdRefreshTotal"));
    EXPECT_EQ(w->lblProductValuationQty->text(), QStringLiteral("4"));
}

TEST_P(ProductValuationMaintTest, AFailureWhileLoadingClosesTheWindow) {
    failStatement(c_(), 2);  // the layers' total
    auto w = open();
    clearFault(c_());
    ASSERT_EQ(prompter().shown().size(), 1);
    EXPECT_EQ(prompter().shown()[0].title, QStringLiteral("Load Valuations Form"));
    EXPECT_TRUE(window_.isNull() || !w->isVisible());
}

TEST_P(ProductValuationMaintTest, TheListsValuationsButtonsOpenIt) {
    QStringList opened;
    ui::ModalRunner::setDriver(kValuationWindow, [&](QDialog* d) {
        opened << child<QLabel>(d, QStringLiteral("lblProductID"))->text();
        d->reject();
    });
    for (const QString& list : {QStringLiteral("InventoryMaintenance"), QStringLiteral("CustomerMaintenance")}) {
        SCOPED_TRACE(list.toStdString());
        OwnedWindow<QWidget> w(ui::WindowRegistry::create(list));
        ASSERT_TRUE(w);
        w->show();
        settle();
        auto* products = child<controls::DataControl>(w.get(), QStringLiteral("TData2"));
        ASSERT_TRUE(products->find(
            [](const Recordset& r) { return valueText(r.value(QStringLiteral("ProductIdentifier"))) == ss::kPlacedProduct; }, true));
        prompter().reset();
        click(w.get(), QStringLiteral("cmdValuations"));
        EXPECT_TRUE(prompter().messages().isEmpty()) << prompter().messages().join(QLatin1Char('|')).toStdString();
    }
    EXPECT_EQ(opened, (QStringList{ss::kPlacedProduct, ss::kPlacedProduct}));
}

TESSARY_ENGINES(ProductValuationMaintTest);

}  // namespace
