#pragma once
// What the files of the distance-learning import share among themselves (DistanceLearning*.cpp
// only; the import's own interface is DistanceLearningImport.h): an order file's records and
// the order they make, the files their records are appended to, and what the files of one run
// share.

#include "imports/DistanceLearningImport.h"
#include "orders/core/OrderWorkingSet.h"
#include "platform/data/Connections.h"
#include "platform/types/CustomerKey.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace data {
class Connection;
}

namespace imports {

struct ImportLine;
struct OrderFileLeftover;
class OrderFileReading;
class DlLogFile;

constexpr int kDlFieldCount = 12;

// Tells the test point set by setDistanceLearningTestPoint(), if any, that a run reached `point`.
void dlPoint(const char* point);

// Syncs a folder, so that a rename into or out of it is on the disk; 0, or the error number
// when the disk did not confirm it.
int dlSyncFolder(const QString& folder);

// "line 3" or "lines 3 to 5"; `capital` begins a sentence with it.
QString dlLineRange(int first, int last, bool capital = false);
QString dlShown(const QString& path);

// --- records and the orders they make: DistanceLearningOrders.cpp --------------------------------

// A process lock held from take() until this ends: a reading's, while a run reads its file.
class DlProcessLock {
public:
    explicit DlProcessLock(const QString& name) : name_(name) {}
    ~DlProcessLock() {
        if (held_) data::ReleaseProcessLock(name_);
    }
    DlProcessLock(const DlProcessLock&) = delete;
    DlProcessLock& operator=(const DlProcessLock&) = delete;
    // False when another process holds it; throws DbError when the database cannot be asked.
    bool take() { return held_ = data::TakeProcessLock(name_); }

private:
    QString name_;
    bool held_ = false;
};

// A record the order cannot take: the reason its order fails.
struct DlRefused {
    QString reason;
};

struct DlRecord {
    int line = 0;        // its line in the order file
    QByteArray bytes;    // as read
    QStringList fields;  // double quotes removed, split at "|"
    QString refusal;     // why the reader refused the line; empty when it did not
    // False for the part of a refused line after a byte-order mark: the line as read is
    // logged once, with its first part.
    bool logsLine = true;

    const QString& field(int n) const {
        if (n >= fields.size()) throw DlRefused{tooFewFields()};
        return fields.at(n);
    }
    QString tooFewFields() const { return QStringLiteral("the record has %1 of the %2 fields").arg(fields.size()).arg(kDlFieldCount); }
    // Fields 1, 2 and 3 group records into orders; a missing one is empty.
    QString groupKey(int n) const { return n < fields.size() ? fields.at(n) : QString(); }
    bool sameOrder(const DlRecord& first) const {
        for (int n = 1; n <= 3; ++n)
            if (groupKey(n) != first.groupKey(n)) return false;
        return true;
    }
};

// The records of one line. Where joined files left a byte-order mark inside the line, each
// non-blank part is a record of its own, all refused with the line: the part before the mark
// ends one order and the part after it names the next, so both orders fail whole rather
// than the next one being stored without its first record.
QList<DlRecord> dlRecords(const ImportLine& line);

// The order's catalogue values of one product, when the product is in the catalogue.
struct DlProduct {
    QVariant revision, description, billType, sdType, release, packageQuantity, price;
};

// What the orders of one run share: the working set, made once and started afresh for
// each order; the catalogue rows of the products read so far and whether the customer
// prices by valuations, each read once a run.
struct DlRunState {
    const CustomerKey key;
    const DistanceLearningSettings& settings;
    data::Connection& c;
    std::unique_ptr<orders::core::OrderWorkingSet> set;
    QHash<QString, std::optional<DlProduct>> catalogue;
    std::optional<bool> usesValuations;

    const std::optional<DlProduct>& product(const QString& code);
    orders::core::OrderWorkingSet& newOrder();
};

// What became of one order: added, not added (nothing of it stays), not known, when the answer
// to its commit was lost and the server could not be asked; lost, when a state of the database
// that passes (DbError::isDatabaseState: away, a lock wait or deadlock, its disk full, read-only)
// ended it or the order's refusal could not be recorded, so that nothing of it is recorded; or
// taken: another run moved the file's reading on meanwhile, and this one stops reading the file.
// An order not known or lost ends the run before it: its reading stays open, and the run that
// takes it up finds it stored or not by what the database holds.
struct DlOutcome {
    enum Kind {
        Added,
        NotAdded,
        Unknown,
        Lost,
        Taken
    } kind = Added;
    QString text;        // for the summary: where and why (and, when lost, what the clerk and the next run do); empty when added
    bool logged = true;  // its records reached the file of its kind (added or not added)
};

// An order's records as its processed or exception file takes them: each as read, then an
// empty line.
QByteArray dlLogText(const QList<DlRecord>& records);

// One order from its records, the file's `ordinal`th. Its transaction moves the reading of the
// file on to it; a refused order moves it on in a transaction of its own. Its records are
// logged to the processed file when it was added and to the exception file when it was not; an
// order not known or lost is logged nowhere: its records stay in the reading file only.
DlOutcome dlImportOrder(const QList<DlRecord>& records, int ordinal, DlRunState& run, OrderFileReading& reading, DlLogFile& processed,
                        DlLogFile& exceptions, int& orderId);

// --- the files records are appended to: DistanceLearningLogFiles.cpp -----------------------------

// What a write that failed left: the system's reason and, when part of its bytes could not
// be cut off again, the size the file had before them (-1 otherwise).
struct DlWriteFailure {
    int error = 0;
    qint64 partFrom = -1;

    QString reason() const { return QString::fromLocal8Bit(std::strerror(error)); }
};

// A file that the records of orders are appended to, created when the first order is
// written and kept open until the order file it belongs to has been read. Each order's
// records reach the file before the next order starts, all of them or none: a write that
// fails partway (a filling disk) is cut off again, so the file never holds part of an order.
// The lines of the order file whose records it took in this run are kept, to be named when
// the disk does not confirm them at the end.
class DlLogFile {
public:
    // A file made here that no append reached is removed again.
    explicit DlLogFile(const QString& path) : path_(path) {}
    ~DlLogFile() { close(); }
    DlLogFile(const DlLogFile&) = delete;
    DlLogFile& operator=(const DlLogFile&) = delete;

    const QString& path() const { return path_; }
    const DlWriteFailure& failure() const { return failure_; }
    int firstLine() const { return firstLine_; }
    int lastLine() const { return lastLine_; }

    // Appends the records of lines `first` to `last`; false when they were not written
    // (failure() says why).
    bool append(const QByteArray& bytes, int first, int last);
    // Syncs what this run appended and closes the file; false (failure() says why) when the
    // disk did not confirm it.
    bool finish();

private:
    bool open();
    void close();

    QString path_;
    int fd_ = -1;
    bool created_ = false;
    int firstLine_ = 0;  // the lines whose records this run appended; 0 while none
    int lastLine_ = 0;
    DlWriteFailure failure_;
};

// At most `most` bytes of a regular file from byte `from` on; nothing when it is no regular
// file, cannot be read or is shorter than `from`. A file that is not there holds nothing.
std::optional<QByteArray> dlBytesFrom(const QString& path, qint64 from, qint64 most);

// Syncs the file at `path`, so that what any run appended to it is on the disk; 0 (also when
// there is no such file), or the error number when the disk did not confirm it.
int dlSyncFile(const QString& path);

// Where a failed write left part of its bytes that could not be cut off again; empty when it
// left none.
QString dlPartLeft(const QString& path, const DlWriteFailure& failure);

// --- one run: DistanceLearningFileRun.cpp, DistanceLearningRun.cpp -------------------------------

// What the files of one run share.
struct DlRun {
    QDir dir;
    QDir processedFolder;
    const CustomerKey& key;
    const DistanceLearningSettings& settings;
    data::Connection& c;
    DistanceLearningRun& run;
    const std::function<bool(int)>& onOrder;
    QStringList files;  // the order files this run reads
    std::vector<std::unique_ptr<DlRunState>> states;

    // The orders of a file taken up again go to the customer of the run that began it.
    DlRunState& stateFor(const CustomerKey& k);
    qint64 sizeOf(const QString& path) const { return QFileInfo(path).size(); }
    QString processedPath(const QString& name) const { return processedFolder.filePath(name); }
    QString exceptionsPath(const QString& name) const { return dir.filePath(QStringLiteral("E-") + name); }
};

// Closes the reading's row and removes its file once every record of it is where it belongs.
// A file that cannot be removed is renamed as kept, which every run names until it is removed;
// one whose row cannot be closed stays, and the next run finds nothing left to import in it.
void dlRemoveReading(DlRun& ctx, const QString& name, const QString& reading, OrderFileReading& progress);

// Names each open reading whose file is gone, drops those of which nothing was stored, and
// takes up those whose file is back in the import folder (lines an earlier build's stopped run
// put back there among them, for their customer). False when the run stops there.
bool dlOpenReadings(DlRun& ctx);

// The ways a run's reading of an order file ends, chosen in one place (dlReadFile).
enum class DlReadingEnd {
    // Every record of the file is where it belongs: its row is closed and its file removed.
    Finished,
    // The run ended before that, whatever ended it: the clerk's stop, an order not known to be
    // added, the database lost, a record that could not be written to its file, a file that
    // could not be read further. The row stays open with its customer and the orders it
    // reached, the file stays under its reading name, and the next run takes it up from its
    // first order not stored or refused, for that customer, as after a cut.
    LeftOpen,
    // A new reading that failed before its first order: the file goes back under its name and
    // its row is dropped, as if it had never been moved.
    BackInFolder,
    // Another run moved the reading on meanwhile: the file is that run's.
    TakenByAnother,
};

// Names in the summary what of the order file `name` waits in `reading` for the next run: `orders`
// orders (0: not counted) from line `from` to the file's last, for the reading's customer.
void dlTellWaiting(DistanceLearningRun& run, const QString& name, int from, int orders, const OrderFileReading& progress,
                   const QString& reading);

// Reads an order file from its reading file and ends its reading in one of the ways above;
// `takenUp` for one whose reading an earlier run left open. False when the run stops there.
bool dlReadFile(DlRun& ctx, const QString& name, QString reading, OrderFileReading& progress, bool takenUp);

// What every run says of a reading file that no run takes up again, until it is removed.
QString dlKeptText(const OrderFileLeftover& left);
// What the run says of each file kept aside among `leftovers`: the first run that meets one an
// earlier build kept aside with its reading's row left open closes that row and names the lines
// it did not import and their customer; every run names the file until it is removed.
QStringList dlKeptTexts(DlRun& ctx, const QList<OrderFileLeftover>& leftovers);

}  // namespace imports
