#pragma once
// The landed-cost spread: every line's landed unit cost (VKCost) is its vendor cost plus an
// equal share per ordered unit of the amount to spread (the handling when it is spread,
// the spread items' extended cost, and the tax on both when the tax is spread). It works on
// the editor's working copies only. Once a regular line has been received it changes no
// line and raises the received flag.

#include "platform/data/Recordset.h"
#include "platform/types/Money.h"

#include <optional>

namespace purchasing {

// What the spread reads of the header; Null amounts count as 0, Null flags as false.
struct SpreadHeader {
    Money handling;
    bool handlingSpread = false;
    Money tax;  // a rate as a fraction: 0.0725 is 7.25 %
    bool taxSpread = false;
};

// The spread values of the current row of a header working copy.
SpreadHeader spreadHeaderOf(const data::Recordset& header);

// The share per ordered unit: the pool over the units, divided in double precision and
// rounded to four places half to even; 0 when the pool is not above 0, a regular line is
// received or there are no units.
Money spreadShare(Money pool, qint64 units, bool received);

// Runs the spread over every working line (the cursor is kept). Sets `purchaseLineFlag`
// when a regular line has a received quantity; while the flag is set no line changes.
// A spread item whose cost is missing or not an amount throws std::runtime_error.
void CalcSpreadCost(const SpreadHeader& header, data::Recordset& lines, bool& purchaseLineFlag);

// Reads an amount of a working field: nothing for Null and blank text; throws
// std::runtime_error for text that is no amount.
std::optional<Money> amountOf(const QVariant& value);

}  // namespace purchasing
