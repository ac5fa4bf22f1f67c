// Two workstations writing one order at once, on PostgreSQL: the order editor's save against
// routing, the back-order run and the quick quantity change, each pair both ways round. The
// workstation that starts first holds its transaction after its first write until the other
// waits for it. Every writer of an order locks the order's header before anything else of it,
// so the second waits at its start and goes on once the first has committed: the server ends
// neither as a deadlock. A second writer that reads the order after the lock (routing, the
// back-order run) stores its work on the first's; one that works from what it loaded before
// (the editor, the quick quantity change) is refused as changed elsewhere when the first
// changed what it loaded, and stores nothing.

#include "../core/RoutingWorld.h"
#include "common/Session.h"
#include "database/OnHand.h"
#include "database/OrderLock.h"
#include "orders/core/OrderSave.h"
#include "orders/core/OrderWorkingSet.h"
#include "orders/core/OrderWrites.h"
#include "orders/core/RouteOrderDetail.h"
#include "orders/desk/BackorderRun.h"
#include "orders/desk/QuickQtySave.h"
#include "platform/cipher/TextCipher.h"
#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/data/FaultHook.h"
#include "platform/data/Transaction.h"
#include "platform/settings/IniFile.h"
#include "platform/ui/ModalRunner.h"
#include "support/ScriptedPrompter.h"
#include "support/Workstations.h"

#include <gtest/gtest.h>
#include <QDialog>
#include <QTemporaryDir>

namespace {

const QString kWriter = QStringLiteral("TESSARY_ORDER_RACE_WRITER");
const QString kRaceOrderId = QStringLiteral("TESSARY_ORDER_RACE_ORDER");
const QString kRaceMailFolder = QStringLiteral("TESSARY_ORDER_RACE_MAIL");
const QString kProduct = QStringLiteral("RACE-1");

// A statement that writes, or locks rows as a write does.
bool writes(const QString& sql) {
    const QString s = sql.trimmed();
    return s.startsWith(QLatin1String("UPDATE"), Qt::CaseInsensitive) || s.startsWith(QLatin1String("INSERT"), Qt::CaseInsensitive) ||
           s.startsWith(QLatin1String("DELETE"), Qt::CaseInsensitive) || s.contains(QLatin1String(" FOR UPDATE"), Qt::CaseInsensitive);
}

// One writer's road on the order: "editor" (the order editor's save, the ship-to name changed
// in the working set it loaded first), "routing" (RouteOrderDetail), "backorders" (the
// back-order run) or "quantity" (the quick quantity change, line 1 raised to 10 from the
// version it loaded first). `loaded` runs once the writer has read what it works from.
void runWriter(const QString& writer, int orderId, const std::function<void()>& loaded) {
    const CustomerKey key = testsupport::orderCustomer();
    const OrderRef ref{key, orderId};
    if (writer == QLatin1String("editor")) {
        auto set = orders::core::OrderWorkingSet::open(orders::core::kModeEdit, key, orderId);
        set->setHeaderValue(QStringLiteral("ShName2"), QStringLiteral("Dock 9"));
        const orders::core::OrderWriteContext context{false,
                                                      false,
                                                      QStringLiteral("EDIT"),
                                                      set->headerValue(QStringLiteral("OrdTyp")),
                                                      set->headerValue(QStringLiteral("OrdDte")),
                                                      set->headerValue(QStringLiteral("Problem"))};
        loaded();
        orders::core::OrderSave save(set->ref());
        save.run([&](data::Connection& c) {
            orders::core::WriteOrder(*set, context, c);
            return true;
        });
    } else if (writer == QLatin1String("routing")) {
        loaded();
        RouteOrderDetail(ref, false, QString());
    } else if (writer == QLatin1String("backorders")) {
        loaded();
        // No printer is set up here: the run's document goes to its preview, closed unread.
        ui::ModalRunner::setDriver(QStringLiteral("ReportPreview"), [](QDialog* d) { d->reject(); });
        orders::desk::ProcessBackorders(
            {[](const QString&, const QString&) {}, [](const QString&) {}, [](int, int) {}, [] { return false; }});
    } else if (writer == QLatin1String("quantity")) {
        const QVariant version = data::MainConnection().scalar(
            QStringLiteral("SELECT \"LastTimestamp\" FROM \"Order Detail\" WHERE \"OrderId\" = ? AND \"SeqNo\" = 1"), {orderId});
        loaded();
        orders::desk::saveQuickQuantities(ref, {{1, QStringLiteral("STK"), 10, version, 5}}, QStringLiteral("QTY"));
    }
}

// Workstation 1 starts its writer and, at its second write, holds its transaction until the
// other waits for a lock it holds (or has finished); workstation 2 starts its writer once the
// first holds. Each hands over "stored", or what refused it or what the user was told.
TEST(OrderWritersRaceWorker, WritesTheOrderWhenStartedAsAWorkstation) {
    const std::optional<testsupport::Workstation> w = testsupport::thisWorkstation();
    if (!w) return;
    // The back-order run's status mail goes to the test's SMTP server, through its program folder.
    settings::setProgramFolder(w->values.value(kRaceMailFolder));
    settings::setCommandArgument(QString());
    cipher::installKey({QString(44, QLatin1Char('q')), 7});
    Session::instance().setCurrentCustomer(testsupport::orderCustomer(), Session::Refresh::ByCaller);
    data::Connection& c = data::MainConnection();
    if (w->number == 1) {
        int written = 0;
        data::watchStatements(c, [&](const QString& sql) {
            if (!writes(sql) || ++written != 2) return;
            w->mark(QStringLiteral("holding"));
            w->waitForOrForItsLockWait(QStringLiteral("done"));
        });
    }
    QString told = QStringLiteral("stored");
    try {
        runWriter(w->values.value(kWriter), w->values.value(kRaceOrderId).toInt(), [&] {
            if (w->number == 2) w->waitFor(QStringLiteral("holding"));
        });
    } catch (const data::DbError& e) {
        told = QStringLiteral("refused: ") + e.description();
    }
    data::clearFault(c);
    if (!testsupport::prompter().messages().isEmpty()) told = QStringLiteral("told: ") + testsupport::prompter().messages().join(" | ");
    w->writeResult(told.toUtf8());
    w->mark(QStringLiteral("done"));
    data::ResetConnections();
}

struct RaceCase {
    const char* first;
    const char* second;
    const char* line1Status;  // line 1 as the order starts: what routing or the run decides
    const char* firstTold;
    const char* secondTold;  // "stored", or a part of what refused it
    const char* line1After;  // line 1 as "Status:Qty" at the end
    bool editorStored;       // the editor's ship-to name stands at the end
};

TEST(OrderWritersRaceTest, TwoWorkstationsWritingOneOrderWaitInTurnAndNeitherIsEndedAsADeadlock) {
    if (!testsupport::pgServer()) {
        ASSERT_NE(qEnvironmentVariable("CI"), QStringLiteral("true")) << "CI runs this test on PostgreSQL";
        GTEST_SKIP() << "needs the PostgreSQL server of scripts/test.sh (TESSARY_TEST_PG)";
    }
    const char* changedElsewhere = "modified by another user or process";
    const RaceCase cases[] = {
        {"editor", "routing", "REC", "stored", "stored", "STK:5", true},
        {"routing", "editor", "REC", "stored", changedElsewhere, "STK:5", false},
        {"editor", "backorders", "BACK", "stored", "stored", "STK:5", true},
        {"backorders", "editor", "BACK", "stored", changedElsewhere, "STK:5", false},
        {"editor", "quantity", "STK", "stored", changedElsewhere, "STK:5", true},
        {"quantity", "editor", "STK", "stored", changedElsewhere, "REC:10", false},
    };
    for (const RaceCase& k : cases) {
        SCOPED_TRACE(std::string(k.first) + " first, " + k.second + " second");
        testsupport::TestDatabase db(data::Engine::PostgreSQL);
        testsupport::seedOrderWorld();
        const CustomerKey key = testsupport::orderCustomer();
        routingtest::addProduct(key, kProduct, 2, 10);
        const int orderId = routingtest::addOrder(key, {{1, kProduct, QString::fromLatin1(k.line1Status), "S", 5}}, QStringLiteral("RR"));
        routingtest::MailFolder mail;
        QTemporaryDir folder;
        const auto start = [&](int number, const char* writer) {
            return testsupport::startWorkstation(
                number, folder.path(), db, QStringLiteral("OrderWritersRaceWorker.*"),
                {{kWriter, QLatin1String(writer)}, {kRaceOrderId, QString::number(orderId)}, {kRaceMailFolder, mail.folder()}});
        };
        auto first = start(1, k.first);
        auto second = start(2, k.second);
        const QString firstTold = QString::fromUtf8(testsupport::finishWorkstation(*first, 1, folder.path()));
        const QString secondTold = QString::fromUtf8(testsupport::finishWorkstation(*second, 2, folder.path()));
        EXPECT_EQ(firstTold.toStdString(), k.firstTold);
        EXPECT_TRUE(secondTold.contains(QLatin1String(k.secondTold))) << secondTold.toStdString();
        for (const QString& told : {firstTold, secondTold})
            EXPECT_FALSE(told.contains(data::kDeadlockCause) || told.contains(QLatin1String("deadlock"), Qt::CaseInsensitive))
                << told.toStdString();
        const QString line1 = routingtest::lineValue(orderId, 1, QStringLiteral("Status")).toString().trimmed() + QLatin1Char(':') +
                              routingtest::lineValue(orderId, 1, QStringLiteral("Qty")).toString();
        EXPECT_EQ(line1.toStdString(), k.line1After);
        EXPECT_EQ(routingtest::headerValue(orderId, QStringLiteral("ShName2")).toString() == QLatin1String("Dock 9"), k.editorStored);
    }
}

// Every road that writes an order's lines has locked the order's header by the time it writes
// the first of them, and a header locked after a product's stock is refused as a fault of the
// road (on both engines the lock is noted, so this holds on SQLite too).
TEST(OrderLockOrderTest, AHeaderLockedAfterAProductsStockIsAFaultOfTheRoad) {
    testsupport::TestDatabase db(data::Engine::SQLite);
    testsupport::seedOrderWorld();
    const CustomerKey key = testsupport::orderCustomer();
    routingtest::addProduct(key, kProduct, 2, 10);
    const int orderId = routingtest::addOrder(key, {{1, kProduct, "REC", "S", 5}});
    data::Connection& c = data::MainConnection();
    {
        data::Transaction t(c);
        EXPECT_TRUE(database::lockOrderHeader(c, key.values() << orderId));
        database::lockProductStock(c, key, kProduct);
        EXPECT_TRUE(database::lockOrderHeader(c, key.values() << orderId));  // held: not asked again
    }
    {
        data::Transaction t(c);
        database::lockProductStock(c, key, kProduct);
        EXPECT_THROW(database::lockOrderHeader(c, key.values() << orderId), std::logic_error);
    }
}

}  // namespace
