// Purchase orders and vendors, as far as mailing a purchase order needs them; purchasing
// adds its own columns and tables.

#include "platform/data/Schema.h"

namespace {

using namespace data;

Table purchaseHeader() {
    Table t;
    t.name = QStringLiteral("PurchaseHeader");
    t.columns = {
        identity(QStringLiteral("PurchaseId")),
        text(QStringLiteral("PurchaseOrder"), 20),  // the purchase-order number
        text(QStringLiteral("VendorId"), 10),
        text(QStringLiteral("Email"), 100),  // an address of the purchase order's own
        rowVersion(),
    };
    t.primaryKey = {QStringLiteral("PurchaseId")};
    t.indexes = {{QStringLiteral("VendorId")}};
    return t;
}

Table vendorIdentification() {
    Table t;
    t.name = QStringLiteral("Vendor Identification");
    t.columns = {
        text(QStringLiteral("VendorId"), 10, false),
        text(QStringLiteral("Name"), 50),
        text(QStringLiteral("Email"), 100),
        rowVersion(),
        yesNo(QStringLiteral("OutSource")),  // prints or finishes order lines for the firm
    };
    t.primaryKey = {QStringLiteral("VendorId")};
    return t;
}

const TableDeclaration purchaseHeaderTable(purchaseHeader());
const TableDeclaration vendorIdentificationTable(vendorIdentification());

}  // namespace
