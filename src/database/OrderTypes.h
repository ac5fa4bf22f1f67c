#pragma once
// Order types whose code the system itself gives the orders it creates.

#include <QString>

namespace database {

// The type of the orders that the distance-learning import creates.
inline const QString kDistanceLearningOrderType = QStringLiteral("DL");

}  // namespace database
