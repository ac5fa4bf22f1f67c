#include "imports/OrderFileReading.h"

#include "platform/data/Connection.h"
#include "platform/data/DbError.h"
#include "platform/data/Recordset.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>
#include <QUuid>

namespace imports {
namespace {

const QString kReadingsTable = QStringLiteral("\"Order File Readings\"");

// Counts the lines of a file's bytes as ImportLineReader reads them: a line ends at LF, CR LF or
// a lone CR, the last line counts whether or not it ends, and a byte-order mark at the start of
// the file is no text.
class LineCounter {
public:
    void add(QByteArrayView bytes) {
        if (!started_) {
            started_ = true;
            if (bytes.startsWith("\xEF\xBB\xBF")) bytes = bytes.sliced(3);
        }
        for (const char b : bytes) {
            const bool lfAfterCr = afterCr_ && b == '\n';
            afterCr_ = false;
            if (lfAfterCr) continue;
            if (b == '\n' || b == '\r') {
                ++lines_;
                afterCr_ = b == '\r';
                inLine_ = false;
            } else {
                inLine_ = true;
            }
        }
    }
    int lines() const { return lines_ + (inLine_ ? 1 : 0); }

private:
    int lines_ = 0;
    bool inLine_ = false;
    bool afterCr_ = false;
    bool started_ = false;
};

}  // namespace

std::optional<OrderFileMark> orderFileMark(const QString& path, QString* why) {
    QFile file(path);
    const auto cannotRead = [&] {
        if (why) *why = QStringLiteral("File '%1' cannot be read: %2").arg(QDir::toNativeSeparators(path), file.errorString());
        return std::nullopt;
    };
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) return cannotRead();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    LineCounter lines;
    OrderFileMark mark;
    for (;;) {
        const QByteArray chunk = file.read(1 << 16);
        if (chunk.isEmpty()) break;
        hash.addData(chunk);
        lines.add(chunk);
        mark.size += chunk.size();
    }
    if (file.error() != QFileDevice::NoError) return cannotRead();
    mark.digest = QString::fromLatin1(hash.result().toHex());
    mark.lineCount = lines.lines();
    return mark;
}

std::optional<QString> orderFileDigestOf(const QString& path, qint64 size) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (qint64 left = size; left > 0;) {
        const QByteArray chunk = file.read(qMin<qint64>(left, 1 << 16));
        if (chunk.isEmpty()) return std::nullopt;
        hash.addData(chunk);
        left -= chunk.size();
    }
    return QString::fromLatin1(hash.result().toHex());
}

QList<OrderFileLeftover> orderFileLeftovers(const QDir& processedFolder) {
    // A name an earlier build moved aside may hold a line end: "." matches it too.
    constexpr auto anyChar = QRegularExpression::DotMatchesEverythingOption;
    static const QRegularExpression reading(QStringLiteral("^(.+)\\.([0-9a-f]{32})\\.reading$"), anyChar);
    static const QRegularExpression putBack(QStringLiteral("^(.+)\\.([0-9a-f]{32})\\.putback-(\\d+)-(\\d+)$"), anyChar);
    static const QRegularExpression kept(QStringLiteral("^(.+)\\.reading\\d*$"), anyChar);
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

QString OrderFileReading::newId() { return QUuid::createUuid().toString(QUuid::Id128); }

QString OrderFileReading::lockName() const { return QStringLiteral("Order file reading ") + id_; }

QStringList OrderFileReading::openIds(data::Connection& c) {
    QStringList ids;
    data::Recordset rows = c.select(QStringLiteral("SELECT \"ReadingId\" FROM ") + kReadingsTable +
                                    QStringLiteral(" WHERE \"Open\" = 1 ORDER BY \"ReadingId\""));
    for (rows.moveFirst(); !rows.eof(); rows.moveNext()) ids << rows.value(0).toString();
    return ids;
}

QStringList OrderFileReading::cutIdsOf(data::Connection& c, const QString& fileName) {
    QStringList ids;
    data::Recordset rows =
        c.select(QStringLiteral("SELECT \"ReadingId\", \"FileName\" FROM ") + kReadingsTable +
                     QStringLiteral(" WHERE \"FileName\" = ? AND (\"Open\" = 1 OR \"TakenUp\" = 1) ORDER BY \"Open\" DESC, \"ReadingId\""),
                 {fileName});
    // Text columns compare without regard to letter case: "A.TXT" is another file than "a.txt".
    for (rows.moveFirst(); !rows.eof(); rows.moveNext())
        if (rows.value(1).toString() == fileName) ids << rows.value(0).toString();
    return ids;
}

bool OrderFileReading::load() {
    data::Recordset row =
        c_.select(QStringLiteral("SELECT \"CustomerId\", \"Division\", \"Department\", \"FileName\", \"FileSize\", "
                                 "\"ProcessedFrom\", \"ExceptionsFrom\", \"LastOrder\", \"LastLine\", \"Refused\", "
                                 "\"FileDigest\", \"LineCount\", \"Open\", \"PutBack\", \"TakenUp\", \"LoggedOrder\" FROM ") +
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
    digest_ = row.value(10).toString();
    lineCount_ = row.value(11).toInt();
    open_ = row.value(12).toInt() == 1;
    putBack_ = row.value(13).toInt() == 1;
    takenUp_ = row.value(14).toInt() == 1;
    loggedOrder_ = row.value(15).toInt();
    refused_.clear();
    for (const QString& n : refusedText_.split(QLatin1Char(','), Qt::SkipEmptyParts)) refused_.insert(n.toInt());
    return true;
}

void OrderFileReading::record(const CustomerKey& key, const QString& fileName, const OrderFileMark& mark, qint64 processedFrom,
                              qint64 exceptionsFrom) {
    c_.exec(
        QStringLiteral("INSERT INTO ") + kReadingsTable +
            QStringLiteral(" (\"ReadingId\", \"CustomerId\", \"Division\", \"Department\", \"FileName\", \"FileSize\", "
                           "\"FileDigest\", \"LineCount\", \"ProcessedFrom\", \"ExceptionsFrom\", \"LastOrder\", \"LastLine\", "
                           "\"Refused\", \"Open\") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, '', 1)"),
        QVariantList{id_} + key.values() + QVariantList{fileName, mark.size, mark.digest, mark.lineCount, processedFrom, exceptionsFrom});
    key_ = key;
    fileName_ = fileName;
    fileSize_ = mark.size;
    digest_ = mark.digest;
    lineCount_ = mark.lineCount;
    processedFrom_ = processedFrom;
    exceptionsFrom_ = exceptionsFrom;
    loggedOrder_ = 0;
    lastOrder_ = 0;
    lastLine_ = 0;
    refusedText_.clear();
    refused_.clear();
    open_ = true;
    putBack_ = false;
    takenUp_ = false;
}

void OrderFileReading::remark(const OrderFileMark& mark) {
    c_.exec(QStringLiteral("UPDATE ") + kReadingsTable +
                QStringLiteral(" SET \"FileSize\" = ?, \"FileDigest\" = ?, \"LineCount\" = ? WHERE \"ReadingId\" = ?"),
            {mark.size, mark.digest, mark.lineCount, id_});
    fileSize_ = mark.size;
    digest_ = mark.digest;
    lineCount_ = mark.lineCount;
}

void OrderFileReading::finish() {
    c_.exec(QStringLiteral("UPDATE ") + kReadingsTable + QStringLiteral(" SET \"Open\" = 0, \"TakenUp\" = ? WHERE \"ReadingId\" = ?"),
            {takenUp_ ? 1 : 0, id_});
    open_ = false;
}

void OrderFileReading::movedAside(qint64 processedFrom, qint64 exceptionsFrom) {
    c_.exec(QStringLiteral("UPDATE ") + kReadingsTable +
                QStringLiteral(" SET \"PutBack\" = 0, \"ProcessedFrom\" = ?, \"ExceptionsFrom\" = ? WHERE \"ReadingId\" = ?"),
            {processedFrom, exceptionsFrom, id_});
    putBack_ = false;
    tookOverPutBack_ = true;
    processedFrom_ = processedFrom;
    exceptionsFrom_ = exceptionsFrom;
}

void OrderFileReading::logsFrom(qint64 processedFrom, qint64 exceptionsFrom) {
    c_.exec(QStringLiteral("UPDATE ") + kReadingsTable +
                QStringLiteral(" SET \"LoggedOrder\" = ?, \"ProcessedFrom\" = ?, \"ExceptionsFrom\" = ? WHERE \"ReadingId\" = ?"),
            {lastOrder_, processedFrom, exceptionsFrom, id_});
    loggedOrder_ = lastOrder_;
    processedFrom_ = processedFrom;
    exceptionsFrom_ = exceptionsFrom;
}

void OrderFileReading::drop() {
    c_.exec(QStringLiteral("DELETE FROM ") + kReadingsTable + QStringLiteral(" WHERE \"ReadingId\" = ? AND \"LastOrder\" = 0"), {id_});
    open_ = false;
}

void OrderFileReading::advance(int order, int lastLine, bool refused) {
    const QString refusedText = refused ? refusedText_ + QString::number(order) + QLatin1Char(',') : refusedText_;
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
}

}  // namespace imports
