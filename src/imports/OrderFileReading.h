#pragma once
// How far the distance-learning import has read an order file, kept in the database ("Order
// File Readings") so that a run cut off (a crash, a power cut) or stopped by the clerk is taken up
// again by the next run, and the names of what a run leaves in the processed folder.
//
// An order file is moved aside to "processed\<file>.<id>.reading" before it is read, <id> being
// a new reading's identifier. Its row, with the customer its orders go to and the file's size
// and digest, is committed before the move, and each order's transaction (stored or refused)
// moves it on to that order, so the row and the orders stored never disagree. The row stays
// open until every record of the file is where it belongs: a run that is cut off or stopped
// leaves it open with its reading file, and the next run takes it up from its first record not
// stored or refused, for its customer. An open row whose file is gone from the processed folder
// is either one whose move never happened, or one a clerk moved back or removed, or one of the
// records an earlier build's stopped run put back under the file's name (this build puts
// nothing back), which the next run takes over as a reading of its customer when the file is as
// that run left it. A row closed by a run that took it up stays marked so: a file with its name,
// size and digest is a copy, never read as new. While a run reads the file it holds the process
// lock of the reading (data::TakeProcessLock), which ends with the process however it ends: a
// reading file whose lock can be taken is one that a run left, never one still being read.

#include "platform/types/CustomerKey.h"

#include <QDir>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>
#include <stdexcept>

namespace data {
class Connection;
}

namespace imports {

// What a run left in the processed folder.
struct OrderFileLeftover {
    enum Kind {
        Reading,  // "<file>.<id>.reading": a run read it and was cut off
        PutBack,  // "<file>.<id>.putback-<line>-<byte>": a stopped run of an earlier build was
                  // writing its lines from <line> on back to "<file>", after the first <byte>
                  // bytes, when it was cut off
        Kept      // "<file>.reading" or "<file>.reading<n>": kept by a run that imported every record
                  // of it but could not remove it, or by an earlier build; never taken up again
    } kind = Reading;
    QString path;
    QString fileName;  // the order file's name
    QString id;        // Reading and PutBack
    int putBackLine = 0;
    qint64 putBackFrom = 0;
};

// What the processed folder holds of earlier runs, in name order.
QList<OrderFileLeftover> orderFileLeftovers(const QDir& processedFolder);

// The names a run gives an order file in the processed folder.
QString readingFileName(const QString& fileName, const QString& id);

// The row was moved on by another run meanwhile (its process lock was lost): this run must not
// go on with the file.
class OrderFileTaken : public std::runtime_error {
public:
    OrderFileTaken() : std::runtime_error("the order file is being read by another run") {}
};

// What an order file was when its reading moved it aside: a file with the same name, size and
// bytes is the same file.
struct OrderFileMark {
    qint64 size = 0;
    QString digest;     // SHA-256 of its bytes, in hexadecimal
    int lineCount = 0;  // its lines, as ImportLineReader counts them
};

// The size, digest and lines of a file as it is now; nothing when it cannot be read, `why`
// then saying so as the import's reader does.
std::optional<OrderFileMark> orderFileMark(const QString& path, QString* why = nullptr);
// The SHA-256 of the first `size` bytes of the file, as OrderFileMark::digest; nothing when it
// cannot be read or is shorter.
std::optional<QString> orderFileDigestOf(const QString& path, qint64 size);

class OrderFileReading {
public:
    OrderFileReading(data::Connection& c, const QString& id) : c_(c), id_(id) {}

    // A new reading's identifier: 32 hexadecimal digits.
    static QString newId();
    const QString& id() const { return id_; }
    // The name of the reading's process lock.
    QString lockName() const;

    // The identifiers of the readings whose rows are open.
    static QStringList openIds(data::Connection& c);
    // The identifiers of the readings of files named exactly `fileName` (letter case included)
    // that were cut off: open, or closed by a run that took them up. Open ones first.
    static QStringList cutIdsOf(data::Connection& c, const QString& fileName);

    // Reads the row; false when there is none (a reading file left by an older build, cut off
    // before its first order).
    bool load();
    // Makes and commits the open row of a new reading of orders that go to `key`, before its
    // file is moved aside. Throws DbError.
    void record(const CustomerKey& key, const QString& fileName, const OrderFileMark& mark, qint64 processedFrom, qint64 exceptionsFrom);
    // The file grew between its mark and its move: its row takes the mark of what was moved.
    void remark(const OrderFileMark& mark);
    // Moves the row on to order `order`, which ends at `lastLine`, inside the open transaction
    // (the order's own; a refused order's is one of its own). Throws OrderFileTaken when the
    // row is not where this run left it. The row read here moves on with confirm(), once that
    // transaction has committed.
    void advance(int order, int lastLine, bool refused);
    void confirm();
    // Closes the row: every record of the file is where it belongs (or the file is kept under a
    // name every run tells). Throws DbError.
    void finish();
    // The lines an earlier build's stopped run put back are moved aside, and the move on the
    // disk: an ordinary reading of its customer's from now on, whose records are appended to the
    // processed and the exception file after their first `processedFrom` and `exceptionsFrom`
    // bytes (that build recorded none). Throws DbError.
    void movedAside(qint64 processedFrom, qint64 exceptionsFrom);
    // The processed and the exception file hold, synced, the records of every order stored or
    // refused so far, and the records of the orders after them are appended after their first
    // `processedFrom` and `exceptionsFrom` bytes. Throws DbError.
    void logsFrom(qint64 processedFrom, qint64 exceptionsFrom);
    // This run takes up a reading that a cut or a stop broke off: it is recorded as such once
    // closed.
    void setTakenUp() { takenUp_ = true; }
    // Removes the row of a reading of which no order was stored or refused. Throws DbError.
    void drop();
    bool open() const { return open_; }
    // Lines an earlier build's stopped run put back into the import folder under fileName(),
    // not moved aside yet.
    bool putBack() const { return putBack_; }
    bool takenUp() const { return takenUp_; }
    // This process moved aside lines an earlier build's stopped run put back (movedAside()):
    // the file's lines are numbered from the first line put back.
    bool tookOverPutBack() const { return tookOverPutBack_; }
    const CustomerKey& key() const { return key_; }
    const QString& fileName() const { return fileName_; }
    qint64 fileSize() const { return fileSize_; }
    const QString& digest() const { return digest_; }
    int lineCount() const { return lineCount_; }
    qint64 processedFrom() const { return processedFrom_; }
    qint64 exceptionsFrom() const { return exceptionsFrom_; }
    // The orders whose records are known to be in the processed and exception files before
    // processedFrom() and exceptionsFrom().
    int loggedOrder() const { return loggedOrder_; }
    int lastOrder() const { return lastOrder_; }
    int lastLine() const { return lastLine_; }
    bool refused(int order) const { return refused_.contains(order); }
    int refusedCount() const { return static_cast<int>(refused_.size()); }

private:
    data::Connection& c_;
    QString id_;
    CustomerKey key_;
    QString fileName_;
    qint64 fileSize_ = 0;
    QString digest_;
    int lineCount_ = 0;
    bool open_ = false;
    bool putBack_ = false;
    bool takenUp_ = false;
    bool tookOverPutBack_ = false;
    qint64 processedFrom_ = 0;
    qint64 exceptionsFrom_ = 0;
    int loggedOrder_ = 0;
    int lastOrder_ = 0;
    int lastLine_ = 0;
    QString refusedText_;
    QSet<int> refused_;
    struct Pending {
        int order = 0;
        int lastLine = 0;
        QString refusedText;
        bool refused = false;
    };
    std::optional<Pending> pending_;
};

}  // namespace imports
