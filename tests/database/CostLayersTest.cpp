// Cost layers: a thousand random receipts, decreases and increases give the layers,
// history rows, current cost and price of a plain first-in-first-out model written here;
// customers without layers get none; the window's layer write refuses a stale layer; a
// decrease is all-or-nothing; the first layer received is taken first when the clock repeats
// an hour.

#include "database/CostLayers.h"
#include "platform/data/Connections.h"
#include "platform/data/Procedures.h"
#include "platform/data/Transaction.h"
#include "platform/types/Money.h"
#include "stock/levels/SharedInventory.h"
#include "support/FaultSweep.h"
#include "support/StockFixture.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <algorithm>
#include <random>

using namespace data;
namespace ss = database::stocksample;

namespace {

Money moneyOf(const QVariant& v) { return Connection::fromStorage(v, ColType::Money).value<Money>(); }

// The plain model: amounts in ten-thousandths, layers consumed in the order they were
// added, whatever their dates (the receipts here are dated in 2024, the increases now).
struct ModelLayer {
    int valId;
    int qty;
    qint64 cost;
    qint64 sell;
};
struct ModelHistory {
    int valId;
    int qty;
    qint64 cost;
    qint64 sell;
    auto operator<=>(const ModelHistory&) const = default;
};

// a / b rounded half to even (b > 0).
qint64 divideHalfEven(qint64 a, qint64 b) {
    qint64 q = a / b, r = a % b;
    if (r < 0) {
        r += b;
        --q;
    }
    if (2 * r > b || (2 * r == b && q % 2 != 0)) ++q;
    return q;
}

struct Model {
    std::vector<ModelLayer> layers;
    std::vector<ModelHistory> history;

    std::vector<ModelLayer*> fifo() {
        std::vector<ModelLayer*> open;
        for (ModelLayer& l : layers)
            if (l.qty > 0) open.push_back(&l);
        std::stable_sort(open.begin(), open.end(), [](const ModelLayer* a, const ModelLayer* b) { return a->valId < b->valId; });
        return open;
    }
    void decrease(int n) {
        for (ModelLayer* l : fifo()) {
            if (n == 0) break;
            const int take = std::min(n, l->qty);
            l->qty -= take;
            n -= take;
            history.push_back({l->valId, -take, l->cost, l->sell});
        }
    }
    std::pair<qint64, qint64> openSums(qint64& qty) {
        qint64 cost = 0, sell = 0;
        qty = 0;
        for (const ModelLayer& l : layers)
            if (l.qty > 0) {
                qty += l.qty;
                cost += l.qty * l.cost;
                sell += l.qty * l.sell;
            }
        return {cost, sell};
    }
};

class CostLayersTest : public testsupport::StockTest {
protected:
    // The main connection of this test's database (made in SetUp, after construction).
    static Connection& c_() { return MainConnection(); }
    const QString product = ss::kMarcomProduct;  // in the catalogue, without layers yet

    int lastLayerId() {
        return c_().scalar(QStringLiteral("SELECT MAX(\"VALID\") FROM \"ProductValuations\"")).toInt();
    }
    Money price() {
        return moneyOf(c_().scalar(QStringLiteral("SELECT \"Price\" FROM \"Customer Product Identification\" WHERE \"CustomerId\" = ? "
                                               "AND \"ProductIdentifier\" = ?"),
                                {orderKey().customerId, product}));
    }
    int layerCount(const CustomerKey& key) {
        return c_().scalar(QStringLiteral("SELECT COUNT(*) FROM \"ProductValuations\" WHERE \"CustomerId\" = ?"), {key.customerId}).toInt();
    }
};

TEST_P(CostLayersTest, RandomMovementsMatchAPlainFirstInFirstOutModel) {
    Transaction tx(c_());
    Model model;
    std::mt19937 random(4711);
    auto between = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    const int historyBefore = c_().scalar(QStringLiteral("SELECT MAX(\"AutoId\") FROM \"ProductValuationHistory\"")).toInt();
    const QDateTime base(QDate(2024, 1, 1), QTime(8, 0));
    for (int i = 0; i < 1000; ++i) {
        const int kind = between(0, 9);
        if (kind < 4) {  // a receipt at its own terms
            const qint64 cost = between(1, 99999), sell = between(1, 199999);
            const int qty = between(1, 40);
            stock::levels::InsertProductValuation(orderKey(), product, qty, cost / 10000.0, sell / 10000.0, 0, 0, QStringLiteral("ADMIN"),
                                          QStringLiteral("REC"), base.addSecs(i), false);
            model.layers.push_back({lastLayerId(), qty, cost, sell});
        } else if (kind < 8) {  // a decrease, sometimes more than the layers hold
            const int qty = between(1, 70);
            stock::levels::AdjustProductValuations(-qty, product, orderKey(), QStringLiteral("ADMIN"), QStringLiteral("ADJ"));
            model.decrease(qty);
        } else if (kind < 9) {  // an increase at the average of the open layers
            const int qty = between(1, 30);
            qint64 openQty = 0;
            const auto [cost, sell] = model.openSums(openQty);
            stock::levels::AdjustProductValuations(qty, product, orderKey(), QStringLiteral("ADMIN"), QStringLiteral("ADJ"));
            const qint64 avgCost = openQty ? divideHalfEven(cost, openQty) : 0, avgSell = openQty ? divideHalfEven(sell, openQty) : 0;
            model.layers.push_back({lastLayerId(), qty, avgCost, avgSell});
            model.history.push_back({lastLayerId(), qty, avgCost, avgSell});
        } else {  // an increase against the open purchase-order line, at its terms
            const int qty = between(1, 30);
            stock::levels::AdjustProductValuations(qty, product, orderKey(), QStringLiteral("ADMIN"), QStringLiteral("REC"),
                                           world().openPurchaseId, 1);
            model.layers.push_back({lastLayerId(), qty, 29500, 42500});
            model.history.push_back({lastLayerId(), qty, 29500, 42500});
        }
    }

    Recordset layers = c_().select(QStringLiteral("SELECT \"VALID\", \"Qty\", \"Cost\", \"Sell\" FROM \"ProductValuations\" "
                                               "WHERE \"CustomerId\" = ? AND \"ProductIdentifier\" = ? ORDER BY \"VALID\""),
                                {orderKey().customerId, product}, QString(), true);
    ASSERT_EQ(layers.count(), int(model.layers.size()));
    layers.moveFirst();
    for (const ModelLayer& l : model.layers) {
        ASSERT_EQ(layers.value(0).toInt(), l.valId);
        EXPECT_EQ(layers.value(1).toInt(), l.qty) << "layer " << l.valId;
        EXPECT_EQ(moneyOf(layers.value(2)).raw(), l.cost) << "layer " << l.valId;
        EXPECT_EQ(moneyOf(layers.value(3)).raw(), l.sell) << "layer " << l.valId;
        layers.moveNext();
    }
    Recordset history = c_().select(QStringLiteral("SELECT \"VALID\", \"Qty\", \"Cost\", \"Sell\" FROM \"ProductValuationHistory\" "
                                                "WHERE \"AutoId\" > ?"),
                                 {historyBefore}, QString(), true);
    std::vector<ModelHistory> stored;
    for (history.moveFirst(); !history.eof(); history.moveNext())
        stored.push_back({history.value(0).toInt(), history.value(1).toInt(), moneyOf(history.value(2)).raw(),
                          moneyOf(history.value(3)).raw()});
    std::sort(stored.begin(), stored.end());
    std::sort(model.history.begin(), model.history.end());
    EXPECT_TRUE(stored == model.history) << stored.size() << " history rows, the model has " << model.history.size();

    qint64 openQty = 0;
    const auto [cost, sell] = model.openSums(openQty);
    const auto figure = [&](const char* procedure, const char* column) {
        Recordset r = CallProcedurePositional(QLatin1String(procedure), {orderKey().customerId, orderKey().division,
                                                                         orderKey().department, product})
                          .rows;
        r.moveFirst();
        return r.value(QLatin1String(column));
    };
    EXPECT_EQ(figure("proc_SelectProductValuationSumQty", "Qty").toLongLong(), openQty);
    EXPECT_EQ(moneyOf(figure("proc_SelectProductValuationSumCost", "CurrentCost")).raw(), cost);
    const Money before = price();
    stock::levels::UpdateCPIPriceBasedOnValuations(orderKey(), product);
    EXPECT_EQ(price().raw(), openQty ? divideHalfEven(sell, openQty) : before.raw());
    tx.rollback();
}

TEST_P(CostLayersTest, PriceStaysWhenNoLayerIsOpenAndOthersKeepNoLayers) {
    Transaction tx(c_());
    stock::levels::AdjustProductValuations(-1000, ss::kPlacedProduct, orderKey(), QStringLiteral("ADMIN"), QStringLiteral("ADJ"));
    EXPECT_EQ(c_().scalar(QStringLiteral("SELECT COUNT(*) FROM \"ProductValuations\" WHERE \"CustomerId\" = ? AND \"Qty\" < 0"),
                       {orderKey().customerId})
                  .toInt(),
              0)
        << "no layer below zero; the shortfall stays visible against the places";
    const auto placedPrice = [&] {
        return moneyOf(c_().scalar(QStringLiteral("SELECT \"Price\" FROM \"Customer Product Identification\" WHERE \"CustomerId\" = ? "
                                               "AND \"ProductIdentifier\" = ?"),
                                {orderKey().customerId, ss::kPlacedProduct}));
    };
    const Money before = placedPrice();
    stock::levels::UpdateCPIPriceBasedOnValuations(orderKey(), ss::kPlacedProduct);
    EXPECT_EQ(placedPrice(), before);
    // An increase with nothing open starts at zero cost and sell.
    stock::levels::AdjustProductValuations(5, ss::kPlacedProduct, orderKey(), QStringLiteral("ADMIN"), QStringLiteral("ADJ"));
    EXPECT_EQ(moneyOf(c_().scalar(QStringLiteral("SELECT \"Cost\" FROM \"ProductValuations\" WHERE \"VALID\" = (SELECT MAX(\"VALID\") "
                                              "FROM \"ProductValuations\")"))),
              Money());

    const int plainBefore = layerCount(plainKey());
    stock::levels::InsertProductValuation(plainKey(), ss::kPlacedProduct, 5, 1.5, 2.5, 0, 0, QStringLiteral("ADMIN"), QStringLiteral("REC"),
                                  QDateTime::currentDateTime(), false);
    stock::levels::AdjustProductValuations(5, ss::kPlacedProduct, plainKey(), QStringLiteral("ADMIN"), QStringLiteral("ADJ"));
    stock::levels::AdjustProductValuations(-5, ss::kPlacedProduct, plainKey(), QStringLiteral("ADMIN"), QStringLiteral("ADJ"));
    EXPECT_EQ(layerCount(plainKey()), plainBefore);
    tx.rollback();
}

TEST_P(CostLayersTest, WindowWriteRefusesALayerChangedMeanwhile) {
    Recordset layers = CallProcedurePositional(QStringLiteral("proc_SelectProductValuationsByProdID"),
                                               {orderKey().paddedId(), orderKey().paddedDivision(), orderKey().paddedDepartment(),
                                                ss::kPlacedProduct})
                           .rows;
    ASSERT_EQ(layers.count(), 3);
    EXPECT_EQ(layers.field(0).name, QStringLiteral("VALID"));
    EXPECT_EQ(layers.field(6).name, QStringLiteral("Qty"));
    EXPECT_EQ(layers.field(9).name, QStringLiteral("VKOwned"));
    layers.moveFirst();
    const QVariant id = layers.value(QStringLiteral("VALID"));
    EXPECT_EQ(layers.value(QStringLiteral("Qty")).toInt(), 60) << "oldest first";
    const QList<std::pair<QString, QVariant>> edit{{QStringLiteral("@pVALID"), id},          {QStringLiteral("@pQty"), 55},
                                                   {QStringLiteral("@pCost"), 2.0},          {QStringLiteral("@pSell"), 3.0},
                                                   {QStringLiteral("@pVKOwned"), true},      {QStringLiteral("@pOldQty"), 60},
                                                   {QStringLiteral("@pOldCost"), 2.0},       {QStringLiteral("@pOldSell"), 3.0},
                                                   {QStringLiteral("@pOldVKOwned"), false}};
    CallProcedure(QStringLiteral("proc_UpdateProductValuation"), edit);
    try {
        CallProcedure(QStringLiteral("proc_UpdateProductValuation"), edit);
        ADD_FAILURE() << "a stale layer was overwritten";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), ErrorKind::Concurrency);
    }
    EXPECT_EQ(c_().scalar(QStringLiteral("SELECT \"Qty\" FROM \"ProductValuations\" WHERE \"VALID\" = ?"), {id}).toInt(), 55);
}

TEST_P(CostLayersTest, DecreaseAndIncreaseAreAllOrNothing) {
    const QStringList tables{QStringLiteral("ProductValuations"), QStringLiteral("ProductValuationHistory")};
    EXPECT_GT(testsupport::expectAllOrNothing(
                  c_(), [&] { stock::levels::AdjustProductValuations(-75, ss::kPlacedProduct, orderKey(), QStringLiteral("ADMIN"), QStringLiteral("ADJ")); },
                  tables),
              2);
    testsupport::expectAllOrNothing(
        c_(), [&] { stock::levels::AdjustProductValuations(12, ss::kPlacedProduct, orderKey(), QStringLiteral("ADMIN"), QStringLiteral("ADJ")); },
        tables);
}

// Two receipts across the autumn change of America/New_York: the first at 01:50 EDT, the
// second twenty minutes later at 01:10 EST, when the wall clock shows an earlier time. A
// decrease of one unit takes the first received, of products and of components, whichever
// of them cost more: the cost taken and the stock value left follow the receipts' order.
// Run by the test below in a process under that time zone; elsewhere the clock repeats no
// hour here and the test has nothing to show.
TEST_P(CostLayersTest, TheFirstReceivedIsTakenFirstAcrossTheAutumnChange) {
    const QDateTime first = QDateTime::fromSecsSinceEpoch(QDateTime(QDate(2026, 11, 1), QTime(5, 50), Qt::UTC).toSecsSinceEpoch());
    const QDateTime second = first.addSecs(20 * 60);
    if (second.time() > first.time()) GTEST_SKIP() << "the local clock repeats no hour at " << first.toString().toStdString();
    const Money dear = Money::fromRaw(20000), cheap = Money::fromRaw(7500);
    const struct {
        const database::LayerKind& kind;
        const char* item;
        Money firstCost, secondCost;
    } cases[] = {{database::productLayers(), "", dear, cheap},
                 {database::productLayers(), "", cheap, dear},
                 {database::componentLayers(), "CMP-AUTUMN", dear, cheap},
                 {database::componentLayers(), "CMP-AUTUMN", cheap, dear}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.kind.layers.toStdString() + " first at " + k.firstCost.toString().toStdString());
        Transaction tx(c_());
        const QString item = *k.item ? QString::fromLatin1(k.item) : product;
        for (const auto& [when, cost] : {std::pair{first, k.firstCost}, std::pair{second, k.secondCost}}) {
            if (&k.kind == &database::productLayers()) {
                // As a receipt against a purchase-order line stores it, dated by the clock.
                stock::levels::InsertProductValuation(orderKey(), item, 1, cost.toDouble(), 3.5, 0, 0, QStringLiteral("ADMIN"),
                                                      QStringLiteral("REC"), when, false);
            } else {
                database::NewLayer layer;
                layer.qty = 1;
                layer.cost = cost;
                layer.valDate = when;
                database::insertLayer(c_(), k.kind, orderKey(), item, layer);
            }
        }
        database::adjustLayers(c_(), k.kind, orderKey(), item, -1, QStringLiteral("ADMIN"), QStringLiteral("ADJ"), 0, 0, second);
        EXPECT_EQ(moneyOf(c_().scalar(QStringLiteral("SELECT \"Cost\" FROM %1 WHERE \"Qty\" < 0 AND \"AutoId\" = (SELECT MAX(\"AutoId\") "
                                                     "FROM %1)")
                                          .arg(data::q(k.kind.history))))
                      .toString(),
                  k.firstCost.toString())
            << "the cost taken";
        EXPECT_EQ(database::openLayerTotals(c_(), k.kind, orderKey(), item).cost.toString(), k.secondCost.toString())
            << "the stock value left";
        tx.rollback();
    }
}

TESSARY_ENGINES(CostLayersTest);

// The test above in this program started again under America/New_York, on every engine.
TEST(CostLayersAcrossTheAutumnChange, TheFirstReceivedIsTakenFirst) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TZ"), QStringLiteral("America/New_York"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=*CostLayersTest.TheFirstReceivedIsTakenFirstAcrossTheAutumnChange/*")});
    ASSERT_TRUE(child.waitForFinished(300000));
    const std::string out = QString::fromUtf8(child.readAll()).toStdString();
    EXPECT_EQ(child.exitCode(), 0) << out;
    const std::string passed = "[  PASSED  ] " + std::to_string(testsupport::engines().size()) + " tests.";
    EXPECT_NE(out.find(passed), std::string::npos) << out;
    EXPECT_EQ(out.find("SKIPPED"), std::string::npos) << out;
}

}  // namespace
