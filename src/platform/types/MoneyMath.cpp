#include "platform/types/MoneyMath.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

std::int64_t moneyMathPow10(int n) {
    std::int64_t p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

}  // namespace

Money moneyOrZero(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return Money();
    if (value.metaType() == QMetaType::fromType<Money>()) return value.value<Money>();
    if (value.typeId() == QMetaType::QString) return Money::parse(value.toString()).value_or(Money());
    if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int) return Money::fromWhole(value.toLongLong());
    bool ok = false;
    const double d = value.toDouble(&ok);
    return ok && std::isfinite(d) ? Money::fromDouble(d) : Money();
}

void ExactSum::add(Money amount, Money factor, std::int64_t count) {
    Wide product = 0;
    if (__builtin_mul_overflow(static_cast<Wide>(amount.raw()), static_cast<Wide>(factor.raw()), &product) ||
        __builtin_mul_overflow(product, static_cast<Wide>(count), &product) || __builtin_add_overflow(e8_, product, &e8_))
        throw OverflowError();
}

Money ExactSum::rounded(int decimals) const {
    if (decimals < 0) decimals = 0;
    if (decimals > 4) decimals = 4;
    const Wide unit = static_cast<Wide>(moneyMathPow10(8 - decimals));
    const Wide magnitude = e8_ < 0 ? -e8_ : e8_;
    Wide q = magnitude / unit;
    const Wide twice = 2 * (magnitude % unit);
    if (twice > unit || (twice == unit && q % 2 != 0)) ++q;
    const Wide raw = q * static_cast<Wide>(moneyMathPow10(4 - decimals));  // back to ten-thousandths
    if (raw > static_cast<Wide>(std::numeric_limits<std::int64_t>::max())) throw OverflowError();
    return Money::fromRaw(static_cast<std::int64_t>(e8_ < 0 ? -raw : raw));
}

Money exactProduct(Money amount, Money factor, int decimals) {
    ExactSum sum;
    sum.add(amount, factor);
    return sum.rounded(decimals);
}

Money exactShare(Money amount, std::int64_t part, std::int64_t whole) {
    if (whole == 0) throw std::domain_error("Division by zero");
    __extension__ using Wide = __int128;
    const Wide product = static_cast<Wide>(amount.raw()) * part;  // within 127 bits
    Wide quotient = product / whole;
    const Wide remainder = product % whole;
    // Half to even on the remainder: twice the remainder against the divisor.
    const Wide twice = 2 * (remainder < 0 ? -remainder : remainder);
    const Wide divisor = whole < 0 ? -static_cast<Wide>(whole) : static_cast<Wide>(whole);
    if (twice > divisor || (twice == divisor && quotient % 2 != 0)) quotient += (product < 0) != (whole < 0) ? -1 : 1;
    if (quotient > std::numeric_limits<std::int64_t>::max() || quotient < std::numeric_limits<std::int64_t>::min()) throw OverflowError();
    return Money::fromRaw(static_cast<std::int64_t>(quotient));
}
