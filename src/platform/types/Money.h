#pragma once
// Money: whole ten-thousandths in 64 bits, rounding half to even. Stored as NUMERIC(19,4) on
// PostgreSQL and as a number on SQLite.

#include "platform/types/OverflowError.h"

#include <QMetaType>
#include <QString>
#include <compare>
#include <cstdint>
#include <optional>

class Money {
public:
    static constexpr std::int64_t kScale = 10000;

    constexpr Money() = default;
    static constexpr Money fromRaw(std::int64_t tenThousandths) {
        Money m;
        m.raw_ = tenThousandths;
        return m;
    }
    // Whole units; a result outside the range throws OverflowError, as does every sum,
    // difference, product and quotient that leaves it.
    static Money fromWhole(std::int64_t units);
    // Rounds to four places, half to even; a value beyond the range (or not finite) throws
    // OverflowError.
    static Money fromDouble(double value);
    // Reads "12.3456", "-0.5", "1,234.50", "$3.10"; more than four places round half to even.
    // A comma is read only as a thousands separator between groups of three digits: "12,50"
    // and "1,2" are not amounts. Text outside the range is not an amount either.
    static std::optional<Money> parse(const QString& text);

    constexpr std::int64_t raw() const { return raw_; }
    double toDouble() const { return static_cast<double>(raw_) / kScale; }
    // Four decimal places ("12.3400"), the stored form.
    QString toString() const;
    // Fixed number of decimals (0..4), rounded half to even: toString(2) gives "12.34".
    QString toString(int decimals) const;
    // Rounded to the given number of decimals (0..4), half to even.
    Money rounded(int decimals) const;
    // The magnitude rounded half to even to the given number of decimals (0..4), in units of
    // that last place: 3.1650 to 2 decimals is 316. Never overflows.
    std::uint64_t roundedMagnitude(int decimals) const;

    Money operator+(Money o) const;
    Money operator-(Money o) const;
    Money operator-() const;
    Money& operator+=(Money o) { return *this = *this + o; }
    Money& operator-=(Money o) { return *this = *this - o; }
    Money operator*(std::int64_t n) const;
    // Multiplies by a factor (a quantity, a rate), rounding the product half to even.
    Money operator*(double factor) const;
    // Divides, rounding half to even; division by zero throws std::domain_error.
    Money operator/(double divisor) const;

    constexpr auto operator<=>(const Money&) const = default;
    constexpr bool isZero() const { return raw_ == 0; }

private:
    std::int64_t raw_ = 0;
};

Q_DECLARE_METATYPE(Money)

// Rounds a double to `decimals` places, half to even (banker's rounding), as Money's own
// arithmetic does.
double roundHalfEven(double value, int decimals);

// The digits of a number's magnitude to `places` decimals (0..17): its shortest decimal form
// (the fewest digits that read back as the same double) rounded half to even as money rounds,
// so that 3.165 gives "3.16" and 13.715 "13.72" however the double lies beside them, and a
// number gives the same text whichever engine computed it. Not finite: as Qt writes it.
QString decimalMagnitudeText(double value, int places);
// The same with a minus sign for a negative number that does not round to zero.
QString decimalText(double value, int places);
