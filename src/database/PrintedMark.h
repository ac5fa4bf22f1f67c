#pragma once
// An order's printed mark (`Viewed` -1) holds exactly while no list of any of its ship
// sequences is left to print. Every write that makes a ship sequence or a list of an order
// (a new ship sequence, a line that reaches "STK" in one, a line moved into one) clears the
// mark in its own transaction; only proc_UpdateOrderPrinted sets it again, once nothing is
// left.

#include <QVariantList>

namespace data {
class Connection;
}

namespace database {

// Clears the order's printed mark when a list of it is left to print, its own or a
// distribution location's. `keyOrder`: the customer key's three values and the OrderId.
// Runs on the given connection, inside the caller's transaction.
void unmarkWhenListLeft(data::Connection& c, const QVariantList& keyOrder);

}  // namespace database
