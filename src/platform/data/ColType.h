#pragma once
// The kinds of value a column holds. Kept apart from the table declarations (Schema.h) so
// that code which only runs statements and reads fields does not depend on them.

namespace data {

enum class ColType {
    Text,        // text n (size = n)
    LongText,    // text without a size limit
    Int16,       // 16-bit whole number
    Int32,       // 32-bit whole number
    Int64,       // 64-bit whole number
    Double,      // double
    Money,       // Money, four decimal places
    Bool,        // yes/no, stored 0 or 1
    Date,        // date
    DateTime,    // date and time
    Identity,    // 32-bit whole number given by the database on insert, unique across the table
    RowVersion,  // whole number raised on every update of the row (LastTimestamp)
    Blob,        // bytes
};

}  // namespace data
