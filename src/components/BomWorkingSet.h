#pragma once
// The working lines of a bill-of-materials editor (the tree editor, the flat editor): an
// in-memory row set that is never bound to the database. One row is one line of a product:
// the rows whose ProductIdentifier is a product are its lines; a "P" row's ComponentId
// names a sub-product whose lines are the rows under that identifier. KeyNo is the editor's
// own row number (Null until the editor numbers the row).
//
//   data::Recordset lines = components::newBomWorkingSet();
//   components::appendBomRow(lines, {{"ProductIdentifier", "KIT-200"}, {"ComponentId", "CMP-1"}, ...});

#include "platform/data/Recordset.h"

#include <QList>
#include <QString>
#include <QVariantHash>

namespace components {

// ProductIdentifier, RevisionNumber, ComponentId, ComponentRev, BOMSeq, Type, NUV,
// Invoice, Comments, Quantity, Price, ExtPrice, Cost, ExtCost, Description, OverridePrice,
// OrigPrice, KeyNo.
const QList<data::FieldInfo>& bomWorkingFields();

// An empty working set with those fields.
data::Recordset newBomWorkingSet();

// Appends a row given by field name (fields not named stay Null) and leaves the set on it.
void appendBomRow(data::Recordset& lines, const QVariantHash& row);

// The current row as field name to value.
QVariantHash bomRowValues(const data::Recordset& lines);

// Product identifiers as the database compares them: trimmed, without regard to case.
QString bomProductKey(const QString& id);

}  // namespace components
