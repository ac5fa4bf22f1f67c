#pragma once
// Shorthands of the table declarations: the customer key columns (from the order columns'
// helpers) and a yes/no column that may be empty.

#include "database/OrderColumns.h"

namespace database {

// A yes/no column that may hold no value (readers give an empty flag a meaning of its own).
inline data::Column optionalYesNo(const QString& name) {
    return {name, data::ColType::Bool, 0, true, {}};
}

}  // namespace database
