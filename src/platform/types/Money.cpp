#include "platform/types/Money.h"

#include <cmath>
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
    if (!std::isfinite(r) || std::fabs(r) >= 9.2e18L) throw std::overflow_error("Money value out of range");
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
    QString t = input.trimmed();
    t.remove(QLatin1Char(','));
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
    QString frac = dot < 0 ? QString() : t.mid(dot + 1);
    if (whole.isEmpty() && frac.isEmpty()) return std::nullopt;
    for (QChar c : whole + frac)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    if (whole.size() > 14) return std::nullopt;
    std::int64_t raw = whole.isEmpty() ? 0 : whole.toLongLong() * kScale;
    // Round half to even on the fifth and further places.
    QString four = (frac + QStringLiteral("0000")).left(4);
    std::int64_t f = four.toLongLong();
    const QString rest = frac.size() > 4 ? frac.mid(4) : QString();
    if (!rest.isEmpty()) {
        const int first = rest.at(0).digitValue();
        bool beyond = false;
        for (int i = 1; i < rest.size(); ++i)
            if (rest.at(i) != QLatin1Char('0')) beyond = true;
        if (first > 5 || (first == 5 && beyond) || (first == 5 && !beyond && ((raw + f) % 2 != 0))) f += 1;
    }
    raw += f;
    return fromRaw(negative ? -raw : raw);
}

QString Money::toString() const { return toString(4); }

Money Money::rounded(int decimals) const {
    if (decimals >= 4) return *this;
    if (decimals < 0) decimals = 0;
    const std::int64_t unit = pow10(4 - decimals);
    std::int64_t q = raw_ / unit;
    std::int64_t r = raw_ % unit;
    const std::int64_t twice = 2 * (r < 0 ? -r : r);
    if (twice > unit || (twice == unit && q % 2 != 0)) q += (raw_ < 0 ? -1 : 1);
    return fromRaw(q * unit);
}

QString Money::toString(int decimals) const {
    if (decimals < 0) decimals = 0;
    if (decimals > 4) decimals = 4;
    const Money r = rounded(decimals);
    const std::int64_t a = r.raw_ < 0 ? -r.raw_ : r.raw_;
    QString s = QString::number(a / kScale);
    if (decimals > 0) {
        const QString frac = QStringLiteral("%1").arg(a % kScale, 4, 10, QLatin1Char('0'));
        s += QLatin1Char('.') + frac.left(decimals);
    }
    if (r.raw_ < 0) s.prepend(QLatin1Char('-'));
    return s;
}

Money Money::operator*(double factor) const {
    return fromRaw(roundScaled(static_cast<long double>(raw_) * static_cast<long double>(factor)));
}

Money Money::operator/(double divisor) const {
    if (divisor == 0.0) throw std::domain_error("Division by zero");
    return fromRaw(roundScaled(static_cast<long double>(raw_) / static_cast<long double>(divisor)));
}
