// Purchase-order records: the bound header and line statements, row versions compared in
// the updates, receipts and closing, the purchase-order number counter (two workstations
// at once included), and the upgrade of the first vendor and purchase-order tables.

#include "common/Session.h"
#include "platform/data/Connections.h"
#include "platform/data/Dialect.h"
#include "platform/data/Procedures.h"
#include "platform/data/Transaction.h"
#include "platform/types/Money.h"
#include "platform/types/Values.h"
#include "stock/levels/PurchaseRecords.h"
#include "stock/levels/SharedInventory.h"
#include "support/StockFixture.h"

#include <QSet>
#include <gtest/gtest.h>
#include <thread>

using namespace data;
namespace ss = database::stocksample;

namespace {

Money purchaseRecordsTestMoneyOf(const QVariant& v) { return Connection::fromStorage(v, ColType::Money).value<Money>(); }

class PurchaseRecordsTest : public testsupport::StockTest {
protected:
    // The main connection of this test's database (made in SetUp, after construction).
    static Connection& c_() { return MainConnection(); }

    Recordset header(int purchaseId) {
        return c_().select(QStringLiteral("SELECT * FROM \"PurchaseHeader\" WHERE \"PurchaseId\" = ?"), {purchaseId},
                        QStringLiteral("PurchaseHeader"), true);
    }
    // A working copy of one header, as the editor holds it.
    Recordset workingHeader() {
        Recordset h = Recordset::inMemory(workingLayout(QStringLiteral("PurchaseHeader")));
        h.addNew();
        h.setValue(QStringLiteral("Status"), QStringLiteral("OPEN"));
        h.setValue(QStringLiteral("ShName1"), QStringLiteral("  Fulfilment House  "));
        h.setValue(QStringLiteral("OrderDate"), QDate(2024, 3, 5));
        h.setValue(QStringLiteral("VendorId"), world().vendorId);
        h.update();
        return h;
    }
    QString takeNumber(const QDate& day, int recordType) { return stock::levels::takePurchaseOrderNumber(day, recordType); }
};

TEST_P(PurchaseRecordsTest, HeaderStatementsBindBlanksAndRefuseAStaleUpdate) {
    Recordset h = workingHeader();
    const ProcResult inserted = stock::levels::BuildPurchaseHeaderCommand(h, true, false).execute();
    const int id = inserted.out(QStringLiteral("@pPurchaseId")).toInt();
    ASSERT_GT(id, 0);
    EXPECT_FALSE(h.value(QStringLiteral("EnterDate")).isNull()) << "the working copy got its entry moment";
    Recordset row = header(id);
    ASSERT_EQ(row.count(), 1);
    row.moveFirst();
    EXPECT_TRUE(row.value(QStringLiteral("PurchaseOrder")).isNull()) << "no number is Null, so numbers stay unique";
    EXPECT_EQ(row.value(QStringLiteral("RecordType")).toInt(), 1) << "the Receipt option";
    EXPECT_EQ(row.value(QStringLiteral("ShName1")).toString(), QStringLiteral("Fulfilment House"));
    for (const char* blank : {"ShName2", "BillCity", "Reference", "InternalComment", "UserId"}) {
        EXPECT_FALSE(row.value(QLatin1String(blank)).isNull()) << blank;
        EXPECT_EQ(row.value(QLatin1String(blank)).toString(), QString()) << blank;
    }
    EXPECT_TRUE(row.value(QStringLiteral("DueDate")).isNull());
    EXPECT_EQ(purchaseRecordsTestMoneyOf(row.value(QStringLiteral("Handling"))), Money());
    EXPECT_EQ(row.value(QStringLiteral("OverageUnits")).toInt(), 0);
    EXPECT_FALSE(row.value(QStringLiteral("TaxSpread")).toBool());

    // Two workstations read the order; the first saves, the second's save is refused.
    Recordset theirs = Recordset::inMemory(workingLayout(QStringLiteral("PurchaseHeader")));
    theirs.addNew();
    for (const FieldInfo& f : workingLayout(QStringLiteral("PurchaseHeader")))
        theirs.setValue(f.name, row.value(f.name));
    theirs.update();
    Recordset first = Recordset::inMemory(workingLayout(QStringLiteral("PurchaseHeader")));
    first.addNew();
    for (const FieldInfo& f : workingLayout(QStringLiteral("PurchaseHeader"))) first.setValue(f.name, row.value(f.name));
    first.setValue(QStringLiteral("ShName2"), QStringLiteral("Dock 4"));
    first.update();
    stock::levels::BuildPurchaseHeaderCommand(first, false, true).execute();
    theirs.setValue(QStringLiteral("ShName2"), QStringLiteral("Dock 9"));
    theirs.update();
    try {
        stock::levels::BuildPurchaseHeaderCommand(theirs, false, true).execute();
        ADD_FAILURE() << "the stale save was applied";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), ErrorKind::Concurrency);
    }
    Recordset after = header(id);
    after.moveFirst();
    EXPECT_EQ(after.value(QStringLiteral("ShName2")).toString(), QStringLiteral("Dock 4"));
    EXPECT_EQ(after.value(QStringLiteral("RecordType")).toInt(), 0);
}

TEST_P(PurchaseRecordsTest, LineStatementsKeepTheTextAndReturnTheNineteenColumns) {
    Session::instance().setCurrentUserId(QStringLiteral("BUYER"));
    Recordset lines = Recordset::inMemory(workingLayout(QStringLiteral("PurchaseDetail")));
    lines.addNew();
    for (const auto& [name, value] : QList<std::pair<QString, QVariant>>{
             {QStringLiteral("SeqNo"), 3},
             {QStringLiteral("Status"), 1},
             {QStringLiteral("CustomerId"), orderKey().customerId},
             {QStringLiteral("Division"), orderKey().division},
             {QStringLiteral("Department"), orderKey().department},
             {QStringLiteral("ProductIdentifier"), ss::kPlacedProduct},
             {QStringLiteral("Description"), QStringLiteral("O'Brien's \"best\" binder")},
             {QStringLiteral("OrderQty"), 500},
             {QStringLiteral("VendorCost"), QVariant::fromValue(Money::fromRaw(12500))},
             {QStringLiteral("SpreadItem"), 1}})
        lines.setValue(name, value);
    lines.update();
    stock::levels::BuildPurchaseDetailSql(world().openPurchaseId, lines, true).execute();

    Recordset stored =
        CallProcedurePositional(QStringLiteral("proc_SelectPurchaseDetail"), {world().openPurchaseId}).rows;
    ASSERT_EQ(stored.fieldCount(), 19);
    EXPECT_EQ(stored.field(18).name, QStringLiteral("LastTimestamp"));
    ASSERT_TRUE(stored.find([](const Recordset& r) { return r.value(QStringLiteral("SeqNo")).toInt() == 3; }, true));
    EXPECT_EQ(stored.value(QStringLiteral("Description")).toString(), QStringLiteral("O'Brien's `best` binder"));
    EXPECT_EQ(purchaseRecordsTestMoneyOf(stored.value(QStringLiteral("VKCost"))), Money()) << "an empty landed cost is 0";
    EXPECT_EQ(stored.value(QStringLiteral("RecQty")).toInt(), 0);
    EXPECT_EQ(stored.value(QStringLiteral("SpreadItem")).toInt(), 1) << "a flag as its stored whole number";
    EXPECT_EQ(c_().scalar(QStringLiteral("SELECT \"UserId\" FROM \"PurchaseDetail\" WHERE \"PurchaseId\" = ? AND \"SeqNo\" = 3"),
                       {world().openPurchaseId})
                  .toString(),
              QStringLiteral("BUYER"));

    // The line as read, changed twice: the second, stale, change is refused.
    Recordset fresh = CallProcedurePositional(QStringLiteral("proc_SelectPurchaseDetail"), {world().openPurchaseId}).rows;
    fresh.find([](const Recordset& r) { return r.value(QStringLiteral("SeqNo")).toInt() == 3; }, true);
    const stock::levels::BoundProcedure update = stock::levels::BuildPurchaseDetailSql(world().openPurchaseId, fresh, false);
    update.execute();
    EXPECT_THROW(update.execute(), DbError);
}

// A working line holds its texts blank-padded to their widths: the description is bound
// and stored as its text, and a comment never typed stays Null.
TEST_P(PurchaseRecordsTest, LineStatementsStoreTheDescriptionUnpaddedAndKeepANullComment) {
    Recordset lines = Recordset::inMemory(workingLayout(QStringLiteral("PurchaseDetail")));
    lines.addNew();
    lines.setValue(QStringLiteral("SeqNo"), 4);
    lines.setValue(QStringLiteral("CustomerId"), orderKey().customerId);
    lines.setValue(QStringLiteral("Division"), orderKey().division);
    lines.setValue(QStringLiteral("Department"), orderKey().department);
    lines.setValue(QStringLiteral("ProductIdentifier"), ss::kPlacedProduct);
    lines.setValue(QStringLiteral("Description"), QStringLiteral("Blue binder").leftJustified(65));
    lines.setValue(QStringLiteral("Comment"), QString(250, QLatin1Char(' ')));  // Null as a working line pads it
    lines.setValue(QStringLiteral("OrderQty"), 5);
    lines.update();
    const stock::levels::BoundProcedure insert = stock::levels::BuildPurchaseDetailSql(world().openPurchaseId, lines, true);
    for (const auto& [name, value] : insert.inputs)
        if (name == QLatin1String("@pDescription")) EXPECT_EQ(value.toString(), QStringLiteral("Blue binder")) << "bound as its text";
    insert.execute();
    Recordset stored = c_().select(
        QStringLiteral("SELECT \"Description\", \"Comment\" FROM \"PurchaseDetail\" WHERE \"PurchaseId\" = ? AND \"SeqNo\" = 4"),
        {world().openPurchaseId}, QString(), true);
    ASSERT_EQ(stored.count(), 1);
    stored.moveFirst();
    EXPECT_EQ(stored.value(0).toString(), QStringLiteral("Blue binder"));
    EXPECT_TRUE(stored.value(1).isNull()) << stored.value(1).toString().toStdString();
}

TEST_P(PurchaseRecordsTest, ReceiptsCloseTheLineAndTheOrder) {
    Transaction tx(c_());
    const int po = world().openPurchaseId;
    Recordset open = stock::levels::SelectOpenPurchaseOrdersByProdID(orderKey(), ss::kPlacedProduct);
    ASSERT_EQ(open.count(), 1) << "the closed order is not offered";
    open.moveFirst();
    EXPECT_EQ(open.value(QStringLiteral("PurchaseID")).toInt(), po);
    Recordset lines = stock::levels::SelectOpenPurchaseDetailsByProdID(orderKey(), ss::kPlacedProduct, po);
    ASSERT_EQ(lines.count(), 1) << "the spread item is no stock line";
    lines.moveFirst();
    EXPECT_EQ(lines.value(QStringLiteral("seqno")).toInt(), 1);
    EXPECT_DOUBLE_EQ(lines.value(QStringLiteral("vkCost")).toDouble(), 2.95);
    EXPECT_TRUE(lines.value(QStringLiteral("vkOwned")).toBool());

    auto lineState = [&](int seq) {
        Recordset r = c_().select(QStringLiteral("SELECT \"RecQty\", \"Status\" FROM \"PurchaseDetail\" WHERE \"PurchaseId\" = ? AND \"SeqNo\" = ?"),
                               {po, seq}, QString(), true);
        r.moveFirst();
        return std::pair{r.value(0).toInt(), r.value(1).toInt()};
    };
    stock::levels::UpdatePurchaseDetailRecQty(po, 1, 100, QStringLiteral("ADMIN"));
    EXPECT_EQ(lineState(1), (std::pair{150, 1}));
    CallProcedurePositional(QStringLiteral("proc_UpdatePurchaseHeaderToClosed"), {po});
    EXPECT_EQ(c_().scalar(QStringLiteral("SELECT \"Status\" FROM \"PurchaseHeader\" WHERE \"PurchaseId\" = ?"), {po}).toString(),
              QStringLiteral("OPEN"));
    stock::levels::UpdatePurchaseDetailRecQty(po, 1, 60, QStringLiteral("ADMIN"));
    EXPECT_EQ(lineState(1), (std::pair{210, 0})) << "closed once the order quantity is reached";
    c_().exec(QStringLiteral("UPDATE \"PurchaseDetail\" SET \"Status\" = 0 WHERE \"PurchaseId\" = ? AND \"SeqNo\" = 2"), {po});
    CallProcedurePositional(QStringLiteral("proc_UpdatePurchaseHeaderToClosed"), {po});
    EXPECT_EQ(c_().scalar(QStringLiteral("SELECT \"Status\" FROM \"PurchaseHeader\" WHERE \"PurchaseId\" = ?"), {po}).toString(),
              QStringLiteral("CLSD"));
    EXPECT_THROW(stock::levels::UpdatePurchaseDetailRecQty(po, 9, 1, QStringLiteral("ADMIN")), DbError) << "no such line";
    // An order without lines is never closed.
    const int empty = c_().insert(QStringLiteral("PurchaseHeader"), {{QStringLiteral("Status"), QStringLiteral("OPEN")}}).toInt();
    CallProcedurePositional(QStringLiteral("proc_UpdatePurchaseHeaderToClosed"), {empty});
    EXPECT_EQ(c_().scalar(QStringLiteral("SELECT \"Status\" FROM \"PurchaseHeader\" WHERE \"PurchaseId\" = ?"), {empty}).toString(),
              QStringLiteral("OPEN"));
    tx.rollback();
}

// A line's open quantity and the product's quantity on order are worked out in 64 bits: a
// line whose open quantity lies past the range of its columns (more received back than
// taken in) is listed whole, and so is the sum of several such lines.
TEST_P(PurchaseRecordsTest, OpenQuantitiesPastTheColumnRangeAreListedAndSummedWhole) {
    Transaction tx(c_());
    const int po = world().openPurchaseId;
    constexpr qint64 kMost = 2147483647;
    c_().exec(QStringLiteral("UPDATE \"PurchaseDetail\" SET \"OrderQty\" = ?, \"RecQty\" = -1 WHERE \"PurchaseId\" = ? AND \"SeqNo\" = 1"),
              {kMost, po});
    c_().insert(QStringLiteral("PurchaseDetail"), {{QStringLiteral("CustomerId"), orderKey().customerId},
                                                   {QStringLiteral("Division"), orderKey().division},
                                                   {QStringLiteral("Department"), orderKey().department},
                                                   {QStringLiteral("PurchaseId"), po},
                                                   {QStringLiteral("SeqNo"), 3},
                                                   {QStringLiteral("Status"), 1},
                                                   {QStringLiteral("ProductIdentifier"), ss::kPlacedProduct},
                                                   {QStringLiteral("OrderQty"), kMost},
                                                   {QStringLiteral("RecQty"), 0},
                                                   {QStringLiteral("SpreadItem"), 0}});

    Recordset lines = stock::levels::SelectOpenPurchaseDetailsByProdID(orderKey(), ss::kPlacedProduct, po);
    ASSERT_EQ(lines.count(), 2);
    lines.moveFirst();
    EXPECT_EQ(lines.value(QStringLiteral("OpenQty")).toLongLong(), kMost + 1);
    lines.moveNext();
    EXPECT_EQ(lines.value(QStringLiteral("OpenQty")).toLongLong(), kMost);

    Recordset q =
        CallProcedurePositional(QStringLiteral("proc_SelectInventoryQuantities"),
                                {orderKey().paddedId(), orderKey().paddedDivision(), orderKey().paddedDepartment(), ss::kPlacedProduct})
            .rows;
    ASSERT_EQ(q.count(), 1);
    q.moveFirst();
    EXPECT_EQ(q.value(QStringLiteral("QtyOnOrder")).toLongLong(), 2 * kMost + 1);
    tx.rollback();
}

TEST_P(PurchaseRecordsTest, NumbersCountPerDateAndInfix) {
    const QDate day(2004, 3, 5);
    // An order numbered before the counter existed is counted.
    c_().insert(QStringLiteral("PurchaseHeader"), {{QStringLiteral("PurchaseOrder"), QStringLiteral("040305VK1")}});
    EXPECT_EQ(takeNumber(day, 0), QStringLiteral("040305VK2"));
    EXPECT_EQ(takeNumber(day, 1), QStringLiteral("040305RT1")) << "receipts are counted apart";
    EXPECT_EQ(takeNumber(day.addDays(1), 0), QStringLiteral("040306VK1"));
    for (int n = 3; n <= 9; ++n) takeNumber(day, 0);
    EXPECT_EQ(takeNumber(day, 0), QStringLiteral("040305VK10")) << "no leading zeros";
    // A number taken by a save that rolled back is taken again by the next save.
    {
        Transaction tx(c_());
        EXPECT_EQ(takeNumber(day, 1), QStringLiteral("040305RT2"));
        tx.rollback();
    }
    EXPECT_EQ(takeNumber(day, 1), QStringLiteral("040305RT2"));
}

TEST_P(PurchaseRecordsTest, TwoWorkstationsNeverTakeTheSameNumber) {
    const QDate day(2024, 6, 1);
    constexpr int kEach = 15;
    QStringList taken[2];
    QString failure[2];
    auto workstation = [&](int w) {
        try {
            auto conn = db().otherConnection();
            for (int i = 0; i < kEach; ++i) {
                Transaction tx(*conn);
                Recordset r = CallProcedurePositional(QStringLiteral("proc_SelectPurchaseCount"), {day, QStringLiteral("VK")}, *conn).rows;
                r.moveFirst();
                const QString number = QStringLiteral("240601VK%1").arg(r.value(0).toInt() + 1);
                conn->insert(QStringLiteral("PurchaseHeader"), {{QStringLiteral("PurchaseOrder"), number}, {QStringLiteral("Status"), QStringLiteral("OPEN")}});
                tx.commit();
                taken[w] << number;
            }
        } catch (const DbError& e) {
            failure[w] = e.description();
        }
    };
    std::thread a(workstation, 0), b(workstation, 1);
    a.join();
    b.join();
    EXPECT_TRUE(failure[0].isEmpty()) << failure[0].toStdString();
    EXPECT_TRUE(failure[1].isEmpty()) << failure[1].toStdString();
    const QStringList all = taken[0] + taken[1];
    EXPECT_EQ(all.size(), 2 * kEach);
    EXPECT_EQ(QSet<QString>(all.begin(), all.end()).size(), 2 * kEach);
}

TESSARY_ENGINES(PurchaseRecordsTest);

// A database from before vendors had numbers: vendors keyed by a text VendorId with a
// Name, purchase orders storing that text.
class PurchaseUpgradeTest : public testsupport::DbTest {};

TEST_P(PurchaseUpgradeTest, FirstVendorAndPurchaseOrderTablesUpgradeWithEveryRow) {
    testsupport::TestDatabase older(engine(), false);
    auto c = older.otherConnection();
    Table vendors;
    vendors.name = QStringLiteral("Vendor Identification");
    vendors.columns = {text(QStringLiteral("VendorId"), 10, false), text(QStringLiteral("Name"), 50), text(QStringLiteral("Email"), 100),
                       rowVersion(), yesNo(QStringLiteral("OutSource"))};
    vendors.primaryKey = {QStringLiteral("VendorId")};
    Table headers;
    headers.name = QStringLiteral("PurchaseHeader");
    headers.columns = {identity(QStringLiteral("PurchaseId")), text(QStringLiteral("PurchaseOrder"), 20), text(QStringLiteral("VendorId"), 10),
                       text(QStringLiteral("Email"), 100), rowVersion()};
    headers.primaryKey = {QStringLiteral("PurchaseId")};
    for (const Table& t : {vendors, headers})
        for (const QString& s : c->dialect().createTable(t)) c->exec(s);
    const QString longName = QStringLiteral("Consolidated Paper, Board and Envelope Mills of Ohio");  // 52
    // Rows as the first tables held them (written past the new declarations' kinds).
    const QString vendor = QStringLiteral("INSERT INTO \"Vendor Identification\" (\"VendorId\", \"Name\", \"Email\", \"OutSource\") "
                                          "VALUES (?, ?, ?, ?)");
    c->exec(vendor, {QStringLiteral("MILL"), longName.left(50), QStringLiteral("sales@mill.example"), 1});
    c->exec(vendor, {QStringLiteral("BIND"), QStringLiteral("Bindery"), QVariant(), 0});
    const struct {
        int id;
        const char* number;
        const char* vendor;
    } orders[] = {{7, "PO-7", "MILL"}, {8, "", "bind"}, {12, "PO-12", "GONE"}, {13, "PO-13", ""}};
    for (const auto& o : orders)
        c->exec(QStringLiteral("INSERT INTO \"PurchaseHeader\" (\"PurchaseId\", \"PurchaseOrder\", \"VendorId\", \"Email\") "
                               "VALUES (?, ?, ?, ?)"),
                {o.id, QString::fromLatin1(o.number), QString::fromLatin1(o.vendor), QStringLiteral("po%1@shop.example").arg(o.id)});

    Schema::upgrade(*c);

    auto vendorOf = [&](int purchaseId) {
        Recordset r = c->select(QStringLiteral("SELECT ph.\"Email\", vi.\"VendId\", vi.\"VendName\", vi.\"VendName2\", vi.\"Email\" AS \"VendorEmail\", "
                                               "vi.\"OutSource\" FROM \"PurchaseHeader\" ph LEFT JOIN \"Vendor Identification\" vi "
                                               "ON ph.\"VendorId\" = vi.\"VendorId\" WHERE ph.\"PurchaseId\" = ?"),
                                {purchaseId}, QString(), true);
        EXPECT_EQ(r.count(), 1) << purchaseId;
        r.moveFirst();
        return r;
    };
    Recordset mill = vendorOf(7);
    EXPECT_EQ(mill.value(QStringLiteral("VendId")).toString(), QStringLiteral("MILL"));
    EXPECT_EQ(mill.value(QStringLiteral("VendorEmail")).toString(), QStringLiteral("sales@mill.example")) << "the PO mail finds its vendor";
    EXPECT_EQ(mill.value(QStringLiteral("VendName")).toString(), QStringLiteral("Consolidated Paper, Board and Envelope"));
    EXPECT_EQ(mill.value(QStringLiteral("VendName2")).toString(), QStringLiteral("Mills of Oh")) << "a long name continues";
    EXPECT_TRUE(mill.value(QStringLiteral("OutSource")).toBool());
    EXPECT_EQ(vendorOf(8).value(QStringLiteral("VendId")).toString(), QStringLiteral("BIND")) << "vendor codes compare without case";
    EXPECT_EQ(vendorOf(12).value(QStringLiteral("VendId")).toString(), QStringLiteral("GONE")) << "an unknown code becomes a vendor";
    EXPECT_TRUE(vendorOf(13).value(QStringLiteral("VendId")).isNull());
    EXPECT_EQ(vendorOf(13).value(QStringLiteral("Email")).toString(), QStringLiteral("po13@shop.example"));
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM \"PurchaseHeader\"")).toInt(), 4);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM \"Vendor Identification\"")).toInt(), 3);
    EXPECT_TRUE(c->scalar(QStringLiteral("SELECT \"PurchaseOrder\" FROM \"PurchaseHeader\" WHERE \"PurchaseId\" = 8")).isNull());
    // The kept ids go on: a new order takes a higher one, and the order lines' vendor code
    // lists still offer the out-source vendor under its old code.
    EXPECT_GT(c->insert(QStringLiteral("PurchaseHeader"), {{QStringLiteral("Status"), QStringLiteral("OPEN")}}).toInt(), 13);
    Recordset outside = CallProcedurePositional(QStringLiteral("proc_SelectVendId"), {1}, *c).rows;
    ASSERT_EQ(outside.count(), 1);
    outside.moveFirst();
    EXPECT_EQ(outside.value(QStringLiteral("VendId")).toString(), QStringLiteral("MILL"));
    EXPECT_THROW(c->insert(QStringLiteral("Vendor Identification"), {{QStringLiteral("VendId"), QStringLiteral("mill")}}), DbError)
        << "VendId is unique";
    Schema::upgrade(*c);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM \"PurchaseHeader\"")).toInt(), 5) << "a second run changes nothing";
}

TESSARY_ENGINES(PurchaseUpgradeTest);

}  // namespace
