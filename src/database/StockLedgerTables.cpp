// The stock ledger, the cost layers of products and components with their history, the
// break-point history and the reorder records.

#include "database/TableKeys.h"

namespace {

using namespace data;
using database::customerKeyAnd;
using database::customerKeyColumns;

// One row per stock movement of one item at one place. AdjTime is the time of day as
// "HH:MM:SS" (24-hour), so one day's rows sort by it as text. Qty is the signed change; a
// count ("PHYSCL") holds the counted quantity and oldQty the quantity before it.
Table adjustments() {
    Table t;
    t.name = QStringLiteral("Adjustments");
    t.columns = {identity(QStringLiteral("AutoId"))};
    t.columns << customerKeyColumns();
    t.columns << date(QStringLiteral("AdjDate")) << text(QStringLiteral("AdjTime"), 11) << text(QStringLiteral("UserId"), 5)
              << int32(QStringLiteral("Qty")) << text(QStringLiteral("ReasonCode"), 6) << text(QStringLiteral("Comment"), 40)
              << text(QStringLiteral("PubId"), 40, false)  // the component id on "C" rows
              << text(QStringLiteral("Type"), 1, false)    // "P" product, "C" component
              << text(QStringLiteral("Stockroom"), 4) << text(QStringLiteral("LocInStockroom"), 25)
              << int32(QStringLiteral("oldQty")) << int32(QStringLiteral("AdjReasonId")) << text(QStringLiteral("Loc1"), 25)
              << text(QStringLiteral("Loc2"), 25);
    t.primaryKey = {QStringLiteral("AutoId")};
    t.indexes = {customerKeyAnd({QStringLiteral("PubId"), QStringLiteral("Type"), QStringLiteral("AdjDate")})};
    return t;
}

// A cost layer: a quantity of the item bought at one unit cost and sell price. Layers are
// consumed first in, first out, in the order they were received: ValOrder, else the layer's
// own id (database/CostLayers.h). ValDate is the wall-clock time shown to people, which a
// clock set back in autumn repeats, so it orders nothing.
Table layers(const QString& name, const QString& item, int itemSize) {
    Table t;
    t.name = name;
    t.columns = {identity(QStringLiteral("VALID"))};
    t.columns << customerKeyColumns();
    Column qty = int32(QStringLiteral("Qty"), false);
    qty.defaultValue = 0;
    t.columns << text(item, itemSize, false) << dateTime(QStringLiteral("ValDate")) << qty << money(QStringLiteral("Cost"))
              << money(QStringLiteral("Sell")) << yesNo(QStringLiteral("VKOwned"))
              << int32(QStringLiteral("RefId"))  // the purchase order's PurchaseId, 0 for none
              << int32(QStringLiteral("SeqNo"))  // its line, 0 for none
              << text(QStringLiteral("UserId"), 5) << text(QStringLiteral("ReasonCode"), 6)
              << int32(QStringLiteral("ValOrder"));  // the place taken over from a reopened layer; empty: VALID
    t.primaryKey = {QStringLiteral("VALID")};
    t.indexes = {customerKeyAnd({item, QStringLiteral("ValDate"), QStringLiteral("VALID")})};
    return t;
}

// One change of one layer's quantity; VALID ties it to its layer.
Table layerHistory(const QString& name) {
    Table t;
    t.name = name;
    t.columns = {identity(QStringLiteral("AutoId")),        text(QStringLiteral("UserId"), 5),
                 dateTime(QStringLiteral("AdjDate")),       int32(QStringLiteral("Qty")),
                 money(QStringLiteral("Cost")),             money(QStringLiteral("Sell")),
                 text(QStringLiteral("ReasonCode"), 6),     int32(QStringLiteral("VALID"), false),
                 int32(QStringLiteral("RefId")),            int32(QStringLiteral("SeqNo")),
                 yesNo(QStringLiteral("VKOwned")),          text(QStringLiteral("Comment"), 40)};
    t.primaryKey = {QStringLiteral("AutoId")};
    t.indexes = {{QStringLiteral("VALID")}};
    return t;
}

// One row each time a product fell to or below its break point.
Table breakPointHistory() {
    Table t;
    t.name = QStringLiteral("Break Point History");
    t.columns = {identity(QStringLiteral("AutoId"))};
    t.columns << customerKeyColumns();
    t.columns << text(QStringLiteral("ProductIdentifier"), 40, false) << dateTime(QStringLiteral("BreakDate"))
              << int32(QStringLiteral("QtyOnHand")) << int32(QStringLiteral("BreakPt")) << int32(QStringLiteral("MaxOH"))
              << text(QStringLiteral("UserId"), 5);
    t.primaryKey = {QStringLiteral("AutoId")};
    t.indexes = {customerKeyAnd({QStringLiteral("ProductIdentifier")})};
    return t;
}

// Proposed and released reorders. Released and Received are -1/0 flags that may be empty.
Table reOrders() {
    Table t;
    t.name = QStringLiteral("ReOrders");
    t.columns = {identity(QStringLiteral("AutoId"))};
    t.columns << customerKeyColumns();
    t.columns << text(QStringLiteral("PubId"), 40, false) << int32(QStringLiteral("Qty")) << money(QStringLiteral("Dollars"))
              << int16(QStringLiteral("Released")) << date(QStringLiteral("RelDate")) << text(QStringLiteral("UserId"), 5)
              << int16(QStringLiteral("Received")) << int32(QStringLiteral("OnOrder"));
    t.primaryKey = {QStringLiteral("AutoId")};
    t.indexes = {customerKeyAnd({QStringLiteral("PubId")})};
    return t;
}

const TableDeclaration adjustmentsTable(adjustments());
const TableDeclaration productValuationsTable(layers(QStringLiteral("ProductValuations"), QStringLiteral("ProductIdentifier"), 40));
const TableDeclaration productValuationHistoryTable(layerHistory(QStringLiteral("ProductValuationHistory")));
const TableDeclaration componentValuationsTable(layers(QStringLiteral("ComponentValuations"), QStringLiteral("ComponentId"), 20));
const TableDeclaration componentValuationHistoryTable(layerHistory(QStringLiteral("ComponentValuationHistory")));
const TableDeclaration breakPointHistoryTable(breakPointHistory());
const TableDeclaration reOrdersTable(reOrders());

}  // namespace
