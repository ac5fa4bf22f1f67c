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

// A number as the decimal it stands for: `magnitude` x 10^-`scale` (the scale may be below
// zero for large numbers). An amount is its ten-thousandths, a whole number its digits, and a
// double its 15-significant-digit form, as SQLite prints numbers: 3 x 1.005 stands for 3.015,
// not for the binary 3.0149999999999997 beside it. Every number shown to places is rounded
// from this form, by the one rounding below.
struct DecimalNumber {
    bool negative = false;
    std::uint64_t magnitude = 0;
    int scale = 0;
    double notFinite = 0;  // an infinity or NaN, shown as Qt writes it; 0 for every finite number
};
DecimalNumber decimalOf(Money value);
DecimalNumber decimalOf(std::int64_t value);
DecimalNumber decimalOf(double value);
// The digits of the magnitude rounded half to even to `places` (0..17), with a point before
// the places: 3.165 gives "3.16", 13.715 "13.72", 3.0149999999999997 "3.02".
QString roundedMagnitudeText(const DecimalNumber& value, int places);
// Whether the number rounds to zero at `places`.
bool roundsToZero(const DecimalNumber& value, int places);
// The same text with a minus sign for a negative number that does not round to zero.
QString roundedText(const DecimalNumber& value, int places);
