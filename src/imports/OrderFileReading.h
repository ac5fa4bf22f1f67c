#pragma once
// How far the distance-learning import has read an order file, kept in the database ("Order
// File Readings") so that a run cut off (a crash, a power cut) is taken up again by the next
// run, and the names of what a run leaves in the processed folder.
//
// An order file is moved aside to "processed\<file>.<id>.reading" before it is read, <id> being
// a new reading's identifier. The transaction of its first order (stored or refused) makes its
// row and each later order's moves it on to that order, so the row and the orders stored never
// disagree: a reading without a row has no order stored. While a run reads the file it holds the process lock of the reading
// (data::TakeProcessLock), which ends with the process however it ends: a reading file whose
// lock can be taken is one that a run left, never one still being read.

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
        PutBack,  // "<file>.<id>.putback-<line>-<byte>": a stopped run was writing its lines from
                  // <line> on back to "<file>", after the first <byte> bytes, when it was cut off
        Kept      // "<file>.reading" or "<file>.reading<n>": kept by a run that told the user which
                  // of its lines are where, or left by an older build; never taken up again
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
QString putBackFileName(const QString& fileName, const QString& id, int line, qint64 from);

// The row was moved on by another run meanwhile (its process lock was lost): this run must not
// go on with the file.
class OrderFileTaken : public std::runtime_error {
public:
    OrderFileTaken() : std::runtime_error("the order file is being read by another run") {}
};

class OrderFileReading {
public:
    OrderFileReading(data::Connection& c, const QString& id) : c_(c), id_(id) {}

    // A new reading's identifier: 32 hexadecimal digits.
    static QString newId();
    const QString& id() const { return id_; }
    // The name of the reading's process lock.
    QString lockName() const;

    // Reads the row; false when there is none (no order of the reading was stored or refused).
    bool load();
    // A reading whose row is not made yet, of orders that go to `key`: the first order's
    // transaction makes it.
    void start(const CustomerKey& key, const QString& fileName, qint64 fileSize, qint64 processedFrom, qint64 exceptionsFrom);
    // Moves the row on to order `order`, which ends at `lastLine`, inside the open transaction
    // (the order's own; a refused order's is one of its own); the first order makes the row.
    // Throws OrderFileTaken when the row is not where this run left it. The row read here moves
    // on with confirm(), once that transaction has committed.
    void advance(int order, int lastLine, bool refused);
    void confirm();
    const CustomerKey& key() const { return key_; }
    const QString& fileName() const { return fileName_; }
    qint64 fileSize() const { return fileSize_; }
    qint64 processedFrom() const { return processedFrom_; }
    qint64 exceptionsFrom() const { return exceptionsFrom_; }
    int lastOrder() const { return lastOrder_; }
    int lastLine() const { return lastLine_; }
    bool refused(int order) const { return refused_.contains(order); }

private:
    data::Connection& c_;
    QString id_;
    CustomerKey key_;
    QString fileName_;
    qint64 fileSize_ = 0;
    qint64 processedFrom_ = 0;
    qint64 exceptionsFrom_ = 0;
    int lastOrder_ = 0;
    int lastLine_ = 0;
    QString refusedText_;
    QSet<int> refused_;
    bool stored_ = false;  // the row is in the database
    struct Pending {
        int order = 0;
        int lastLine = 0;
        QString refusedText;
        bool refused = false;
    };
    std::optional<Pending> pending_;
};

}  // namespace imports
