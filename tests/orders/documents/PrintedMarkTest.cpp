// The order's printed mark follows the lists left to print, on both engines: Print Order
// marks an order with nothing left, the upgrade leaves the own lists of an order not marked
// printed to print, and two workstations recording one order's lists at once both keep
// their record (PostgreSQL).

#include "DocumentFixture.h"
#include "orders/documents/PackSlip.h"
#include "orders/documents/ProcessOrder.h"
#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/data/FaultHook.h"
#include "platform/data/Procedures.h"
#include "platform/data/Schema.h"
#include "platform/data/Transaction.h"
#include "support/FaultSweep.h"
#include "support/ScriptedPrompter.h"
#include "support/Workstations.h"

#include <QDateTime>
#include <functional>
#include <tuple>

#include <gtest/gtest.h>

using namespace doctest;
using namespace orders::documents;
using database::sample::kRerouteType;
using database::sample::kStockProduct;
using testsupport::prompter;

namespace {

const QString kNothingLeft = QStringLiteral(
    "Order %1 has no shipment left to print a pick and pack list for (it is closed, or every shipment was printed). "
    "Reprint a shipment's list with Reprint.");

class PrintedMarkTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        install({QStringLiteral("Portrait"), QStringLiteral("Landscape")});
        setPrinters({{QStringLiteral("ORDERPRINTER"), QStringLiteral("Portrait")},
                     {QStringLiteral("LANDSCAPEORDERPRINTER"), QStringLiteral("Landscape")}});
    }
    // Print Order on an order of the type that prints by shipment; the pages that came out.
    QStringList printOrder(int order) {
        const qsizetype before = jobs().size();
        ProcessOrder({key(), order}, order, QStringLiteral("OPEN"), kRerouteType, false, false, QString());
        QStringList pages;
        for (qsizetype i = before; i < jobs().size(); ++i) pages << jobs()[i].text();
        return pages;
    }
    // An order of the type that prints by shipment with line 1 in ship sequence `shipSeqNo`
    // as an earlier build made it, and its printed mark.
    int shippedOrder(int viewed, int shipSeqNo = 1) {
        const int order = newOrder(kRerouteType);
        addLine(order, 1, kStockProduct, QStringLiteral("STK"), 2);
        setLine(order, 1, shipSeqNo);
        setHeader(order, QStringLiteral("LastShipSeqNo"), shipSeqNo);
        setHeader(order, QStringLiteral("Viewed"), viewed);
        return order;
    }
    void setLine(int order, int seqNo, int shipSeqNo) {
        data::MainConnection().exec(QStringLiteral("UPDATE \"Order Detail\" SET \"ShipSeqNo\" = ? WHERE \"OrderId\" = ? AND \"SeqNo\" = ?"),
                                    {shipSeqNo, order, seqNo});
    }
    void recordOwnList(int order, int shipSeqNo, const QVariant& printDate) {
        data::MainConnection().insert(QStringLiteral("Own List Prints"), {{QStringLiteral("CustomerId"), key().customerId},
                                                                          {QStringLiteral("Division"), key().division},
                                                                          {QStringLiteral("Department"), key().department},
                                                                          {QStringLiteral("OrderId"), order},
                                                                          {QStringLiteral("ShipSeqNo"), shipSeqNo},
                                                                          {QStringLiteral("PrintDate"), printDate}});
    }
    // The database as a build of coordination version `recorded` left it (none: a build before
    // the record), with declarations of an older version, so that the next start upgrades it.
    static void recordOlderBuild(const std::optional<QString>& recorded) {
        data::Connection& c = data::MainConnection();
        c.exec(QStringLiteral("UPDATE \"__schema\" SET \"value\" = 'older' WHERE \"name\" = 'version'"));
        c.exec(QStringLiteral("DELETE FROM \"__schema\" WHERE \"name\" = 'coordination'"));
        if (recorded) c.exec(QStringLiteral("INSERT INTO \"__schema\" (\"name\", \"value\") VALUES ('coordination', ?)"), {*recorded});
    }
};

// An order whose mark the database refused after its list printed stays unmarked with nothing
// left: the next Print Order says so and marks it.
TEST_P(PrintedMarkTest, PrintOrderMarksAnOrderThatHasNothingLeft) {
    const int order = newOrder(kRerouteType);
    addLine(order, 1, kStockProduct, QStringLiteral("STK"), 2);
    ASSERT_EQ(printOrder(order).size(), 1);
    setHeader(order, QStringLiteral("Viewed"), 0);  // as a refused mark leaves it
    prompter().reset();
    EXPECT_TRUE(printOrder(order).isEmpty());
    EXPECT_EQ(prompter().messages(), QStringList{kNothingLeft.arg(order)});
    EXPECT_EQ(viewed(order).toInt(), -1);
}

// Each road that makes a list of a marked order clears the mark in its own write; a line that
// joins a shipment whose list printed leaves it.
TEST_P(PrintedMarkTest, EveryRoadThatMakesAListClearsTheMark) {
    const auto call = [this](const char* procedure, int order, const QVariantList& more = {}) {
        data::CallProcedurePositional(QString::fromLatin1(procedure), (key().values() << order) + more);
    };
    const struct {
        const char* road;
        const char* status;
        int shipSeqNo, location;
        bool printed;  // the shipment's own list is recorded printed
        std::function<void(int)> write;
        int viewedAfter;
    } cases[] = {
        {"a new ship sequence", "STK", 0, 0, false, [&](int o) { call("proc_ProcessOrder", o); }, 0},
        {"a location grouped", "STK", 0, 10, false, [&](int o) { call("proc_GroupDistributionLocations", o); }, 0},
        {"a location's held line to stock", "HOLD", 1, 10, false, [&](int o) { call("proc_RerouteByDistributionLocation", o); }, 0},
        {"a line to stock in its shipment", "BACK", 1, 0, false,
         [&](int o) {
             call("proc_UpdateOrderDetailStatus", o, {1, "STK", QVariant(), "BACK", 2});
         },
         0},
        {"a line to stock in a printed shipment", "BACK", 1, 0, true,
         [&](int o) {
             call("proc_UpdateOrderDetailStatus", o, {1, "STK", QVariant(), "BACK", 2});
         },
         -1},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.road);
        const int order = shippedOrder(-1, k.shipSeqNo);
        data::MainConnection().exec(
            QStringLiteral("UPDATE \"Order Detail\" SET \"Status\" = ?, \"DistributionLocationID\" = ? WHERE \"OrderId\" = ?"),
            {QString::fromLatin1(k.status), k.location, order});
        if (k.printed) recordOwnList(order, k.shipSeqNo, QDateTime::currentDateTime());
        data::Transaction t;
        k.write(order);
        t.commit();
        EXPECT_EQ(viewed(order).toInt(), k.viewedAfter);
    }
}

// --- two workstations recording one order's lists at once (PostgreSQL) ---

const CustomerKey kRaceKey(QStringLiteral("RACE20"), QStringLiteral("EAST"), QStringLiteral("MAIN"));
const int kRaceOrder = 71;

// Records the order's own list (shipment 1) and its location's (shipment 2) in one
// transaction held open until the other workstation has recorded too or waits for it.
TEST(ListRecordRaceWorker, RecordsTheListsWhenStartedAsAWorkstation) {
    const std::optional<testsupport::Workstation> w = testsupport::thisWorkstation();
    if (!w) return;
    OrderDocument doc;
    doc.routine = QStringLiteral("PrintPackSlip");
    doc.what = QStringLiteral("The pick and pack lists of order %1").arg(kRaceOrder);
    doc.order = {kRaceKey, kRaceOrder};
    QByteArray answer = "Recorded";
    try {
        testsupport::writeOverlapping(*w, [&] {
            recordListsPrinted(doc, 1);
            recordListsPrinted(doc, 2);
        });
    } catch (const data::DbError& e) {
        answer = "Refused: " + e.description().toUtf8();
    }
    if (!prompter().messages().isEmpty()) answer = "Told: " + prompter().lastMessage().toUtf8();
    w->writeResult(answer);
    data::ResetConnections();
}

TEST(ListRecordRaceTest, TwoWorkstationsRecordingOneOrdersListsAtOnceBothKeepTheRecord) {
    if (!testsupport::pgServer()) {
        ASSERT_NE(qEnvironmentVariable("CI"), QStringLiteral("true")) << "CI runs this test on PostgreSQL";
        GTEST_SKIP() << "needs the PostgreSQL server of scripts/test.sh (TESSARY_TEST_PG)";
    }
    testsupport::TestDatabase db(data::Engine::PostgreSQL);
    {
        const auto c = db.otherConnection();
        for (const auto& [seqNo, shipSeqNo, location] : {std::tuple{1, 1, 0}, std::tuple{2, 2, 10}})
            c->insert(QStringLiteral("Order Detail"), {{QStringLiteral("CustomerId"), kRaceKey.customerId},
                                                       {QStringLiteral("Division"), kRaceKey.division},
                                                       {QStringLiteral("Department"), kRaceKey.department},
                                                       {QStringLiteral("OrderId"), kRaceOrder},
                                                       {QStringLiteral("SeqNo"), seqNo},
                                                       {QStringLiteral("Status"), QStringLiteral("STK")},
                                                       {QStringLiteral("Qty"), 1},
                                                       {QStringLiteral("ShipSeqNo"), shipSeqNo},
                                                       {QStringLiteral("DistributionLocationID"), location}});
    }
    EXPECT_EQ(testsupport::runTwoWorkstations(db, QStringLiteral("ListRecordRaceWorker.*")).join(QStringLiteral(" | ")).toStdString(),
              "Recorded | Recorded");
    const auto c = db.otherConnection();
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM \"Own List Prints\" WHERE \"PrintDate\" IS NOT NULL")).toInt(), 1);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM \"Distribution Location Prints\" WHERE \"PrintDate\" IS NOT NULL")).toInt(),
              1);
}

TESSARY_ENGINES(PrintedMarkTest);

}  // namespace
