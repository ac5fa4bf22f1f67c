#pragma once
// The version of the way workstations sharing one database keep out of each other's way:
//   - the writer locks and how a name becomes a lock key (Dialect::lockWriters, the key
//     space kWriterLockKey) and the names callers lock (the stock of a product in
//     database::lockProductsStock, the "... primary" and "ReOrders open" names), and the
//     order in which an order's writers lock its header, the products' stock and its lines
//     (database/OrderLock.h);
//   - the schema lock of the upgrade (Dialect::lockSchema) and the version table it guards;
//   - the coordination lock (Dialect::holdCoordination), which every running workstation
//     holds on its main connection and a build that raises this number takes exclusively
//     first, so that it never raises while a workstation of an older build runs;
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
// 2: running workstations hold the coordination lock, taken again after a reconnect, and
// a build refuses to raise the number while one of an older build runs (those of number 1
// hold no such lock and are not seen).
// 3: a ship sequence's own list records its printing ("Own List Prints"), and an order is
// marked printed only when no list of it is left: an older build would mark it regardless.
// 4: every write that makes a ship sequence or a list of an order clears its printed mark,
// and two workstations recording one list keep the first record: an older build would leave
// the mark on an order with a list left, and fail the second record whole. The upgrade that
// raises it gives back the own lists the record's first upgrade counted for orders not
// marked printed (DocumentUpgrade.cpp).
// 5: a line allocated and waiting for its ship sequence is a list left, and every write
// that makes a list of an order locks the order's header row before its commit, where the
// printed mark is decided after that lock: an older build would mark an order whose line
// waits, or make a list the mark does not wait for. The upgrade that raises it clears the
// mark of the orders with such a line (DocumentUpgrade.cpp).
// 6: a card charge is noted under way in the database ("CardCharges") before its request goes
// out, and every workstation counts such a charge as charged: an older build would not count
// it and would charge the order again. Recordings of an approval lock its charge's identifier,
// no longer the gateway's reference.
// 7: every writer of an order locks the order's header at the start of its transaction,
// before any product's stock and any of the order's lines (database/OrderLock.h): an older
// build writing lines first and the header last would meet a newer one in a ring. Every start,
// record, decline and settle of an order's card charge takes the order's writer lock
// ("CardOrder ..."), and a start reads under it what the order has been charged; the
// workstation that sends a charge holds its process lock (Dialect::takeProcessLock, a key
// space of its own, or a file beside an SQLite database) until its outcome is recorded, and
// Settle refuses while it is held: an older build would charge on what its window showed and
// settle a charge still being sent.
// 8: a charge's row under way records the latest moment its request can still be answered
// ("Deadline", on the database's clock), and Settle refuses until it has passed, whatever any
// lock says; the process lock of an SQLite database is a byte of the database file itself,
// no longer a file in "<database>.locks": an older build writes no deadline, and its SQLite
// locks are not seen (rows without a deadline are waited for as long as an older build could
// wait, CardChargeOutcomes.cpp). An approval an older build kept without its charge becomes a
// charge under way that a user settles ("KeptReference"), never recorded from the file, and
// Settle as charged takes the writer lock of the gateway's reference ("CardReference ...") and
// refuses a reference recorded already: an older build would record such an entry from its
// file and settle without that lock.
// 9: a recording of an approval takes the writer lock of its gateway reference ("CardReference
// ...") with its order's and its charge's, at once, and decides under it: an approval of a
// charge settled as charged under another reference replaces the settled row, which then names
// its replacement ("ReplacedBy") and counts nowhere, and one under a reference that another
// charge's row holds is recorded and marked ("DoubledRow"): an older build would record an
// approval without that lock, count a replaced row, and tell no doubled reference.
// Also 9: every writer that puts stock into a place of a stockroom (a receipt, an adjustment, a
// transfer, a count, the older adjustment editor, the stockroom dictionary import) or adds a
// location to it takes the stockroom's writer lock ("stockroom/..." beside the products'
// "stock/...", database::lockStock) and refuses a stockroom or location that no longer exists;
// the delete of a stockroom or location takes the same lock and counts the stock held there
// under it: an older build would put stock into a stockroom being deleted, or delete one that
// was being given stock.
// Also 9: the distance-learning import records in each order's transaction how far it has read the
// order file ("Order File Readings"), and holds the process lock of that reading ("Order file
// reading ...") while it reads the file; a run takes up a file a cut run left only once it
// holds that lock, from the first order the record does not count: an older build records
// nothing and holds no lock, so what it leaves cannot be taken up, and a newer build would
// name a file it is still reading as one left for the user.
// 10: the distance-learning import commits a reading's row, with the customer its orders go to
// and its file's size and digest, before it moves the file aside, and keeps the row open until
// every record of the file is where it belongs; a run takes up a file whose name, size and
// digest match an open reading as that reading, for its customer: an older build makes the row
// with the first order, would read such a file as new and never closes a row it takes up, which
// a newer build would name as a file gone.
// 11: the records a stopped distance-learning run puts back into an order file stay its
// customer's: a reading of that file marked as put back ("PutBack"), which only a run for that
// customer reads, and a reading taken up after a cut is marked so when closed ("TakenUp"), so
// that a copy of its file is never read as new: an older build would read such a file for
// whichever customer runs it, or drop the reading when the file changed.
// 11 also: a gateway reference is stored, compared and locked ("CardReference ...") without blanks,
// control or format characters (a zero-width space, a byte-order mark, a tab, a NUL) at either
// end: an older build would lock and store such a reference with them, and meet neither the
// lock nor the row of a newer build under the same reference.
// 12: a distance-learning run the clerk stops leaves its reading open, with its file in the
// processed folder, for the next run to take up for its customer, and writes nothing back into the
// order file; the lines an earlier build's stopped run put back ("PutBack") are taken up by any
// run, for their customer, while the file is as that run left it, and named otherwise: an older
// build would write a stopped run's records back under the file's name, where a run of this build
// that lists the folder before their record reads them as a new file of its own customer's. A
// reading's "LoggedOrder" says which of its orders' records a run that took it up found before
// ProcessedFrom and ExceptionsFrom: an older build would look for them after those.
// 12 also: a charge's start decides on the order's current total (CurOrderTotal; the stored
// OrderTotal only for an order with no current charges), and a save of the order editor or of
// the quick quantity change takes the order's card lock ("CardOrder ...") before it compares that
// total with what the order has been charged: an older build's start decides on the stored total,
// which no save writes, and its save would compare while a newer build's start is deciding.
// 13: cost layers are taken in the order they were received ("ValOrder", else the layer's id),
// not by their wall-clock "ValDate": an older build would take a layer received in the hour the
// clock repeats before one received earlier, and a reopened layer after later receipts. A
// distance-learning run that ends early for any reason leaves its reading open for the next
// run, and a file that begins with a reading's bytes, open or taken up, is never read as new:
// an older build would keep such a reading aside for hand work, or read a grown copy as new.
// 14: a charge under way records the total its clerk was given ("ClerkTotal" of "CardCharges"),
// and the one who records its outcome, under the order's card lock, tells what a save changed
// meanwhile (a refund due, a rest left); a save asks no refund of a charge under way. An older
// build's save would ask a refund of it too, and never set nor clear the column, so a refund
// would be told twice or a rest to no one. A distance-learning run that meets a lock wait, a
// deadlock, a full disk or a read-only database leaves its reading open, and a reading an older
// build kept aside is closed by the first run that meets it: an older build would send such an
// order for hand work, or ask for the kept file back.

namespace data {

inline constexpr int kCoordinationVersion = 14;

}  // namespace data
