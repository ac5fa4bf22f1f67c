#include "common/CardApprovals.h"

#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/data/Procedures.h"
#include "platform/data/Transaction.h"
#include "platform/data/WaitLimit.h"
#include "platform/settings/IniFile.h"
#include "platform/trace/Trace.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <functional>
#include <optional>

namespace common {
namespace {

const QString kApprovalSource = QStringLiteral("CreditCardProcessing");
const QString kApprovalSignature = QStringLiteral("RecordCardApproval");

std::chrono::milliseconds& approvalWaitLimit() {
    static std::chrono::milliseconds limit{std::chrono::seconds(20)};
    return limit;
}

// The main database as the settings name it now: an approval is recorded only where it was
// charged for.
QString approvalDatabase() {
    const data::ConnectionSpec db = data::MainConnectionSpec();
    return QStringList{db.engine == data::Engine::PostgreSQL ? QStringLiteral("PostgreSQL") : QStringLiteral("SQLite"), db.host,
                       QString::number(db.port), db.database, db.schema}
        .join(QLatin1Char('\n'));
}

// --- the file -------------------------------------------------------------------------

QString approvalsFolder() {
    const QString folder = QFileInfo(settings::userIniPath()).absolutePath();
    QDir().mkpath(folder);
    return folder;
}

// Held while the file is read and written, so that two programs of the same user (or two
// workstations sharing the folder) never lose each other's approvals.
class ApprovalFileLock {
public:
    ApprovalFileLock() {
        fd_ = ::open(QFile::encodeName(cardApprovalsPath() + QStringLiteral(".lock")).constData(), O_RDWR | O_CREAT | O_CLOEXEC,
                     S_IRUSR | S_IWUSR);
        if (fd_ >= 0) ::flock(fd_, LOCK_EX);
    }
    ~ApprovalFileLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    ApprovalFileLock(const ApprovalFileLock&) = delete;
    ApprovalFileLock& operator=(const ApprovalFileLock&) = delete;
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

struct KeptApproval {
    QString database;
    CardTransaction approval;
};

QJsonObject approvalToJson(const KeptApproval& k) {
    const CardTransaction& t = k.approval;
    return QJsonObject{{QStringLiteral("database"), k.database},
                       {QStringLiteral("customerId"), t.order.customer.customerId},
                       {QStringLiteral("division"), t.order.customer.division},
                       {QStringLiteral("department"), t.order.customer.department},
                       {QStringLiteral("orderId"), t.order.orderId},
                       {QStringLiteral("shipSeqNo"), t.shipSeqNo},
                       {QStringLiteral("when"), t.when.toString(Qt::ISODateWithMs)},
                       {QStringLiteral("account"), t.account},
                       {QStringLiteral("expDate"), t.expDate},
                       {QStringLiteral("comment1"), t.comment1},
                       {QStringLiteral("comment2"), t.comment2},
                       {QStringLiteral("amount"), t.amount.toString()},
                       {QStringLiteral("address"), t.address},
                       {QStringLiteral("zip"), t.zip},
                       {QStringLiteral("reference"), t.reference},
                       {QStringLiteral("result"), t.result},
                       {QStringLiteral("message"), t.message},
                       {QStringLiteral("approvalCode"), t.approvalCode},
                       {QStringLiteral("avsAddress"), t.avsAddress},
                       {QStringLiteral("avsZip"), t.avsZip}};
}

KeptApproval approvalFromJson(const QJsonObject& o) {
    auto s = [&o](const char* name) { return o.value(QLatin1String(name)).toString(); };
    KeptApproval k;
    k.database = s("database");
    CardTransaction& t = k.approval;
    t.order = {CustomerKey(s("customerId"), s("division"), s("department")), o.value(QLatin1String("orderId")).toInt()};
    t.shipSeqNo = static_cast<qint16>(o.value(QLatin1String("shipSeqNo")).toInt());
    t.when = QDateTime::fromString(s("when"), Qt::ISODateWithMs);
    t.account = s("account");
    t.expDate = s("expDate");
    t.comment1 = s("comment1");
    t.comment2 = s("comment2");
    t.amount = Money::parse(s("amount")).value_or(Money());
    t.address = s("address");
    t.zip = s("zip");
    t.reference = s("reference");
    t.result = s("result");
    t.message = s("message");
    t.approvalCode = s("approvalCode");
    t.avsAddress = s("avsAddress");
    t.avsZip = s("avsZip");
    return k;
}

bool sameKeptApproval(const KeptApproval& a, const KeptApproval& b) {
    const CardTransaction &x = a.approval, &y = b.approval;
    return a.database == b.database && x.reference == y.reference && x.order == y.order && x.shipSeqNo == y.shipSeqNo && x.when == y.when &&
           x.amount == y.amount;
}

// The approvals in the file; nothing when it cannot be read (error says why). A missing file
// holds none.
std::optional<QList<KeptApproval>> readApprovalFile(QString* error) {
    QFile file(cardApprovalsPath());
    if (!file.exists()) return QList<KeptApproval>();
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return std::nullopt;
    }
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parse);
    if (parse.error != QJsonParseError::NoError || !doc.isArray()) {
        *error = QStringLiteral("%1 is not a list of approvals").arg(cardApprovalsPath());
        return std::nullopt;
    }
    QList<KeptApproval> out;
    for (const QJsonValue& v : doc.array()) out << approvalFromJson(v.toObject());
    return out;
}

bool writeApprovalBytes(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0) return false;
        done += n;
    }
    return true;
}

// Replaces the file with the approvals, owner-only, on disk before it returns: a new file
// written and synced, then renamed over the old one, and the folder synced. An empty list
// removes the file.
bool writeApprovalFile(const QList<KeptApproval>& kept, QString* error) {
    const QByteArray path = QFile::encodeName(cardApprovalsPath());
    const QByteArray folder = QFile::encodeName(QFileInfo(cardApprovalsPath()).absolutePath());
    bool ok = true;
    if (kept.isEmpty()) {
        ok = ::unlink(path.constData()) == 0 || errno == ENOENT;
    } else {
        QJsonArray list;
        for (const KeptApproval& k : kept) list << approvalToJson(k);
        const QByteArray fresh = path + ".new";
        const int fd = ::open(fresh.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, S_IRUSR | S_IWUSR);
        ok = fd >= 0 && ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 && writeApprovalBytes(fd, QJsonDocument(list).toJson()) && ::fsync(fd) == 0;
        if (fd >= 0 && ::close(fd) != 0) ok = false;
        ok = ok && ::rename(fresh.constData(), path.constData()) == 0;
    }
    if (ok) {
        const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
    }
    if (!ok) *error = QString::fromLocal8Bit(strerror(errno));
    return ok;
}

// Changes the file under its lock; false (error says why) when it cannot be read or written.
bool changeApprovalFile(const std::function<void(QList<KeptApproval>&)>& change, QString* error) {
    const ApprovalFileLock lock;
    if (!lock.held()) {
        *error = QString::fromLocal8Bit(strerror(errno));
        return false;
    }
    std::optional<QList<KeptApproval>> kept = readApprovalFile(error);
    if (!kept) return false;
    change(*kept);
    return writeApprovalFile(*kept, error);
}

QList<KeptApproval> readKeptApprovals() {
    // Nothing kept: no lock file is made either.
    if (!QFile::exists(cardApprovalsPath())) return {};
    const ApprovalFileLock lock;
    QString error;
    std::optional<QList<KeptApproval>> kept = readApprovalFile(&error);
    if (!kept) {
        trace::logError(kApprovalSource, kApprovalSignature,
                        QStringLiteral("The card approvals kept on this workstation cannot be read: %1").arg(error));
        return {};
    }
    return *kept;
}

void forgetApproval(const CardTransaction& approval) {
    const KeptApproval done{approvalDatabase(), approval};
    QString error;
    if (!changeApprovalFile(
            [&done](QList<KeptApproval>& kept) { kept.removeIf([&done](const KeptApproval& k) { return sameKeptApproval(k, done); }); },
            &error))
        trace::logError(kApprovalSource, kApprovalSignature,
                        QStringLiteral("The approval %1, recorded, could not be taken out of the file: %2").arg(approval.reference, error));
}

// --- the row ----------------------------------------------------------------------------

const QString kApprovalsTable = QStringLiteral("\"CreditCardTransactions\"");

// Whether a row of the approval is stored: by its reference, or, for an approval without one,
// by its order, ship sequence, time and amount.
bool approvalIsStored(data::Connection& c, const CardTransaction& a) {
    if (!a.reference.trimmed().isEmpty())
        return c.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE \"PNRef\" = ?").arg(kApprovalsTable), {a.reference}).isValid();
    QVariantList values = a.order.customer.values();
    values << a.order.orderId << a.shipSeqNo << a.when << QVariant::fromValue(a.amount);
    return c
        .scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2 AND \"OrderId\" = ? AND \"ShipSeqNo\" = ? AND \"TransDate\" = ? AND "
                               "\"Amount\" = ? AND COALESCE(\"PNRef\", '') = ''")
                    .arg(kApprovalsTable, CustomerKey::where()),
                values)
        .isValid();
}

CardRecord approvalFailure(const CardTransaction& a, const data::DbError& e, bool late) {
    const data::DbError cause =
        late ? data::DbError(data::ErrorKind::Timeout, data::DbError::plainDescription(data::ErrorKind::Timeout)) : e;
    // A write held back names why; the plain sentence of any other kind leaves out what the
    // engine said.
    const QString plain = cause.cause().startsWith(data::kEarlierCommitUnanswered) ? data::kEarlierCommitUnanswered
                                                                                   : data::DbError::plainDescription(cause.kind());
    trace::logError(kApprovalSource, kApprovalSignature,
                    QStringLiteral("The card transaction %1 of order %2 could not be recorded: %3")
                        .arg(a.reference)
                        .arg(a.order.orderId)
                        .arg(e.traceText()));
    if (e.kind() == data::ErrorKind::CommitUnknown) return {CardRecording::Unknown, QString()};
    return {CardRecording::Failed, QStringLiteral("Error %1: %2").arg(cause.number()).arg(plain.isEmpty() ? cause.cause() : plain)};
}

// Runs one recording inside the caller's bound, any failure told as its outcome.
CardRecord guardedRecord(const data::WaitLimit& bound, const CardTransaction& a, const std::function<void(data::Connection&)>& write) {
    try {
        write(data::MainConnection());
        return {CardRecording::Stored, QString()};
    } catch (const data::DbError& e) {
        return approvalFailure(a, e, bound.expired());
    } catch (const std::exception& e) {
        trace::logError(kApprovalSource, kApprovalSignature,
                        QStringLiteral("The card transaction %1 could not be recorded: %2").arg(a.reference, QString::fromUtf8(e.what())));
        return {CardRecording::Failed, QString::fromUtf8(e.what())};
    }
}

// Records one kept approval inside the caller's bound.
CardRecord recordApprovalWithin(const data::WaitLimit& bound, const CardTransaction& a) {
    return guardedRecord(bound, a, [&a](data::Connection& c) {
        {
            // The lock on the reference keeps a second recording of it waiting until this one
            // has ended, committed or not, so that it then finds the row.
            data::Transaction tx(c);
            c.lockWriters(cardReferenceLock(a.reference));
            if (!approvalIsStored(c, a))
                data::CallProcedurePositional(QStringLiteral("proc_InsertCCTransaction"), cardTransactionRow(a), c);
            tx.commit();
        }
        try {
            if (approvalIsStored(c, a)) forgetApproval(a);
        } catch (const data::DbError& e) {
            // Stored: the approval stays in the file until it is read back.
            trace::logError(kApprovalSource, kApprovalSignature,
                            QStringLiteral("The card transaction %1 was recorded but not read back: %2").arg(a.reference, e.traceText()));
        }
    });
}

}  // namespace

QVariantList cardTransactionRow(const CardTransaction& t) {
    const CustomerKey& k = t.order.customer;
    return {t.order.orderId, t.shipSeqNo, t.when,      k.customerId, k.division, k.department,        t.account,
            t.approvalCode,  QString(),   t.expDate,   t.comment1,   t.comment2, QStringLiteral("C"), QVariant::fromValue(t.amount),
            t.address,       t.zip,       t.reference, t.result,     t.message,  t.approvalCode,      t.avsAddress,
            t.avsZip};
}

QString cardReferenceLock(const QString& reference) { return QStringLiteral("CreditCardTransactions PNRef ") + reference.trimmed(); }

QString cardApprovalsPath() { return QDir(approvalsFolder()).filePath(QStringLiteral("CardApprovals.json")); }

QString keepCardApproval(const CardTransaction& approval) {
    const KeptApproval kept{approvalDatabase(), approval};
    QString error;
    if (changeApprovalFile([&kept](QList<KeptApproval>& all) { all << kept; }, &error)) return QString();
    trace::logError(kApprovalSource, kApprovalSignature,
                    QStringLiteral("The approval %1 could not be kept on this workstation: %2").arg(approval.reference, error));
    return error;
}

CardRecord recordCardDecline(const CardTransaction& decline) {
    const data::WaitLimit bound(cardWaitLimit());
    return guardedRecord(bound, decline, [&decline](data::Connection& c) {
        data::Transaction tx(c);
        data::CallProcedurePositional(QStringLiteral("proc_InsertCCTransaction"), cardTransactionRow(decline), c);
        tx.commit();
    });
}

CardRecord recordCardApproval(const CardTransaction& approval) {
    const data::WaitLimit bound(cardWaitLimit());
    return recordApprovalWithin(bound, approval);
}

void recordKeptCardApprovals() {
    if (data::MainTransactionOpen()) return;
    QList<CardTransaction> mine;
    const QString database = approvalDatabase();
    for (const KeptApproval& k : readKeptApprovals())
        if (k.database == database) mine << k.approval;
    if (mine.isEmpty()) return;
    const data::WaitLimit bound(cardWaitLimit());
    for (const CardTransaction& a : mine)
        if (recordApprovalWithin(bound, a).outcome != CardRecording::Stored) return;
}

QList<CardTransaction> keptCardApprovals(const OrderRef& order) {
    QList<CardTransaction> out;
    const QString database = approvalDatabase();
    for (const KeptApproval& k : readKeptApprovals())
        if (k.database == database && k.approval.order == order) out << k.approval;
    return out;
}

std::chrono::milliseconds cardWaitLimit() { return approvalWaitLimit(); }

void setCardWaitLimit(std::chrono::milliseconds limit) { approvalWaitLimit() = limit; }

}  // namespace common
