// The stockrooms window beyond the common contract: a stockroom added here gets its on-hand
// location in the same transaction, and stock still held refuses a delete.

#include "codes/support/CodeTableFixture.h"
#include "common/lists/CodeListPane.h"
#include "common/lists/CodeListWindow.h"
#include "database/OnHand.h"
#include "platform/controls/DataControl.h"
#include "platform/data/Connections.h"
#include "platform/data/FaultHook.h"
#include "stock/levels/StockroomMaintenance.h"
#include "support/Drive.h"
#include "support/FaultSweep.h"
#include "support/ScriptedPrompter.h"
#include "support/Workstations.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QPointer>
#include <optional>

using namespace codestest;
using namespace testsupport;

namespace {

const QStringList kStockTables{QStringLiteral("Stockrooms"), QStringLiteral("Stockroom Detail"), QStringLiteral("Product Locations")};

class StockroomsTest : public ::testing::TestWithParam<data::Engine> {
protected:
    void SetUp() override {
        database_ = std::make_unique<CodeDatabase>(GetParam());
        // WH1 / A-01 holds stock; WH2 / A-01 has an empty place.
        seedRoom(QStringLiteral("WH1"), 5);
        seedRoom(QStringLiteral("WH2"), 0);
    }
    // A stockroom with its on-hand location and A-01, where P-1 lies `qty` times.
    static void seedRoom(const QString& room, int qty) {
        data::Connection& c = data::MainConnection();
        c.insert(QStringLiteral("Stockrooms"),
                 keyed({{QStringLiteral("Code"), room}, {QStringLiteral("Description"), QStringLiteral("Room")}}));
        database::ensureStockroomOnHandLocation(c, kFirst, room);
        c.insert(QStringLiteral("Stockroom Detail"), keyed({{QStringLiteral("Code"), room},
                                                            {QStringLiteral("Location"), QStringLiteral("A-01")},
                                                            {QStringLiteral("Inventory"), 1}}));
        place(room, QStringLiteral("A-01"), qty);
    }
    void TearDown() override {
        closeList(window_);
        database_.reset();
    }
    static QVariantHash keyed(QVariantHash row) {
        row.insert(QStringLiteral("CustomerId"), kFirst.customerId);
        row.insert(QStringLiteral("Division"), kFirst.division);
        row.insert(QStringLiteral("Department"), kFirst.department);
        return row;
    }
    static void place(const QString& room, const QString& location, int qty) {
        data::MainConnection().insert(QStringLiteral("Product Locations"),
                                      keyed({{QStringLiteral("ProductIdentifier"), QStringLiteral("P-1")},
                                             {QStringLiteral("Stockroom"), room},
                                             {QStringLiteral("LocInStockroom"), location},
                                             {QStringLiteral("Qty"), qty},
                                             {QStringLiteral("Type"), QStringLiteral("P")}}));
    }
    static int count(const QString& table, const QString& where) {
        return data::MainConnection().scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE %2").arg(table, where)).toInt();
    }
    stock::levels::StockroomMaintenance* open() {
        window_ = openList(stock::levels::kStockroomMaintenance);
        return qobject_cast<stock::levels::StockroomMaintenance*>(window_.data());
    }
    void moveTo(const QString& code) {
        window_->mainPane()->dataControl()->find(
            [&](const data::Recordset& r) { return r.value(QStringLiteral("Code")).toString() == code; }, true);
        settle();
    }
    void addStockroom(const QString& code) {
        driveEditor(QStringLiteral("StockroomUpdate"), [code](QDialog* d) {
            typeInto(d, QStringLiteral("txtCode"), code);
            typeInto(d, QStringLiteral("txtDescription"), QStringLiteral("Overflow"));
            click(d, QStringLiteral("cmdSave"));
        });
        click(window_, QStringLiteral("TData1_btnAdd"));
    }

    std::unique_ptr<CodeDatabase> database_;
    QPointer<common::lists::CodeListWindow> window_;
};

}  // namespace

TEST_P(StockroomsTest, AStockroomAddedHereHasItsOnHandLocation) {
    ASSERT_TRUE(open());
    EXPECT_EQ(window_->windowTitle(), QStringLiteral("Stockroom Maintenance"));
    addStockroom(QStringLiteral("WH9"));
    EXPECT_EQ(count(QStringLiteral("Stockrooms"), QStringLiteral("\"Code\" = 'WH9' AND \"CustomerId\" = 'CUST1'")), 1);
    EXPECT_EQ(count(QStringLiteral("Stockroom Detail"),
                    QStringLiteral("\"Code\" = 'WH9' AND \"CustomerId\" = 'CUST1' AND \"Location\" = 'TOLVANE ONHAND' AND \"Inventory\" = 1")),
              1);
    // The locations beside the new stockroom show it.
    auto* sm = qobject_cast<stock::levels::StockroomMaintenance*>(window_.data());
    EXPECT_EQ(sm->locations()->dataControl()->rowCount(), 1);

    // Whichever statement of the save fails, the stockroom and its location are written
    // together or not at all.
    data::Connection& c = data::MainConnection();
    const QString before = databaseSnapshot(c, kStockTables);
    const auto removeWh8 = [&c] {
        c.exec(QStringLiteral("DELETE FROM \"Stockroom Detail\" WHERE \"Code\" = 'WH8'"));
        c.exec(QStringLiteral("DELETE FROM \"Stockrooms\" WHERE \"Code\" = 'WH8'"));
    };
    int statements = 0;
    for (int n = 0; n == 0 || n <= statements; ++n) {
        if (!window_) open();
        driveEditor(QStringLiteral("StockroomUpdate"), [&c, &statements, n](QDialog* d) {
            typeInto(d, QStringLiteral("txtCode"), QStringLiteral("WH8"));
            if (n == 0) data::resetStatementCount(c);
            else data::failStatement(c, n);
            click(d, QStringLiteral("cmdSave"));
            if (n == 0) statements = data::statementsExecuted(c);
            data::clearFault(c);
            if (d->isVisible()) d->reject();
        });
        click(window_, QStringLiteral("TData1_btnAdd"));
        if (count(QStringLiteral("Stockrooms"), QStringLiteral("\"Code\" = 'WH8'")) == 0) {
            EXPECT_EQ(databaseSnapshot(c, kStockTables).toStdString(), before.toStdString()) << "statement " << n;
            continue;
        }
        EXPECT_EQ(count(QStringLiteral("Stockroom Detail"), QStringLiteral("\"Code\" = 'WH8' AND \"Location\" = 'TOLVANE ONHAND'")), 1)
            << "statement " << n;
        removeWh8();
    }
    EXPECT_GT(statements, 2);
}

TEST_P(StockroomsTest, StockStillHeldRefusesTheDelete) {
    ASSERT_TRUE(open());
    auto* sm = qobject_cast<stock::levels::StockroomMaintenance*>(window_.data());
    moveTo(QStringLiteral("WH1"));
    click(window_, QStringLiteral("cmdDelete1"));
    EXPECT_EQ(prompter().lastMessage(), QStringLiteral("This Stockroom still holds stock! Cannot Delete!"));
    sm->locations()->dataControl()->find(
        [](const data::Recordset& r) { return r.value(QStringLiteral("Location")).toString() == QStringLiteral("A-01"); }, true);
    click(window_, QStringLiteral("cmdDelete2"));
    EXPECT_EQ(prompter().lastMessage(), QStringLiteral("This Location still holds stock! Cannot Delete!"));
    sm->locations()->dataControl()->find(
        [](const data::Recordset& r) { return r.value(QStringLiteral("Location")).toString() == database::kOnHandLocation; }, true);
    click(window_, QStringLiteral("cmdDelete2"));
    EXPECT_EQ(prompter().lastMessage(), QStringLiteral("Every Stockroom keeps its TOLVANE ONHAND location! Cannot Delete!"));
    EXPECT_EQ(count(QStringLiteral("Stockroom Detail"), QStringLiteral("\"Code\" = 'WH1'")), 2);

    // An empty stockroom goes with its locations and its empty places.
    moveTo(QStringLiteral("WH2"));
    prompter().answerYes();
    click(window_, QStringLiteral("cmdDelete1"));
    EXPECT_EQ(count(QStringLiteral("Stockrooms"), QStringLiteral("\"Code\" = 'WH2'")), 0);
    EXPECT_EQ(count(QStringLiteral("Stockroom Detail"), QStringLiteral("\"Code\" = 'WH2'")), 0);
    EXPECT_EQ(count(QStringLiteral("Product Locations"), QStringLiteral("\"Stockroom\" = 'WH2'")), 0);
    EXPECT_EQ(count(QStringLiteral("Product Locations"), QStringLiteral("\"Stockroom\" = 'WH1'")), 1);
}

// Another workstation puts stock into the empty stockroom while the user reads the question:
// the delete counts it inside its transaction, refuses, and deletes nothing.
TEST_P(StockroomsTest, StockPutThereWhileTheDeleteIsAskedRefusesIt) {
    ASSERT_TRUE(open());
    auto* sm = qobject_cast<stock::levels::StockroomMaintenance*>(window_.data());
    const struct {
        const char* what;
        QString button;
        QString message;
    } cases[] = {{"the stockroom", QStringLiteral("cmdDelete1"), stock::levels::kStockroomHeldMessage},
                 {"its location", QStringLiteral("cmdDelete2"), stock::levels::kLocationHeldMessage}};
    const QString atPlace = QStringLiteral("\"Stockroom\" = 'WH2' AND \"LocInStockroom\" = 'A-01'");
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        data::MainConnection().exec(QStringLiteral("UPDATE \"Product Locations\" SET \"Qty\" = 0 WHERE ") + atPlace);
        prompter().reset();
        moveTo(QStringLiteral("WH2"));
        ASSERT_TRUE(sm->locations()->dataControl()->find(
            [](const data::Recordset& r) { return r.value(QStringLiteral("Location")).toString() == QStringLiteral("A-01"); }, true));
        prompter().answerYes();
        prompter().whileAsked([&] {
            database_->db().otherConnection()->exec(QStringLiteral("UPDATE \"Product Locations\" SET \"Qty\" = 7 WHERE ") + atPlace);
        });
        click(window_, k.button);
        EXPECT_EQ(prompter().questions().size(), 1);
        EXPECT_EQ(prompter().messages(), QStringList{k.message});
        EXPECT_EQ(count(QStringLiteral("Stockrooms"), QStringLiteral("\"Code\" = 'WH2'")), 1);
        EXPECT_EQ(count(QStringLiteral("Stockroom Detail"), QStringLiteral("\"Code\" = 'WH2'")), 2);
        EXPECT_EQ(count(QStringLiteral("Product Locations"), atPlace + QStringLiteral(" AND \"Qty\" = 7")), 1);
    }
}

// Another workstation deletes the empty stockroom while a location is being added to it, and
// (PostgreSQL) holds its delete until the add waits for the stockroom's lock: the location is
// refused and not stored.
TEST_P(StockroomsTest, ALocationAddedToAStockroomDeletedMeanwhileIsRefused) {
    ASSERT_TRUE(open());
    moveTo(QStringLiteral("WH2"));
    driveEditor(QStringLiteral("StockroomLocationUpdate"), [](QDialog* d) {
        typeInto(d, QStringLiteral("txtLocation"), QStringLiteral("B-02"));
        click(d, QStringLiteral("cmdSave"));
        if (d->isVisible()) d->reject();
    });
    testsupport::actWhileAnotherWorkstationWrites(
        database_->db(),
        [](data::Connection& other) {
            stock::levels::deleteEmptyPlaces(other, kFirst, QStringLiteral("WH2"), QString());
            other.exec(QStringLiteral("DELETE FROM \"Stockrooms\" WHERE \"Code\" = 'WH2'"));
        },
        [&] { click(window_, QStringLiteral("TData2_btnAdd")); });
    ASSERT_EQ(prompter().messages().size(), 1);
    EXPECT_TRUE(prompter().messages().first().contains(
        QStringLiteral("Stockroom WH2 no longer exists: it was deleted meanwhile. Nothing was saved.")))
        << prompter().messages().first().toStdString();
    EXPECT_EQ(count(QStringLiteral("Stockroom Detail"), QStringLiteral("\"Code\" = 'WH2'")), 0);
}

// Whichever statement of the delete fails, the empty stockroom goes with its locations and
// places or stays whole.
TEST_P(StockroomsTest, AnEmptyStockroomGoesWholeOrNotAtAll) {
    ASSERT_TRUE(open());
    data::Connection& c = data::MainConnection();
    const QString before = databaseSnapshot(c, kStockTables);
    int statements = 0;
    for (int n = 0; n == 0 || n <= statements; ++n) {
        SCOPED_TRACE(n);
        if (!window_) open();
        moveTo(QStringLiteral("WH2"));
        prompter().reset();
        prompter().answerYes();
        if (n == 0) data::resetStatementCount(c);
        else data::failStatement(c, n);
        click(window_, QStringLiteral("cmdDelete1"));
        if (n == 0) statements = data::statementsExecuted(c);
        data::clearFault(c);
        if (prompter().questions().isEmpty()) prompter().reset();  // the read before the question failed
        if (count(QStringLiteral("Stockrooms"), QStringLiteral("\"Code\" = 'WH2'")) == 1) {
            EXPECT_EQ(databaseSnapshot(c, kStockTables).toStdString(), before.toStdString());
            continue;
        }
        EXPECT_EQ(count(QStringLiteral("Stockroom Detail"), QStringLiteral("\"Code\" = 'WH2'")), 0);
        EXPECT_EQ(count(QStringLiteral("Product Locations"), QStringLiteral("\"Stockroom\" = 'WH2'")), 0);
        seedRoom(QStringLiteral("WH2"), 0);
        if (window_) window_->mainPane()->refresh();
    }
    EXPECT_GT(statements, 3);
}

// The on-hand location stays an inventory location; a location that holds stock stops being
// one only after the user says so, an empty one at once.
TEST_P(StockroomsTest, InventoryStaysOnForTheOnHandLocationAndItsEndIsAskedWhereStockLies) {
    ASSERT_TRUE(open());
    auto* sm = qobject_cast<stock::levels::StockroomMaintenance*>(window_.data());
    struct Case {
        const char* what;
        const char* room;
        QString location;
        std::optional<bool> answer;  // the answer to the question, when one is asked
        QString message;             // the refusal shown, if any
        int inventoryAfter;
    };
    const Case cases[] = {
        {"the on-hand location", "WH1", database::kOnHandLocation, std::nullopt,
         QStringLiteral("The TOLVANE ONHAND location always stays an Inventory location!"), 1},
        {"stock held, the user says No", "WH1", QStringLiteral("A-01"), false, QString(), 1},
        {"stock held, the user says Yes", "WH1", QStringLiteral("A-01"), true, QString(), 0},
        {"an empty location", "WH2", QStringLiteral("A-01"), std::nullopt, QString(), 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        prompter().reset();
        moveTo(QString::fromLatin1(k.room));
        ASSERT_TRUE(sm->locations()->dataControl()->find(
            [&](const data::Recordset& r) { return r.value(QStringLiteral("Location")).toString() == k.location; }, true));
        if (k.answer) *k.answer ? prompter().answerYes() : prompter().answerNo();
        driveEditor(QStringLiteral("StockroomLocationUpdate"), [](QDialog* d) {
            child<QCheckBox>(d, QStringLiteral("chkInventory"))->setChecked(false);
            click(d, QStringLiteral("cmdSave"));
            if (d->isVisible()) d->reject();
        });
        click(window_, QStringLiteral("cmdChange2"));
        EXPECT_EQ(prompter().questions().size(), k.answer ? 1 : 0);
        EXPECT_EQ(prompter().messages(), k.message.isEmpty() ? QStringList() : QStringList{k.message});
        EXPECT_EQ(count(QStringLiteral("Stockroom Detail"), QStringLiteral("\"Code\" = '%1' AND \"Location\" = '%2' AND \"Inventory\" = 1")
                                                                .arg(QString::fromLatin1(k.room), k.location)),
                  k.inventoryAfter);
    }
}

TESSARY_ENGINES(StockroomsTest);
