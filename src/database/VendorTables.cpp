// Vendor links of products and components.

#include "platform/data/Schema.h"

namespace {

using namespace data;

// One link of a vendor to an item (Type "P" product, "C" component) under one customer
// key. The row of customer ALLCUST with empty division and department holds the last
// price and order date of the vendor and item across all customers.
Table componentVendors() {
    Table t;
    t.name = QStringLiteral("ComponentVendors");
    t.columns = {
        text(QStringLiteral("CustomerId"), 7, false),
        text(QStringLiteral("Division"), 10, false),
        text(QStringLiteral("Department"), 10, false),
        text(QStringLiteral("ComponentId"), 40, false),
        text(QStringLiteral("Type"), 1, false),
        text(QStringLiteral("VendId"), 10, false),
        int16(QStringLiteral("IsPrimary")),  // -1 primary vendor, 0 not
        dbl(QStringLiteral("Price")),
        dateTime(QStringLiteral("LastOrdDate")),
        text(QStringLiteral("VendorItemId"), 20),
        text(QStringLiteral("Description"), 65),
        text(QStringLiteral("UOM"), 4),
        int32(QStringLiteral("PackageQuantity")),
    };
    t.primaryKey = {QStringLiteral("CustomerId"), QStringLiteral("Division"), QStringLiteral("Department"),
                    QStringLiteral("ComponentId"), QStringLiteral("Type"), QStringLiteral("VendId")};
    t.indexes = {{QStringLiteral("VendId")}};
    return t;
}

const TableDeclaration componentVendorsTable(componentVendors());

}  // namespace
