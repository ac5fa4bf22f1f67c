// Two workstations taking the same stock at the same moment, on PostgreSQL: an order's save
// with its routing, the back-order run, the quick quantity change with its reroute, a reroute
// at the desk and a stock adjustment, in pairs. A third session holds the first
// workstation's order lines once it has read the stock, and lets go only when the second
// workstation waits too or has finished: without a lock around the stock both hand out the
// same units. Each pair ends with no more reserved than on hand, each line moved once, the
// ordered quantities whole, at most one status mail per order and one break-point notice per
// product. Further pairs run on a database with a UTF-8 locale, whose case-insensitive compare
// joins ids that differ in more than ASCII letter case.

#include "../core/RoutingWorld.h"
#include "common/Session.h"
#include "database/OnHand.h"
#include "orders/core/OrderSave.h"
#include "orders/core/RerouteOrder.h"
#include "orders/core/RoutingErrors.h"
#include "orders/desk/BackorderRun.h"
#include "orders/desk/QuickQtySave.h"
#include "platform/cipher/TextCipher.h"
#include "platform/data/Connections.h"
#include "platform/data/Transaction.h"
#include "platform/settings/IniFile.h"
#include "platform/ui/ModalRunner.h"
#include "stock/movements/StockMovements.h"
#include "support/ScriptedPrompter.h"
#include "support/Workstations.h"

#include <gtest/gtest.h>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

namespace {

const QString kRaceProduct = QStringLiteral("RACE-1");
const QString kRaceOther = QStringLiteral("RACE-2");
const QString kCollidingFirst = QStringLiteral("RACE-102124");
const QString kCollidingSecond = QStringLiteral("RACE-324678");
const QString kRaceOp = QStringLiteral("TESSARY_STOCK_RACE_OP");
const QString kRaceOrder = QStringLiteral("TESSARY_STOCK_RACE_ORDER");
const QString kRaceMail = QStringLiteral("TESSARY_STOCK_RACE_MAIL");
const QString kRaceQty = QStringLiteral("TESSARY_STOCK_RACE_QTY");
const QString kSender = QStringLiteral("desk@example.com");

stock::movements::AdjustmentEntry adjustment(const QString& quantity) {
    stock::movements::AdjustmentEntry e;
    e.key = testsupport::orderCustomer();
    e.userId = QStringLiteral("ADJ");
    e.productId = kRaceProduct;
    e.location = QStringLiteral("TOLVANE ONHAND");
    e.quantity = quantity;
    e.reason = QStringLiteral("Damaged");
    e.reasonId = 1;
    return e;
}

// One workstation's side: "save" (the order's save with its routing and mail), "backorders"
// (the back-order run), "quantity" (the quick quantity change raising line 1 to 10, then its
// reroute), "reroute" (the desk's reroute) or "adjust" (an adjustment of RACE-1 on hand by
// `quantity`). Returns what the user was shown.
QString runSide(const QString& op, int orderId, const QString& quantity) {
    const CustomerKey key = testsupport::orderCustomer();
    const OrderRef ref{key, orderId};
    if (op == QLatin1String("save")) {
        orders::core::OrderSave save(ref);
        save.route(false, QString()).mail([] { return QStringLiteral("OPEN"); }, kSender);
        save.run([&](data::Connection& c) {
            c.exec(QStringLiteral("UPDATE \"Order Header\" SET \"Problem\" = \"Problem\" WHERE \"OrderId\" = ?"), {orderId});
            return true;
        });
    } else if (op == QLatin1String("backorders")) {
        // No printer is set up here: the run's document goes to its preview, closed unread.
        ui::ModalRunner::setDriver(QStringLiteral("ReportPreview"), [](QDialog* d) { d->reject(); });
        orders::desk::ProcessBackorders(
            {[](const QString&, const QString&) {}, [](const QString&) {}, [](int, int) {}, [] { return false; }});
    } else if (op == QLatin1String("quantity")) {
        const QVariant version = data::MainConnection().scalar(
            QStringLiteral("SELECT \"LastTimestamp\" FROM \"Order Detail\" WHERE \"OrderId\" = ? AND \"SeqNo\" = 1"), {orderId});
        orders::desk::saveQuickQuantities(ref, {{1, QStringLiteral("STK"), 10, version, 5}}, QStringLiteral("QTY"), [&] {
            RerouteOrder(ref, QStringLiteral("OPEN"), QStringLiteral("RR"), QStringLiteral("01/11/2024"), QString(), kSender, false,
                         QString());
        });
    } else if (op == QLatin1String("reroute")) {
        RerouteOrder(ref, QStringLiteral("OPEN"), QStringLiteral("RR"), QStringLiteral("01/11/2024"), QString(), kSender, false, QString());
    } else if (op == QLatin1String("adjust")) {
        const stock::movements::Outcome out = stock::movements::saveAdjustment(adjustment(quantity));
        if (!out.saved) return out.notice ? out.notice->message : QStringLiteral("not saved");
    }
    return testsupport::prompter().messages().join(QLatin1Char('\n'));
}

TEST(StockRaceWorker, RunsItsSideWhenStartedAsAWorkstation) {
    const std::optional<testsupport::Workstation> w = testsupport::thisWorkstation();
    if (!w) return;
    // Mail goes to the test's SMTP server, through its program folder.
    settings::setProgramFolder(w->values.value(kRaceMail));
    settings::setCommandArgument(QString());
    cipher::installKey({QString(44, QLatin1Char('q')), 7});
    Session::instance().setCurrentCustomer(testsupport::orderCustomer(), Session::Refresh::ByCaller);
    QString shown;
    try {
        shown = runSide(w->values.value(kRaceOp), w->values.value(kRaceOrder).toInt(), w->values.value(kRaceQty));
    } catch (const std::exception& e) {
        shown = QString::fromUtf8(e.what());
    }
    w->writeResult(shown.toUtf8());
    w->mark(QStringLiteral("done"));
    data::ResetConnections();
}

struct Side {
    const char* op;
    int order;                    // index into the case's orders
    const char* adjustBy = "-5";  // the quantity of "adjust"
};

// What the third session holds while the first workstation works: the first's order lines,
// once it has read the stock and waits to write them; the on-hand row of the case's first
// product, which an adjustment changes after reading; or the stock of `heldStock`, which
// both workstations wait for.
enum class Hold {
    Lines,
    OnHandRow,
    Stock
};

struct RaceCase {
    const char* what;
    int onHand;
    QList<QList<routingtest::Line>> orders;  // each of type "RR"
    Side first;                              // started first, it waits for what the third session holds
    Side second;
    bool shipPartial = false;
    int heldSeqNo = 0;  // the one line of the first's order held, when not all
    Hold hold = Hold::Lines;
    QString heldStock;
    testsupport::PgLocale locale = testsupport::PgLocale::Server;
    QStringList products = {kRaceProduct};  // the catalogue's products with `onHand` each (RACE-2 has 0 unless named)
    std::optional<int> breakPoint;          // of every product
};

int reservedOf(data::Connection& c, const QString& product) {
    return c
        .scalar(QStringLiteral("SELECT COALESCE(SUM(\"Qty\"), 0) FROM \"Order Detail\" WHERE \"PubId\" = ? AND \"Status\" IN "
                               "('STK', 'HOLD')"),
                {product})
        .toInt();
}

int onHandOf(data::Connection& c, const QString& product) {
    return c
        .scalar(QStringLiteral("SELECT \"Qty\" FROM \"Product Locations\" WHERE \"ProductIdentifier\" = ? AND \"LocInStockroom\" = "
                               "'TOLVANE ONHAND'"),
                {product})
        .toInt();
}

int breakPointRowsOf(data::Connection& c, const QString& product) {
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM \"Break Point History\" WHERE \"ProductIdentifier\" = ?"), {product}).toInt();
}

int orderedOf(data::Connection& c, int orderId) {
    return c.scalar(QStringLiteral("SELECT COALESCE(SUM(\"Qty\"), 0) FROM \"Order Detail\" WHERE \"OrderId\" = ?"), {orderId}).toInt();
}

// Waits until `done` holds; a workstation that hangs fails the test instead.
void waitUntil(const std::function<bool()>& done, const char* what) {
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        ASSERT_LT(waited.elapsed(), 120000) << what;
        QThread::msleep(5);
    }
}

TEST(StockRaceTest, OfTwoWorkstationsTakingTheSameStockOneTakesItAndTheOtherSeesItTaken) {
    if (!testsupport::pgServer()) {
        ASSERT_NE(qEnvironmentVariable("CI"), QStringLiteral("true")) << "CI runs this test on PostgreSQL";
        GTEST_SKIP() << "needs the PostgreSQL server of scripts/test.sh (TESSARY_TEST_PG)";
    }
    using L = routingtest::Line;
    const QString p = kRaceProduct;
    const RaceCase cases[] = {
        {"two order saves, stock for one line", 10, {{L{1, p, "REC", "S", 10}}, {L{1, p, "REC", "S", 10}}}, {"save", 0}, {"save", 1}},
        {"an order save and the back-order run",
         10,
         {{L{1, p, "REC", "S", 10}}, {L{1, p, "BACK", "S", 10}}},
         {"save", 0},
         {"backorders", 1}},
        {"an order save and the quick quantity change",
         10,
         {{L{1, p, "REC", "S", 5}}, {L{1, p, "STK", "S", 5}}},
         {"save", 0},
         {"quantity", 1}},
        {"two back-order runs", 10, {{L{1, p, "BACK", "S", 10}}}, {"backorders", 0}, {"backorders", 0}},
        {"one order rerouted twice", 10, {{L{1, p, "REC", "S", 10}}}, {"reroute", 0}, {"reroute", 0}},
        {"one order rerouted twice, stock for part of it", 6, {{L{1, p, "REC", "S", 10}}}, {"reroute", 0}, {"reroute", 0}},
        {"an order save and an adjustment of -5", 10, {{L{1, p, "REC", "S", 8}}}, {"save", 0}, {"adjust", 0}},
        // The reroute first gives the distribution location's line its ship sequence (the
        // order's header and that line) and then routes line 2 from stock, while the run,
        // holding the stock, waits to write line 1 and then the order's due date.
        {"an order's back-order run and its reroute, one line shipping from a distribution location",
         6,
         {{L{1, p, "BACK", "S", 5}, L{2, p, "REC", "S", 3}, L{3, kRaceOther, "REC", "S", 2, false, 1}}},
         {"backorders", 0},
         {"reroute", 0},
         true,
         1},
        // Two adjustments of -4 from 12 with a break point of 8: the first crosses it, the
        // second starts below it and sends no second notice.
        {.what = "two adjustments of -4 crossing the break point",
         .onHand = 12,
         .orders = {{L{1, kRaceOther, "REC", "S", 1}}},
         .first = {"adjust", 0, "-4"},
         .second = {"adjust", 0, "-4"},
         .hold = Hold::OnHandRow,
         .breakPoint = 8},
        // RACE-102124 and RACE-324678 share a 32-bit text hash (hashtext) of their stock's name
        // in this schema and customer, and RACE-2 sorts between them as text: two routings
        // that lock by name order and hash wait on each other in a ring.
        {.what = "two routings of three products, two of whose names share a 32-bit hash",
         .onHand = 10,
         .orders = {{L{1, kCollidingFirst, "REC", "S", 5}, L{2, kRaceOther, "REC", "S", 5}},
                    {L{1, kRaceOther, "REC", "S", 5}, L{2, kCollidingSecond, "REC", "S", 5}}},
         .first = {"save", 1},
         .second = {"save", 0},
         .hold = Hold::Stock,
         .heldStock = kRaceOther,
         .locale = testsupport::PgLocale::Utf8,
         .products = {kCollidingFirst, kRaceOther, kCollidingSecond}},
        // One product to the database, ordered as "RK" and with the Kelvin sign.
        {.what = "two order saves of one product, named with K and with the Kelvin sign",
         .onHand = 10,
         .orders = {{L{1, QStringLiteral("RK"), "REC", "S", 10}}, {L{1, QStringLiteral("R\u212A"), "REC", "S", 10}}},
         .first = {"save", 0},
         .second = {"save", 1},
         .locale = testsupport::PgLocale::Utf8,
         .products = {QStringLiteral("RK")}},
        {.what = "two order saves of one product, named with I and with the dotted capital I",
         .onHand = 10,
         .orders = {{L{1, QStringLiteral("XI"), "REC", "S", 10}}, {L{1, QStringLiteral("X\u0130"), "REC", "S", 10}}},
         .first = {"save", 0},
         .second = {"save", 1},
         .locale = testsupport::PgLocale::Utf8,
         .products = {QStringLiteral("XI")}},
    };
    for (const RaceCase& k : cases) {
        SCOPED_TRACE(k.what);
        testsupport::TestDatabase db(data::Engine::PostgreSQL, true, k.locale);
        testsupport::seedOrderWorld();
        routingtest::MailFolder mail;
        const CustomerKey key = testsupport::orderCustomer();
        for (const QString& product : k.products) routingtest::addProduct(key, product, 2, k.onHand);
        if (!k.products.contains(kRaceOther)) routingtest::addProduct(key, kRaceOther, 2, 0);
        if (k.breakPoint)
            data::MainConnection().exec(QStringLiteral("UPDATE \"Customer Product Identification\" SET \"BreakPt\" = ?"), {*k.breakPoint});
        QList<int> orders;
        QList<int> ordered;
        for (const auto& lines : k.orders) {
            orders << routingtest::addOrder(key, lines, QStringLiteral("RR"), k.shipPartial);
            ordered << orderedOf(data::MainConnection(), orders.last());
        }
        // The quick quantity change orders 10 in place of 5.
        for (const Side& side : {k.first, k.second})
            if (QLatin1String(side.op) == QLatin1String("quantity")) ordered[side.order] = 10;

        auto third = db.otherConnection();
        data::Transaction hold(*third);
        switch (k.hold) {
            case Hold::Lines:
                third->select(
                    QStringLiteral("SELECT 1 FROM \"Order Detail\" WHERE \"OrderId\" = ? AND (? = 0 OR \"SeqNo\" = ?) FOR UPDATE"),
                    {orders.at(k.first.order), k.heldSeqNo, k.heldSeqNo});
                break;
            case Hold::OnHandRow:
                third->select(QStringLiteral("SELECT 1 FROM \"Product Locations\" WHERE \"ProductIdentifier\" = ? AND "
                                             "\"LocInStockroom\" = 'TOLVANE ONHAND' FOR UPDATE"),
                              {k.products.first()});
                break;
            case Hold::Stock:
                database::lockProductStock(*third, key, k.heldStock);
                break;
        }
        QTemporaryDir folder;
        const auto start = [&](int number, const Side& side) {
            return testsupport::startWorkstation(number, folder.path(), db, QStringLiteral("StockRaceWorker.*"),
                                                 {{kRaceOp, QLatin1String(side.op)},
                                                  {kRaceOrder, QString::number(orders.at(side.order))},
                                                  {kRaceQty, QLatin1String(side.adjustBy)},
                                                  {kRaceMail, mail.folder()}});
        };
        auto first = start(1, k.first);
        waitUntil([&] { return testsupport::anotherSessionWaitsForALock(*third); }, "the first workstation never waited");
        // The second takes the stock while the first waits with what it decided; with a lock
        // around the stock, the second waits for the first instead.
        auto second = start(2, k.second);
        waitUntil(
            [&] { return testsupport::sessionsWaitingForALock(*third) >= 2 || QFile::exists(QDir(folder.path()).filePath("done-2")); },
            "the second workstation neither waited nor finished");
        hold.commit();
        const QString shown = QString::fromUtf8(testsupport::finishWorkstation(*first, 1, folder.path())) +
                              QString::fromUtf8(testsupport::finishWorkstation(*second, 2, folder.path()));
        EXPECT_FALSE(shown.contains(QStringLiteral("error"), Qt::CaseInsensitive)) << shown.toStdString();

        data::Connection& c = data::MainConnection();
        for (const QString& product : k.products) {
            EXPECT_LE(reservedOf(c, product), onHandOf(c, product)) << product.toStdString();
            EXPECT_EQ(breakPointRowsOf(c, product), k.breakPoint ? 1 : 0) << "break-point notices of " << product.toStdString();
        }
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM \"Order Status History\" GROUP BY \"OrderId\", "
                                          "\"SeqNo\", \"OldStatus\", \"NewStatus\" HAVING COUNT(*) > 1) twice"))
                      .toInt(),
                  0)
            << "a line moved twice";
        QMap<int, int> mailed;
        for (const testsupport::ReceivedMail& m : mail.mails())
            ++mailed[m.facts.value(QStringLiteral("subject")).toString().section(QLatin1Char(' '), -1).toInt()];
        for (int i = 0; i < orders.size(); ++i) {
            EXPECT_EQ(orderedOf(c, orders.at(i)), ordered.at(i)) << "order " << i;
            const bool reachedStock =
                c.scalar(QStringLiteral("SELECT COUNT(*) FROM \"Order Status History\" WHERE \"OrderId\" = ? AND \"NewStatus\" = 'STK' "
                                        "AND \"EmpId\" = 'AUTO'"),
                         {orders.at(i)})
                    .toInt() > 0;
            EXPECT_EQ(mailed.value(orders.at(i)), reachedStock ? 1 : 0) << "order " << i;
        }
    }
}

// A wait that the server ends, on PostgreSQL (the statement time-out, a deadlock): the user
// is told plainly that another workstation was working on the same stock or records, never
// in the server's words, and nothing of the waiting work is stored (an order's routing after
// its save says that the order was saved but not routed).
TEST(StockRaceTest, AWaitForTheStockThatTheServerEndsIsToldPlainlyAndStoresNothing) {
    if (!testsupport::pgServer()) {
        ASSERT_NE(qEnvironmentVariable("CI"), QStringLiteral("true")) << "CI runs this test on PostgreSQL";
        GTEST_SKIP() << "needs the PostgreSQL server of scripts/test.sh (TESSARY_TEST_PG)";
    }
    using L = routingtest::Line;
    testsupport::TestDatabase db(data::Engine::PostgreSQL);
    testsupport::seedOrderWorld();
    routingtest::MailFolder mail;
    const CustomerKey key = testsupport::orderCustomer();
    const QStringList products{kRaceProduct, kRaceOther};
    for (const QString& product : products) routingtest::addProduct(key, product, 2, 10);
    const int orderId = routingtest::addOrder(key, {L{1, kRaceProduct, "REC", "S", 5}, L{2, kRaceOther, "REC", "S", 5}});
    const auto expectNothingStored = [&] {
        data::Connection& c = data::MainConnection();
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM \"Adjustments\"")).toInt(), 0);
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM \"Order Status History\"")).toInt(), 0);
        EXPECT_EQ(routingtest::linesOf(orderId), (QStringList{QStringLiteral("1:REC:S:5"), QStringLiteral("2:REC:S:5")}));
        for (const QString& product : products) EXPECT_EQ(onHandOf(c, product), 10) << product.toStdString();
    };

    {
        SCOPED_TRACE("an adjustment waiting longer than the statement time-out");
        auto other = db.otherConnection();
        data::Transaction holding(*other);
        database::lockProductStock(*other, key, kRaceProduct);
        data::MainConnection().exec(QStringLiteral("SET statement_timeout = 500"));
        const stock::movements::Outcome out = stock::movements::saveAdjustment(adjustment(QStringLiteral("-5")));
        data::ResetConnections();  // opened again with the settings' time-out
        EXPECT_FALSE(out.saved);
        ASSERT_TRUE(out.notice);
        EXPECT_EQ(out.notice->message.toStdString(), database::kStockBusyMessage.toStdString());
        expectNothingStored();
    }

    // Each workstation below is the one whose wait the server ends: the other sessions check
    // for a deadlock long after it does.
    data::MainConnection().exec(QStringLiteral("ALTER DATABASE %1 SET deadlock_timeout = '3s'")
                                    .arg(data::q(data::MainConnection().scalar(QStringLiteral("SELECT current_database()")).toString())));
    const auto startSide = [&](const QTemporaryDir& folder, const QString& op) {
        return testsupport::startWorkstation(
            1, folder.path(), db, QStringLiteral("StockRaceWorker.*"),
            {{kRaceOp, op}, {kRaceOrder, QString::number(orderId)}, {kRaceQty, QStringLiteral("-5")}, {kRaceMail, mail.folder()}});
    };
    {
        SCOPED_TRACE("an order's routing in a deadlock while it waits for the stock");
        // The workstation routes both products; two sessions hold one product's stock each.
        // The one it waits for lets go, and the other then asks for the stock the workstation
        // now holds.
        std::unique_ptr<data::Connection> holders[] = {db.otherConnection(), db.otherConnection()};
        std::optional<data::Transaction> held[2];
        for (int i = 0; i < 2; ++i) {
            held[i].emplace(*holders[i]);
            holders[i]->exec(QStringLiteral("SET LOCAL deadlock_timeout = '10min'"));
            database::lockProductStock(*holders[i], key, products.at(i));
        }
        QTemporaryDir folder;
        auto workstation = startSide(folder, QStringLiteral("save"));
        waitUntil([&] { return testsupport::anotherSessionWaitsFor(*holders[0]) || testsupport::anotherSessionWaitsFor(*holders[1]); },
                  "the workstation never waited");
        const int awaited = testsupport::anotherSessionWaitsFor(*holders[0]) ? 0 : 1;
        const int other = 1 - awaited;
        held[awaited]->commit();
        waitUntil([&] { return testsupport::anotherSessionWaitsFor(*holders[other]); }, "the workstation never waited for the second");
        database::lockProductStock(*holders[other], key, products.at(awaited));
        held[other]->rollback();
        // The routing follows the order's committed save: it stored nothing, the save stays.
        const QString shown = QString::fromUtf8(testsupport::finishWorkstation(*workstation, 1, folder.path()));
        EXPECT_TRUE(shown.contains(database::kStockBusyCause + QLatin1Char(' ') + orders::core::kSavedNotRouted)) << shown.toStdString();
        EXPECT_FALSE(shown.contains(data::kNothingSaved)) << shown.toStdString();
        EXPECT_FALSE(shown.contains(QStringLiteral("deadlock"), Qt::CaseInsensitive)) << shown.toStdString();
        expectNothingStored();
    }
    {
        SCOPED_TRACE("an adjustment in a deadlock while it waits for the on-hand row");
        // Another session holds the on-hand row that the adjustment changes under the stock
        // lock, and then asks for that stock.
        auto holder = db.otherConnection();
        data::Transaction holding(*holder);
        holder->exec(QStringLiteral("SET LOCAL deadlock_timeout = '10min'"));
        holder->select(QStringLiteral("SELECT 1 FROM \"Product Locations\" WHERE \"ProductIdentifier\" = ? AND \"LocInStockroom\" = "
                                      "'TOLVANE ONHAND' FOR UPDATE"),
                       {kRaceProduct});
        QTemporaryDir folder;
        auto workstation = startSide(folder, QStringLiteral("adjust"));
        waitUntil([&] { return testsupport::anotherSessionWaitsFor(*holder); }, "the workstation never waited");
        database::lockProductStock(*holder, key, kRaceProduct);
        holding.rollback();
        EXPECT_EQ(testsupport::finishWorkstation(*workstation, 1, folder.path()).toStdString(), data::kDeadlockMessage.toStdString());
        expectNothingStored();
    }
}

}  // namespace
