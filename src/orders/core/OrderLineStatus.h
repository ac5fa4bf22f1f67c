#pragma once
// The line-status tests of the order editor: whether a status is closed, whether a status
// may be set on a line of the order, and whether the working lines are all packed or one
// of them has reached an end stage.

#include "platform/types/CustomerKey.h"

#include <QString>

namespace data {
class Recordset;
}

namespace orders::core {

// "SHIP", "COMP", "CANC", "UNAV", "REJ", "PACK" or "TRNS" (trimmed, any letter case).
bool IsClosedStatus(const QString& status);
// "SHIP", "COMP", "PACK", "TRNS": refused when the type ships inventory automatically.
bool IsShippingStatus(const QString& status);

// False for a shipping status when bAutoShip, and for "STK", "DMND" or "HOLD" when the
// order type reroutes automatically; True for every other status.
bool ValidStatus(const QString& status, bool bAutoShip, bool autoReroute);

// Walks the lines from the first: True at the first line whose trimmed status is an end
// stage of the customer (the lines' cursor stays on it); False after the last (or none).
bool AnyLineInEndStage(data::Recordset& lines, const CustomerKey& customer);
// True when there is a line and every line's trimmed status is exactly "PACK" (the cursor
// then stands after the last line); False at the first other line (the cursor stays on it).
bool AllLinesPacked(data::Recordset& lines);

}  // namespace orders::core
