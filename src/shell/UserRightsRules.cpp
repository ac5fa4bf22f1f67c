#include "shell/UserRightsRules.h"

#include <QStringList>

namespace shell {
namespace {

RightBox box(const char* name, const char* caption, const char* column, const char* heading, bool hidden = false) {
    const QString h = QString::fromLatin1(heading);
    return {QString::fromLatin1(name), QString::fromLatin1(caption), QString::fromLatin1(column), h, hidden,
            h == QLatin1String("Other")};
}

QList<RightBox> makeBoxes() {
    return {
        box("chkGunUser", "Gun User", "Scanner", "General"),
        box("chkSystemSecurity", "System Security", "SystemSec", "General"),
        box("chkUseInquiries", "Use Inquiries", "Inquiries", "General"),
        box("chkPrintReports", "Print Reports", "Reports", "General"),
        box("chkVendors", "Vendors", "Vendors", "General"),
        box("chkMaintainPurchaseOrders", "Maintain Purchase Orders", "MaintainPurchaseOrders", "General"),
        box("chkViewPurchaseOrders", "View Purchase Orders", "ViewPurchaseOrders", "General"),
        box("chkReconcilePurchaseOrders", "Reconcile Purchase Orders", "ReconcilePurchaseOrders", "General"),
        box("chkCustomerIdentification", "Customer Identification", "CustomerIdentification", "Customer"),
        box("chkComponents", "Components", "Components", "Customer"),
        box("chkCustomerComponentPricing", "Customer Component Pricing", "CustComponentPricing", "Customer"),
        box("chkProducts", "Products", "Products", "Customer"),
        box("chkProductBOMS", "Product BOMs", "ProductBOMS", "Customer"),
        box("chkInvoicingDistribCharges", "Invoicing Distrib Charges", "InvoicingDistrib", "Customer"),
        box("chkCustomerContacts", "Customer Contacts", "CustContacts", "Customer"),
        box("chkMaintainInventory", "Maintain Inventory", "Inventory", "Customer"),
        box("chkViewInventory", "View Inventory", "ViewInventory", "Customer"),
        box("chkMaintainOrders", "Maintain Orders", "Orders", "Orders"),
        box("chkToggleDiscrepancy", "Toggle Discrepancy", "Discrepancy", "Orders"),
        box("chkPrintOrders", "Print Orders", "PrintOrders", "Orders"),
        box("chkDeleteOrders", "Delete Orders", "DeleteOrder", "Orders"),
        box("chkMaintainOrderBOMS", "Maintain Order BOMs", "OrderBOMS", "Orders"),
        box("chkMaintainItemQty", "Maintain Item Qty", "Qty", "Orders"),
        box("chkMaintainShipQty", "Maintain Ship Qty", "ShipQty", "Orders"),
        box("chkMaintainOrderType", "Maintain Order Type", "OrderType", "Orders"),
        box("chkMaintainDueDate", "Maintain Due Date", "DueDate", "Orders"),
        box("chkReleaseLineItems", "Billing", "Billing", "Orders"),
        box("chkEmailOrders", "Email Orders", "Email", "Orders"),
        box("chkPCardInfo", "Credit Card Info", "PCard", "Orders"),
        box("chkDistanceLearningImport", "Distance Learning Import", "DLImport", "Orders"),
        box("chkOrderStatusUpdate", "Order Status Update", "OrderStatusUpdate", "Orders"),
        box("chkMaintainInvoices", "Maintain Invoices", "Invoices", "Invoicing"),
        box("chkInvoicingOutsourceFees", "Invoicing Outsource Fees", "InvoicingOutsource", "Invoicing", true),
        box("chkInvoicingOtherFees", "Invoicing Other Fees", "InvoicingOther", "Invoicing", true),
        box("chkInvoicingProducts", "Invoicing Products", "InvoicingProd", "Invoicing", true),
        box("chkViewInvoices", "View Invoices", "ViewInvoicing", "Invoicing", true),
        box("chkMaintainInvProfiles", "Maintain Inventory Profiles", "InvProfileMain", "Invoicing", true),
        box("chkModalityCodes", "Modality Codes", "Modality", "Tables"),
        box("chkPoleCodes", "Pole Codes", "Pole", "Tables"),
        box("chkDeliveryMethods", "Delivery Methods", "DelMethods", "Tables"),
        box("chkStatusDefinitions", "Status Definitions", "StatusCodes", "Tables"),
        box("chkOrderTypes", "Order Types", "OrderTypes", "Tables"),
        box("chkBillingTypes", "Billing Types", "BillingTypes", "Tables"),
        box("chkStockrooms", "Stockrooms", "Stockrooms", "Tables"),
        box("chkCalendar", "Calendar", "Calendar", "Tables"),
        box("chkUnitOfMeasure", "Unit of Measure", "UOM", "Tables"),
        box("chkContactTypes", "Contact Types", "ContactTypes", "Tables"),
        box("chkStateCodes", "State Codes", "StateCodes", "Tables"),
        box("chkInventoryClasses", "Inventory Classes", "InventoryClasses", "Tables"),
        box("chkAdjustmentReasonCodes", "Adjustment Reason Codes", "ReasonCodes", "Tables"),
        box("chkShippingMethods", "Shipping Methods", "ShipMethods", "Tables"),
        box("chkPostageAccounts", "Postage Accounts", "Postage", "Tables"),
        box("chkMediaTypes", "Media Types", "MediaTypes", "Tables"),
        box("chkProprietaryCodes", "Proprietary Codes", "PropCodes", "Tables"),
        box("Check1", "Distribution Charge Codes", "DistChargeCodes", "Tables"),
        // Rights that other windows test and that are granted here too.
        box("chkProcessBackorders", "Process Backorders", "ProcessBackorders", "Other"),
        box("chkViewVendor", "View Vendors", "ViewVendor", "Other"),
        box("chkCCProcessing", "Credit Card Processing", "CCProcessing", "Other"),
        box("chkCustomerList", "Customer List", "CustomerList", "Other"),
        box("chkManualShip", "Manual Ship", "ManualShip", "Other"),
        box("chkOrderOverride", "Order Override", "OrderOverride", "Other"),
        box("chkPrintProductBOMs", "Print Product BOMs", "PrintProductBOMs", "Other"),
        box("chkProductLocationsUpdate", "Product Locations Update", "ProductLocationsUpdate", "Other"),
        box("chkProductStatus", "Product Status", "ProductStatus", "Other"),
        box("chkProductValuationMaint", "Product Valuation", "ProductValuationMaint", "Other"),
        box("chkQuickQtyChange", "Quick Qty Change", "QuickQtyChange", "Other"),
    };
}

struct Rule {
    QStringList onTick;
    QStringList onClear;
};

const QHash<QString, Rule>& rules() {
    static const QHash<QString, Rule> r = [] {
        QHash<QString, Rule> h;
        const QString orders = QStringLiteral("chkMaintainOrders");
        const QStringList orderRights{QStringLiteral("chkToggleDiscrepancy"), QStringLiteral("chkMaintainOrderBOMS"),
                                      QStringLiteral("chkMaintainItemQty"),   QStringLiteral("chkMaintainShipQty"),
                                      QStringLiteral("chkMaintainOrderType"), QStringLiteral("chkMaintainDueDate"),
                                      QStringLiteral("chkReleaseLineItems")};
        h[orders].onClear = orderRights;
        for (const QString& b : orderRights) h[b].onTick = {orders};
        const QString viewPo = QStringLiteral("chkViewPurchaseOrders");
        h[QStringLiteral("chkMaintainPurchaseOrders")].onTick = {viewPo};
        h[QStringLiteral("chkReconcilePurchaseOrders")].onTick = {viewPo};
        h[viewPo].onClear = {QStringLiteral("chkMaintainPurchaseOrders"), QStringLiteral("chkReconcilePurchaseOrders")};
        h[QStringLiteral("chkMaintainInventory")].onTick = {QStringLiteral("chkViewInventory")};
        h[QStringLiteral("chkViewInventory")].onClear = {QStringLiteral("chkMaintainInventory")};
        h[QStringLiteral("chkMaintainInvoices")].onTick = {QStringLiteral("chkViewInvoices")};
        h[QStringLiteral("chkViewInvoices")].onClear = {QStringLiteral("chkMaintainInvoices")};
        return h;
    }();
    return r;
}

}  // namespace

const QList<RightBox>& rightBoxes() {
    static const QList<RightBox> boxes = makeBoxes();
    return boxes;
}

const RightBox* boxForColumn(const QString& column) {
    for (const RightBox& b : rightBoxes())
        if (b.column.compare(column, Qt::CaseInsensitive) == 0) return &b;
    return nullptr;
}

void RightsRules::load(const QHash<QString, int>& values) { values_ = values; }

RuleEffect RightsRules::click(const QString& box, int value) {
    RuleEffect effect;
    set(box, value, effect);
    return effect;
}

RuleEffect RightsRules::selectAll(bool on) {
    RuleEffect effect;
    for (const RightBox& b : rightBoxes())
        if (!on || !b.tickOnly) set(b.box, on ? 1 : 0, effect);
    return effect;
}

void RightsRules::set(const QString& box, int value, RuleEffect& effect) {
    // A box that already holds the value raises no change, so no rule runs for it.
    if (values_.contains(box) && values_.value(box) == value) return;
    values_[box] = value;
    effect.changes.append({box, value});
    if (box == kGunUserBox) {
        effect.gunIdEnabled = value == 1;
        if (value != 1) effect.clearGunId = true;
        return;
    }
    const auto it = rules().constFind(box);
    if (it == rules().constEnd()) return;
    if (value == 1)
        for (const QString& other : it->onTick) set(other, 1, effect);
    else if (value == 0)
        for (const QString& other : it->onClear) set(other, 0, effect);
}

}  // namespace shell
