// The rights rules of the user editor as a table of cases: a starting set of ticked boxes,
// one click, and the boxes ticked afterwards.

#include "shell/UserRightsRules.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace shell;

namespace {

QHash<QString, int> startWith(const QStringList& ticked) {
    QHash<QString, int> v;
    for (const RightBox& b : rightBoxes()) v.insert(b.box, ticked.contains(b.box) ? 1 : 0);
    return v;
}

QStringList tickedOf(const RightsRules& r) {
    QStringList out;
    for (const RightBox& b : rightBoxes())
        if (r.value(b.box) == 1) out << b.box;
    return out;
}

struct Case {
    const char* name;
    QStringList before;
    QString box;
    int value;
    QStringList after;
};

const QStringList kOrderRights{"chkToggleDiscrepancy", "chkMaintainOrderBOMS", "chkMaintainItemQty",
                               "chkMaintainShipQty",   "chkMaintainOrderType", "chkMaintainDueDate",
                               "chkReleaseLineItems"};

}  // namespace

TEST(UserRightsRules, EachClickAppliesItsRule) {
    QList<Case> cases{
        {"clearing Maintain Orders clears the seven order rights",
         QStringList{"chkMaintainOrders", "chkPrintOrders"} + kOrderRights, "chkMaintainOrders", 0, {"chkPrintOrders"}},
        {"ticking View Purchase Orders ticks nothing", {}, "chkViewPurchaseOrders", 1, {"chkViewPurchaseOrders"}},
        {"clearing View Purchase Orders clears Maintain and Reconcile",
         {"chkViewPurchaseOrders", "chkMaintainPurchaseOrders", "chkReconcilePurchaseOrders", "chkVendors"},
         "chkViewPurchaseOrders", 0, {"chkVendors"}},
        {"ticking Maintain Purchase Orders ticks View", {}, "chkMaintainPurchaseOrders", 1,
         {"chkMaintainPurchaseOrders", "chkViewPurchaseOrders"}},
        {"ticking Reconcile Purchase Orders ticks View", {}, "chkReconcilePurchaseOrders", 1,
         {"chkViewPurchaseOrders", "chkReconcilePurchaseOrders"}},
        {"clearing Maintain Purchase Orders clears nothing else", {"chkMaintainPurchaseOrders", "chkViewPurchaseOrders"},
         "chkMaintainPurchaseOrders", 0, {"chkViewPurchaseOrders"}},
        {"ticking Maintain Inventory ticks View Inventory", {}, "chkMaintainInventory", 1,
         {"chkMaintainInventory", "chkViewInventory"}},
        {"clearing View Inventory clears Maintain Inventory", {"chkMaintainInventory", "chkViewInventory"},
         "chkViewInventory", 0, {}},
        {"ticking Maintain Invoices ticks the hidden View Invoices", {}, "chkMaintainInvoices", 1,
         {"chkMaintainInvoices", "chkViewInvoices"}},
        {"clearing View Invoices clears Maintain Invoices", {"chkMaintainInvoices", "chkViewInvoices"}, "chkViewInvoices",
         0, {}},
        {"ticking Maintain Orders ticks nothing else", {}, "chkMaintainOrders", 1, {"chkMaintainOrders"}},
        {"a box without a rule changes alone", {"chkMaintainOrders"}, "chkCalendar", 1, {"chkMaintainOrders", "chkCalendar"}},
        {"a right granted here for other windows has no rule", {}, "chkCCProcessing", 1, {"chkCCProcessing"}},
        {"grey triggers nothing", {"chkMaintainOrders", "chkMaintainDueDate"}, "chkMaintainOrders", 2,
         {"chkMaintainDueDate"}},
    };
    for (const QString& b : kOrderRights)
        cases.append({"ticking an order right ticks Maintain Orders", {}, b, 1, {"chkMaintainOrders", b}});
    for (const Case& c : cases) {
        RightsRules r;
        r.load(startWith(c.before));
        r.click(c.box, c.value);
        const QStringList ticked = tickedOf(r);
        EXPECT_EQ(QSet<QString>(ticked.begin(), ticked.end()), QSet<QString>(c.after.begin(), c.after.end()))
            << c.name << " (" << c.box.toStdString() << ")";
    }
}

TEST(UserRightsRules, LoadingAppliesNoRule) {
    RightsRules r;
    r.load(startWith({"chkMaintainDueDate"}));
    EXPECT_EQ(tickedOf(r), QStringList{"chkMaintainDueDate"});
}

TEST(UserRightsRules, GunUserEnablesOrClearsTheGunId) {
    RightsRules r;
    r.load(startWith({}));
    RuleEffect on = r.click(kGunUserBox, 1);
    ASSERT_TRUE(on.gunIdEnabled.has_value());
    EXPECT_TRUE(*on.gunIdEnabled);
    EXPECT_FALSE(on.clearGunId);
    RuleEffect off = r.click(kGunUserBox, 0);
    EXPECT_FALSE(*off.gunIdEnabled);
    EXPECT_TRUE(off.clearGunId);
    // A box that keeps its value raises nothing.
    EXPECT_FALSE(r.click(kGunUserBox, 0).gunIdEnabled.has_value());
}

TEST(UserRightsRules, SelectAllAndNoneSetEveryBoxGunUserIncluded) {
    RightsRules r;
    r.load(startWith({"chkMaintainDueDate", "chkGunUser"}));
    RuleEffect none = r.selectAll(false);
    EXPECT_TRUE(tickedOf(r).isEmpty());
    EXPECT_TRUE(none.clearGunId);
    RuleEffect all = r.selectAll(true);
    EXPECT_EQ(tickedOf(r).size(), rightBoxes().size() - 11);  // not the rights granted only by a tick
    EXPECT_TRUE(*all.gunIdEnabled);
    for (const RightBox& b : rightBoxes()) EXPECT_EQ(r.value(b.box), b.tickOnly ? 0 : 1) << b.box.toStdString();
}

TEST(UserRightsRules, EveryBoxIsASecurityColumnOnce) {
    // 55 boxes of the editor and the 11 rights granted beside them.
    EXPECT_EQ(rightBoxes().size(), 66);
    QSet<QString> columns, names;
    for (const RightBox& b : rightBoxes()) {
        columns.insert(b.column.toLower());
        names.insert(b.box);
    }
    EXPECT_EQ(columns.size(), 66);
    EXPECT_EQ(names.size(), 66);
    int hidden = 0;
    for (const RightBox& b : rightBoxes()) hidden += b.hidden;
    EXPECT_EQ(hidden, 5);
}
