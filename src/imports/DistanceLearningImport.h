#pragma once
// The distance-learning order import (`ImportDistanceLearningOrders`, right DLImport): every
// "*.txt" file of the DistanceLearningDirectory folder becomes orders of type "DL" of the
// current customer. A run of consecutive records with the same first name, last name and
// address line 1 is one order, each record one line for one unit. Each order is written in
// its own transaction through the order core's numbering and writes (header and lines, no
// more), which also records how far its file has been read (OrderFileReading.h); its records
// are appended to "processed\<file>" when it is added and to "E-<file>" beside the file when
// it fails. Exception files are not read as order files. An order whose
// commit has an unknown outcome (the connection lost, the server not to be asked) may be
// stored: its records go to "<file>.unknown" beside the file, to be checked before they are
// imported again, and the run stops there.

#include "platform/types/CustomerKey.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace data {
class Connection;
}

namespace imports {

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
    bool leftForNextRun = false;  // the run stopped at such an order, with records or files left
    // Each order file that could not be read, or whose records could not all be written where
    // they belong, and what became of its records, line by line.
    QStringList unreadable;
    // The order file the run stopped at because its records could not all be written where
    // they belong; its file as read is kept. Empty when none.
    QString keptAside;
    // Each order file whose reading a cut broke off and that this run took up again: from
    // which line, and what the processed and exception files were given of what the cut kept
    // from them.
    QStringList resumed;
    // Each order file left in the processed folder that another run is reading: left to it.
    QStringList beingRead;
    // Each order file that a stop put records back into: how many orders, which lines and whose
    // orders they are; only a run for that customer reads the file.
    QStringList putBack;
};

// The closing summary of a whole run: as above, with the orders not known to be added and
// where the run stopped.
QString distanceLearningSummary(const DistanceLearningRun& run);

// Imports the given files (names within `folder`, in that order). Each file is first recorded
// as a new reading for `key`, then moved to "processed\<file>.<reading>.reading", so that
// records written to the folder meanwhile wait for the next run, and both folders are synced
// before any order of it is stored; it is removed once every record is in the processed or the
// exception file. Before them, the run takes up every order file that a run cut off left in
// the processed folder and no run is reading: from the first order not stored or refused, for
// the customer its reading recorded, giving the processed and exception files what the cut kept
// from them, or it finishes putting back the records such a run was putting back. A file with
// the name, size and bytes of a cut reading (moved back by hand, or never moved) is taken up as
// that reading, never read as new, and a copy of it left beside the reading file, or put back
// after a run took the reading up, is named in `unreadable` by every run and never read; a cut
// reading whose file is gone is named in `unreadable` by every run, with the lines never
// imported. An order file whose name holds a line end or is no UTF-8 text is named there too,
// and never read. A file kept by a run that told the user which of
// its lines are where ("processed\<file>.reading") is named in `unreadable` by every run until
// it is removed.
// A file that cannot be read is reported in `unreadable` and the run goes on. `onOrder` is
// called after each order with the orders done so far; it returns false to stop: the
// records not yet read go back under the file's name, all of them or none, and nothing is
// imported twice; that file is then a reading of the same customer (`putBack` says so), which
// only a run for that customer reads, and another customer's run names it in `unreadable`. Each order's records reach their file whole or
// not at all; when they cannot, or the put-back fails, the run stops, the file as read is kept and `unreadable` tells which of its lines
// were imported and which are where.
DistanceLearningRun importDistanceLearningFiles(const QString& folder, const QStringList& files, const CustomerKey& key,
                                                const DistanceLearningSettings& settings, data::Connection& c,
                                                const std::function<bool(int ordersDone)>& onOrder = {});

// Named points of a run, for tests that end the process at one of them: "reading recorded" once
// a new reading's row is committed, before its file moves, "moved aside" once an order file is
// under its reading name (before the folders are synced), "recorded" once an order's transaction (or a refused
// order's record) is committed, "written" once its records are in their file, "putting back"
// once the records a stopped run did not read are about to be written back, "put back" once
// they are. Empty: none.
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

// The whole import as the main window runs it: the question, the progress with Cancel and
// the summary.
void ImportDistanceLearningOrders();

}  // namespace imports
