#include "platform/types/Money.h"

#include "platform/types/Values.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <stdexcept>

namespace {

// Rounds x (already scaled) to a whole number, half to even, tolerant of binary noise such
// as 2.50000000001 from 0.00025 * 10000. The tolerance follows the size of x (a few units in
// the last place of a double) and is dropped where a double holds no fraction worth the name.
long double roundScaledWhole(long double x) {
    const long double fl = std::floor(x);
    const long double diff = x - fl;
    const long double ax = std::fabs(x);
    const long double eps = ax < 1e13L ? ax * 1e-15L + 1e-12L : 0.0L;
    if (std::fabs(diff - 0.5L) <= eps) return std::fmod(fl, 2.0L) == 0.0L ? fl : fl + 1.0L;
    return diff < 0.5L ? fl : fl + 1.0L;
}

// As roundScaledWhole, for a Money result: a value that does not fit throws.
std::int64_t roundScaled(long double x) {
    const long double r = roundScaledWhole(x);
    // Both ends of the 64-bit range are powers of two, so they compare exactly.
    if (!std::isfinite(r) || r >= 9223372036854775808.0L || r < -9223372036854775808.0L) throw OverflowError();
    return static_cast<std::int64_t>(r);
}

std::int64_t pow10(int n) {
    std::int64_t p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

}  // namespace

double roundHalfEven(double value, int decimals) {
    const long double p = static_cast<long double>(pow10(decimals));
    const long double scaled = static_cast<long double>(value) * p;
    if (!std::isfinite(scaled)) return value;
    return static_cast<double>(roundScaledWhole(scaled) / p);
}

Money Money::fromDouble(double value) { return fromRaw(roundScaled(static_cast<long double>(value) * kScale)); }

std::optional<Money> Money::parse(const QString& input) {
    const std::optional<QString> ungrouped = withoutThousandsSeparators(input.trimmed());
    if (!ungrouped) return std::nullopt;
    QString t = *ungrouped;
    t.remove(QLatin1Char('$'));
    if (t.isEmpty()) return std::nullopt;
    bool negative = false;
    if (t.startsWith(QLatin1Char('-'))) {
        negative = true;
        t = t.mid(1);
    } else if (t.startsWith(QLatin1Char('+'))) {
        t = t.mid(1);
    } else if (t.startsWith(QLatin1Char('(')) && t.endsWith(QLatin1Char(')'))) {
        negative = true;
        t = t.mid(1, t.size() - 2);
    }
    const qsizetype dot = t.indexOf(QLatin1Char('.'));
    const QString whole = dot < 0 ? t : t.left(dot);
    const QString frac = dot < 0 ? QString() : t.mid(dot + 1);
    if (whole.isEmpty() && frac.isEmpty()) return std::nullopt;
    for (QChar c : whole + frac)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    // The magnitude in ten-thousandths, kept negative so that the smallest value fits too.
    std::int64_t raw = 0;
    for (QChar c : whole + (frac + QStringLiteral("0000")).left(4))
        if (__builtin_mul_overflow(raw, 10, &raw) || __builtin_sub_overflow(raw, c.digitValue(), &raw))
            return std::nullopt;
    // Round half to even on the fifth and further places.
    const QString rest = frac.size() > 4 ? frac.mid(4) : QString();
    if (!rest.isEmpty()) {
        const int first = rest.at(0).digitValue();
        bool beyond = false;
        for (int i = 1; i < rest.size(); ++i)
            if (rest.at(i) != QLatin1Char('0')) beyond = true;
        if ((first > 5 || (first == 5 && (beyond || raw % 2 != 0))) && __builtin_sub_overflow(raw, 1, &raw))
            return std::nullopt;
    }
    if (negative) return fromRaw(raw);
    if (raw == std::numeric_limits<std::int64_t>::min()) return std::nullopt;
    return fromRaw(-raw);
}

Money Money::fromWhole(std::int64_t units) {
    std::int64_t r = 0;
    if (__builtin_mul_overflow(units, kScale, &r)) throw OverflowError();
    return fromRaw(r);
}

Money Money::operator+(Money o) const {
    std::int64_t r = 0;
    if (__builtin_add_overflow(raw_, o.raw_, &r)) throw OverflowError();
    return fromRaw(r);
}

Money Money::operator-(Money o) const {
    std::int64_t r = 0;
    if (__builtin_sub_overflow(raw_, o.raw_, &r)) throw OverflowError();
    return fromRaw(r);
}

Money Money::operator-() const { return Money() - *this; }

Money Money::operator*(std::int64_t n) const {
    std::int64_t r = 0;
    if (__builtin_mul_overflow(raw_, n, &r)) throw OverflowError();
    return fromRaw(r);
}

QString Money::toString() const { return toString(4); }

namespace {

// The magnitude of raw rounded half to even to a whole number of units (a power of ten).
std::uint64_t magnitudeRounded(std::int64_t raw, std::uint64_t unit) {
    const std::uint64_t a = raw < 0 ? 0 - static_cast<std::uint64_t>(raw) : static_cast<std::uint64_t>(raw);
    std::uint64_t q = a / unit;
    const std::uint64_t twice = 2 * (a % unit);
    if (twice > unit || (twice == unit && q % 2 != 0)) ++q;
    return q;
}

}  // namespace

Money Money::rounded(int decimals) const {
    if (decimals >= 4) return *this;
    if (decimals < 0) decimals = 0;
    const std::int64_t unit = pow10(4 - decimals);
    const std::uint64_t q = magnitudeRounded(raw_, static_cast<std::uint64_t>(unit));
    // q * unit is at most 2^63 + unit: only the smallest value's own magnitude fits as negative.
    if (q > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) / static_cast<std::uint64_t>(unit)) {
        if (raw_ < 0 && q * static_cast<std::uint64_t>(unit) == static_cast<std::uint64_t>(1) << 63)
            return fromRaw(std::numeric_limits<std::int64_t>::min());
        throw OverflowError();
    }
    const std::int64_t magnitude = static_cast<std::int64_t>(q) * unit;
    return fromRaw(raw_ < 0 ? -magnitude : magnitude);
}

std::uint64_t Money::roundedMagnitude(int decimals) const {
    decimals = std::clamp(decimals, 0, 4);
    return magnitudeRounded(raw_, static_cast<std::uint64_t>(pow10(4 - decimals)));
}

QString Money::toString(int decimals) const {
    if (decimals < 0) decimals = 0;
    if (decimals > 4) decimals = 4;
    // Rounded as a magnitude, so that the ends of the range print as they are.
    const std::uint64_t q = roundedMagnitude(decimals);
    const std::uint64_t places = static_cast<std::uint64_t>(pow10(decimals));
    QString s = QString::number(q / places);
    if (decimals > 0) s += QLatin1Char('.') + QStringLiteral("%1").arg(q % places, decimals, 10, QLatin1Char('0'));
    if (raw_ < 0 && q != 0) s.prepend(QLatin1Char('-'));
    return s;
}

Money Money::operator*(double factor) const {
    return fromRaw(roundScaled(static_cast<long double>(raw_) * static_cast<long double>(factor)));
}

Money Money::operator/(double divisor) const {
    if (divisor == 0.0) throw std::domain_error("Division by zero");
    return fromRaw(roundScaled(static_cast<long double>(raw_) / static_cast<long double>(divisor)));
}

DecimalNumber decimalOf(Money value) {
    const std::int64_t raw = value.raw();
    return {raw < 0, raw < 0 ? 0 - static_cast<std::uint64_t>(raw) : static_cast<std::uint64_t>(raw), 4};
}

DecimalNumber decimalOf(std::int64_t value) {
    return {value < 0, value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value), 0};
}

DecimalNumber decimalOf(double value) {
    if (!std::isfinite(value)) return {false, 0, 0, value};
    if (value == 0.0) return {};
    // "d.dddddddddddddde+XX": fifteen significant digits, rounded as C rounds them.
    char text[40];
    std::snprintf(text, sizeof text, "%.14e", std::fabs(value));
    std::uint64_t magnitude = 0;
    const char* p = text;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') magnitude = magnitude * 10 + std::uint64_t(*p - '0');
    int scale = 14 - std::atoi(p + 1);
    for (; magnitude != 0 && magnitude % 10 == 0; magnitude /= 10) --scale;
    return {value < 0, magnitude, scale};
}

namespace {

// The magnitude rounded half to even to `places`, in units of the last place shown: q, to be
// followed by `zeros` more zeros (a number with fewer places than shown, or beyond 64 bits).
std::uint64_t roundedUnits(const DecimalNumber& value, int places, int& zeros) {
    zeros = places - value.scale;
    if (zeros >= 0) return value.magnitude;
    // Half to even on the digits past the kept places: twice the remainder against the unit.
    // Past twenty digits the whole magnitude lies below half a unit.
    const int cut = -zeros;
    zeros = 0;
    if (cut > 20) return 0;
    __extension__ using Wide = unsigned __int128;
    Wide unit = 1;
    for (int i = 0; i < cut; ++i) unit *= 10;
    Wide whole = Wide(value.magnitude) / unit;
    const Wide twice = 2 * (Wide(value.magnitude) % unit);
    if (twice > unit || (twice == unit && whole % 2 != 0)) ++whole;
    return std::uint64_t(whole);
}

}  // namespace

QString roundedMagnitudeText(const DecimalNumber& value, int places) {
    places = std::clamp(places, 0, 17);
    if (value.notFinite != 0) return QString::number(std::fabs(value.notFinite), 'f', places);  // NaN too
    int zeros = 0;
    std::uint64_t q = roundedUnits(value, places, zeros);
    // Written from the last digit back: the zeros, q's digits, the point after `places` digits,
    // and at least one digit before it.
    char buffer[400];
    char* const end = buffer + sizeof buffer;
    char* p = end;
    int written = 0;
    const auto put = [&](char c) {
        if (written == places && places > 0) *--p = '.';
        *--p = c;
        ++written;
    };
    for (int i = 0; i < zeros && p - buffer > 2; ++i) put('0');
    do {
        put(char('0' + q % 10));
        q /= 10;
    } while (q != 0);
    while (written <= places) put('0');
    return QString::fromLatin1(p, end - p);
}

bool roundsToZero(const DecimalNumber& value, int places) {
    if (value.notFinite != 0) return false;
    int zeros = 0;
    return roundedUnits(value, std::clamp(places, 0, 17), zeros) == 0;
}

QString roundedText(const DecimalNumber& value, int places) {
    const QString magnitude = roundedMagnitudeText(value, places);
    return value.negative && !roundsToZero(value, places) ? QLatin1Char('-') + magnitude : magnitude;
}

