// Stockrooms, their locations and the quantities of products and components held there.
// Stock lies in places, each a row of [Product Locations] with Type in its key: the
// on-hand row (empty Stockroom, location "TOLVANE ONHAND") holds what lies at the firm's
// own on-hand place, and each stockroom-location row what lies there. The rows are
// separate quantities, never parts of one another: "on hand" for taking orders is the
// on-hand row's Qty, and the break-point test sums every "P" row of the product.

#include "database/TableKeys.h"

namespace {

using namespace data;
using database::customerKeyAnd;
using database::customerKeyColumns;

Table productLocations() {
    Table t;
    t.name = QStringLiteral("Product Locations");
    t.columns = customerKeyColumns();
    Column qty = int32(QStringLiteral("Qty"), false);
    qty.defaultValue = 0;
    t.columns << text(QStringLiteral("ProductIdentifier"), 40, false)  // the component id on "C" rows
              << text(QStringLiteral("Stockroom"), 4, false) << text(QStringLiteral("LocInStockroom"), 25, false) << qty
              << text(QStringLiteral("Type"), 1, false)  // "P" product, "C" component
              << text(QStringLiteral("AdjLink"), 28);
    t.primaryKey = customerKeyAnd({QStringLiteral("ProductIdentifier"), QStringLiteral("Type"), QStringLiteral("Stockroom"),
                                   QStringLiteral("LocInStockroom")});
    return t;
}

Table stockrooms() {
    Table t;
    t.name = QStringLiteral("Stockrooms");
    t.columns = customerKeyColumns();
    t.columns << text(QStringLiteral("Code"), 4, false) << text(QStringLiteral("Description"), 30)
              << yesNo(QStringLiteral("VKOwned"));  // the stock there is the firm's own
    t.primaryKey = customerKeyAnd({QStringLiteral("Code")});
    return t;
}

// The locations of a stockroom; every stockroom has the location "TOLVANE ONHAND".
Table stockroomDetail() {
    Table t;
    t.name = QStringLiteral("Stockroom Detail");
    t.columns = customerKeyColumns();
    t.columns << text(QStringLiteral("Code"), 4, false) << text(QStringLiteral("Location"), 25, false)
              << yesNo(QStringLiteral("Inventory"));  // the location holds stock
    t.primaryKey = customerKeyAnd({QStringLiteral("Code"), QStringLiteral("Location")});
    return t;
}

// The reasons of stock adjustments, the same for every customer.
Table adjustmentReasons() {
    Table t;
    t.name = QStringLiteral("AdjustmentReasons");
    t.columns = {int32(QStringLiteral("AdjReasonId"), false), text(QStringLiteral("Reason"), 50)};
    t.primaryKey = {QStringLiteral("AdjReasonId")};
    return t;
}

const TableDeclaration productLocationsTable(productLocations());
const TableDeclaration stockroomsTable(stockrooms());
const TableDeclaration stockroomDetailTable(stockroomDetail());
const TableDeclaration adjustmentReasonsTable(adjustmentReasons());

}  // namespace
