#include "common/History.h"

#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/data/Recordset.h"
#include "platform/types/Values.h"
#include "support/DbFixture.h"

#include <QDateTime>

namespace {

const CustomerKey kAcme{QStringLiteral("ACME"), QStringLiteral("EAST"), QStringLiteral("SALES")};

data::Recordset rows(const QString& table) {
    return data::MainConnection().select(QStringLiteral("SELECT * FROM %1 ORDER BY \"AutoId\"").arg(data::q(table)));
}

class OrderModifyHistoryTest : public testsupport::DbTest {};

TEST_P(OrderModifyHistoryTest, WritesOneRowPerCall) {
    struct Case {
        int seqNo;
        QDate orderDate;
        QDate modifyDate;
        int reason;
        QString comment;
    };
    const Case cases[] = {
        {0, QDate(2024, 3, 1), QDate(2024, 3, 15), 4, QStringLiteral("Customer's \"rush\" request; O'Brien agreed")},
        {3, QDate(2024, 3, 1), QDate(2024, 3, 20), 0, QStringLiteral("")},  // a line; no reason, empty comment
        {0, QDate(), QDate(2024, 4, 2), 2, QStringLiteral("no order date")},
        {5, QDate(2024, 3, 1), QDate(), 2, QStringLiteral("no modify date")},
    };
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    for (const Case& c : cases)
        AddOrderModifyHistory({kAcme, 1234, c.seqNo, c.orderDate, c.modifyDate, QStringLiteral("JDOE"), c.reason,
                               c.comment});
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);

    data::Recordset r = rows(QStringLiteral("Order Modify History"));
    ASSERT_EQ(r.count(), int(std::size(cases)));
    r.moveFirst();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.comment.toStdString());
        EXPECT_EQ(r.value(QStringLiteral("CustomerId")).toString(), QStringLiteral("ACME"));
        EXPECT_EQ(r.value(QStringLiteral("Division")).toString(), QStringLiteral("EAST"));
        EXPECT_EQ(r.value(QStringLiteral("Department")).toString(), QStringLiteral("SALES"));
        EXPECT_EQ(r.value(QStringLiteral("OrderID")).toInt(), 1234);
        const QVariant seq = r.value(QStringLiteral("SeqNo"));
        EXPECT_EQ(seq.isNull(), c.seqNo == 0);
        EXPECT_EQ(seq.toInt(), c.seqNo);
        EXPECT_EQ(r.value(QStringLiteral("OrdDte")).isNull(), !c.orderDate.isValid());
        if (c.orderDate.isValid()) {
            EXPECT_EQ(r.value(QStringLiteral("OrdDte")).toDate(), c.orderDate);
        }
        EXPECT_EQ(r.value(QStringLiteral("ModifyDte")).isNull(), !c.modifyDate.isValid());
        if (c.modifyDate.isValid()) {
            EXPECT_EQ(r.value(QStringLiteral("ModifyDte")).toDate(), c.modifyDate);
        }
        const QDateTime stamp = r.value(QStringLiteral("cDateTime")).toDateTime();
        EXPECT_TRUE(stamp >= before && stamp <= after) << stamp.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(r.value(QStringLiteral("userID")).toString(), QStringLiteral("JDOE"));
        EXPECT_EQ(r.value(QStringLiteral("ReasonId")).toInt(), c.reason);
        EXPECT_EQ(NullToText(r.value(QStringLiteral("Comments"))), c.comment);
        r.moveNext();
    }
}

TEST_P(OrderModifyHistoryTest, RefusedValueWritesNothing) {
    EXPECT_THROW(AddOrderModifyHistory({kAcme, 1, 0, QDate(2024, 1, 1), QDate(2024, 1, 2),
                                        QStringLiteral("A-USER-ID-TOO-LONG"), 0, QStringLiteral("")}),
                 data::DbError);
    EXPECT_EQ(rows(QStringLiteral("Order Modify History")).count(), 0);
}

class ComponentVendorHistoryTest : public testsupport::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        link(QStringLiteral("ALLCUST"), QStringLiteral("V'ONE"), QStringLiteral("KIT'A"), 12.5, QDateTime(QDate(2024, 2, 10), QTime(0, 0)));
        link(QStringLiteral("ALLCUST"), QStringLiteral("V2"), QStringLiteral("KIT-B"), QVariant(), QVariant());
        link(QStringLiteral("ACME"), QStringLiteral("V'ONE"), QStringLiteral("KIT'A"), 11.0, QVariant());
    }
    static void link(const QString& customer, const QString& vendor, const QString& item, const QVariant& price,
                     const QVariant& lastOrdDate) {
        QVariantHash row{{QStringLiteral("CustomerId"), customer},     {QStringLiteral("Division"), QStringLiteral("")},
                         {QStringLiteral("Department"), QStringLiteral("")},    {QStringLiteral("ComponentId"), item},
                         {QStringLiteral("Type"), QStringLiteral("C")}, {QStringLiteral("VendId"), vendor}};
        if (price.isValid()) row.insert(QStringLiteral("Price"), price);
        if (lastOrdDate.isValid()) row.insert(QStringLiteral("LastOrdDate"), lastOrdDate);
        data::MainConnection().insert(QStringLiteral("ComponentVendors"), row);
    }
    static ComponentVendorHistoryEntry entry(const QString& vendor, const QString& item) {
        ComponentVendorHistoryEntry e;
        e.vendId = vendor;
        e.isPrimary = -1;
        e.componentId = item;
        e.customer = kAcme;
        e.price = *Money::parse("11.25");
        e.type = QStringLiteral("C");
        e.vendorItemId = QStringLiteral("VI-9'1");
        e.description = QStringLiteral("Widget 3/4\" O'Ring");
        e.transType = QStringLiteral("EDIT");
        e.uom = QStringLiteral("EA");
        e.packageQuantity = 12;
        e.lastOrdDate = QStringLiteral("03/15/2024");
        e.userId = QStringLiteral("JDOE");
        return e;
    }
};

TEST_P(ComponentVendorHistoryTest, WritesTheLinkAndItsCrossCustomerValues) {
    struct Case {
        const char* name;
        ComponentVendorHistoryEntry entry;
        QVariant lastOrdDate;      // expected lastorddate (null: Null)
        QVariant allCustDate;      // expected LastOrdDateAllCust (null: Null)
        QVariant allCustPrice;     // expected LastPriceAllCust (null: Null)
    };
    ComponentVendorHistoryEntry allCust = entry(QStringLiteral("V'ONE"), QStringLiteral("KIT'A"));
    allCust.customer = CustomerKey(QStringLiteral("ALLCUST"), QString(), QStringLiteral(""));
    allCust.transType = QStringLiteral("DELETE");
    ComponentVendorHistoryEntry blankDate = entry(QStringLiteral("V3"), QStringLiteral("KIT-C"));
    blankDate.lastOrdDate = QStringLiteral("   ");
    ComponentVendorHistoryEntry dateValue = entry(QStringLiteral("V3"), QStringLiteral("KIT-C"));
    dateValue.lastOrdDate = QDate(2023, 12, 31);

    const QVariant null;
    const Case cases[] = {
        {"cross-customer row with values", entry(QStringLiteral("V'ONE"), QStringLiteral("KIT'A")), QDate(2024, 3, 15),
         QDate(2024, 2, 10), 12.5},
        {"cross-customer row without values", entry(QStringLiteral("V2"), QStringLiteral("KIT-B")), QDate(2024, 3, 15),
         null, 0.0},
        {"no cross-customer row", entry(QStringLiteral("V3"), QStringLiteral("KIT-C")), QDate(2024, 3, 15), null, null},
        {"the cross-customer link itself", allCust, QDate(2024, 3, 15), null, null},
        {"blank last order date", blankDate, null, null, null},
        {"last order date as a date", dateValue, QDate(2023, 12, 31), null, null},
    };
    for (const Case& c : cases) AddComponentVendorHistory(c.entry);

    data::Recordset r = rows(QStringLiteral("ComponentVendorsHistory"));
    ASSERT_EQ(r.count(), int(std::size(cases)));
    r.moveFirst();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ComponentVendorHistoryEntry& e = c.entry;
        EXPECT_EQ(r.value(QStringLiteral("vendid")).toString(), e.vendId);
        EXPECT_EQ(r.value(QStringLiteral("IsPrimary")).toInt(), -1);
        EXPECT_EQ(r.value(QStringLiteral("ComponentID")).toString(), e.componentId);
        EXPECT_EQ(r.value(QStringLiteral("CustomerId")).toString(), e.customer.customerId);
        EXPECT_EQ(r.value(QStringLiteral("Division")).toString(), e.customer.division);
        EXPECT_EQ(r.value(QStringLiteral("Department")).toString(), e.customer.department);
        EXPECT_DOUBLE_EQ(r.value(QStringLiteral("Price")).toDouble(), 11.25);
        EXPECT_EQ(r.value(QStringLiteral("Type")).toString(), QStringLiteral("C"));
        EXPECT_EQ(r.value(QStringLiteral("VendorItemId")).toString(), QStringLiteral("VI-9'1"));
        EXPECT_EQ(r.value(QStringLiteral("Description")).toString(), QStringLiteral("Widget 3/4\" O'Ring"));
        EXPECT_EQ(r.value(QStringLiteral("UOM")).toString(), QStringLiteral("EA"));
        EXPECT_EQ(r.value(QStringLiteral("PackageQuantity")).toInt(), 12);
        EXPECT_EQ(r.value(QStringLiteral("userID")).toString(), QStringLiteral("JDOE"));
        EXPECT_FALSE(r.value(QStringLiteral("cDateTime")).isNull());
        EXPECT_EQ(r.value(QStringLiteral("TransType")).toString(), e.transType);
        EXPECT_EQ(NullToText(r.value(QStringLiteral("pono"))), QStringLiteral(""));
        EXPECT_EQ(NullToText(r.value(QStringLiteral("SeqNo"))), QStringLiteral(""));

        const QVariant lastOrd = r.value(QStringLiteral("lastorddate"));
        EXPECT_EQ(lastOrd.isNull(), c.lastOrdDate.isNull());
        if (!c.lastOrdDate.isNull()) {
            EXPECT_EQ(lastOrd.toDate(), c.lastOrdDate.toDate());
        }
        const QVariant allDate = r.value(QStringLiteral("LastOrdDateAllCust"));
        EXPECT_EQ(allDate.isNull(), c.allCustDate.isNull());
        if (!c.allCustDate.isNull()) {
            EXPECT_EQ(allDate.toDate(), c.allCustDate.toDate());
        }
        const QVariant allPrice = r.value(QStringLiteral("LastPriceAllCust"));
        EXPECT_EQ(allPrice.isNull(), c.allCustPrice.isNull());
        if (!c.allCustPrice.isNull()) {
            EXPECT_DOUBLE_EQ(allPrice.toDouble(), c.allCustPrice.toDouble());
        }
        r.moveNext();
    }
}

TEST_P(ComponentVendorHistoryTest, BadLastOrderDateWritesNothing) {
    ComponentVendorHistoryEntry e = entry(QStringLiteral("V3"), QStringLiteral("KIT-C"));
    e.lastOrdDate = QStringLiteral("not a date");
    EXPECT_ANY_THROW(AddComponentVendorHistory(e));
    EXPECT_EQ(rows(QStringLiteral("ComponentVendorsHistory")).count(), 0);
}

TESSARY_ENGINES(OrderModifyHistoryTest);
TESSARY_ENGINES(ComponentVendorHistoryTest);

}  // namespace
