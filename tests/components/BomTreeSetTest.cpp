// The walks over a tree editor's working set, without windows: the roll-up's table of
// manual prices and its four-place, half-to-even running total; a sub-product shown once
// whatever number of lines name it; and every walk stopping at a product below itself.

#include "components/BomTreeSet.h"
#include "components/BomWorkingSet.h"

#include <QVariantHash>
#include <gtest/gtest.h>

namespace {

using components::BomCycleError;
using components::BomTreeSet;

struct TreeSetLine {
    const char* product;
    const char* component;
    const char* type;
    double quantity;
    const char* price;
    QVariant overridePrice;
};

BomTreeSet treeSetOf(std::initializer_list<TreeSetLine> lines) {
    BomTreeSet set(data::Recordset::inMemory(components::bomWorkingFields()));
    for (const TreeSetLine& l : lines)
        set.append({{"ProductIdentifier", l.product}, {"ComponentId", l.component}, {"Type", l.type},
                    {"Quantity", l.quantity}, {"Price", QVariant::fromValue(*Money::parse(l.price))},
                    {"OverridePrice", l.overridePrice}});
    set.assignKeyNumbers();
    return set;
}

Money priceOf(BomTreeSet& set, int keyNo) {
    EXPECT_TRUE(set.findRow(keyNo));
    return set.rows().value("Price").value<Money>();
}

TEST(BomTreeSetTest, TheRollUpPricesSubProductsByTheirOverrideAndRoundsTheRunningTotal) {
    BomTreeSet set = treeSetOf({
        {"TOP", "SUB-F", "P", 2, "9", 0},                // override False: the sub-product's total
        {"TOP", "SUB-T", "P", 1, "3", 1},                // override True: keeps its price
        {"TOP", "SUB-N", "P", 1, "4", QVariant()},       // override Null: keeps its price
        {"TOP", "C-1", "C", 0.5, "1.0001", 0},           // 0.50005 -> 0.5000 (half to even)
        {"TOP", "C-2", "C", 0.5, "1.0001", 0},           // again 0.5000, not 1.0001 at the end
        {"TOP", "C-3", "C", 0.5, "1.0003", 0},           // 0.50015 -> 0.5002
        {"SUB-F", "C-4", "C", 3, "2", 0},
        {"SUB-T", "C-5", "C", 1, "100", 0},
        {"SUB-N", "C-6", "C", 1, "100", 0},
    });
    EXPECT_EQ(set.rollUpPrice(" top "), *Money::parse("20.5002"));
    EXPECT_EQ(priceOf(set, 1), Money::fromWhole(6));
    EXPECT_EQ(priceOf(set, 2), Money::fromWhole(3));
    EXPECT_EQ(priceOf(set, 3), Money::fromWhole(4));
    EXPECT_EQ(set.rollUpPrice("SUB-F"), Money::fromWhole(6));

    // The total is rounded, not each row's product: 9.5001 + 0.00005 is 9.50015, so 9.5002.
    BomTreeSet small = treeSetOf({{"TOP", "C-1", "C", 1, "9.5001", 0}, {"TOP", "C-2", "C", 0.5, "0.0001", 0}});
    EXPECT_EQ(small.rollUpPrice("TOP"), *Money::parse("9.5002"));
}

TEST(BomTreeSetTest, KeysAreGivenOnceAndGrowAcrossReloads) {
    BomTreeSet set = treeSetOf({{"TOP", "C-1", "C", 1, "1", 0}, {"TOP", "C-2", "C", 1, "1", 0}});
    EXPECT_EQ(set.nextKeyNo(), 3);
    set.clear();
    set.append({{"ProductIdentifier", "TOP"}, {"ComponentId", "C-9"}, {"Type", "C"}, {"KeyNo", -4}});
    set.assignKeyNumbers();
    EXPECT_TRUE(set.findRow(3));
    EXPECT_EQ(set.rows().value("ComponentId").toString(), "C-9");
}

TEST(BomTreeSetTest, ASubProductNamedTwiceIsShownOnceBelowTheFirstLine) {
    BomTreeSet set = treeSetOf({{"TOP", "SUB-A", "P", 1, "0", 0},
                                {"TOP", "SUB-B", "P", 1, "0", 0},
                                {"SUB-A", "SUB-C", "P", 1, "0", 0},
                                {"SUB-B", "SUB-C", "P", 1, "0", 0},
                                {"SUB-C", "SUB-D", "P", 1, "0", 0}});
    QStringList keys;
    for (const components::BomTreeNode& n : set.productTree("TOP")) keys << n.key + "<" + n.parentKey;
    EXPECT_EQ(keys, (QStringList{"P0<", "P1<P0", "P3<P1", "P5<P3", "P2<P0", "P4<P2"}));
}

TEST(BomTreeSetTest, EveryWalkStopsAtAProductBelowItself) {
    BomTreeSet set = treeSetOf({{"TOP", "SUB-A", "P", 1, "0", 0},
                                {"SUB-A", "SUB-B", "P", 1, "0", 0},
                                {"SUB-B", "TOP", "P", 1, "0", 0}});
    try {
        set.productTree("TOP");
        ADD_FAILURE() << "no cycle reported";
    } catch (const BomCycleError& e) {
        EXPECT_EQ(e.message(), "The bill of materials of TOP contains itself: TOP > SUB-A > SUB-B > TOP.");
    }
    EXPECT_THROW(set.rollUpPrice("TOP"), BomCycleError);
    EXPECT_THROW(set.deleteLine(1), BomCycleError);
    EXPECT_EQ(set.rows().count(), 3);  // nothing removed
}

}  // namespace
