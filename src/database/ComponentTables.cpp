// The rest of the component side: the customer's prices of a component by quantity range,
// the customers' own component list, the recorded changes of catalogue bills of materials
// that the history viewer shows, and the component types.

#include "database/TableKeys.h"

namespace {

using namespace data;
using database::customerKeyAnd;
using database::customerKeyColumns;

// One price of a component for a quantity range (both ends included): CustomerPrice for one
// unit (RangeType "E") or for the whole quantity ("B"); with no price, CustomerMarkup is the
// fraction added to the component's base price. Several rows may share a BeginQty, so AutoId
// names a row; LastTimestamp lets the price window see what others changed meanwhile.
Table customerComponentPricing() {
    Table t;
    t.name = QStringLiteral("Customer Component Pricing");
    t.columns = {identity(QStringLiteral("AutoId"))};
    t.columns << customerKeyColumns();
    t.columns << text(QStringLiteral("ComponentId"), 40, false) << int32(QStringLiteral("BeginQty"), false)
              << int32(QStringLiteral("EndQty")) << money(QStringLiteral("CustomerPrice"))
              << text(QStringLiteral("RangeType"), 1) << dbl(QStringLiteral("CustomerMarkup")) << rowVersion();
    t.primaryKey = {QStringLiteral("AutoId")};
    t.indexes = {customerKeyAnd({QStringLiteral("ComponentId"), QStringLiteral("BeginQty")})};
    return t;
}

// The components a customer may use.
Table customerComponents() {
    Table t;
    t.name = QStringLiteral("Customer Components");
    t.columns = customerKeyColumns();
    t.columns << text(QStringLiteral("ComponentId"), 40, false);
    t.primaryKey = customerKeyAnd({QStringLiteral("ComponentId")});
    return t;
}

// One recorded change of a product's bill of materials: the line concerned, what changed,
// who and when.
Table customerProductDetailHistory() {
    Table t;
    t.name = QStringLiteral("Customer Product Detail History");
    t.columns = {identity(QStringLiteral("AutoId"))};
    t.columns << customerKeyColumns();
    t.columns << text(QStringLiteral("ProductIdentifier"), 40, false) << text(QStringLiteral("ComponentId"), 40)
              << longText(QStringLiteral("Description")) << text(QStringLiteral("UserId"), 20)
              << dateTime(QStringLiteral("cDateTime"));
    t.primaryKey = {QStringLiteral("AutoId")};
    t.indexes = {customerKeyAnd({QStringLiteral("ProductIdentifier")})};
    return t;
}

// The kinds of component, as a tree: each type names its parent and depth, and its Lineage
// is the whole path from the top, which a component's CompType holds.
Table componentType() {
    Table t;
    t.name = QStringLiteral("Component Type");
    t.columns = {identity(QStringLiteral("AutoID")), int32(QStringLiteral("ParentID")),
                 text(QStringLiteral("Description"), 50), int32(QStringLiteral("Depth")),
                 text(QStringLiteral("Lineage"), 100)};
    t.primaryKey = {QStringLiteral("AutoID")};
    return t;
}

const TableDeclaration customerComponentPricingTable(customerComponentPricing());
const TableDeclaration customerComponentsTable(customerComponents());
const TableDeclaration customerProductDetailHistoryTable(customerProductDetailHistory());
const TableDeclaration componentTypeTable(componentType());

}  // namespace
