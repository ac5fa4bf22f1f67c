// The stock procedures: the ledger row, the guarded quantity change of one place, the
// catalogue stamps, the header quantities and stuff4, each checked inside a transaction
// that is then rolled back.

#include "database/OnHand.h"
#include "database/StockQueries.h"
#include "platform/data/Connections.h"
#include "platform/data/Procedures.h"
#include "platform/data/Transaction.h"
#include "stock/levels/SharedInventory.h"
#include "support/FaultSweep.h"
#include "support/StockFixture.h"

#include <gtest/gtest.h>

using namespace data;
namespace ss = database::stocksample;

namespace {

class StockProceduresTest : public testsupport::StockTest {
protected:
    // The main connection of this test's database (made in SetUp, after construction).
    static Connection& c_() { return MainConnection(); }

    QVariant place(const QString& stockroom, const QString& location, const QString& product = ss::kPlacedProduct) {
        return c_().scalar(QStringLiteral("SELECT \"Qty\" FROM \"Product Locations\" WHERE \"CustomerId\" = ? AND \"Division\" = ? "
                                       "AND \"Department\" = ? AND \"ProductIdentifier\" = ? AND \"Type\" = 'P' "
                                       "AND \"Stockroom\" = ? AND \"LocInStockroom\" = ?"),
                        {orderKey().customerId, orderKey().division, orderKey().department, product, stockroom, location});
    }
    Recordset ledger() {
        return c_().select(QStringLiteral("SELECT * FROM \"Adjustments\" ORDER BY \"AutoId\""), {}, QString(), true);
    }
};

TEST_P(StockProceduresTest, LedgerRowKeepsItsValuesAndASortableTime) {
    Transaction tx(c_());
    const CustomerKey padded(orderKey().paddedId(), orderKey().paddedDivision(), orderKey().paddedDepartment());
    const struct {
        const char* given;
        const char* stored;
    } times[] = {{"2:05:09 PM", "14:05:09"}, {"09:41:00", "09:41:00"}, {"12:00:01 am", "00:00:01"}};
    for (const auto& t : times)
        stock::levels::InsertAdjustments(padded, QDate(2024, 3, 5), QString::fromLatin1(t.given), QStringLiteral("ADMIN"), -3,
                                 ss::kPlacedProduct, QStringLiteral("P"), ss::kStockroom, ss::kLocationA, QStringLiteral("ADJ"),
                                 QStringLiteral("O'Brien's \"count\""), 40, 2);
    Recordset rows = ledger();
    ASSERT_EQ(rows.count(), 3);
    rows.moveFirst();
    for (const auto& t : times) {
        EXPECT_EQ(rows.value(QStringLiteral("AdjTime")).toString(), QString::fromLatin1(t.stored));
        EXPECT_EQ(rows.value(QStringLiteral("CustomerId")).toString(), orderKey().customerId);
        EXPECT_EQ(rows.value(QStringLiteral("Qty")).toInt(), -3);
        EXPECT_EQ(rows.value(QStringLiteral("LocInStockroom")).toString(), ss::kLocationA);
        EXPECT_EQ(rows.value(QStringLiteral("Comment")).toString(), QStringLiteral("O'Brien's \"count\""));
        EXPECT_EQ(rows.value(QStringLiteral("oldQty")).toInt(), 40);
        EXPECT_EQ(rows.value(QStringLiteral("AdjReasonId")).toInt(), 2);
        rows.moveNext();
    }
    EXPECT_THROW(stock::levels::InsertAdjustments(orderKey(), QDate(2024, 3, 5), QStringLiteral("soon"), QStringLiteral("ADMIN"), 1,
                                          ss::kPlacedProduct, QStringLiteral("P"), QString(), database::kOnHandLocation,
                                          QStringLiteral("ADJ"), QString(), 0, 0),
                 DbError);
    tx.rollback();
}

TEST_P(StockProceduresTest, QuantityChangeIsGuardedAndNamesOnePlace) {
    Transaction tx(c_());
    stock::levels::UpdateProductLocationQty(-40, orderKey(), ss::kPlacedProduct, ss::kStockroom, ss::kLocationA);
    EXPECT_EQ(place(ss::kStockroom, ss::kLocationA).toInt(), 0);
    EXPECT_EQ(place(QString(), database::kOnHandLocation).toInt(), ss::kOnHand) << "another place is not touched";
    stock::levels::UpdateProductLocationQty(25, orderKey(), ss::kPlacedProduct, QString(), database::kOnHandLocation);
    EXPECT_EQ(place(QString(), database::kOnHandLocation).toInt(), ss::kOnHand + 25);
    const struct {
        const char* what;
        int qty;
        QString stockroom, location;
        const char* message;
    } refused[] = {
        {"below zero", -11, ss::kStockroom, ss::kLocationB, "fall below zero"},
        {"a place that does not exist", 5, ss::kStockroom, QStringLiteral("NOWHERE"), "has no stock row"},
        {"the on-hand location named with a stockroom", 5, ss::kStockroom, database::kOnHandLocation, "has no stock row"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.what);
        try {
            stock::levels::UpdateProductLocationQty(r.qty, orderKey(), ss::kPlacedProduct, r.stockroom, r.location);
            ADD_FAILURE() << "not refused";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.description().contains(QLatin1String(r.message))) << e.description().toStdString();
        }
    }
    EXPECT_EQ(place(ss::kStockroom, ss::kLocationB).toInt(), ss::kAtB);
    tx.rollback();
}

TEST_P(StockProceduresTest, NewPlaceTakesAWideLocationAndItsStockroomKeepsTheOnHandLocation) {
    c_().exec(QStringLiteral("DELETE FROM \"Stockroom Detail\" WHERE \"Code\" = 'NEW'"));
    Transaction tx(c_());
    const QString location = QStringLiteral("RACK-99-LEVEL-4-BIN-00012");
    ASSERT_EQ(location.size(), 25);
    stock::levels::InsertProductLocations(orderKey(), ss::kPlacedProduct, QStringLiteral("NEW"), location, 7, QStringLiteral("P"));
    EXPECT_EQ(place(QStringLiteral("NEW"), location).toInt(), 7);
    EXPECT_TRUE(c_().scalar(QStringLiteral("SELECT 1 FROM \"Stockroom Detail\" WHERE \"CustomerId\" = ? AND \"Code\" = 'NEW' "
                                        "AND \"Location\" = ?"),
                         {orderKey().customerId, database::kOnHandLocation})
                    .isValid());
    EXPECT_THROW(stock::levels::InsertProductLocations(orderKey(), ss::kPlacedProduct, QStringLiteral("NEW"), location, 1, QStringLiteral("P")),
                 DbError)
        << "a place already there is not added twice";
    tx.rollback();
}

TEST_P(StockProceduresTest, CatalogueStampsAndTheCostLayerFlag) {
    Transaction tx(c_());
    c_().exec(QStringLiteral("UPDATE \"Customer Product Identification\" SET \"Status\" = 3, \"LastAdjustment\" = NULL"));
    stock::levels::UpdateCPILastAdjDate(orderKey(), ss::kPlacedProduct);
    stock::levels::UpdateCPIStatusActivate(CustomerKey(orderKey().paddedId(), orderKey().paddedDivision(), orderKey().paddedDepartment()),
                                   ss::kPlacedProduct + QStringLiteral("   "));
    Recordset p = c_().select(QStringLiteral("SELECT \"ProductIdentifier\", \"Status\", \"LastAdjustment\" FROM \"Customer Product "
                                          "Identification\" WHERE \"CustomerId\" = ? ORDER BY \"ProductIdentifier\""),
                           {orderKey().customerId}, QStringLiteral("Customer Product Identification"), true);
    for (p.moveFirst(); !p.eof(); p.moveNext()) {
        const bool mine = p.value(0).toString() == ss::kPlacedProduct;
        SCOPED_TRACE(p.value(0).toString().toStdString());
        EXPECT_EQ(p.value(1).toInt(), mine ? 0 : 3);
        EXPECT_EQ(p.value(2).toDateTime().date(), mine ? QDate::currentDate() : QDate());
    }
    EXPECT_TRUE(stock::levels::SelectCustomerProductValuation(orderKey()));
    EXPECT_FALSE(stock::levels::SelectCustomerProductValuation(plainKey()));
    EXPECT_FALSE(stock::levels::SelectCustomerProductValuation({QStringLiteral("NOACCT"), QString(), QString()}));
    tx.rollback();
}

TEST_P(StockProceduresTest, HeaderQuantitiesAndStuff4) {
    // Two back-ordered lines of the product, and a count on the ledger.
    for (int seq : {11, 12})
        c_().insert(QStringLiteral("Order Detail"),
                 {{QStringLiteral("CustomerId"), orderKey().customerId}, {QStringLiteral("Division"), orderKey().division},
                  {QStringLiteral("Department"), orderKey().department}, {QStringLiteral("OrderId"), storedOrderId()},
                  {QStringLiteral("SeqNo"), seq}, {QStringLiteral("PubId"), ss::kPlacedProduct},
                  {QStringLiteral("Status"), QStringLiteral("BACK")}, {QStringLiteral("Qty"), seq}});
    stock::levels::InsertAdjustments(orderKey(), QDate(2024, 3, 5), QStringLiteral("10:00:00"), QStringLiteral("ADMIN"), 5,
                             ss::kPlacedProduct, QStringLiteral("P"), QString(), database::kOnHandLocation, QStringLiteral("ADJ"),
                             QString(), 0, 1);
    c_().insert(QStringLiteral("Adjustments"), {{QStringLiteral("CustomerId"), orderKey().customerId},
                                             {QStringLiteral("Division"), orderKey().division},
                                             {QStringLiteral("Department"), orderKey().department},
                                             {QStringLiteral("PubId"), ss::kPlacedProduct}, {QStringLiteral("Type"), QStringLiteral("P")},
                                             {QStringLiteral("ReasonCode"), QStringLiteral("PHYSCL")}, {QStringLiteral("Qty"), 30},
                                             {QStringLiteral("oldQty"), 40}});

    Recordset q = CallProcedurePositional(QStringLiteral("proc_SelectInventoryQuantities"),
                                          {orderKey().paddedId(), orderKey().paddedDivision(), orderKey().paddedDepartment(),
                                           ss::kPlacedProduct})
                      .rows;
    ASSERT_EQ(q.count(), 1);
    q.moveFirst();
    EXPECT_EQ(q.value(QStringLiteral("QtyOnHand")).toInt(), ss::kOnHand) << "the on-hand place only";
    EXPECT_EQ(q.value(QStringLiteral("QtyOnOrder")).toInt(), ss::kOrdered - ss::kReceived) << "open lines only";
    EXPECT_EQ(q.value(QStringLiteral("QtyOnBack")).toInt(), 23);
    Recordset none = CallProcedurePositional(QStringLiteral("proc_SelectInventoryQuantities"),
                                             {orderKey().customerId, orderKey().division, orderKey().department, QStringLiteral("NOPE")})
                         .rows;
    none.moveFirst();
    EXPECT_TRUE(none.value(QStringLiteral("QtyOnHand")).isNull());
    EXPECT_EQ(none.value(QStringLiteral("QtyOnOrder")).toInt(), 0);

    Recordset all = database::stuff4(c_(), orderKey());
    ASSERT_TRUE(all.find([](const Recordset& r) { return r.value(QStringLiteral("ProductIdentifier")).toString() == ss::kPlacedProduct; },
                         true));
    EXPECT_EQ(all.value(QStringLiteral("LocQtySum")).toInt(), ss::kOnHand + ss::kAtA + ss::kAtB) << "every place";
    EXPECT_EQ(all.value(QStringLiteral("AdjQtySum")).toInt(), 5 - 10) << "a count counts as its change";
    EXPECT_EQ(all.value(QStringLiteral("Description")).toString(), QStringLiteral("Placed stock item"));
    Recordset low = database::stuff4(c_(), orderKey(), true);
    QStringList ids;
    for (low.moveFirst(); !low.eof(); low.moveNext()) ids << low.value(QStringLiteral("ProductIdentifier")).toString();
    EXPECT_TRUE(ids.contains(ss::kPlacedProduct)) << "150 at a break point of 150";
    EXPECT_FALSE(ids.contains(ss::kMarcomProduct)) << "151 above it";
}

TEST_P(StockProceduresTest, NewPlaceIsAllOrNothing) {
    c_().exec(QStringLiteral("DELETE FROM \"Stockroom Detail\" WHERE \"Code\" = 'NEW'"));
    testsupport::expectAllOrNothing(c_(), [&] {
        stock::levels::InsertProductLocations(orderKey(), ss::kPlacedProduct, QStringLiteral("NEW"), QStringLiteral("N-1"), 3, QStringLiteral("P"));
    }, {QStringLiteral("Product Locations"), QStringLiteral("Stockroom Detail")});
}

TESSARY_ENGINES(StockProceduresTest);

}  // namespace
