#pragma once
// An order's printed mark (`Viewed` -1) holds exactly while no list of any of its ship
// sequences is left to print and no line of it waits in "STK" for its ship sequence. Every
// write that makes a ship sequence or a list of an order (a new ship sequence, a line that
// reaches "STK", a line moved into a ship sequence or taken out of one) clears the mark in
// its own transaction and locks the order's header row before its commit; only
// proc_UpdateOrderPrinted sets the mark again, once nothing is left, deciding after that
// lock.

#include <QVariantList>

namespace data {
class Connection;
}

namespace database {

// Locks the order's header row until the transaction ends and clears the order's printed
// mark when a list of it is left to print, its own or a distribution location's, or a line
// waits for its list. `keyOrder`: the customer key's three values and the OrderId. Runs on
// the given connection, inside the caller's transaction.
void unmarkWhenListLeft(data::Connection& c, const QVariantList& keyOrder);

}  // namespace database
