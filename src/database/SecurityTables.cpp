// The users and their rights, the user's default customer, and the purchasing-system
// password of the user list.

#include "platform/data/Schema.h"

namespace {

using namespace data;

// One yes/no column per right. The first 54 are set in the user editor; the rest are
// tested by other windows and set by no window.
const char* const kRights[] = {
    "SystemSec", "CustomerIdentification", "Components", "CustComponentPricing", "Vendors", "Products",
    "ProductBOMS", "CustContacts", "Discrepancy", "Orders", "PrintOrders", "InvoicingProd",
    "InvoicingOutsource", "InvoicingDistrib", "InvoicingOther", "Billing", "Invoices", "Inventory",
    "Inquiries", "Reports", "DueDate", "OrderType", "ShipQty", "DeleteOrder", "Qty", "OrderBOMS",
    "Modality", "Pole", "DelMethods", "StatusCodes", "OrderTypes", "BillingTypes", "Stockrooms",
    "Calendar", "UOM", "ContactTypes", "StateCodes", "InventoryClasses", "ReasonCodes", "ShipMethods",
    "Postage", "MediaTypes", "ViewInventory", "ViewInvoicing", "PCard", "InvProfileMain", "PropCodes",
    "Email", "DLImport", "MaintainPurchaseOrders", "ViewPurchaseOrders", "ReconcilePurchaseOrders",
    "DistChargeCodes", "OrderStatusUpdate",
    // Set by no window.
    "ProcessBackorders", "ViewVendor", "CCProcessing", "CustomerList", "ManualShip", "OrderOverride",
    "PrintProductBOMs", "ProductLocationsUpdate", "ProductStatus", "ProductValuationMaint", "QuickQtyChange",
};

Table security() {
    Table t;
    t.name = QStringLiteral("Security");
    t.columns = {
        text(QStringLiteral("UserId"), 5, false),
        // An argon2id hash string (or, until its first sign-in, an old scrambled value).
        secret(text(QStringLiteral("Password"), 128)),
        text(QStringLiteral("UserName"), 50),
        text(QStringLiteral("EmailAddress"), 200),
        int32(QStringLiteral("GunId")),
        text(QStringLiteral("Status"), 10),
        yesNo(QStringLiteral("Scanner")),
    };
    // New users are listed and may sign in.
    t.columns[5].defaultValue = QStringLiteral("ACTIVE");
    for (const char* right : kRights) t.columns << yesNo(QString::fromLatin1(right));
    t.primaryKey = {QStringLiteral("UserId")};
    t.indexes = {{QStringLiteral("GunId")}};
    return t;
}

Table tarqBuyPassword() {
    Table t;
    t.name = QStringLiteral("TarqBuyPassword");
    t.columns = {identity(QStringLiteral("AutoId")), secret(text(QStringLiteral("PASSWORD"), 20))};
    t.primaryKey = {QStringLiteral("AutoId")};
    return t;
}

Table userDefaultCustomer() {
    Table t;
    t.name = QStringLiteral("UserDefaultCustomer");
    t.columns = {
        text(QStringLiteral("UserId"), 5, false),
        text(QStringLiteral("CustomerId"), 7, false),
        text(QStringLiteral("Division"), 10, false),
        text(QStringLiteral("Department"), 10, false),
    };
    t.primaryKey = {QStringLiteral("UserId")};
    return t;
}

const TableDeclaration securityTable(security());
const TableDeclaration tarqBuyPasswordTable(tarqBuyPassword());
const TableDeclaration userDefaultCustomerTable(userDefaultCustomer());

}  // namespace
