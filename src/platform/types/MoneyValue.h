#pragma once
// An amount read from a stored or bound value, whatever form the engine gave it.

#include "platform/types/Money.h"

#include <QVariant>
#include <optional>

// Money as it is, a number rounded to four places half to even; Null, empty or not a
// number gives 0.
inline Money moneyOfValue(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return Money();
    if (value.metaType() == QMetaType::fromType<Money>()) return value.value<Money>();
    bool ok = false;
    const double d = value.toDouble(&ok);
    return ok ? Money::fromDouble(d) : Money();
}

// The decimal a number stands for, wherever a number is shown to places (a format's places, a
// money format's cents): an amount as it is, a whole number exactly, a real number from its
// 15-significant-digit form. Nothing for a value that is no number (Null, text, a date).
inline std::optional<DecimalNumber> decimalOfValue(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return std::nullopt;
    switch (value.userType()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::UInt:
            return decimalOf(std::int64_t(value.toLongLong()));
        case QMetaType::Double:
        case QMetaType::Float:
            return decimalOf(value.toDouble());
        default:
            break;
    }
    if (value.userType() == qMetaTypeId<Money>()) return decimalOf(value.value<Money>());
    return std::nullopt;
}
