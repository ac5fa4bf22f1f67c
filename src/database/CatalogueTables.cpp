// The customer product catalogue: products, their status codes, their bills of materials
// and their price tiers.

#include "database/CatalogueColumns.h"
#include "database/TableKeys.h"

namespace {

using namespace data;
using database::customerKeyAnd;
using database::customerKeyColumns;
using database::productExtraColumns;
using database::productValueColumns;

// One product of one customer: the 70 columns the product editor holds, the row's own
// number ProductId (key of PriceTier rows) and the columns only Copy Product carries over.
Table customerProductIdentification() {
    Table t;
    t.name = QStringLiteral("Customer Product Identification");
    t.columns = {identity(QStringLiteral("ProductId"))};
    t.columns << customerKeyColumns();
    t.columns << productValueColumns();
    // Columns the product editor neither shows nor writes.
    t.columns << productExtraColumns() << rowVersion();
    t.primaryKey = customerKeyAnd({QStringLiteral("ProductIdentifier")});
    t.indexes = {customerKeyAnd({QStringLiteral("Description")})};
    return t;
}

// Product status codes 0 to 5 and the text shown for each.
Table productStatus() {
    Table t;
    t.name = QStringLiteral("ProductStatus");
    t.columns = {int16(QStringLiteral("Code"), false), text(QStringLiteral("Description"), 30)};
    t.primaryKey = {QStringLiteral("Code")};
    return t;
}

// One line of a catalogue product's bill of materials: a component ("C") or a sub-product
// ("P") with its quantity. ComponentId is as wide as a product identifier, since a
// sub-product line names a product.
Table customerProductDetail() {
    Table t;
    t.name = QStringLiteral("Customer Product Detail");
    t.columns = {identity(QStringLiteral("AutoId"))};
    t.columns << customerKeyColumns();
    t.columns << text(QStringLiteral("ProductIdentifier"), 40, false) << text(QStringLiteral("RevisionNumber"), 8)
              << text(QStringLiteral("ComponentId"), 40, false) << text(QStringLiteral("ComponentRev"), 8)
              << text(QStringLiteral("Type"), 1, false) << dbl(QStringLiteral("Quantity"))
              << int16(QStringLiteral("NUV")) << int16(QStringLiteral("Invoice")) << text(QStringLiteral("Comments"), 250)
              << int32(QStringLiteral("BOMSeq"));
    t.primaryKey = {QStringLiteral("AutoId")};
    t.indexes = {customerKeyAnd({QStringLiteral("ProductIdentifier")}), {QStringLiteral("ComponentId")}};
    return t;
}

// Price tiers of a product (ProductID = the catalogue row's ProductId) for everyone
// (EntityType 0, EntityId 0), a user group (1, GroupID) or one user (2, UserID), for a
// quantity window with both ends included.
Table priceTier() {
    Table t;
    t.name = QStringLiteral("PriceTier");
    t.columns = {
        identity(QStringLiteral("TierId")),
        int32(QStringLiteral("ProductID"), false),
        int16(QStringLiteral("EntityType"), false),
        int32(QStringLiteral("EntityId"), false),
        int32(QStringLiteral("QtyStart")),
        int32(QStringLiteral("QtyEnd")),
        money(QStringLiteral("Price")),
    };
    t.primaryKey = {QStringLiteral("TierId")};
    t.indexes = {{QStringLiteral("ProductID"), QStringLiteral("EntityType"), QStringLiteral("EntityId")}};
    return t;
}

// The bill-type codes offered for a product's BillType, per customer.
Table billingOrderTypes() {
    Table t;
    t.name = QStringLiteral("Billing Order Types");
    t.columns = customerKeyColumns();
    t.columns << text(QStringLiteral("Code"), 2, false) << text(QStringLiteral("Description"), 30);
    t.primaryKey = customerKeyAnd({QStringLiteral("Code")});
    return t;
}

const TableDeclaration customerProductIdentificationTable(customerProductIdentification());
const TableDeclaration productStatusTable(productStatus());
const TableDeclaration customerProductDetailTable(customerProductDetail());
const TableDeclaration priceTierTable(priceTier());
const TableDeclaration billingOrderTypesTable(billingOrderTypes());

}  // namespace
