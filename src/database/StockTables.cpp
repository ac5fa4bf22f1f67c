// Stockrooms, their locations and the quantities of products and components held there.
// A product's on-hand quantity is the Qty of its on-hand row (empty Stockroom, location
// "TOLVANE ONHAND", Type "P"); the stockroom-location rows say where that stock lies.

#include "database/TableKeys.h"

namespace {

using namespace data;
using database::keyAnd;
using database::keyColumns;

Table productLocations() {
    Table t;
    t.name = QStringLiteral("Product Locations");
    t.columns = keyColumns();
    Column qty = int32(QStringLiteral("Qty"), false);
    qty.defaultValue = 0;
    t.columns << text(QStringLiteral("ProductIdentifier"), 40, false)  // the component id on "C" rows
              << text(QStringLiteral("Stockroom"), 4, false) << text(QStringLiteral("LocInStockroom"), 22, false) << qty
              << text(QStringLiteral("Type"), 1, false)  // "P" product, "C" component
              << text(QStringLiteral("AdjLink"), 28);
    t.primaryKey = keyAnd({QStringLiteral("ProductIdentifier"), QStringLiteral("Type"), QStringLiteral("Stockroom"),
                                   QStringLiteral("LocInStockroom")});
    return t;
}

Table stockrooms() {
    Table t;
    t.name = QStringLiteral("Stockrooms");
    t.columns = keyColumns();
    t.columns << text(QStringLiteral("Code"), 4, false) << text(QStringLiteral("Description"), 30)
              << yesNo(QStringLiteral("VKOwned"));  // the stock there is the firm's own
    t.primaryKey = keyAnd({QStringLiteral("Code")});
    return t;
}

// The locations of a stockroom; every stockroom has the location "TOLVANE ONHAND".
Table stockroomDetail() {
    Table t;
    t.name = QStringLiteral("Stockroom Detail");
    t.columns = keyColumns();
    t.columns << text(QStringLiteral("Code"), 4, false) << text(QStringLiteral("Location"), 25, false)
              << yesNo(QStringLiteral("Inventory"));  // the location holds stock
    t.primaryKey = keyAnd({QStringLiteral("Code"), QStringLiteral("Location")});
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
