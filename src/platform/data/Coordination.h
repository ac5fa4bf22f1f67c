#pragma once
// The version of the way workstations sharing one database keep out of each other's way:
//   - the writer locks and how a name becomes a lock key (Dialect::lockWriters, the key
//     space kWriterLockKey) and the names callers lock (the stock of a product in
//     database::lockProductsStock, the "... primary" and "ReOrders open" names);
//   - the schema lock of the upgrade (Dialect::lockSchema) and the version table it guards;
//   - the tables workstations share to hand out numbers or to guard a check (such as
//     PurchaseOrderCounter).
// Two builds that differ in any of these do not meet each other's locks: both would hand out
// the same units or numbers at once and neither would notice. A build that changes one of
// them raises this number. The database records it as the schema is upgraded, and a build
// whose number is lower than the recorded one refuses to start there and writes nothing
// (Schema::ensureCurrent).
//
// 1: the first recorded number; a database without one was last started by a build older
// than the record.

namespace data {

inline constexpr int kCoordinationVersion = 1;

}  // namespace data
