#pragma once
// A count ("PHYSCL") at one place of a product: the place's quantity becomes the counted
// quantity, and one ledger row records the count (Qty) and the quantity before it (oldQty).
// Needs the right ProductLocationsUpdate, tested here where the count is saved.

#include "platform/types/CustomerKey.h"

#include <QString>
#include <optional>

namespace stock::levels {

inline const QString kCountReason = QStringLiteral("PHYSCL");
inline const QString kLocationsRight = QStringLiteral("ProductLocationsUpdate");

struct LocationCount {
    CustomerKey key;
    QString userId;
    QString productId;
    QString stockroom;  // as the place's row holds it (empty for the on-hand place)
    QString location;
    qint64 previous = 0;  // the quantity the user saw
    int counted = 0;
};

// Saves the count in one transaction; the place must still hold `previous` (else another
// user changed it and nothing is written). Returns the message to show when nothing was
// saved, nothing after a save.
std::optional<QString> saveLocationCount(const LocationCount& count);

inline const QString kCountChangedElsewhere =
    QStringLiteral("The quantity at this location was changed by another user. Nothing was saved.");
// A count takes what a receipt takes: a whole number of 32 bits, here from 0 up.
inline const QString kCountNotWhole = QStringLiteral("The count must be a whole number from 0 to 2147483647!");

}  // namespace stock::levels
