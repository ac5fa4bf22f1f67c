#pragma once
// The customer key (CustomerId 7, Division 10, Department 10) that most tables start with.

#include "platform/data/Schema.h"

namespace database {

// The customer key columns, 7, 10 and 10 wide (named apart from the order columns' helpers).
QList<data::Column> keyColumns();
// The customer key column names followed by further names.
QStringList keyAnd(const QStringList& more);

// A yes/no column that may hold no value (readers give an empty flag a meaning of its own).
inline data::Column optionalYesNo(const QString& name) {
    return {name, data::ColType::Bool, 0, true, {}};
}

}  // namespace database
