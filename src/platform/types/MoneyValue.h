#pragma once
// An amount read from a stored or bound value, whatever form the engine gave it.

#include "platform/types/Money.h"

#include <QVariant>

// Money as it is, a number rounded to four places half to even; Null, empty or not a
// number gives 0.
inline Money moneyOfValue(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return Money();
    if (value.metaType() == QMetaType::fromType<Money>()) return value.value<Money>();
    bool ok = false;
    const double d = value.toDouble(&ok);
    return ok ? Money::fromDouble(d) : Money();
}
