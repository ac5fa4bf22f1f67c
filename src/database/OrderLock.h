#pragma once
// One lock order for every writer of an order, so that two workstations never wait for each
// other in a ring:
//   1. the order's header row (lockOrderHeader), at the start of the writer's transaction;
//   2. the products' stock locks (OnHand.h), in the order of the keys locked;
//   3. the order's lines, boxes and the lines' BOM rows, as the writer writes them.
// Every road that writes an order's lines takes the header first: the order editor's save,
// routing and the attach of bills of materials, the hold, release and distribution-location
// steps, the back-order run, the quick quantity change, a new ship sequence, the modify date
// and the imports. Each procedure that writes an order's lines takes it too before its first
// write, so a road that forgets it still takes the header before the lines; taking it after a
// product's stock lock is a fault of the road and throws. A workstation whose build locks in
// another order raises data::kCoordinationVersion (platform/data/Coordination.h).

#include <QVariantList>

namespace data {
class Connection;
class ProcContext;
}  // namespace data

namespace database {

// Locks the order's header row until the transaction ends (PostgreSQL: SELECT ... FOR UPDATE;
// SQLite: a plain read, its writing transaction keeps every other writer out already) and
// tells whether the order's header is stored. `keyOrder`: the customer key's three values and
// the OrderId. A header locked once in the transaction is not asked for again. Throws outside
// a transaction, and when the transaction holds a product's stock lock but not this header
// (the order above is broken). A wait the server ends (a deadlock, the statement time-out)
// fails the transaction with the data layer's plain words for it.
bool lockOrderHeader(data::Connection& c, const QVariantList& keyOrder);

// In a procedure that writes an order's lines, boxes or BOM rows (customer key and @pOrderId):
// the order's header before its first write, when a transaction is open. Outside one, the
// procedure's single statement holds its rows alone and waits for nobody while holding them.
void lockOrderOfProcedure(data::ProcContext& ctx);

}  // namespace database
