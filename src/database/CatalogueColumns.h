#pragma once
// The columns of [Customer Product Identification] that the product editor holds after the
// customer key, in the order the insert and update procedures take them (ProductIdentifier
// to XMPieProductId), and the further columns only Copy Product carries over. The table
// declaration and the procedures' parameters are both made from these lists.

#include "platform/data/Schema.h"

#include <QList>
#include <QStringList>

namespace database {

// ProductIdentifier .. XMPieProductId: the 67 values of the product procedures.
const QList<data::Column>& productValueColumns();
// CustomerAutoId, PageSize, ... PartNumber: kept by the table, never written by the editor.
const QList<data::Column>& productExtraColumns();
// The names of productValueColumns().
QStringList productValueNames();

}  // namespace database
