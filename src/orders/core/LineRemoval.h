#pragma once
// Removing order lines and boxes from the working set: the one way the editor removes a
// stored row, which the next save then deletes.

namespace orders::core {

class OrderWorkingSet;
struct OrderTypeFlags;

// The one way to remove the current line and its BOM rows ("Nothing to Delete!" when there
// is none): a closed or billed line is refused ("... has been closed and CANNOT be
// updated."); a stored line is removed only when the user says so; a routed line of an
// order type that reroutes by itself cancels its shipment first (ConfirmCancelShipment),
// or stays. A stored line removed is deleted by the next save. True when removed.
bool DeleteWorkingLine(OrderWorkingSet& set, const OrderTypeFlags& flags);

// The same for the current box: a stored box is removed only when the user says so.
bool DeleteWorkingBox(OrderWorkingSet& set);
}  // namespace orders::core
