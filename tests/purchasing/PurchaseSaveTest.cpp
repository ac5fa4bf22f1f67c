// The purchase-order save on both engines: numbers of a day counted per infix, two
// workstations at once, the spread and the lines written, edits that insert new lines and
// update the others, received orders left unspread, stale lines and headers refused, and
// every statement of a save failed in turn with nothing kept.

#include "common/Session.h"
#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/data/Procedures.h"
#include "platform/types/Money.h"
#include "purchasing/PurchaseSave.h"
#include "support/FaultSweep.h"
#include "support/StockFixture.h"

#include <QDateTime>
#include <QSet>
#include <gtest/gtest.h>
#include <thread>

using namespace data;
using purchasing::PurchaseSaveWork;
namespace ss = database::stocksample;

namespace {

Money m(const char* text) { return *Money::parse(QLatin1String(text)); }
Money moneyOf(const QVariant& v) { return Connection::fromStorage(v, ColType::Money).value<Money>(); }

class PurchaseSaveTest : public testsupport::StockTest {
protected:
    void SetUp() override {
        StockTest::SetUp();
        Session::instance().setCurrentUserId(QStringLiteral("BUYER"));
    }
    static Connection& c_() { return MainConnection(); }

    // A new order of the fixture's vendor entered on the day, with handling 50 spread.
    PurchaseSaveWork newOrder(const QDateTime& entered, bool purchase = true) {
        PurchaseSaveWork w;
        w.mode = QStringLiteral("A");
        w.purchase = purchase;
        w.header = Recordset::inMemory(purchasing::headerWorkingLayout());
        w.header.addNew();
        w.header.setValue(QStringLiteral("EnterDate"), entered);
        w.header.setValue(QStringLiteral("OrderDate"), entered.date());
        w.header.setValue(QStringLiteral("DueDate"), entered.date().addDays(7));
        w.header.setValue(QStringLiteral("VendorId"), world().vendorId);
        w.header.setValue(QStringLiteral("Handling"), QVariant::fromValue(m("50")));
        w.header.setValue(QStringLiteral("HandlingSpread"), true);
        w.header.update();
        w.lines = Recordset::inMemory(purchasing::lineWorkingLayout());
        return w;
    }
    void addLine(PurchaseSaveWork& w, int seq, int qty, const char* cost, bool spread = false) {
        w.lines.addNew();
        for (const auto& [name, value] : QList<std::pair<QString, QVariant>>{
                 {QStringLiteral("SeqNo"), seq},
                 {QStringLiteral("Status"), 1},
                 {QStringLiteral("CustomerId"), orderKey().customerId},
                 {QStringLiteral("Division"), orderKey().division},
                 {QStringLiteral("Department"), orderKey().department},
                 {QStringLiteral("ProductIdentifier"), spread ? QStringLiteral("FREIGHT") : ss::kPlacedProduct},
                 {QStringLiteral("OrderQty"), qty},
                 {QStringLiteral("RecQty"), 0},
                 {QStringLiteral("VendorCost"), QVariant::fromValue(m(cost))},
                 {QStringLiteral("SpreadItem"), spread ? -1 : 0}})
            w.lines.setValue(name, value);
        w.lines.update();
    }
    // The stored order and its lines as an editor in edit mode holds them.
    PurchaseSaveWork stored(int purchaseId) {
        PurchaseSaveWork w;
        w.mode = QStringLiteral("E");
        w.header = Recordset::inMemory(purchasing::headerWorkingLayout());
        w.header.addNew();
        Recordset row = c_().select(QStringLiteral("SELECT * FROM \"PurchaseHeader\" WHERE \"PurchaseId\" = ?"), {purchaseId});
        for (const FieldInfo& f : purchasing::headerWorkingLayout()) w.header.setValue(f.name, row.value(f.name));
        w.header.update();
        w.lines = Recordset::inMemory(purchasing::lineWorkingLayout());
        Recordset lines = CallProcedurePositional(QStringLiteral("proc_SelectPurchaseDetail"), {purchaseId}).rows;
        for (lines.moveFirst(); !lines.eof(); lines.moveNext()) {
            w.lines.addNew();
            for (const FieldInfo& f : purchasing::lineWorkingLayout()) w.lines.setValue(f.name, lines.value(f.name));
            w.lines.update();
        }
        return w;
    }
    QStringList storedLines(int purchaseId) {
        QStringList out;
        Recordset r = CallProcedurePositional(QStringLiteral("proc_SelectPurchaseDetail"), {purchaseId}).rows;
        for (r.moveFirst(); !r.eof(); r.moveNext())
            out << QStringLiteral("%1:%2@%3=%4")
                       .arg(r.value(QStringLiteral("SeqNo")).toInt())
                       .arg(r.value(QStringLiteral("OrderQty")).toInt())
                       .arg(moneyOf(r.value(QStringLiteral("VendorCost"))).toString())
                       .arg(moneyOf(r.value(QStringLiteral("VKCost"))).toString());
        return out;
    }
    QString numberOf(int purchaseId) {
        return c_().scalar(QStringLiteral("SELECT \"PurchaseOrder\" FROM \"PurchaseHeader\" WHERE \"PurchaseId\" = ?"), {purchaseId}).toString();
    }
};

TEST_P(PurchaseSaveTest, NumbersOfADayAreCountedPerInfixFromTheEntryDate) {
    const QDateTime entered(QDate(2004, 3, 5), QTime(9, 30));
    QStringList purchases, receipts;
    for (int i = 0; i < 10; ++i) {
        PurchaseSaveWork w = newOrder(entered);
        purchases << numberOf(purchasing::SavePurchaseOrder(w));
        if (i < 2) {
            PurchaseSaveWork r = newOrder(entered, false);
            r.header.setValue(QStringLiteral("VendorId"), QVariant());
            r.header.update();
            receipts << numberOf(purchasing::SavePurchaseOrder(r));
        }
    }
    EXPECT_EQ(purchases.first(), QStringLiteral("040305VK1"));
    EXPECT_EQ(purchases.at(8), QStringLiteral("040305VK9"));
    EXPECT_EQ(purchases.last(), QStringLiteral("040305VK10"));
    EXPECT_EQ(receipts, (QStringList{QStringLiteral("040305RT1"), QStringLiteral("040305RT2")}));

    PurchaseSaveWork typed = newOrder(entered);
    typed.systemNumber = false;
    typed.header.setValue(QStringLiteral("PurchaseOrder"), QString());
    typed.header.update();
    const int id = purchasing::SavePurchaseOrder(typed);
    EXPECT_TRUE(c_().scalar(QStringLiteral("SELECT \"PurchaseOrder\" FROM \"PurchaseHeader\" WHERE \"PurchaseId\" = ?"), {id}).isNull());
}

TEST_P(PurchaseSaveTest, TwoWorkstationsSavingAtOnceGetDifferentNumbers) {
    constexpr int kEach = 8;
    const QDateTime entered(QDate(2024, 6, 1), QTime(8, 0));
    QStringList taken[2];
    QString failure[2];
    auto workstation = [&](int ws) {
        try {
            auto conn = db().otherConnection();
            for (int i = 0; i < kEach; ++i) {
                PurchaseSaveWork w = newOrder(entered);
                addLine(w, 1, 10, "1.00");
                const int id = purchasing::SavePurchaseOrder(w, conn.get());
                taken[ws] << conn->scalar(QStringLiteral("SELECT \"PurchaseOrder\" FROM \"PurchaseHeader\" WHERE \"PurchaseId\" = ?"), {id})
                                 .toString();
            }
        } catch (const std::exception& e) {
            failure[ws] = QString::fromUtf8(e.what());
        }
    };
    std::thread a(workstation, 0), b(workstation, 1);
    a.join();
    b.join();
    EXPECT_TRUE(failure[0].isEmpty()) << failure[0].toStdString();
    EXPECT_TRUE(failure[1].isEmpty()) << failure[1].toStdString();
    const QStringList all = taken[0] + taken[1];
    EXPECT_EQ(QSet<QString>(all.begin(), all.end()).size(), 2 * kEach);
}

TEST_P(PurchaseSaveTest, ANewOrderIsStoredWithItsSpreadAndAnEditInsertsNewLinesAndUpdatesTheOthers) {
    PurchaseSaveWork w = newOrder(QDateTime(QDate(2024, 7, 1), QTime(10, 0)));
    addLine(w, 1, 100, "2.00");
    addLine(w, 2, 300, "1.00");
    addLine(w, 3, 1, "30.00", true);
    const int id = purchasing::SavePurchaseOrder(w);
    EXPECT_EQ(storedLines(id), (QStringList{"1:100@2.0000=2.2000", "2:300@1.0000=1.2000", "3:1@30.0000=30.0000"}));
    EXPECT_EQ(c_().scalar(QStringLiteral("SELECT \"Status\" FROM \"PurchaseHeader\" WHERE \"PurchaseId\" = ?"), {id}).toString(),
              QStringLiteral("OPEN"));

    PurchaseSaveWork edit = stored(id);
    edit.lines.moveFirst();
    edit.lines.setValue(QStringLiteral("OrderQty"), 200);
    edit.lines.update();
    addLine(edit, 5, 100, "4.00");
    purchasing::SavePurchaseOrder(edit);
    EXPECT_EQ(storedLines(id), (QStringList{"1:200@2.0000=2.1333", "2:300@1.0000=1.1333", "3:1@30.0000=30.0000", "5:100@4.0000=4.1333"}));

    // Once a line is received the save keeps every landed cost; closing every line closes the order.
    c_().exec(QStringLiteral("UPDATE \"PurchaseDetail\" SET \"RecQty\" = 5 WHERE \"PurchaseId\" = ? AND \"SeqNo\" = 2"), {id});
    PurchaseSaveWork received = stored(id);
    received.header.setValue(QStringLiteral("Handling"), QVariant::fromValue(m("900")));
    received.header.update();
    for (received.lines.moveFirst(); !received.lines.eof(); received.lines.moveNext()) {
        received.lines.setValue(QStringLiteral("Status"), 0);
        received.lines.update();
    }
    bool flag = false;
    received.purchaseLineFlag = &flag;
    purchasing::SavePurchaseOrder(received);
    EXPECT_TRUE(flag);
    EXPECT_EQ(storedLines(id), (QStringList{"1:200@2.0000=2.1333", "2:300@1.0000=1.1333", "3:1@30.0000=30.0000", "5:100@4.0000=4.1333"}));
    EXPECT_EQ(c_().scalar(QStringLiteral("SELECT \"Status\" FROM \"PurchaseHeader\" WHERE \"PurchaseId\" = ?"), {id}).toString(),
              QStringLiteral("CLSD"));
}

TEST_P(PurchaseSaveTest, AStaleLineOrHeaderIsRefusedAndNothingIsKept) {
    PurchaseSaveWork w = newOrder(QDateTime(QDate(2024, 7, 2), QTime(10, 0)));
    addLine(w, 1, 10, "1.00");
    addLine(w, 2, 10, "1.00");
    const int id = purchasing::SavePurchaseOrder(w);

    PurchaseSaveWork mine = stored(id);
    // Another workstation changes line 2 after this editor read it.
    c_().exec(QStringLiteral("UPDATE \"PurchaseDetail\" SET \"OrderQty\" = 11, \"LastTimestamp\" = \"LastTimestamp\" + 1 "
                             "WHERE \"PurchaseId\" = ? AND \"SeqNo\" = 2"),
              {id});
    const QString before = testsupport::databaseSnapshot(c_(), {QStringLiteral("PurchaseHeader"), QStringLiteral("PurchaseDetail")});
    mine.header.setValue(QStringLiteral("ShName1"), QStringLiteral("Changed"));
    mine.header.update();
    mine.lines.moveFirst();
    mine.lines.setValue(QStringLiteral("OrderQty"), 99);
    mine.lines.update();
    try {
        purchasing::SavePurchaseOrder(mine);
        ADD_FAILURE() << "the stale line was saved";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), ErrorKind::Concurrency);
        EXPECT_EQ(e.number(), static_cast<int>(0x80040E38));
        EXPECT_TRUE(e.description().endsWith(QStringLiteral("\r\n\r\nOrder: %1, Seq No: 2").arg(id))) << e.description().toStdString();
    }
    EXPECT_EQ(testsupport::databaseSnapshot(c_(), {QStringLiteral("PurchaseHeader"), QStringLiteral("PurchaseDetail")}), before);

    // A header written by someone else since it was read is refused too.
    PurchaseSaveWork header = stored(id);
    c_().exec(QStringLiteral("UPDATE \"PurchaseHeader\" SET \"ShipVia\" = 'Truck', \"LastTimestamp\" = \"LastTimestamp\" + 1 "
                             "WHERE \"PurchaseId\" = ?"),
              {id});
    EXPECT_THROW(purchasing::SavePurchaseOrder(header), DbError);
}

TEST_P(PurchaseSaveTest, EveryStatementOfASaveFailedInTurnLeavesTheDatabaseUnchanged) {
    PurchaseSaveWork first = newOrder(QDateTime(QDate(2024, 7, 3), QTime(10, 0)));
    addLine(first, 1, 10, "1.00");
    const int id = purchasing::SavePurchaseOrder(first);
    const QStringList tables{QStringLiteral("PurchaseHeader"), QStringLiteral("PurchaseDetail"), QStringLiteral("PurchaseOrderCounter")};
    const int added = testsupport::expectAllOrNothing(
        c_(),
        [&] {
            PurchaseSaveWork w = newOrder(QDateTime(QDate(2024, 7, 3), QTime(11, 0)));
            addLine(w, 1, 10, "1.00");
            addLine(w, 2, 1, "5.00", true);
            purchasing::SavePurchaseOrder(w);
        },
        tables);
    EXPECT_GT(added, 4);
    const int edited = testsupport::expectAllOrNothing(
        c_(),
        [&] {
            PurchaseSaveWork w = stored(id);
            w.lines.moveFirst();
            w.lines.setValue(QStringLiteral("OrderQty"), 20);
            w.lines.update();
            addLine(w, 2, 3, "2.00");
            purchasing::SavePurchaseOrder(w);
        },
        tables);
    EXPECT_GT(edited, 3);
}

TESSARY_ENGINES(PurchaseSaveTest);

}  // namespace
