#pragma once
// Money: whole ten-thousandths in 64 bits, rounding half to even, like the currency type of
// the original system. Stored as NUMERIC(19,4) on PostgreSQL and as a number on SQLite.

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
    static constexpr Money fromWhole(std::int64_t units) { return fromRaw(units * kScale); }
    // Rounds to four places, half to even; a value beyond the range (or not finite) throws
    // std::overflow_error, as do products and quotients that leave the range.
    static Money fromDouble(double value);
    // Reads "12.3456", "-0.5", "1,234.50", "$3.10"; more than four places round half to even.
    static std::optional<Money> parse(const QString& text);

    constexpr std::int64_t raw() const { return raw_; }
    double toDouble() const { return static_cast<double>(raw_) / kScale; }
    // Four decimal places ("12.3400"), the stored form.
    QString toString() const;
    // Fixed number of decimals (0..4), rounded half to even: toString(2) gives "12.34".
    QString toString(int decimals) const;
    // Rounded to the given number of decimals (0..4), half to even.
    Money rounded(int decimals) const;

    constexpr Money operator+(Money o) const { return fromRaw(raw_ + o.raw_); }
    constexpr Money operator-(Money o) const { return fromRaw(raw_ - o.raw_); }
    constexpr Money operator-() const { return fromRaw(-raw_); }
    Money& operator+=(Money o) { raw_ += o.raw_; return *this; }
    Money& operator-=(Money o) { raw_ -= o.raw_; return *this; }
    constexpr Money operator*(std::int64_t n) const { return fromRaw(raw_ * n); }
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

// Rounds a double to `decimals` places, half to even (banker's rounding), as the original's
// currency arithmetic does.
double roundHalfEven(double value, int decimals);
