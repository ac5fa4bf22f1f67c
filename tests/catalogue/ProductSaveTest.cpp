// The product save's writes: all or nothing at every statement, for a new product (insert,
// links, on-hand row, roll-ups) and a changed one (history rows, update, links, roll-ups);
// history only for what changed; the roll-ups of the bill of materials.

#include "CatalogueFixture.h"

#include "catalogue/ProductRecord.h"
#include "catalogue/ProductSave.h"
#include "database/OnHand.h"
#include "platform/data/Connections.h"
#include "platform/data/Transaction.h"
#include "platform/types/Money.h"
#include "support/FaultSweep.h"

#include <gtest/gtest.h>

#include <QDateTime>

using namespace catalogue;
using data::MainConnection;
namespace sample = database::sample;

namespace {

class ProductSaveTest : public testsupport::CatalogueTest {
protected:
    void SetUp() override {
        CatalogueTest::SetUp();
        addLocations();
        for (const auto& [id, price, cost] : {std::tuple{"CMP-BINDER", 2.0, 1.5}, std::tuple{"CMP-SHEET", 0.1, 0.05},
                                              std::tuple{"CMP-TAB", 0.2, 0.25}})
            MainConnection().insert(QStringLiteral("Component Definition"),
                                    {{QStringLiteral("CustomerId"), orderKey().customerId},
                                     {QStringLiteral("Division"), orderKey().division},
                                     {QStringLiteral("Department"), orderKey().department},
                                     {QStringLiteral("ComponentId"), QString::fromLatin1(id)},
                                     {QStringLiteral("BaselinePrice"), QVariant::fromValue(Money::fromDouble(price))},
                                     {QStringLiteral("TolvaneTechCost"), QVariant::fromValue(Money::fromDouble(cost))}});
    }
    // A request for a new product, or for the stored product with changes.
    ProductSaveRequest request(bool adding, const QString& id, const QVariantHash& changes = {}) {
        ProductSaveRequest r;
        r.key = orderKey();
        r.userId = QStringLiteral("CLERK");
        r.adding = adding;
        r.work = data::Recordset::inMemory(productWorkingLayout());
        r.work.addNew();
        if (!adding) {
            r.stored = MainConnection().select(
                QStringLiteral("SELECT * FROM \"Customer Product Identification\" WHERE \"ProductIdentifier\" = ?"), {id},
                QString(), true);
            r.stored.moveFirst();
            for (const data::FieldInfo& f : productWorkingLayout()) r.work.setValue(f.name, r.stored.value(f.name));
        }
        r.work.setValue(QStringLiteral("ProductIdentifier"), id);
        for (auto it = changes.begin(); it != changes.end(); ++it) r.work.setValue(it.key(), it.value());
        r.productIdText = id;
        r.statusText = productStatusName(r.work.value(QStringLiteral("Status")));
        r.selectedLocations = {{3, QStringLiteral("Chicago"), 0}, {7, QStringLiteral("Boston"), 0}};
        return r;
    }
    void save(const ProductSaveRequest& r) {
        data::Transaction t;
        WriteProduct(MainConnection(), r);
        t.commit();
    }
    int historyRows(const char* table) {
        return MainConnection().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(data::q(QString::fromLatin1(table)))).toInt();
    }
};

TEST_P(ProductSaveTest, ANewProductIsWrittenWholeOrNotAtAll) {
    ProductSaveRequest r = request(true, QStringLiteral("NEW-1"));
    const int statements = testsupport::expectAllOrNothing(MainConnection(), [&] { save(r); });
    EXPECT_GE(statements, 5);
    save(r);
    EXPECT_EQ(countRows(kProductTable, QStringLiteral("NEW-1")), 1);
    EXPECT_EQ(countRows(QStringLiteral("Customer Product Distribution Location"), QStringLiteral("NEW-1")), 2);
    EXPECT_EQ(database::onHandQty(MainConnection(), orderKey(), QStringLiteral("NEW-1")), std::optional<int>(0));
}

TEST_P(ProductSaveTest, AChangedProductWritesItsHistoryInTheSameTransaction) {
    ProductSaveRequest r = request(false, sample::kStockProduct,
                                   {{QStringLiteral("Price"), QVariant::fromValue(Money::fromDouble(99.5))},
                                    {QStringLiteral("Status"), 3},
                                    {QStringLiteral("RevisionNumber"), QStringLiteral("ZZ")}});
    r.statusText = QStringLiteral("Run Out");
    testsupport::expectAllOrNothing(MainConnection(), [&] { save(r); });
    save(r);
    EXPECT_EQ(historyRows("Customer Product Identification Price History"), 1);
    EXPECT_EQ(historyRows("ColumnEditMgmt"), 2);
    EXPECT_EQ(MainConnection()
                  .scalar(QStringLiteral("SELECT \"NewValue\" FROM \"ColumnEditMgmt\" WHERE \"ColumnName\" = "
                                         "'CustomerProductIdentification.Status'"))
                  .toString(),
              QStringLiteral("Run Out"));
    EXPECT_EQ(productValue(sample::kStockProduct, QStringLiteral("RevisionNumber")), QStringLiteral("ZZ"));
    // Saved again unchanged: no further history.
    save(request(false, sample::kStockProduct));
    EXPECT_EQ(historyRows("Customer Product Identification Price History"), 1);
    EXPECT_EQ(historyRows("ColumnEditMgmt"), 2);
}

TEST_P(ProductSaveTest, TheBillOfMaterialsRollsUpUnlessThePriceIsOverridden) {
    // SUB-210: 50 sheets and 5 tabs: price 50*0.1 + 5*0.2 = 6, cost 50*0.05 + 5*0.25 = 3.75.
    save(request(false, sample::kSubProduct));
    EXPECT_DOUBLE_EQ(productValue(sample::kSubProduct, QStringLiteral("Price")).toDouble(), 6.0);
    EXPECT_DOUBLE_EQ(productValue(sample::kSubProduct, QStringLiteral("RolledUpCost")).toDouble(), 3.75);
    // KIT-200, a user of SUB-210, follows: 1 binder (2, 1.5) and 2 of SUB-210 (6, 3.75).
    EXPECT_DOUBLE_EQ(productValue(sample::kDemandProduct, QStringLiteral("Price")).toDouble(), 14.0);
    EXPECT_DOUBLE_EQ(productValue(sample::kDemandProduct, QStringLiteral("RolledUpCost")).toDouble(), 9.0);

    ProductSaveRequest overridden = request(false, sample::kSubProduct,
                                            {{QStringLiteral("Price"), QVariant::fromValue(Money::fromDouble(8.25))}});
    overridden.overridePrice = true;
    save(overridden);
    EXPECT_DOUBLE_EQ(productValue(sample::kSubProduct, QStringLiteral("Price")).toDouble(), 8.25);
    EXPECT_EQ(RolledUpCostOnOpen(MainConnection(), orderKey(), sample::kSubProduct), *Money::parse("3.75"));
}

TEST_P(ProductSaveTest, TheRolledUpPriceShownOnOpeningFollowsThePriceRanges) {
    save(request(false, sample::kSubProduct));  // SUB-210's price: 6
    EXPECT_EQ(RolledUpPriceOnOpen(MainConnection(), orderKey(), sample::kSubProduct), Money::fromWhole(6));
    auto range = [&](const char* component, int begin, int end, const QVariant& price, const char* type, const QVariant& markup) {
        MainConnection().insert(QStringLiteral("Customer Component Pricing"),
                                {{QStringLiteral("CustomerId"), orderKey().customerId},
                                 {QStringLiteral("Division"), orderKey().division},
                                 {QStringLiteral("Department"), orderKey().department},
                                 {QStringLiteral("ComponentId"), QString::fromLatin1(component)},
                                 {QStringLiteral("BeginQty"), begin},
                                 {QStringLiteral("EndQty"), end},
                                 {QStringLiteral("CustomerPrice"), price},
                                 {QStringLiteral("RangeType"), QString::fromLatin1(type)},
                                 {QStringLiteral("CustomerMarkup"), markup}});
    };
    range("CMP-SHEET", 1, 99, QVariant::fromValue(*Money::parse("0.08")), "E", QVariant());  // 50 x 0.08 = 4
    range("CMP-SHEET", 100, 999, QVariant::fromValue(*Money::parse("9")), "B", QVariant());
    range("CMP-TAB", 10, 20, QVariant(), "E", 0.5);  // no range holds 5: the highest, 5 x 0.2 x 1.5 = 1.5
    EXPECT_EQ(RolledUpPriceOnOpen(MainConnection(), orderKey(), sample::kSubProduct), *Money::parse("5.5"));
    // KIT-200: a binder without ranges at its base price 2, and 2 of SUB-210 at its price 6.
    EXPECT_EQ(RolledUpPriceOnOpen(MainConnection(), orderKey(), sample::kDemandProduct), Money::fromWhole(14));
    EXPECT_EQ(RolledUpPriceOnOpen(MainConnection(), orderKey(), QStringLiteral("NO-BOM")), Money());
}

TEST_P(ProductSaveTest, StampsFollowTheStatusStockTypeAndDates) {
    MainConnection().exec(QStringLiteral("UPDATE \"Customer Product Identification\" SET \"Obsolete\" = ? WHERE "
                                         "\"ProductIdentifier\" = ?"),
                          {false, sample::kStockProduct});
    ProductSaveRequest r =
        request(false, sample::kStockProduct, {{QStringLiteral("Description"), QStringLiteral("O'Brien's 12\" ruler")}});
    StampProduct(r, {QVariant(), QStringLiteral("Manufacture"), QStringLiteral("__/__/____"), 4});
    EXPECT_EQ(r.work.value(QStringLiteral("Description")).toString(), QStringLiteral("O'Brien's 12` ruler"));
    EXPECT_TRUE(r.work.value(QStringLiteral("Obsolete")).toBool());
    EXPECT_TRUE(r.work.value(QStringLiteral("ObsoleteDate")).toDateTime().isValid());
    EXPECT_EQ(r.work.value(QStringLiteral("ObsoleteUserId")).toString(), QStringLiteral("CLERK"));
    EXPECT_EQ(r.work.value(QStringLiteral("SDType")).toString(), QStringLiteral("D"));
    EXPECT_EQ(r.work.value(QStringLiteral("CustomerRevisedDate")), r.stored.value(QStringLiteral("CustomerRevisedDate")));

    ProductSaveRequest blank = request(false, sample::kStockProduct);
    StampProduct(blank, {QVariant(), QString(), QStringLiteral("03/14/2024"), 0});
    EXPECT_FALSE(blank.work.value(QStringLiteral("Obsolete")).toBool());
    EXPECT_EQ(blank.work.value(QStringLiteral("SDType")), blank.stored.value(QStringLiteral("SDType")));
    EXPECT_EQ(blank.work.value(QStringLiteral("CustomerRevisedDate")).toDate(), QDate(2024, 3, 14));
}

TESSARY_ENGINES(ProductSaveTest);

}  // namespace
