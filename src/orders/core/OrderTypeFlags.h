#pragma once
// What an order's type says about its lines: whether bills of materials are checked,
// whether it ships from inventory automatically, whether it is rerouted after a save, and in
// how many business days an order of the type is due.

#include "platform/types/CustomerKey.h"

#include <QString>

namespace orders::core {

struct OrderTypeFlags {
    bool CheckBOM = true;          // True when the type has no row or no value
    bool AutoShippingInv = false;  // False when the type has no row or no value
    bool AutoReroute = false;      // False when the type has no row or no value
};

// The flags of the customer's order type ordTyp (as typed; an unknown or empty type gives
// the defaults).
OrderTypeFlags LoadOrderTypeFlags(const CustomerKey& customer, const QString& ordTyp);

// The type's Days: business days from the order date to the due date; 5 when the type has
// no row or no value.
int OrderTypeDays(const CustomerKey& customer, const QString& ordTyp);

}  // namespace orders::core
