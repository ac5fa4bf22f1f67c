#pragma once
// The joins that give a catalogue bill-of-materials line (alias b) its item: the
// customer's component (alias c) for a component line, the sub-product's catalogue row
// (alias p) for a sub-product line.

#include <QString>

namespace database {

inline const QString kBomItemJoins = QStringLiteral(
    "LEFT JOIN \"Component Definition\" c ON b.\"Type\" = 'C' AND c.\"CustomerId\" = b.\"CustomerId\" "
    "AND c.\"Division\" = b.\"Division\" AND c.\"Department\" = b.\"Department\" AND c.\"ComponentId\" = b.\"ComponentId\" "
    "LEFT JOIN \"Customer Product Identification\" p ON b.\"Type\" = 'P' AND p.\"CustomerId\" = b.\"CustomerId\" "
    "AND p.\"Division\" = b.\"Division\" AND p.\"Department\" = b.\"Department\" "
    "AND p.\"ProductIdentifier\" = b.\"ComponentId\" ");

}  // namespace database
