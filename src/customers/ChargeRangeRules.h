#pragma once
// The rules of a distribution-charge range, apart from any window: how a typed quantity is
// read, the checks of Save in their order, and the overlap test against the stored ranges
// of the same customer, order type and charge code.
//
// Overlap: a range is refused when it shares any quantity with a stored range (the range
// being edited excluded), a range that encloses a stored one included; ranges of the
// charge code "SHIP" may touch at their ends (a new start on a stored end, a new end on a
// stored start).

#include "platform/types/CustomerKey.h"
#include "platform/types/Money.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

namespace customers {

// A quantity as typed, read by the number reader as every number box reads it; empty text
// reads 0. Refused: what the reader refuses ("12,50", "abc", "5x", more digits than a stored
// number keeps) and a quantity past the whole numbers billing reads a range's end as.
std::optional<double> parseQuantity(const QString& text);
// The message refusing a text that parseQuantity refuses.
QString quantityRefusal(const QString& text);

// The values Save checks.
struct RangeValues {
    QString rangeType;   // "B", "E", "P"
    bool minimum = false;
    QString chargeCode;  // blank for the standard ranges
    double start = 0;
    double end = 0;
    Money amount;
    Money packaging;
};

// Where a refusal puts the focus (Unchanged: where it was).
enum class RangeFocus { Unchanged, Start, End, Amount, RangeType };

struct RangeRefusal {
    QString message;
    RangeFocus focus = RangeFocus::Unchanged;
    bool clearPackaging = false;  // the packaging amount goes back to 0
};

// The first check that fails, in the order of Save; nothing when the values pass.
std::optional<RangeRefusal> checkRange(const RangeValues& values);

struct StoredRange {
    double start = 0;
    double end = 0;
};

// The overlap verdict for a new range against the stored ranges of its customer, order
// type and charge code.
std::optional<RangeRefusal> overlapRefusal(double start, double end, bool ship, const QList<StoredRange>& stored);

// The stored ranges of the key, order type and charge code that share a quantity with
// start..end, the row `exceptAutoId` (the range being edited; Null: none) left out.
QList<StoredRange> rangesNear(const CustomerKey& key, const QString& orderType, const QString& chargeCode,
                              double start, double end, const QVariant& exceptAutoId);

}  // namespace customers
