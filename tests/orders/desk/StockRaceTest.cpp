// Two workstations taking the same stock at the same moment, on PostgreSQL: an order's save
// with its routing, the back-order run, the quick quantity change with its reroute, a reroute
// at the desk and a stock adjustment, in pairs. A third session holds the first
// workstation's order lines once it has read the stock, and lets go only when the second
// workstation waits too or has finished: without a lock around the stock both hand out the
// same units. Each pair ends with no more reserved than on hand, each line moved once, the
// ordered quantities whole, and at most one status mail per order.

#include "../core/RoutingWorld.h"
#include "common/Session.h"
#include "orders/core/OrderSave.h"
#include "orders/core/RerouteOrder.h"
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
const QString kRaceOp = QStringLiteral("TESSARY_STOCK_RACE_OP");
const QString kRaceOrder = QStringLiteral("TESSARY_STOCK_RACE_ORDER");
const QString kRaceMail = QStringLiteral("TESSARY_STOCK_RACE_MAIL");
const QString kSender = QStringLiteral("desk@example.com");

// One workstation's side: "save" (the order's save with its routing and mail), "backorders"
// (the back-order run), "quantity" (the quick quantity change raising line 1 to 10, then its
// reroute), "reroute" (the desk's reroute) or "adjust" (an adjustment of -5 on hand).
// Returns what the user was shown.
QString runSide(const QString& op, int orderId) {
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
        stock::movements::AdjustmentEntry e;
        e.key = key;
        e.userId = QStringLiteral("ADJ");
        e.productId = kRaceProduct;
        e.location = QStringLiteral("TOLVANE ONHAND");
        e.quantity = QStringLiteral("-5");
        e.reason = QStringLiteral("Damaged");
        e.reasonId = 1;
        const stock::movements::Outcome out = stock::movements::saveAdjustment(e);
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
        shown = runSide(w->values.value(kRaceOp), w->values.value(kRaceOrder).toInt());
    } catch (const std::exception& e) {
        shown = QString::fromUtf8(e.what());
    }
    w->writeResult(shown.toUtf8());
    w->mark(QStringLiteral("done"));
    data::ResetConnections();
}

struct Side {
    const char* op;
    int order;  // index into the case's orders
};

struct RaceCase {
    const char* what;
    int onHand;
    QList<QList<routingtest::Line>> orders;  // each of type "RR"
    Side first;                              // its order's lines are held once it has read the stock
    Side second;
    bool shipPartial = false;
    int heldSeqNo = 0;  // the one line of the first's order held, when not all
};

int reservedOf(data::Connection& c) {
    return c
        .scalar(QStringLiteral("SELECT COALESCE(SUM(\"Qty\"), 0) FROM \"Order Detail\" WHERE \"PubId\" = ? AND \"Status\" IN "
                               "('STK', 'HOLD')"),
                {kRaceProduct})
        .toInt();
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
    };
    for (const RaceCase& k : cases) {
        SCOPED_TRACE(k.what);
        testsupport::TestDatabase db(data::Engine::PostgreSQL);
        testsupport::seedOrderWorld();
        routingtest::MailFolder mail;
        const CustomerKey key = testsupport::orderCustomer();
        routingtest::addProduct(key, p, 2, k.onHand);
        routingtest::addProduct(key, kRaceOther, 2, 0);
        QList<int> orders;
        QList<int> ordered;
        for (const auto& lines : k.orders) {
            orders << routingtest::addOrder(key, lines, QStringLiteral("RR"), k.shipPartial);
            ordered << orderedOf(data::MainConnection(), orders.last());
        }
        // The quick quantity change orders 10 in place of 5.
        for (const Side& side : {k.first, k.second})
            if (QLatin1String(side.op) == QLatin1String("quantity")) ordered[side.order] = 10;

        // The third session holds the first workstation's order lines: it reads the stock,
        // decides, and waits to write them.
        auto third = db.otherConnection();
        data::Transaction hold(*third);
        third->select(QStringLiteral("SELECT 1 FROM \"Order Detail\" WHERE \"OrderId\" = ? AND (? = 0 OR \"SeqNo\" = ?) FOR UPDATE"),
                      {orders.at(k.first.order), k.heldSeqNo, k.heldSeqNo});
        QTemporaryDir folder;
        const auto start = [&](int number, const Side& side) {
            return testsupport::startWorkstation(
                number, folder.path(), db, QStringLiteral("StockRaceWorker.*"),
                {{kRaceOp, QLatin1String(side.op)}, {kRaceOrder, QString::number(orders.at(side.order))}, {kRaceMail, mail.folder()}});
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
        const int onHand = c.scalar(QStringLiteral("SELECT \"Qty\" FROM \"Product Locations\" WHERE \"ProductIdentifier\" = ? AND "
                                                   "\"LocInStockroom\" = 'TOLVANE ONHAND'"),
                                    {p})
                               .toInt();
        EXPECT_LE(reservedOf(c), onHand);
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

}  // namespace
