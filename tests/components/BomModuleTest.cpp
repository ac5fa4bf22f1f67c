// The order-line BOM routines on both engines: a component's price from the customer's
// quantity breaks (inside, above and below the ranges, markup and block pricing, the
// baseline price when no break exists), a line's rolled-up price, and rebuilding a line's
// copy from a catalogue bill of materials.

#include "components/BomModule.h"

#include "common/Session.h"
#include "platform/data/Connections.h"
#include "platform/types/Money.h"
#include "support/OrderFixture.h"
#include "support/ScriptedPrompter.h"

#include <QVariantHash>
#include <gtest/gtest.h>

using namespace testsupport;
namespace sample = database::sample;

namespace {

class BomModuleTest : public OrderTest {
protected:
    void SetUp() override {
        OrderTest::SetUp();
        prompter().reset();
    }
    void insert(const QString& table, QVariantHash values) {
        values.insert("CustomerId", orderKey().customerId);
        values.insert("Division", orderKey().division);
        values.insert("Department", orderKey().department);
        data::MainConnection().insert(table, values);
    }
    void component(const char* id, const QVariant& baseline) {
        insert("Component Definition", {{"ComponentId", id}, {"BaselinePrice", baseline}});
    }
    void priceBreak(const char* id, int begin, int end, const QVariant& price, const char* range, const QVariant& markup) {
        insert("Customer Component Pricing", {{"ComponentId", id}, {"BeginQty", begin}, {"EndQty", end},
                                              {"CustomerPrice", price}, {"RangeType", range}, {"CustomerMarkup", markup}});
    }
    static QVariant money(const char* amount) { return QVariant::fromValue(*Money::parse(amount)); }
    int lineRows(int seq) {
        return data::MainConnection()
            .scalar("SELECT COUNT(*) FROM \"Qv Customer Product Detail\" WHERE \"OrderId\" = ? AND \"SeqNo\" = ?",
                    {storedOrderId(), seq})
            .toInt();
    }
};

TEST_P(BomModuleTest, AComponentIsPricedFromItsQuantityBreaks) {
    component("SHEET", money("10"));
    priceBreak("SHEET", 10, 99, money("2.25"), "E", QVariant());
    priceBreak("SHEET", 100, 499, money("150"), "B", QVariant());
    priceBreak("SHEET", 500, 999, QVariant(), "E", 0.4);
    component("ODD", money("10"));
    priceBreak("ODD", 1, 9, money("5"), "X", QVariant());
    priceBreak("ODD", 10, 20, QVariant(), "E", QVariant());
    component("PLAIN", money("3.5"));
    // A markup over a baseline of four places: an amount rounded half to even, 1.50075 -> 1.5008.
    component("FINE", money("1.0005"));
    priceBreak("FINE", 1, 9, QVariant(), "E", 0.5);
    struct Case {
        const char* component;
        int quantity;
        const char* price;
        const char* type;
    };
    const Case cases[] = {
        {"SHEET", 50, "2.25", "N"},   // inside a range: that row's price for one unit
        {"SHEET", 100, "150", "B"},   // a block price for the whole quantity
        {"SHEET", 700, "14", "N"},    // no price: the markup over the baseline price
        {"SHEET", 5000, "14", "N"},   // above every range: the highest break
        {"SHEET", 2, "14", "N"},      // below every range: the highest break as well
        {"ODD", 5, "0", "N"},         // another range type prices nothing
        {"ODD", 15, "0", "N"},        // neither price nor markup: nothing, not the baseline
        {"PLAIN", 40, "3.5", "N"},    // no breaks: the baseline price
        {"NONE", 40, "0", "N"},       // not even a component
        {"FINE", 1, "1.5008", "N"},
    };
    for (const Case& c : cases) {
        QString type = "?";
        EXPECT_EQ(components::CalcComponentPrice(c.component, c.quantity, &type), *Money::parse(c.price))
            << c.component << " " << c.quantity;
        EXPECT_EQ(type, QString::fromLatin1(c.type)) << c.component << " " << c.quantity;
    }
    EXPECT_EQ(components::CalcComponentPrice("SHEET", 50), *Money::parse("2.25"));
    EXPECT_TRUE(prompter().messages().isEmpty());
    // A baseline price that is Null where it is needed is an error: the price so far, 0.
    component("NULLBASE", QVariant());
    EXPECT_EQ(components::CalcComponentPrice("NULLBASE", 1), Money());
    EXPECT_EQ(prompter().messages().size(), 1);
}

TEST_P(BomModuleTest, ALinesCopyIsRebuiltFromTheCatalogueAndRolledUp) {
    const CustomerKey& key = orderKey();
    // The stored demand line: every row priced 1, so 1 + 2 x (50 + 5).
    EXPECT_EQ(components::RollUpBOM(key.paddedId(), key.paddedDivision(), key.paddedDepartment(),
                                    QString::number(storedOrderId()), 2, sample::kDemandProduct),
              Money::fromWhole(111));
    EXPECT_EQ(components::RollUpBOM(key.paddedId(), key.paddedDivision(), key.paddedDepartment(),
                                    QString::number(storedOrderId()), 99, sample::kDemandProduct),
              Money());
    EXPECT_EQ(components::CopyBOM(storedOrderId(), 1, sample::kDemandProduct, 1), 0);
    EXPECT_EQ(lineRows(1), 4);
    EXPECT_EQ(components::CopyBOM(storedOrderId(), 1, sample::kStockProduct, 1), 0);
    EXPECT_EQ(lineRows(1), 0);
    // A product below itself: the call fails and the copy is left as it was.
    EXPECT_EQ(components::CopyBOM(storedOrderId(), 1, sample::kDemandProduct, 1), 0);
    insert("Customer Product Detail", {{"ProductIdentifier", sample::kSubProduct}, {"ComponentId", sample::kDemandProduct},
                                       {"Type", "P"}, {"Quantity", 1.0}, {"RevisionNumber", "A"}});
    EXPECT_THROW(components::CopyBOM(storedOrderId(), 1, sample::kDemandProduct, 1), data::DbError);
    EXPECT_EQ(lineRows(1), 4);
}

TESSARY_ENGINES(BomModuleTest);

}  // namespace
