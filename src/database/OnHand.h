#pragma once
// The on-hand rules of stock, kept in one place for every writer:
// - every product and component has exactly one on-hand row in [Product Locations]: the
//   empty Stockroom, LocInStockroom "TOLVANE ONHAND", Type "P" for a product or "C" for a
//   component; its Qty is the item's quantity on hand. Stockroom-location rows say where
//   that stock lies and are part of it, never added to it.
// - every stockroom has its location "TOLVANE ONHAND" in [Stockroom Detail].
// Each function is one guarded statement on the given connection, inside the caller's
// transaction; two workstations adding the same row at once leave one row.

#include "platform/data/DbError.h"
#include "platform/types/CustomerKey.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace data {
class Connection;
}

namespace database {

inline const QString kOnHandLocation = QStringLiteral("TOLVANE ONHAND");
inline const QString kProductItem = QStringLiteral("P");
inline const QString kComponentItem = QStringLiteral("C");

// Adds the item's on-hand row with Qty 0 when it has none. True when it was added.
bool ensureOnHandRow(data::Connection& c, const CustomerKey& key, const QString& itemId, const QString& type = kProductItem);

// Adds the stockroom's "TOLVANE ONHAND" location when it has none. True when it was added.
bool ensureStockroomOnHandLocation(data::Connection& c, const CustomerKey& key, const QString& stockroom);

// Brings a whole customer's stock to the rules above: an on-hand row (Qty 0) for every
// product and component that has none, a "TOLVANE ONHAND" location for every stockroom
// that has none. Set-wide statements, for writers that add many rows at once (copies).
// Returns the number of rows added.
int ensureStockInvariants(data::Connection& c, const CustomerKey& key);

// The item's quantity on hand; nothing when it has no on-hand row.
std::optional<qint64> onHandQty(data::Connection& c, const CustomerKey& key, const QString& itemId, const QString& type = kProductItem);

// Changes the item's quantity on hand by delta in one statement (never read, computed and
// written back), adding the on-hand row first when it is missing. Returns the new quantity.
int adjustOnHand(data::Connection& c, const CustomerKey& key, const QString& itemId, int delta,
                 const QString& type = kProductItem);

// Adds delta to one place of an item in one statement, creating the place with delta when
// it is missing, and returns the place's new quantity as that statement left it: two
// workstations adding to one place at once, even one that neither found, each add to what
// the other left.
int addToPlace(data::Connection& c, const CustomerKey& key, const QString& itemId, const QString& stockroom, const QString& location,
               int delta, const QString& type = kProductItem);

// The refusal of a change that would take an item's place below zero.
data::DbError placeBelowZero(const QString& itemId, const QString& stockroom, const QString& location);

// The product's stock lock, taken inside the caller's transaction before it reads on hand
// and reserved: every other transaction that takes or lowers the same product's stock (an
// order's routing, the back-order run, an adjustment, transfer or count) waits until this
// one ends, so two workstations never hand out the same units. PostgreSQL: a writer lock
// of the product; SQLite: the transaction's own write lock, held from its BEGIN. Throws
// outside a transaction, where the lock would end with the statement.
void lockProductStock(data::Connection& c, const CustomerKey& key, const QString& productId);
// The same for several products, in one round trip and in one order for all (the order of
// the keys locked), so that two transactions locking the same products never wait for each
// other in a ring. A product is locked under its key as the database compares it: ids that
// the database holds for one product are one lock. When the server ends the wait (a
// deadlock, the statement time-out) the error says so plainly (kStockBusyMessage).
void lockProductsStock(data::Connection& c, const CustomerKey& key, const QStringList& productIds);

// The same, together with the locks of the stockrooms named (empty names, the on-hand place's,
// are passed over), all in one round trip and one order. A stockroom's lock is taken by every
// writer that puts stock into a place of it or adds a location to it, and by the delete of
// the stockroom or one of its locations: the delete counts the stock held under it, and a
// writer finds under it whether the stockroom and location still exist (missingPlace), so
// that no stock is ever left in a place whose stockroom or location is gone. PostgreSQL: a
// writer lock named by the stockroom's customer key and code; SQLite: the transaction's own
// write lock.
void lockStock(data::Connection& c, const CustomerKey& key, const QStringList& productIds, const QStringList& stockrooms);
inline void lockStockrooms(data::Connection& c, const CustomerKey& key, const QStringList& stockrooms) {
    lockStock(c, key, {}, stockrooms);
}

// Why stock cannot go into the place at `stockroom` / `location`, read under the stockroom's
// lock: the stockroom, or that location of it, no longer exists. Nothing for a place that
// exists, and for the on-hand place (an empty stockroom).
std::optional<QString> missingPlace(data::Connection& c, const CustomerKey& key, const QString& stockroom, const QString& location);

// Whether the open transaction holds the stock lock of any product.
bool holdsProductStockLock(const data::Connection& c);

// What a user is told when the wait for a product's stock was ended by the server: the
// cause, and that nothing of the waiting transaction was saved.
inline const QString kStockBusyCause = QStringLiteral("Another workstation was working on the same stock at the same moment.");
inline const QString kStockBusyMessage = kStockBusyCause + QLatin1Char(' ') + data::kNothingSaved;

}  // namespace database
