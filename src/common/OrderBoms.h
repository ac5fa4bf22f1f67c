#pragma once
// The bill of materials an order line takes from the catalogue: the product's own rows and,
// below each sub-product row ("P"), the sub-product's rows, and so on down. Each product's
// rows appear once, under its ProductIdentifier, as the order line's BOM rows are matched
// by product. The order editor's attach and routing's attach both build a line's rows here.
//
//   const common::LineBom bom = common::expandProductBom(pubId, common::catalogueBomReader(key));
//   if (!bom.cycles.isEmpty()) ... report common::bomCycleMessage(pubId, bom) ...
//   for (const QVariantHash& row : bom.rows) ... add the row with the line's SeqNo ...

#include "platform/data/Recordset.h"
#include "platform/types/CustomerKey.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantHash>
#include <functional>

namespace common {

// The catalogue rows of one product's own level, with the columns of proc_SelectProductBOM
// (BOMSeq, ProductIdentifier, RevisionNumber, ComponentId, ComponentRev, Type,
// Description, NUV, Invoice, Quantity, Price, ExtPrice, Cost, Comments, OverridePrice).
using CatalogueBomReader = std::function<data::Recordset(const QString& productId)>;

// The names of a line BOM row's values: the columns of [Qv Customer Product Detail] after
// the customer key, OrderId and SeqNo.
const QStringList& lineBomColumns();

struct LineBom {
    // One row per catalogue row, by the names of lineBomColumns(): everything copied as the
    // catalogue gives it (ExtPrice too), Quantity, Price, ExtPrice and Cost as Money,
    // ExtCost = Cost x Quantity to four places, OrigPrice Null.
    QList<QVariantHash> rows;
    // Each product met again below itself, as the path that leads back to it
    // ("KIT-200 > SUB-210 > KIT-200"). Its rows are already listed once; the walk never
    // descends into it a second time.
    QStringList cycles;
};

// The rows of productId's bill of materials, each product read once (a sub-product used in
// two places is read and listed once). Product identifiers compare trimmed and without
// regard to letter case, as the database compares them.
LineBom expandProductBom(const QString& productId, const CatalogueBomReader& read);

// Reads proc_SelectProductBOM for the customer key on the main connection (inside the
// transaction that is open there).
CatalogueBomReader catalogueBomReader(const CustomerKey& key);

// "The bill of materials of KIT-200 contains itself: KIT-200 > SUB-210 > KIT-200."
QString bomCycleMessage(const QString& productId, const LineBom& bom);

}  // namespace common
