#pragma once
// Exact arithmetic on amounts beyond Money's own: the amount a value holds, the product of
// two amounts rounded once, and sums of such products rounded once at the end (subtotals
// whose lines are not rounded one by one). Rounding is half to even, like Money's.

#include "platform/types/Money.h"

#include <QVariant>
#include <cstdint>

// The amount a value holds: Money as it is, a number or an amount's text converted; Null,
// Empty and anything that is not an amount 0.
Money moneyOrZero(const QVariant& value);

// Products of amounts and factors (rates or quantities held as money) added up exactly and
// rounded once. Throws OverflowError when a product or the sum leaves the range it is kept in.
class ExactSum {
public:
    // Adds amount x factor x count.
    void add(Money amount, Money factor, std::int64_t count = 1);
    Money rounded(int decimals = 4) const;

private:
    __extension__ using Wide = __int128;
    Wide e8_ = 0;  // hundred-millionths
};

// amount x factor, rounded once to `decimals` places (0..4).
Money exactProduct(Money amount, Money factor, int decimals = 4);

// amount x part / whole, rounded once to ten-thousandths. Throws std::domain_error when
// whole is 0 and OverflowError when the share leaves Money's range.
Money exactShare(Money amount, std::int64_t part, std::int64_t whole);
