// Line pricing: the tier ranking as a table of cases that the SQL ranking and the C++
// ranking both pass (on both engines), the rolled-up cost, and the line BOM roll-up with
// its override rules and its guard against a product that contains itself.

#include "orders/core/LinePricing.h"
#include "platform/data/Connections.h"
#include "platform/data/Recordset.h"
#include "support/DbFixture.h"

#include <gtest/gtest.h>

using namespace data;
using namespace orders::core;

namespace {

const CustomerKey kPricingKey(QStringLiteral("PRC100"), QString(), QString());

Money pm(const char* text) { return *Money::parse(QString::fromLatin1(text)); }

// A tier of the table: everyone (0), a group (1) or a user (2).
struct PricingTier {
    int entityType;
    int entityId;
    QVariant start;
    QVariant end;
    QVariant price;
};

class TierRankingTest : public testsupport::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        Connection& c = MainConnection();
        row_ = product(QStringLiteral("BK-1"), QStringLiteral("A"), "20");
        otherProduct_ = product(QStringLiteral("BK-2"), QStringLiteral("A"), "99");
        c.insert(QStringLiteral("Security_UserGroup"), {{QStringLiteral("UserID"), 42}, {QStringLiteral("GroupID"), 7}});
        c.insert(QStringLiteral("Security_UserGroup"), {{QStringLiteral("UserID"), 42}, {QStringLiteral("GroupID"), 8}});
    }

    int product(const QString& id, const QString& rev, const char* price) {
        return MainConnection()
            .insert(QStringLiteral("Customer Product Identification"),
                    {{QStringLiteral("CustomerId"), kPricingKey.customerId}, {QStringLiteral("Division"), kPricingKey.division},
                     {QStringLiteral("Department"), kPricingKey.department}, {QStringLiteral("ProductIdentifier"), id},
                     {QStringLiteral("RevisionNumber"), rev}, {QStringLiteral("Price"), QVariant::fromValue(pm(price))},
                     {QStringLiteral("RolledUpCost"), QVariant::fromValue(pm("8.1234"))}})
            .toInt();
    }

    void tiers(const QList<PricingTier>& list, int productRow = 0) {
        if (!productRow) productRow = row_;
        Connection& c = MainConnection();
        c.exec(QStringLiteral("DELETE FROM \"PriceTier\""));
        for (const PricingTier& t : list)
            c.insert(QStringLiteral("PriceTier"),
                     {{QStringLiteral("ProductID"), productRow},
                      {QStringLiteral("EntityType"), t.entityType}, {QStringLiteral("EntityId"), t.entityId},
                      {QStringLiteral("QtyStart"), t.start}, {QStringLiteral("QtyEnd"), t.end}, {QStringLiteral("Price"), t.price}});
    }

    int row_ = 0;
    int otherProduct_ = 0;
};

QVariant tp(const char* text) { return QVariant::fromValue(pm(text)); }

TEST_P(TierRankingTest, SqlAndCppRankTheSameTier) {
    struct Case {
        const char* what;
        QList<PricingTier> tiers;
        const char* revision;
        qint64 qty;
        QVariant user;
        const char* price;
    };
    const QList<PricingTier> twoWindows = {{0, 0, 1, 10, tp("1")}, {0, 0, 11, 100, tp("2")}};
    const QList<PricingTier> threeKinds = {
        {0, 0, 1, 100, tp("5")}, {1, 7, 1, 100, tp("4")}, {2, 42, 1, 100, tp("3")}};
    const Case cases[] = {
        {"quantity in the second window", twoWindows, "A", 50, QVariant(), "2"},
        {"quantity above both: the lower start", twoWindows, "A", 500, QVariant(), "1"},
        {"quantity 0: both under their ends, the lower start", twoWindows, "A", 0, QVariant(), "1"},
        {"quantity at a window's end", twoWindows, "A", 10, QVariant(), "1"},
        {"quantity at a window's start", twoWindows, "A", 11, QVariant(), "2"},
        {"user tier over group over everyone", threeKinds, "A", 5, 42, "3"},
        {"group tier over everyone", threeKinds.mid(0, 2), "A", 5, 42, "4"},
        {"group of another user does not apply", threeKinds.mid(0, 2), "A", 5, 43, "5"},
        {"user tier of another user does not apply", threeKinds, "A", 5, 99, "5"},
        {"no user: everyone only", threeKinds, "A", 5, QVariant(), "5"},
        {"a line of another revision still takes the product's tiers", twoWindows, "B", 50, QVariant(), "2"},
        {"no tiers: the catalogue price", {}, "A", 5, QVariant(), "20"},
        {"a tier without a price: the catalogue price", {{0, 0, 1, 10, QVariant()}}, "A", 5, QVariant(), "20"},
        {"a tier without a start ranks below one that starts under the quantity",
         {{0, 0, QVariant(), 100, tp("6")}, {0, 0, 1, 100, tp("7")}}, "A", 5, QVariant(), "7"},
        {"tiers of equal rank: the lower start, then the earlier tier",
         {{0, 0, 3, 100, tp("6")}, {0, 0, 2, 100, tp("7")}, {0, 0, 2, 100, tp("8")}}, "A", 5, QVariant(), "7"},
    };
    for (const Case& k : cases) {
        tiers(k.tiers);
        const TierRequest request{kPricingKey, QStringLiteral("BK-1"), QString::fromLatin1(k.revision), k.qty, k.user};
        EXPECT_EQ(GetTierPrice(MainConnection(), request), pm(k.price)) << "SQL: " << k.what;
        EXPECT_EQ(bestTierPrice(request, tierCandidates(MainConnection(), request)), pm(k.price)) << "C++: " << k.what;
    }
}

TEST_P(TierRankingTest, OtherProductsAndUnknownProducts) {
    tiers({{2, 42, 1, 100, tp("0.5")}}, otherProduct_);
    const TierRequest request{kPricingKey, QStringLiteral("BK-1"), QStringLiteral("A"), 5, 42};
    EXPECT_EQ(GetTierPrice(MainConnection(), request), pm("20"));
    EXPECT_EQ(bestTierPrice(request, tierCandidates(MainConnection(), request)), pm("20"));
    const TierRequest unknown{kPricingKey, QStringLiteral("NOPE"), QStringLiteral("A"), 5, 42};
    EXPECT_EQ(GetTierPrice(MainConnection(), unknown), Money());
    EXPECT_TRUE(tierCandidates(MainConnection(), unknown).isEmpty());
    EXPECT_EQ(GetRolledUpCost(MainConnection(), kPricingKey, QStringLiteral("BK-1")), pm("8.1234"));
    EXPECT_EQ(GetRolledUpCost(MainConnection(), kPricingKey, QStringLiteral("NOPE")), Money());
}

TESSARY_ENGINES(TierRankingTest);

// The working BOM rows of lines, as the order editor holds them.
class LineBomRows {
public:
    LineBomRows()
        : rows_(Recordset::inMemory(workingLayout(
              QStringLiteral("Qv Customer Product Detail"),
              {QStringLiteral("SeqNo"), QStringLiteral("ProductIdentifier"), QStringLiteral("ComponentId"), QStringLiteral("Type"),
               QStringLiteral("OverridePrice"), QStringLiteral("Quantity"), QStringLiteral("ExtPrice"), QStringLiteral("ExtCost")}))) {}
    LineBomRows& add(int seq, const char* product, const char* component, const char* type, QVariant override,
                     const char* qty, const char* extPrice, const char* extCost = "0") {
        rows_.addNew();
        rows_.setValue(QStringLiteral("SeqNo"), seq);
        rows_.setValue(QStringLiteral("ProductIdentifier"), QString::fromLatin1(product));
        rows_.setValue(QStringLiteral("ComponentId"), QString::fromLatin1(component));
        rows_.setValue(QStringLiteral("Type"), QString::fromLatin1(type));
        rows_.setValue(QStringLiteral("OverridePrice"), override);
        rows_.setValue(QStringLiteral("Quantity"), QVariant::fromValue(pm(qty)));
        rows_.setValue(QStringLiteral("ExtPrice"), QVariant::fromValue(pm(extPrice)));
        rows_.setValue(QStringLiteral("ExtCost"), QVariant::fromValue(pm(extCost)));
        rows_.update();
        return *this;
    }
    const Recordset& rows() const { return rows_; }

private:
    Recordset rows_;
};

TEST(LineBomRollUpTest, SubProductsRollUpUnlessOverridden) {
    LineBomRows bom;
    bom.add(1, "KIT", "BINDER", "C", 0, "1", "1.25", "1.00")
        .add(1, "KIT", "SUB", "P", 0, "3", "99", "99")
        .add(1, "SUB", "SHEET", "C", 0, "50", "2.00", "1.50")
        .add(1, "SUB", "TAB", "C", 0, "5", "0.50", "0.25")
        .add(2, "KIT", "BINDER", "C", 0, "1", "100", "100");  // another line
    const int row = bom.rows().position();
    EXPECT_EQ(RollUpLineBOMPrice(bom.rows(), 1, QStringLiteral(" KIT ")).amount, pm("8.75"));  // 1.25 + 3 x 2.50
    EXPECT_EQ(RollUpLineBOMCost(bom.rows(), 1, QStringLiteral("KIT")).amount, pm("6.25"));     // 1.00 + 3 x 1.75
    EXPECT_EQ(bom.rows().position(), row);

    LineBomRows overridden;
    overridden.add(1, "KIT", "SUB", "P", 1, "3", "4.00", "3.00").add(1, "SUB", "SHEET", "C", 0, "1", "2.50", "1.75");
    EXPECT_EQ(RollUpLineBOMPrice(overridden.rows(), 1, QStringLiteral("KIT")).amount, pm("4.00"));
    EXPECT_EQ(RollUpLineBOMCost(overridden.rows(), 1, QStringLiteral("KIT")).amount, pm("3.00"));

    LineBomRows nullOverride;
    nullOverride.add(1, "KIT", "SUB", "P", QVariant(), "3", "4.00").add(1, "SUB", "SHEET", "C", 0, "1", "2.50");
    EXPECT_EQ(RollUpLineBOMPrice(nullOverride.rows(), 1, QStringLiteral("KIT")).amount, pm("4.00"));

    EXPECT_EQ(RollUpLineBOMPrice(LineBomRows().rows(), 1, QStringLiteral("KIT")).amount, Money());
}

TEST(LineBomRollUpTest, AProductThatContainsItselfIsReportedNotFollowed) {
    LineBomRows direct;
    direct.add(1, "KIT", "KIT", "P", 0, "1", "1");
    const BomRollUp self = RollUpLineBOMPrice(direct.rows(), 1, QStringLiteral("KIT"));
    EXPECT_FALSE(self.ok());
    EXPECT_EQ(self.cycleProduct, QStringLiteral("KIT"));

    LineBomRows deeper;
    deeper.add(1, "KIT", "A", "P", 0, "2", "1")
        .add(1, "A", "B", "P", 0, "2", "1")
        .add(1, "B", "A", "P", 0, "2", "1")
        .add(1, "B", "X", "C", 0, "1", "5");
    const BomRollUp cycle = RollUpLineBOMCost(deeper.rows(), 1, QStringLiteral("KIT"));
    EXPECT_EQ(cycle.cycleProduct, QStringLiteral("A"));
    EXPECT_EQ(cycle.amount, Money());

    // The same sub-product twice side by side is no cycle.
    LineBomRows twice;
    twice.add(1, "KIT", "A", "P", 0, "1", "0").add(1, "KIT", "A", "P", 0, "2", "0").add(1, "A", "X", "C", 0, "1", "1.5");
    const BomRollUp ok = RollUpLineBOMPrice(twice.rows(), 1, QStringLiteral("KIT"));
    EXPECT_TRUE(ok.ok());
    EXPECT_EQ(ok.amount, pm("4.5"));
}

}  // namespace
