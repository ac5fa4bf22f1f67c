// What the order documents keep: the date the pick and pack list of each ship sequence
// printed (the order's own and each distribution location's), and the ids of an order's bill-of-materials
// products that the call-out sheets print.

#include "database/OrderColumns.h"
#include "platform/data/Schema.h"

namespace {

using namespace data;
using database::customerKeyAnd;
using database::customerKeyColumns;

// One row per ship sequence of a distribution location whose pick and pack list has
// printed, with the date it printed.
Table distributionLocationPrints() {
    Table t;
    t.name = QStringLiteral("Distribution Location Prints");
    t.columns = customerKeyColumns();
    t.columns << int32(QStringLiteral("OrderId"), false) << int32(QStringLiteral("ShipSeqNo"), false)
              << int32(QStringLiteral("DistributionLocationID")) << dateTime(QStringLiteral("PrintDate"));
    t.primaryKey = customerKeyAnd({QStringLiteral("OrderId"), QStringLiteral("ShipSeqNo")});
    return t;
}

// One row per ship sequence of the order's own lines (those of no distribution location)
// whose pick and pack list, or the order form that stands for it, has printed, with the
// date it printed (none for the lists that printed before the record was kept).
Table ownListPrints() {
    Table t;
    t.name = QStringLiteral("Own List Prints");
    t.columns = customerKeyColumns();
    t.columns << int32(QStringLiteral("OrderId"), false) << int32(QStringLiteral("ShipSeqNo"), false)
              << dateTime(QStringLiteral("PrintDate"));
    t.primaryKey = customerKeyAnd({QStringLiteral("OrderId"), QStringLiteral("ShipSeqNo")});
    return t;
}

// One id per product of an order's call-out sheets: BOMSeq 0 is the line's own product,
// any other the line's bill-of-materials row of that BOMSeq.
Table orderProductIds() {
    Table t;
    t.name = QStringLiteral("Order Product Ids");
    t.columns = customerKeyColumns();
    t.columns << int32(QStringLiteral("OrderId"), false) << int32(QStringLiteral("SeqNo"), false)
              << int32(QStringLiteral("BOMSeq"), false) << text(QStringLiteral("ProductIdentifier"), 40)
              << int32(QStringLiteral("RandId"), false);
    t.primaryKey = customerKeyAnd({QStringLiteral("OrderId"), QStringLiteral("SeqNo"), QStringLiteral("BOMSeq")});
    t.uniques = QList<QStringList>{QStringList{QStringLiteral("RandId")}};
    return t;
}

const TableDeclaration distributionLocationPrintsTable(distributionLocationPrints());
const TableDeclaration ownListPrintsTable(ownListPrints());
const TableDeclaration orderProductIdsTable(orderProductIds());

}  // namespace
