// The order's printed mark follows the lists left to print, on both engines: every road that
// makes a list or allocates a line clears it, Print Order marks an order with nothing left and
// no line waiting for its list, the upgrade leaves the own lists of an order not marked
// printed to print and unmarks an order whose line waits, two workstations recording one
// order's lists at once both keep their record, and a mark decided while another workstation
// makes a list never stands over that list (PostgreSQL).

#include "DocumentFixture.h"
#include "orders/core/OrderSave.h"
#include "orders/core/OrderWorkingSet.h"
#include "orders/core/OrderWrites.h"
#include "orders/core/RerouteOrder.h"
#include "orders/core/RoutingProcedures.h"
#include "orders/desk/QuickQtySave.h"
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
    "Order %1 has no shipment left to print a pick and pack list for (it is closed, or every shipment was printed), so it was "
    "marked printed. "
    "Reprint a shipment's list with Reprint.");

class PrintedMarkTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        useOrderPrinters();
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
    // An order of the type that prints by shipment, line 1 in stock, whose Print Order printed
    // shipment 1 and marked it.
    int printedOrder() {
        const int order = newOrder(kRerouteType);
        addLine(order, 1, kStockProduct, QStringLiteral("STK"), 2);
        EXPECT_EQ(printOrder(order).size(), 1);
        EXPECT_EQ(viewed(order).toInt(), -1);
        return order;
    }
    // The order editor's save of the order as `edit` changes it, routed after the commit as the
    // editor routes an order of a type that reroutes.
    void saveInEditor(int order, const std::function<void(orders::core::OrderWorkingSet&)>& edit) {
        auto set = orders::core::OrderWorkingSet::open(orders::core::kModeEdit, key(), order);
        edit(*set);
        const orders::core::OrderWriteContext context{
            false, false, QStringLiteral("TEST"), set->headerValue("OrdTyp"), set->headerValue("OrdDte"), set->headerValue("Problem")};
        orders::core::OrderSave save(set->ref());
        save.route(false, QString());
        save.run([&](data::Connection& c) {
            orders::core::WriteOrder(*set, context, c);
            return true;
        });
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
        {"a line to stock waiting for its shipment", "BACK", 0, 0, false,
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

// A marked order whose line is allocated again after its list went out, by each road that
// does so, is unmarked while that line waits for its list; Print Order then prints the new
// list alone and marks the order.
TEST_P(PrintedMarkTest, ALineAllocatedAfterTheListWentOutUnmarksTheOrderUntilItsListPrints) {
    const struct {
        const char* road;
        std::function<void(int)> allocate;
    } cases[] = {
        {"its quantity changed in the editor, its shipment cancelled",
         [&](int o) {
             saveInEditor(o, [](orders::core::OrderWorkingSet& set) {
                 // As the line editor leaves a line whose quantity changed on a type that reroutes.
                 set.lines().setPosition(0);
                 orders::core::setField(set.lines(), "Qty", 3);
                 orders::core::setField(set.lines(), "Status", "REC");
                 orders::core::setField(set.lines(), "ShipSeqNo", 0);
             });
         }},
        {"an own line added in the editor",
         [&](int o) {
             saveInEditor(o, [](orders::core::OrderWorkingSet& set) {
                 data::Recordset& lines = set.lines();
                 lines.addNew();
                 for (const auto& [column, value] : {std::pair<const char*, QVariant>{"SeqNo", 2},
                                                     {"PubId", kStockProduct},
                                                     {"PubRev", "A"},
                                                     {"Status", "REC"},
                                                     {"Qty", 1},
                                                     {"ShipSeqNo", 0},
                                                     {"SplitType", "S"},
                                                     {"HasBOM", false}})
                     lines.setValue(QLatin1String(column), value);
                 lines.update();
             });
         }},
        {"a received own line rerouted at the desk",
         [&](int o) {
             addLine(o, 2, kStockProduct, QStringLiteral("REC"), 1);
             RerouteOrder({key(), o}, QStringLiteral("OPEN"), kRerouteType, QStringLiteral("05/06/2024"), QStringLiteral("05/13/2024"),
                          QString(), false, QString());
         }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.road);
        const int order = printedOrder();
        k.allocate(order);
        EXPECT_EQ(viewed(order).toInt(), 0);
        const QStringList pages = printOrder(order);
        ASSERT_EQ(pages.size(), 1);
        EXPECT_TRUE(pages[0].contains(QStringLiteral("Order %1 Shipment 2").arg(order))) << pages[0].toStdString();
        EXPECT_EQ(viewed(order).toInt(), -1);
    }
}

// The mark refuses an order with a line allocated and waiting for its list, its own or a
// distribution location's, though every list made so far printed.
TEST_P(PrintedMarkTest, TheMarkRefusesAnOrderWhoseLineWaitsForItsList) {
    for (const int location : {0, 10}) {
        SCOPED_TRACE(location);
        const int order = shippedOrder(0);
        recordOwnList(order, 1, QDateTime::currentDateTime());
        addLine(order, 2, kStockProduct, QStringLiteral("STK"), 1, location);
        EXPECT_FALSE(markOrderPrinted({key(), order}, QStringLiteral("PrintPackSlip"), false, QString()));
        EXPECT_EQ(viewed(order).toInt(), 0);
    }
}

// The upgrade from a build that kept no record of the own lists counts as printed only those
// of the orders marked printed; the upgrade of a database the first build with the record
// upgraded (it counted every order's) gives back the undated rows of the orders not marked.
// The order not marked then gets its own list from Print Order, and is marked; a list
// printed since keeps its record.
TEST_P(PrintedMarkTest, AfterTheUpgradeAnUnmarkedOrdersOwnListIsLeftToPrint) {
    const struct {
        const char* name;
        std::optional<QString> recorded;
        bool recordKept;  // the earlier build kept the record of own lists
    } cases[] = {{"from a build without the record", QStringLiteral("2"), false},
                 {"from a build without any recorded version", std::nullopt, false},
                 {"from the build whose upgrade counted every order's", QStringLiteral("3"), true}};
    data::Connection& c = data::MainConnection();
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        prompter().reset();
        const int unmarked = shippedOrder(0);
        const int marked = shippedOrder(-1);
        // Printed after the first build's upgrade: its own list is dated, its location's is left.
        const int printedSince = shippedOrder(0);
        addLine(printedSince, 2, kStockProduct, QStringLiteral("STK"), 1, 10);
        setLine(printedSince, 2, 2);
        setHeader(printedSince, QStringLiteral("LastShipSeqNo"), 2);
        if (k.recordKept) {
            c.exec(QStringLiteral("DELETE FROM \"Own List Prints\""));
            recordOwnList(unmarked, 1, QVariant());
            recordOwnList(marked, 1, QVariant());
            recordOwnList(printedSince, 1, QDateTime::currentDateTime());
        } else {
            c.exec(QStringLiteral("DROP TABLE \"Own List Prints\""));
        }
        recordOlderBuild(k.recorded);
        ASSERT_TRUE(data::Schema::ensureCurrent(c));

        const QStringList own = printOrder(unmarked);
        ASSERT_EQ(own.size(), 1);
        EXPECT_TRUE(own[0].contains(QStringLiteral("Order %1 Shipment 1").arg(unmarked))) << own[0].toStdString();
        EXPECT_EQ(viewed(unmarked).toInt(), -1);

        EXPECT_TRUE(printOrder(marked).isEmpty());
        EXPECT_EQ(prompter().messages(), QStringList{kNothingLeft.arg(marked)});
        EXPECT_EQ(viewed(marked).toInt(), -1);

        // Without an earlier record its own list prints again: twice rather than never.
        const QStringList since = printOrder(printedSince);
        QStringList shipments;
        for (const QString& page : since)
            for (int n : {1, 2})
                if (page.contains(QStringLiteral("Order %1 Shipment %2").arg(printedSince).arg(n))) shipments << QString::number(n);
        EXPECT_EQ(shipments, k.recordKept ? QStringList{"2"} : (QStringList{"1", "2"}));
        EXPECT_EQ(viewed(printedSince).toInt(), -1);
    }
}

// The own lists given back by the upgrade go with it, all or nothing: whichever of its
// statements fails up to that deletion, the record and the versions are as they were.
TEST_P(PrintedMarkTest, GivingBackTheUnmarkedOrdersListsIsAllOrNothing) {
    data::Connection& c = data::MainConnection();
    recordOwnList(shippedOrder(0), 1, QVariant());
    recordOwnList(shippedOrder(-1), 1, QVariant());
    recordOlderBuild(QStringLiteral("3"));
    const QStringList tables{QStringLiteral("Own List Prints"), QStringLiteral("__schema"), QStringLiteral("Order Header")};
    const QString before = testsupport::databaseSnapshot(c, tables);
    bool reached = false;
    for (int n = 1; n < 200 && !reached; ++n) {
        data::failStatement(c, n);
        try {
            data::Schema::ensureCurrent(c);
        } catch (const data::DbError& e) {
            reached = e.statement().startsWith(QLatin1String("DELETE FROM \"Own List Prints\""));
        }
        data::clearFault(c);
        ASSERT_EQ(testsupport::databaseSnapshot(c, tables).toStdString(), before.toStdString()) << "statement " << n;
    }
    EXPECT_TRUE(reached);
    ASSERT_TRUE(data::Schema::ensureCurrent(c));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM \"Own List Prints\"")).toInt(), 1);
}

// The upgrade from a build that left an order marked while a line of it waited in stock for
// its ship sequence unmarks that order alone; Print Order then brings the line's list.
TEST_P(PrintedMarkTest, TheUpgradeUnmarksAnOrderWhoseLineWaitsForItsList) {
    const int waiting = shippedOrder(-1);
    recordOwnList(waiting, 1, QDateTime::currentDateTime());
    addLine(waiting, 2, kStockProduct, QStringLiteral("STK"), 1);
    const int done = shippedOrder(-1);
    recordOwnList(done, 1, QDateTime::currentDateTime());
    recordOlderBuild(QStringLiteral("4"));
    ASSERT_TRUE(data::Schema::ensureCurrent(data::MainConnection()));
    EXPECT_EQ(viewed(waiting).toInt(), 0);
    EXPECT_EQ(viewed(done).toInt(), -1);
    const QStringList pages = printOrder(waiting);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Order %1 Shipment 2").arg(waiting))) << pages[0].toStdString();
    EXPECT_EQ(viewed(waiting).toInt(), -1);
}

// Runs a workstation's writes and hands the test what became of them: `done`, or what
// refused them or what the user was told.
void answerAsWorkstation(const testsupport::Workstation& w, const QByteArray& done, const std::function<void()>& writes) {
    QByteArray answer = done;
    try {
        writes();
    } catch (const data::DbError& e) {
        answer = "Refused: " + e.description().toUtf8();
    }
    if (!prompter().messages().isEmpty()) answer = "Told: " + prompter().lastMessage().toUtf8();
    w.writeResult(answer);
    data::ResetConnections();
}

// --- two workstations recording one order's lists at once (PostgreSQL) ---

const CustomerKey kRaceKey(QStringLiteral("RACE20"), QStringLiteral("EAST"), QStringLiteral("MAIN"));
const int kListRecordOrder = 71;

// Records the order's own list (shipment 1) and its location's (shipment 2) in one
// transaction held open until the other workstation has recorded too or waits for it.
TEST(ListRecordRaceWorker, RecordsTheListsWhenStartedAsAWorkstation) {
    const std::optional<testsupport::Workstation> w = testsupport::thisWorkstation();
    if (!w) return;
    OrderDocument doc;
    doc.routine = QStringLiteral("PrintPackSlip");
    doc.what = QStringLiteral("The pick and pack lists of order %1").arg(kListRecordOrder);
    doc.order = {kRaceKey, kListRecordOrder};
    answerAsWorkstation(*w, "Recorded", [&] {
        testsupport::writeOverlapping(*w, [&] {
            recordListsPrinted(doc, 1);
            recordListsPrinted(doc, 2);
        });
    });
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
                                                       {QStringLiteral("OrderId"), kListRecordOrder},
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

// --- a mark decided while another workstation makes a list of the order (PostgreSQL) ---

const CustomerKey kListLeftKey(QStringLiteral("RACE30"), QStringLiteral("EAST"), QStringLiteral("MAIN"));
constexpr int kListLeftRounds = 12;

// The road that makes a list in a round: a new ship sequence for a line that waits for one,
// routing that moves a received line to stock, and the quick quantity change that takes a
// line out of its printed shipment.
enum class ListMaker {
    Sequence,
    Routing,
    QuickChange
};
ListMaker listMakerOf(int round) { return ListMaker(round % 3); }
int listLeftOrder(int round) { return 300 + round; }

void makeTheList(int round) {
    const OrderRef order{kListLeftKey, listLeftOrder(round)};
    switch (listMakerOf(round)) {
        case ListMaker::Sequence:
            BuildProcessOrderCommand(order).execute();
            break;
        case ListMaker::Routing:
            orders::core::SetLineStatus(kListLeftKey, order.orderId, 2, "REC", 1, "STK");
            break;
        case ListMaker::QuickChange:
            orders::desk::saveQuickQuantities(order, {{1, "STK", 3, QVariant(), 2}}, "RACE");
            break;
    }
}

// One round: workstation 2 makes a list of the round's order and commits once workstation 1
// has decided the mark or waits for it; workstation 1 asks for the mark once the list is made,
// and commits once workstation 2 has committed or waits for it.
void markOrMakeTheList(const testsupport::Workstation& w, int round) {
    const QString tag = QString::number(round);
    w.barrier(QStringLiteral("start") + tag);
    data::Transaction transaction;
    if (w.number == 2) {
        makeTheList(round);
        w.mark(QStringLiteral("made") + tag);
        w.waitForOrForItsLockWait(QStringLiteral("marked") + tag);
        transaction.commit();
        w.mark(QStringLiteral("committed") + tag);
        return;
    }
    w.waitFor(QStringLiteral("made") + tag);
    markOrderPrinted({kListLeftKey, listLeftOrder(round)}, QStringLiteral("PrintPackSlip"), false, QString());
    w.mark(QStringLiteral("marked") + tag);
    w.waitForOrForItsLockWait(QStringLiteral("committed") + tag);
    transaction.commit();
}

TEST(ListLeftRaceWorker, MarksOrMakesAListWhenStartedAsAWorkstation) {
    const std::optional<testsupport::Workstation> w = testsupport::thisWorkstation();
    if (!w) return;
    answerAsWorkstation(*w, "Done", [&] {
        for (int round = 0; round < kListLeftRounds; ++round) markOrMakeTheList(*w, round);
    });
}

TEST(ListLeftRaceTest, AMarkDecidedWhileAListIsMadeNeverStandsOverThatList) {
    if (!testsupport::pgServer()) {
        ASSERT_NE(qEnvironmentVariable("CI"), QStringLiteral("true")) << "CI runs this test on PostgreSQL";
        GTEST_SKIP() << "needs the PostgreSQL server of scripts/test.sh (TESSARY_TEST_PG)";
    }
    testsupport::TestDatabase db(data::Engine::PostgreSQL);
    const auto c = db.otherConnection();
    database::sample::seedCatalogue(*c, kListLeftKey);
    const auto row = [&](const QVariantHash& values) {
        QVariantHash all = values;
        all.insert({{QStringLiteral("CustomerId"), kListLeftKey.customerId},
                    {QStringLiteral("Division"), kListLeftKey.division},
                    {QStringLiteral("Department"), kListLeftKey.department}});
        return all;
    };
    for (int round = 0; round < kListLeftRounds; ++round) {
        const int order = listLeftOrder(round);
        const bool printed = listMakerOf(round) != ListMaker::Sequence;  // shipment 1 made and printed
        c->insert(QStringLiteral("Order Header"), row({{QStringLiteral("OrderId"), order},
                                                       {QStringLiteral("nOrderId"), order},
                                                       {QStringLiteral("OrdTyp"), database::sample::kPlainType},
                                                       {QStringLiteral("OrdStatus"), QStringLiteral("OPEN")},
                                                       {QStringLiteral("LastShipSeqNo"), printed ? 1 : 0},
                                                       {QStringLiteral("Viewed"), 0}}));
        const auto line = [&](int seqNo, const char* status, int shipSeqNo, int qty) {
            c->insert(QStringLiteral("Order Detail"), row({{QStringLiteral("OrderId"), order},
                                                           {QStringLiteral("SeqNo"), seqNo},
                                                           {QStringLiteral("PubId"), kStockProduct},
                                                           {QStringLiteral("Status"), QString::fromLatin1(status)},
                                                           {QStringLiteral("SplitType"), QStringLiteral("S")},
                                                           {QStringLiteral("Qty"), qty},
                                                           {QStringLiteral("ShipSeqNo"), shipSeqNo}}));
        };
        line(1, "STK", printed ? 1 : 0, 2);
        if (listMakerOf(round) == ListMaker::Routing) line(2, "REC", 0, 1);
        if (printed)
            c->insert(QStringLiteral("Own List Prints"), row({{QStringLiteral("OrderId"), order},
                                                              {QStringLiteral("ShipSeqNo"), 1},
                                                              {QStringLiteral("PrintDate"), QDateTime::currentDateTime()}}));
    }
    EXPECT_EQ(testsupport::runTwoWorkstations(db, QStringLiteral("ListLeftRaceWorker.*")).join(QStringLiteral(" | ")).toStdString(),
              "Done | Done");
    // Each order has a list left: a new shipment's, or a line's that waits for its shipment.
    const data::Recordset orders = c->select(QStringLiteral(
        "SELECT h.\"OrderId\", h.\"Viewed\", (SELECT COUNT(*) FROM \"Order Detail\" d WHERE d.\"OrderId\" = h.\"OrderId\" "
        "AND d.\"Status\" = 'STK' AND NOT EXISTS (SELECT 1 FROM \"Own List Prints\" p WHERE p.\"OrderId\" = d.\"OrderId\" "
        "AND p.\"ShipSeqNo\" = d.\"ShipSeqNo\")) FROM \"Order Header\" h WHERE h.\"OrderId\" >= 300 ORDER BY h.\"OrderId\""));
    ASSERT_EQ(orders.count(), kListLeftRounds);
    for (int i = 0; i < orders.count(); ++i) {
        SCOPED_TRACE(orders.valueAt(i, 0).toInt());
        EXPECT_GT(orders.valueAt(i, 2).toInt(), 0);
        EXPECT_EQ(orders.valueAt(i, 1).toInt(), 0);
    }
}

TESSARY_ENGINES(PrintedMarkTest);

}  // namespace
