// What the catalogue keeps beside its products: the customer's distribution locations and
// the products linked to them, the price history and the column-edit log of product
// changes, and the customer's components with their cost and base price (what a bill of
// materials' component lines are costed and priced from), and the procurement codes.

#include "database/TableKeys.h"

namespace {

using namespace data;
using database::customerKeyAnd;
using database::customerKeyColumns;

// The customer's distribution locations; location 0 is the default location.
Table distributionLocations() {
    Table t;
    t.name = QStringLiteral("Distribution Locations");
    t.columns = customerKeyColumns();
    t.columns << int32(QStringLiteral("DistributionLocationID"), false) << text(QStringLiteral("DistributionLocation"), 50)
              << int16(QStringLiteral("InventoryStatus"));
    t.primaryKey = customerKeyAnd({QStringLiteral("DistributionLocationID")});
    return t;
}

// One link of a catalogue product to one of the customer's distribution locations.
Table productDistributionLocations() {
    Table t;
    t.name = QStringLiteral("Customer Product Distribution Location");
    t.columns = customerKeyColumns();
    t.columns << text(QStringLiteral("ProductIdentifier"), 40, false)
              << int32(QStringLiteral("DistributionLocationID"), false) << int16(QStringLiteral("Flag"));
    t.primaryKey = customerKeyAnd({QStringLiteral("ProductIdentifier"), QStringLiteral("DistributionLocationID")});
    return t;
}

// One change of a product's base price (and, for components, cost).
Table priceHistory() {
    Table t;
    t.name = QStringLiteral("Customer Product Identification Price History");
    t.columns = {identity(QStringLiteral("AutoId"))};
    t.columns << customerKeyColumns();
    t.columns << text(QStringLiteral("ProductIdentifier"), 40, false) << money(QStringLiteral("NewBaselinePrice"))
              << money(QStringLiteral("OldBaselinePrice")) << money(QStringLiteral("NewTolvaneTechCost"))
              << money(QStringLiteral("OldTolvaneTechCost")) << text(QStringLiteral("UserId"), 5)
              << dateTime(QStringLiteral("DateChanged"));
    t.primaryKey = {QStringLiteral("AutoId")};
    t.indexes = {customerKeyAnd({QStringLiteral("ProductIdentifier")})};
    return t;
}

// One logged change of a column of a row: which column, from what to what, when, by whom.
Table columnEditLog() {
    Table t;
    t.name = QStringLiteral("ColumnEditMgmt");
    t.columns = {identity(QStringLiteral("AutoId"))};
    t.columns << customerKeyColumns();
    t.columns << text(QStringLiteral("KeyValue"), 40, false) << text(QStringLiteral("ColumnName"), 100)
              << text(QStringLiteral("OldValue"), 250) << text(QStringLiteral("NewValue"), 250)
              << dateTime(QStringLiteral("EditDate")) << text(QStringLiteral("UserId"), 20);
    t.primaryKey = {QStringLiteral("AutoId")};
    t.indexes = {customerKeyAnd({QStringLiteral("KeyValue")})};
    return t;
}

// The customer's components: base price and cost, the line number a new BOM line takes,
// the unit, the stock break point and maximum, the dates of addition, last change and
// last stock adjustment, and the type (a Lineage of "Component Type") and reference id the
// bill-of-materials component picker filters and sorts by.
Table componentDefinition() {
    Table t;
    t.name = QStringLiteral("Component Definition");
    t.columns = customerKeyColumns();
    t.columns << text(QStringLiteral("ComponentId"), 40, false) << text(QStringLiteral("Description"), 65)
              << money(QStringLiteral("BaselinePrice")) << money(QStringLiteral("TolvaneTechCost"))
              << int32(QStringLiteral("DefaultBOMSeq")) << text(QStringLiteral("UnitOfMeasure"), 4)
              << longText(QStringLiteral("SpecialInstructions")) << int32(QStringLiteral("BreakPt"))
              << int32(QStringLiteral("MaxOH")) << text(QStringLiteral("UOM"), 4) << text(QStringLiteral("Class"), 4)
              << date(QStringLiteral("DateAdded")) << date(QStringLiteral("DateChanged"))
              << date(QStringLiteral("LastAdjustment")) << text(QStringLiteral("CompType"), 100)
              << text(QStringLiteral("ReferenceId"), 40);
    t.primaryKey = customerKeyAnd({QStringLiteral("ComponentId")});
    return t;
}

// Where a product's stock comes from (InvProc): the codes and their names, for everyone.
Table inventoryProcurement() {
    Table t;
    t.name = QStringLiteral("Inventory Procurement");
    t.columns = {int16(QStringLiteral("Code"), false), text(QStringLiteral("Description"), 30)};
    t.primaryKey = {QStringLiteral("Code")};
    return t;
}

const TableDeclaration distributionLocationsTable(distributionLocations());
const TableDeclaration productDistributionLocationsTable(productDistributionLocations());
const TableDeclaration priceHistoryTable(priceHistory());
const TableDeclaration columnEditLogTable(columnEditLog());
const TableDeclaration componentDefinitionTable(componentDefinition());
const TableDeclaration inventoryProcurementTable(inventoryProcurement());

}  // namespace
