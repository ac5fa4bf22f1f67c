#pragma once
// The stockroom dictionary import (`RefreshStockroom`) and the on-hand location sync that
// closes it (`EnsureOnHandLocations`).
//
// The run backs up [Customer Product Identification] and [Product Locations] into tables
// "CPI" and "LOC" + stamp, then adds or refreshes, for each line of the dictionary, the
// current customer's product, its stockroom-location row, the stockroom location and the
// stockroom; then releases every product, runs the sync and renames the file to ".old".
// Records are committed in chunks of MAXCYCLES, so a cancel or a failure keeps the chunks
// done; the file keeps its name until the run is complete.

#include "platform/types/CustomerKey.h"

#include <QDateTime>
#include <QString>
#include <functional>

namespace data {
class Connection;
}

namespace imports {

struct RefreshCounts {
    int recordsRead = 0;
    int productsAdded = 0;
    int locationsAdded = 0;
};

// How the run shows its progress and hears Cancel (the Processing window in the program).
struct RefreshProgress {
    std::function<void(qint64 fileLength)> start;
    // Characters read so far and the counts; the user interface may run pending events.
    std::function<void(qint64 charactersRead, const RefreshCounts& counts)> show;
    std::function<bool()> cancelled;
};

// Unknown: a commit's answer was lost and the server could not be asked; the message says
// which lines were perhaps saved.
enum class RefreshOutcome {
    MissingFile,
    Cancelled,
    Failed,
    Unknown,
    RenameFailed,
    Done
};

struct RefreshResult {
    RefreshOutcome outcome = RefreshOutcome::Failed;
    RefreshCounts counts;
    QString message;  // what the user is told at the end
    QString backupStamp;  // of the backup tables: the stamp, with "_2" ... when a run of that second took it
};

// The backup stamp of a moment: "MMDDYYYY" and "HHMMSS".
QString backupStamp(const QDateTime& at);

// The whole run on the given connection; shows nothing itself.
RefreshResult runStockroomRefresh(const QString& folder, const CustomerKey& key, int chunkSize,
                                  const RefreshProgress& progress, data::Connection& c,
                                  const QDateTime& stampAt = QDateTime::currentDateTime());

// Adds every missing on-hand row of products and components and every stockroom's missing
// on-hand location, across all customers (one statement each), then sets every location
// quantity of KM1000 with blank division and department to 0.
void EnsureOnHandLocations(data::Connection& c);

}  // namespace imports
