// The distribution-location procedures: the locations an order line of a product ships
// from, the customer's locations with the product's links marked, and the link writers.

#include "platform/data/Connections.h"
#include "platform/data/Procedures.h"
#include "platform/types/CustomerKey.h"
#include "support/DbFixture.h"

#include <gtest/gtest.h>

using namespace data;

namespace {

const CustomerKey kDistKey{QStringLiteral("DLC100"), QStringLiteral("NORTH"), QStringLiteral("OPS")};
const CustomerKey kDistOtherKey{QStringLiteral("DLC200"), QStringLiteral("NORTH"), QStringLiteral("OPS")};

class DistributionLocationTest : public testsupport::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        for (const CustomerKey& key : {kDistKey, kDistOtherKey}) {
            addLocation(key, 0, QStringLiteral("Default"));
            addLocation(key, 3, QStringLiteral("Chicago"));
            addLocation(key, 5, QStringLiteral("Austin"));
            addLocation(key, 7, QStringLiteral("Boston"));
        }
    }
    static void addLocation(const CustomerKey& key, int id, const QString& name) {
        MainConnection().insert(QStringLiteral("Distribution Locations"),
                                {{QStringLiteral("CustomerId"), key.customerId}, {QStringLiteral("Division"), key.division},
                                 {QStringLiteral("Department"), key.department},
                                 {QStringLiteral("DistributionLocationID"), id},
                                 {QStringLiteral("DistributionLocation"), name}, {QStringLiteral("InventoryStatus"), 0}});
    }
    static QVariantList keyOf(const CustomerKey& key) { return {key.paddedId(), key.paddedDivision(), key.paddedDepartment()}; }
    static void link(const CustomerKey& key, const QString& product, int location) {
        CallProcedurePositional(QStringLiteral("proc_InsertCustomerProductDistributionLocation"),
                                keyOf(key) + QVariantList{product, location, 1});
    }
    // "name:id" of each row of proc_SelectDistributionLocationByProduct.
    static QStringList shipsFrom(const CustomerKey& key, const QString& product) {
        Recordset rows = CallProcedure(QStringLiteral("proc_SelectDistributionLocationByProduct"),
                                       {{QStringLiteral("pCustomerID"), key.paddedId()},
                                        {QStringLiteral("pDivision"), key.paddedDivision()},
                                        {QStringLiteral("pDepartment"), key.paddedDepartment()},
                                        {QStringLiteral("pProductIdentifier"), product}})
                             .rows;
        QStringList out;
        for (rows.moveFirst(); !rows.eof(); rows.moveNext())
            out << rows.value(QStringLiteral("DistributionLocation")).toString() + QLatin1Char(':') +
                       rows.value(QStringLiteral("DistributionLocationID")).toString();
        return out;
    }
    // "id=selected" of each of the customer's locations for the product.
    static QStringList marked(const QString& product) {
        Recordset rows = CallProcedurePositional(QStringLiteral("proc_SelectCustomerProductDistributionLocation"),
                                                 keyOf(kDistKey) + QVariantList{product})
                             .rows;
        QStringList out;
        for (rows.moveFirst(); !rows.eof(); rows.moveNext())
            out << rows.value(QStringLiteral("DistributionLocationID")).toString() + QLatin1Char('=') +
                       rows.value(QStringLiteral("Selected")).toString();
        return out;
    }
};

TEST_P(DistributionLocationTest, AProductShipsFromTheDefaultAndItsLinkedLocations) {
    link(kDistKey, QStringLiteral("BK-1"), 3);
    link(kDistKey, QStringLiteral("BK-1"), 5);
    link(kDistOtherKey, QStringLiteral("BK-1"), 7);
    link(kDistKey, QStringLiteral("BK-2"), 7);
    struct Case {
        CustomerKey key;
        QString product;
        QStringList expected;
    };
    const Case cases[] = {
        {kDistKey, QStringLiteral("BK-1"), {QStringLiteral("Default:0"), QStringLiteral("Austin:5"), QStringLiteral("Chicago:3")}},
        {kDistKey, QStringLiteral("bk-1"), {QStringLiteral("Default:0"), QStringLiteral("Austin:5"), QStringLiteral("Chicago:3")}},
        {kDistKey, QStringLiteral("NONE"), {QStringLiteral("Default:0")}},
        {kDistKey, QString(), {QStringLiteral("Default:0")}},
        {kDistOtherKey, QStringLiteral("BK-1"), {QStringLiteral("Default:0"), QStringLiteral("Boston:7")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shipsFrom(c.key, c.product), c.expected) << c.product.toStdString() << " of " << c.key.display().toStdString();
}

TEST_P(DistributionLocationTest, LinksAreWrittenOneByOneOrAllRemoved) {
    link(kDistKey, QStringLiteral("BK-1"), 3);
    link(kDistKey, QStringLiteral("BK-1"), 3);  // an existing link stays one link
    link(kDistKey, QStringLiteral("BK-1"), 5);
    link(kDistKey, QStringLiteral("BK-2"), 5);
    EXPECT_EQ(marked(QStringLiteral("BK-1")),
              (QStringList{QStringLiteral("5=1"), QStringLiteral("7=0"), QStringLiteral("3=1"), QStringLiteral("0=0")}));
    CallProcedurePositional(QStringLiteral("proc_DeleteCustomerProductDistributionLocation"),
                            keyOf(kDistKey) + QVariantList{QStringLiteral("BK-1"), 5});
    EXPECT_EQ(marked(QStringLiteral("BK-1")),
              (QStringList{QStringLiteral("5=0"), QStringLiteral("7=0"), QStringLiteral("3=1"), QStringLiteral("0=0")}));
    CallProcedurePositional(QStringLiteral("proc_DeleteCustomerProductDistributionLocationAll"),
                            keyOf(kDistKey) + QVariantList{QStringLiteral("BK-1")});
    EXPECT_EQ(marked(QStringLiteral("BK-1")),
              (QStringList{QStringLiteral("5=0"), QStringLiteral("7=0"), QStringLiteral("3=0"), QStringLiteral("0=0")}));
    EXPECT_EQ(marked(QStringLiteral("BK-2")),
              (QStringList{QStringLiteral("5=1"), QStringLiteral("7=0"), QStringLiteral("3=0"), QStringLiteral("0=0")}));
}

TESSARY_ENGINES(DistributionLocationTest);

}  // namespace
