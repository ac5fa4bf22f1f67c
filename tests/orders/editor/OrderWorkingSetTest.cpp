// The order editor's working set on both engines: what each mode loads, what a copy takes
// from its source, and all-or-nothing changes.

#include "orders/core/OrderWorkingSet.h"

#include "database/OrderSample.h"
#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/types/Money.h"
#include "support/OrderFixture.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace orders::core;

namespace {

class OrderWorkingSetTest : public testsupport::OrderTest {};

QStringList fieldValues(data::Recordset rows, const QString& field) {
    QStringList out;
    for (rows.moveFirst(); !rows.eof(); rows.moveNext()) out << rows.value(field).toString();
    return out;
}

TEST_P(OrderWorkingSetTest, EditLoadsTheStoredOrderWhole) {
    auto set = OrderWorkingSet::open(kModeEdit, orderKey(), storedOrderId());
    EXPECT_EQ(set->orderId(), storedOrderId());
    EXPECT_EQ(set->headerValue("ReqLast").toString(), "O'Brien");
    EXPECT_EQ(set->headerValue("OrdStatus").toString(), "OPEN");
    EXPECT_EQ(set->headerValue("DiscPercentDisplay").toDouble(), 10.0);
    EXPECT_FALSE(set->headerValue("LastTimestamp").isNull());
    EXPECT_EQ(fieldValues(set->lines(), "SeqNo"), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(fieldValues(set->lines(), "Status"), (QStringList{"STK", "DMND", "HOLD"}));
    EXPECT_EQ(set->boxes().count(), 2);
    EXPECT_GT(set->bomRows().count(), 0);
    EXPECT_EQ(set->loadedLines().size(), 3);
    EXPECT_EQ(set->loadedLines().value(2), set->lines().valueAt(1, set->lines().fieldIndex("LastTimestamp")));
    EXPECT_EQ(set->loadedBoxes().size(), 2);
    EXPECT_EQ(set->modHistory().count(), 0);
    EXPECT_EQ(set->lineStatHistory().count(), 0);
    // The on-hand quantity comes along for the grid.
    EXPECT_EQ(set->lines().valueAt(0, set->lines().fieldIndex("OHQty")).toInt(), database::sample::kStockOnHand);
}

TEST_P(OrderWorkingSetTest, AddStartsAnOpenOrderOfToday) {
    auto set = OrderWorkingSet::open(kModeAdd, orderKey(), 0);
    EXPECT_EQ(set->orderId(), 0);
    EXPECT_EQ(set->headerValue("OrdStatus").toString(), "OPEN");
    EXPECT_EQ(set->headerValue("OrdDte").toDate(), QDate::currentDate());
    EXPECT_FALSE(set->headerValue("OrdTim").toString().isEmpty());
    EXPECT_TRUE(set->headerValue("ShipPartial").toBool());
    EXPECT_FALSE(set->headerValue("Problem").toBool());
    EXPECT_EQ(set->headerValue("CustomerId").toString(), orderKey().customerId);
    EXPECT_TRUE(set->lines().isEmpty());
    EXPECT_TRUE(set->boxes().isEmpty());
    EXPECT_TRUE(set->loadedLines().isEmpty());
}

TEST_P(OrderWorkingSetTest, CopyTakesTheRequesterAndShipToAndNothingElse) {
    data::MainConnection().exec(
        "UPDATE \"Order Header\" SET \"Comment\" = 'pack well', \"CCName\" = 'S Brien', \"ShFax\" = '555-0101' "
        "WHERE \"OrderId\" = ?",
        {storedOrderId()});
    auto set = OrderWorkingSet::open(kModeCopy, orderKey(), storedOrderId());
    EXPECT_EQ(set->orderId(), 0);
    EXPECT_EQ(set->headerValue("ReqFirst").toString(), "Siobhan");
    EXPECT_EQ(set->headerValue("ReqLast").toString(), "O'Brien");
    EXPECT_EQ(set->headerValue("OrdTyp").toString(), database::sample::kRerouteType);
    EXPECT_EQ(set->headerValue("ShName1").toString(), "Brennick Instruments");
    EXPECT_EQ(set->headerValue("ShFax").toString(), "555-0101");
    EXPECT_EQ(set->headerValue("ShipMeth").toString(), "UPS");
    EXPECT_EQ(set->headerValue("Email").toString(), "siobhan.obrien@example.com");
    // Not copied: comments, card data, the requester's clock number, charges, dates.
    EXPECT_TRUE(set->headerValue("Comment").isNull());
    EXPECT_TRUE(set->headerValue("CCName").isNull());
    EXPECT_TRUE(set->headerValue("ClockNo").isNull());
    EXPECT_TRUE(set->headerValue("OrderSubtotal").isNull());
    EXPECT_TRUE(set->headerValue("DueDte").isNull());
    EXPECT_EQ(set->headerValue("OrdDte").toDate(), QDate::currentDate());
    EXPECT_TRUE(set->lines().isEmpty());
    EXPECT_TRUE(set->boxes().isEmpty());
    EXPECT_TRUE(set->bomRows().isEmpty());
}

TEST_P(OrderWorkingSetTest, AnotherCustomersOrderIsNotFound) {
    const CustomerKey other(QStringLiteral("ZZZ1"), QStringLiteral("A"), QStringLiteral("B"));
    try {
        OrderWorkingSet::open(kModeEdit, other, storedOrderId());
        FAIL() << "opened another customer's order";
    } catch (const data::DbError& e) {
        EXPECT_EQ(e.kind(), data::ErrorKind::NoCurrentRecord);
    }
}

TEST_P(OrderWorkingSetTest, StatusOtherThanOpenOrClosedOpensAsOpen) {
    data::MainConnection().exec("UPDATE \"Order Header\" SET \"OrdStatus\" = 'COMP' WHERE \"OrderId\" = ?",
                                {storedOrderId()});
    EXPECT_EQ(OrderWorkingSet::open(kModeEdit, orderKey(), storedOrderId())->headerValue("OrdStatus").toString(), "OPEN");
    data::MainConnection().exec("UPDATE \"Order Header\" SET \"OrdStatus\" = 'CLSD' WHERE \"OrderId\" = ?",
                                {storedOrderId()});
    auto closed = OrderWorkingSet::open(kModeEdit, orderKey(), storedOrderId());
    EXPECT_TRUE(closed->isClosed());
}

TEST_P(OrderWorkingSetTest, AnEditWithoutCommitPutsEveryRowBack) {
    auto set = OrderWorkingSet::open(kModeEdit, orderKey(), storedOrderId());
    const int bomRows = set->bomRows().count();
    {
        WorkingSetEdit edit(*set);
        set->lines().moveFirst();
        setField(set->lines(), "Qty", 99);
        set->lines().setPosition(1);
        ASSERT_TRUE(set->removeCurrentLine());  // line 2 and its BOM rows
        set->setHeaderValue("ShName1", "Changed");
        set->modHistory().addNew();
        setField(set->modHistory(), "SeqNo", 0);
    }
    EXPECT_EQ(fieldValues(set->lines(), "SeqNo"), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(fieldValues(set->lines(), "Qty").first(), "10");
    EXPECT_EQ(set->bomRows().count(), bomRows);
    EXPECT_EQ(set->headerValue("ShName1").toString(), "Brennick Instruments");
    EXPECT_EQ(set->modHistory().count(), 0);
    {
        WorkingSetEdit edit(*set);
        set->lines().setPosition(1);
        set->removeCurrentLine();
        edit.commit();
    }
    EXPECT_EQ(fieldValues(set->lines(), "SeqNo"), (QStringList{"1", "3"}));
    EXPECT_FALSE(fieldValues(set->bomRows(), "SeqNo").contains("2"));
    // A removed stored line's number is never given to a new line.
    set->lines().setPosition(1);
    set->removeCurrentLine();
    EXPECT_EQ(set->nextLineSeqNo(), 4);
}

}  // namespace

TESSARY_ENGINES(OrderWorkingSetTest);
