#include "imports/OrderFileReading.h"

#include "platform/data/Connection.h"
#include "platform/data/DbError.h"
#include "platform/data/Recordset.h"
#include "platform/data/Transaction.h"

#include <QRegularExpression>
#include <QUuid>

namespace imports {
namespace {

const QString kReadingsTable = QStringLiteral("\"Order File Readings\"");

}  // namespace

QList<OrderFileLeftover> orderFileLeftovers(const QDir& processedFolder) {
    static const QRegularExpression reading(QStringLiteral("^(.+)\\.([0-9a-f]{32})\\.reading$"));
    static const QRegularExpression putBack(QStringLiteral("^(.+)\\.([0-9a-f]{32})\\.putback-(\\d+)-(\\d+)$"));
    static const QRegularExpression kept(QStringLiteral("^(.+)\\.reading\\d*$"));
    QList<OrderFileLeftover> found;
    if (!processedFolder.exists()) return found;
    const QStringList names = processedFolder.entryList(QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
    for (const QString& name : names) {
        OrderFileLeftover left;
        left.path = processedFolder.filePath(name);
        if (const QRegularExpressionMatch m = reading.match(name); m.hasMatch()) {
            left.kind = OrderFileLeftover::Reading;
            left.fileName = m.captured(1);
            left.id = m.captured(2);
        } else if (const QRegularExpressionMatch p = putBack.match(name); p.hasMatch()) {
            left.kind = OrderFileLeftover::PutBack;
            left.fileName = p.captured(1);
            left.id = p.captured(2);
            left.putBackLine = p.captured(3).toInt();
            left.putBackFrom = p.captured(4).toLongLong();
        } else if (const QRegularExpressionMatch k = kept.match(name); k.hasMatch()) {
            left.kind = OrderFileLeftover::Kept;
            left.fileName = k.captured(1);
        } else {
            continue;
        }
        found << left;
    }
    return found;
}

QString readingFileName(const QString& fileName, const QString& id) {
    return fileName + QLatin1Char('.') + id + QStringLiteral(".reading");
}

QString putBackFileName(const QString& fileName, const QString& id, int line, qint64 from) {
    return fileName + QLatin1Char('.') + id + QStringLiteral(".putback-%1-%2").arg(line).arg(from);
}

QString OrderFileReading::newId() { return QUuid::createUuid().toString(QUuid::Id128); }

QString OrderFileReading::lockName() const { return QStringLiteral("Order file reading ") + id_; }

bool OrderFileReading::load() {
    data::Recordset row = c_.select(QStringLiteral("SELECT \"CustomerId\", \"Division\", \"Department\", \"FileName\", \"FileSize\", "
                                                   "\"ProcessedFrom\", \"ExceptionsFrom\", \"LastOrder\", \"LastLine\", \"Refused\" "
                                                   "FROM ") +
                                        kReadingsTable + QStringLiteral(" WHERE \"ReadingId\" = ?"),
                                    {id_}, QString(), true);
    if (row.isEmpty()) return false;
    row.moveFirst();
    key_ = CustomerKey(row.value(0).toString(), row.value(1).toString(), row.value(2).toString());
    fileName_ = row.value(3).toString();
    fileSize_ = row.value(4).toLongLong();
    processedFrom_ = row.value(5).toLongLong();
    exceptionsFrom_ = row.value(6).toLongLong();
    lastOrder_ = row.value(7).toInt();
    lastLine_ = row.value(8).toInt();
    refusedText_ = row.value(9).toString();
    refused_.clear();
    stored_ = true;
    for (const QString& n : refusedText_.split(QLatin1Char(','), Qt::SkipEmptyParts)) refused_.insert(n.toInt());
    return true;
}

void OrderFileReading::start(const CustomerKey& key, const QString& fileName, qint64 fileSize, qint64 processedFrom,
                             qint64 exceptionsFrom) {
    key_ = key;
    fileName_ = fileName;
    fileSize_ = fileSize;
    processedFrom_ = processedFrom;
    exceptionsFrom_ = exceptionsFrom;
    lastOrder_ = 0;
    lastLine_ = 0;
    refusedText_.clear();
    refused_.clear();
    stored_ = false;
}

void OrderFileReading::advance(int order, int lastLine, bool refused) {
    const QString refusedText = refused ? refusedText_ + QString::number(order) + QLatin1Char(',') : refusedText_;
    if (!stored_) {
        // The first order makes the row: a second run on the same file meets its key.
        try {
            c_.exec(QStringLiteral("INSERT INTO ") + kReadingsTable +
                        QStringLiteral(" (\"ReadingId\", \"CustomerId\", \"Division\", \"Department\", \"FileName\", \"FileSize\", "
                                       "\"ProcessedFrom\", \"ExceptionsFrom\", \"LastOrder\", \"LastLine\", \"Refused\") "
                                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    QVariantList{id_} + key_.values() +
                        QVariantList{fileName_, fileSize_, processedFrom_, exceptionsFrom_, order, lastLine, refusedText});
        } catch (const data::DbError& e) {
            if (e.kind() == data::ErrorKind::DuplicateKey) throw OrderFileTaken();
            throw;
        }
    } else {
        // Only from where this run left it: a second run on the same file finds the row moved on.
        const data::ExecResult r =
            refused ? c_.exec(QStringLiteral("UPDATE ") + kReadingsTable +
                                  QStringLiteral(" SET \"LastOrder\" = ?, \"LastLine\" = ?, \"Refused\" = ? WHERE \"ReadingId\" = ? "
                                                 "AND \"LastOrder\" = ?"),
                              {order, lastLine, refusedText, id_, lastOrder_})
                    : c_.exec(QStringLiteral("UPDATE ") + kReadingsTable +
                                  QStringLiteral(" SET \"LastOrder\" = ?, \"LastLine\" = ? WHERE \"ReadingId\" = ? AND \"LastOrder\" = ?"),
                              {order, lastLine, id_, lastOrder_});
        if (r.rowsAffected != 1) throw OrderFileTaken();
    }
    pending_ = Pending{order, lastLine, refused ? refusedText : QString(), refused};
}

void OrderFileReading::confirm() {
    if (!pending_) return;
    lastOrder_ = pending_->order;
    lastLine_ = pending_->lastLine;
    if (pending_->refused) {
        refusedText_ = pending_->refusedText;
        refused_.insert(pending_->order);
    }
    pending_.reset();
    stored_ = true;
}

}  // namespace imports
