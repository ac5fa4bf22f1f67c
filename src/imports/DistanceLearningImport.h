#pragma once
// The distance-learning order import (`ImportDistanceLearningOrders`, right DLImport): every
// "*.txt" file of the DistanceLearningDirectory folder becomes orders of type "DL" of the
// current customer. A run of consecutive records with the same first name, last name and
// address line 1 is one order, each record one line for one unit. Each order is written in
// its own transaction through the order core's numbering and writes (header and lines, no
// more), which also records how far its file has been read (OrderFileReading.h); its records
// are appended to "processed\<file>" when it is added and to "E-<file>" beside the file when
// it fails. Exception files are not read as order files. An order whose commit has an unknown
// outcome (the connection lost, the server not to be asked) may be stored: the run stops there,
// and the run that takes its file up finds it stored or not by what the database holds.

#include "platform/types/CustomerKey.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace data {
class Connection;
}

namespace imports {

struct OrderFileLeftover;

// The firm's own values the import writes: its telephone number (for a record without
// one) and the four street addresses of its sites (shipped by truck); settings of [data]
// in the shared settings file.
struct DistanceLearningSettings {
    QString firmPhone;
    QStringList siteAddresses;
};
DistanceLearningSettings distanceLearningSettings();

// The product code of a record's field 0; nothing when it is too short (the order fails).
std::optional<QString> distanceLearningProductCode(const QString& field);

// The ship-method code from the country and address line 1 as in the file.
QString distanceLearningShipMethod(const QString& country, const QString& address1, const DistanceLearningSettings& s);

// The closing summary of a run: the counts, then each failed order's file, line and reason.
QString distanceLearningSummary(int found, int exceptions, const QStringList& failures = {});

struct DistanceLearningRun {
    int found = 0;
    int exceptions = 0;
    int lastOrderId = 0;  // the last order created (0 when none)
    bool cancelled = false;
    QStringList failures;    // each failed order: "<file>, line <n>: <reason>"
    QStringList unknown;     // each order not known to be added: "<file>, line <n>: not known whether ..."
    bool leftForNextRun = false;  // the run stopped with records or files left for the next run
    bool filesWait = false;       // the run stopped before order files it did not read
    // Each order file that could not be read, or whose records could not all be written where
    // they belong, and what became of its records.
    QStringList unreadable;
    // Each order file whose reading a cut broke off and that this run took up again: from
    // which line, and what the processed and exception files were given of what the cut kept
    // from them.
    QStringList resumed;
    // Each order file left in the processed folder that another run is reading: left to it.
    QStringList beingRead;
    // Each order file the run ended in before its end (the clerk's stop, an order not known to be
    // added, the database lost, a full disk): how many orders of which lines wait, whose orders
    // they are and which reading file holds them for the next run.
    QStringList waiting;
};

// The closing summary of a whole run: as above, with the orders not known to be added and
// where the run stopped.
QString distanceLearningSummary(const DistanceLearningRun& run);

// Imports the given files (names within `folder`, in that order). Each file is first recorded as a
// new reading for `key`, then moved to "processed\<file>.<reading>.reading", so that records
// written to the folder meanwhile wait for the next run, and both folders are synced before any
// order of it is stored; it is removed once every record is in the processed or the exception file.
// Before them, the run takes up every order file that a run cut off or stopped left in the
// processed folder and no run is reading: from the first order not stored or refused, for the
// customer its reading recorded, giving the processed and exception files what a cut kept from
// them. A file with the name, size and bytes of such a reading (moved back by hand, or never moved)
// is taken up as that reading, never read as new, and a copy of it left beside the reading file, or
// put back after a run took the reading up, is named in `unreadable` by every run and never read,
// and so is a file that begins with the bytes of such a reading, open or taken up since, and holds
// more; a cut reading whose file is gone is named in `unreadable` by every run, with the lines
// never imported. The records an earlier build's stopped run put back under a file's name are taken
// up the same way, for that run's customer, while the file is as that run left it, and named
// otherwise. An order file whose name holds a line end or is no UTF-8 text is named there too, and
// never read. A file kept aside ("processed\<file>.reading": every record of it imported but the
// file not removable, or kept by an earlier build) is named in `unreadable` by every run until it
// is removed. A file that cannot be read is reported in `unreadable` and the run goes on. `onOrder`
// is called after each order with the orders done so far; it returns false to stop: the records not
// yet read stay in the reading file, whose reading stays open for the next run, which imports them
// for the same customer whoever runs it (`waiting` says so); nothing is written back under the
// file's name. A run that ends before a file's end for any other reason (an order not known to be
// added, the database lost, records that could not be written to their file) leaves its reading the
// same way, and the next run takes it up: an order not known is found stored or not by what the
// database holds, and the processed and exception files are given what they lack. Each order's
// records reach their file whole or not at all.
DistanceLearningRun importDistanceLearningFiles(const QString& folder, const QStringList& files, const CustomerKey& key,
                                                const DistanceLearningSettings& settings, data::Connection& c,
                                                const std::function<bool(int ordersDone)>& onOrder = {});

// Named points of a run, for tests that end the process at one of them: "reading recorded" once
// a new reading's row is committed, before its file moves, "moved aside" once an order file is
// under its reading name (before the folders are synced), "recorded" once an order's transaction
// (or a refused order's record) is committed, "written" once its records are in their file,
// "stopped" once a run that ended before a file's end (the clerk's stop among others) has left
// its reading for the next run (its lock still held). Empty: none.
void setDistanceLearningTestPoint(std::function<void(const QString& point)> atPoint);
// For tests: called with each folder a run is about to sync once an order file has been moved
// aside (the import folder, then the processed folder); a non-zero result fails that sync
// with that error number. Empty: none.
void setDistanceLearningFolderSyncHook(std::function<int(const QString& folder)> beforeSync);

// The order files of the folder: "*.txt" but the "E-" exception files, in name order,
// listed once when a run starts.
QStringList distanceLearningFiles(const QString& folder);

// What every run says of the order files of the folder whose names are no UTF-8 text: the
// import cannot record them and find them again, and reads none of them.
QStringList distanceLearningNamesNotUtf8(const QString& folder);

// What every run says of the readings cut off whose file is gone (as a run names them in
// `unreadable`), for a run that finds no order file.
QStringList distanceLearningReadingsGone(const QString& folder, const CustomerKey& key, data::Connection& c);

// What every run says of the files kept aside among `leftovers`, the folder's processed folder as
// listed (as a run names them in `unreadable`), for a run that finds no order file; a reading an
// earlier build kept aside is closed there, as a run closes it.
QStringList distanceLearningKeptFiles(const QString& folder, const QList<OrderFileLeftover>& leftovers, const CustomerKey& key,
                                      data::Connection& c);

// The whole import as the main window runs it: the question, the progress with Cancel and
// the summary.
void ImportDistanceLearningOrders();

}  // namespace imports
