#include "common/card/CardApprovals.h"

#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/data/Procedures.h"
#include "platform/data/Recordset.h"
#include "platform/data/Transaction.h"
#include "platform/data/WaitLimit.h"
#include "platform/files/WholeFile.h"
#include "platform/settings/IniFile.h"
#include "platform/trace/Trace.h"
#include "platform/types/DateText.h"
#include "platform/types/MoneyValue.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QScopeGuard>
#include <QSet>
#include <QUuid>
#include <cmath>
#include <limits>
#include <optional>

namespace common::card {
namespace {

const QString kApprovalSource = QStringLiteral("CreditCardProcessing");
const QString kApprovalSignature = QStringLiteral("RecordCardApproval");

// Kept approvals of the main database wait to be recorded (as last seen here).
bool keptHereWait = false;
// The charges of kept approvals that the last recording could not record here: the database
// does not hold them, or the approval differs from its charge's row (which counts already).
QSet<QString>& setAsideCharges() {
    static QSet<QString> charges;
    return charges;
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
    QString database;      // the identity of its database; an older build's: the settings' text
    QString databaseName;  // how the settings named it (older builds: none)
    CardTransaction approval;
    bool olderBuild() const { return approval.chargeId.isEmpty(); }
};

const char* const kTextFields[] = {"database", "customerId", "division",  "department", "account", "expDate",      "comment1",   "comment2",
                                   "address",  "zip",        "reference", "result",     "message", "approvalCode", "avsAddress", "avsZip"};

// An older build's entry is written back as it was: without a charge.
QJsonObject approvalToJson(const KeptApproval& k) {
    const CardTransaction& t = k.approval;
    QJsonObject o{{QStringLiteral("database"), k.database},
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
    if (!k.olderBuild()) {
        o.insert(QStringLiteral("chargeId"), t.chargeId);
        o.insert(QStringLiteral("databaseName"), k.databaseName);
    }
    return o;
}

// A whole number of the field within [low, high]; nothing when it is missing or is not one.
std::optional<qint64> wholeField(const QJsonObject& o, const char* name, qint64 low, qint64 high) {
    const QJsonValue v = o.value(QLatin1String(name));
    if (!v.isDouble()) return std::nullopt;
    const double d = v.toDouble();
    if (!std::isfinite(d) || std::floor(d) != d || d < double(low) || d > double(high)) return std::nullopt;
    return static_cast<qint64>(d);
}

// Whether the amount, as the text gives it, is more than $0.00 and holds no part of a cent.
bool positiveInCents(const QString& text, Money amount) {
    if (amount <= Money() || amount.raw() % 100 != 0) return false;
    // The text may give places that the amount rounded away.
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    for (qsizetype i = dot < 0 ? text.size() : dot + 3; i < text.size(); ++i)
        if (text.at(i).isDigit() && text.at(i) != QLatin1Char('0')) return false;
    return true;
}

// A value of an entry as a message shows it: quoted, its first 20 characters.
QString shownValue(const QString& value) {
    const QString shown = storableCardText(value.left(20));
    return QStringLiteral("\"%1%2\"").arg(shown, value.size() > 20 ? QStringLiteral("...") : QString());
}

// The entry as kept; nothing (why says which field, and why) when any field is missing or does
// not read, or the entry is no approval of a positive amount in cents.
std::optional<KeptApproval> approvalFromJson(const QJsonObject& o, QString* why) {
    auto refuse = [why](const char* field) {
        *why = QStringLiteral("its %1 cannot be read").arg(QLatin1String(field));
        return std::nullopt;
    };
    for (const char* field : kTextFields)
        if (!o.value(QLatin1String(field)).isString()) return refuse(field);
    auto s = [&o](const char* name) { return o.value(QLatin1String(name)).toString(); };
    KeptApproval k;
    CardTransaction& t = k.approval;
    if (o.contains(QLatin1String("chargeId"))) {
        if (QUuid::fromString(s("chargeId")).isNull() || s("chargeId").size() != 36) return refuse("chargeId");
        if (!o.value(QLatin1String("databaseName")).isString()) return refuse("databaseName");
        t.chargeId = s("chargeId");
        k.databaseName = s("databaseName");
    }
    const std::optional<qint64> orderId = wholeField(o, "orderId", 0, std::numeric_limits<qint32>::max());
    if (!orderId) return refuse("orderId");
    const std::optional<qint64> shipSeqNo = wholeField(o, "shipSeqNo", 0, std::numeric_limits<qint16>::max());
    if (!shipSeqNo) return refuse("shipSeqNo");
    t.when = QDateTime::fromString(s("when"), Qt::ISODateWithMs);
    if (!o.value(QLatin1String("when")).isString() || !t.when.isValid()) return refuse("when");
    const std::optional<Money> amount = o.value(QLatin1String("amount")).isString() ? Money::parse(s("amount")) : std::nullopt;
    if (!amount) return refuse("amount");
    // Only an approval is kept, and no build kept one of $0.00 or less or of a part of a cent:
    // an entry that says otherwise was changed, and nothing of it can be counted.
    if (!positiveInCents(s("amount"), *amount)) {
        *why = QStringLiteral("its amount %1 is not a positive amount in cents").arg(shownValue(s("amount")));
        return std::nullopt;
    }
    if (s("result") != QLatin1String("0")) {
        *why = QStringLiteral("its result %1 is not 0, the result of an approval").arg(shownValue(s("result")));
        return std::nullopt;
    }
    k.database = s("database");
    t.order = {CustomerKey(s("customerId"), s("division"), s("department")), static_cast<qint32>(*orderId)};
    t.shipSeqNo = static_cast<qint16>(*shipSeqNo);
    t.account = s("account");
    t.expDate = s("expDate");
    t.comment1 = s("comment1");
    t.comment2 = s("comment2");
    t.amount = *amount;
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

// Whether the approval was kept for the main database: the one of that identity, or, for an
// older build's, the one the settings name as they did then.
bool keptHere(const KeptApproval& k, const QString& identity, const QString& olderText) {
    return k.olderBuild() ? k.database == olderText : !identity.isEmpty() && k.database == identity;
}

// An older build's entry, as it matched one it had recorded.
bool sameOlderApproval(const KeptApproval& a, const KeptApproval& b) {
    const CardTransaction &x = a.approval, &y = b.approval;
    return a.olderBuild() && b.olderBuild() && a.database == b.database && x.reference == y.reference && x.order == y.order &&
           x.shipSeqNo == y.shipSeqNo && x.when == y.when && x.amount == y.amount;
}

// Whether anything is in the file's place: a symbolic link that leads nowhere is, and then it
// cannot be read.
bool approvalFileIsThere() {
    struct stat st;
    return ::lstat(QFile::encodeName(cardApprovalsPath()).constData(), &st) == 0 || errno != ENOENT;
}

// Hands each approval of the file's bytes to `take`, in order; false (error says why) when the
// bytes are no list of approvals or any entry does not read.
bool parseApprovals(const QByteArray& bytes, const std::function<void(KeptApproval&&)>& take, QString* error) {
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parse);
    if (parse.error != QJsonParseError::NoError || !doc.isArray()) {
        *error = parse.error != QJsonParseError::NoError ? parse.errorString() : QStringLiteral("it holds no list of approvals");
        return false;
    }
    const QJsonArray entries = doc.array();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        QString why = QStringLiteral("it is not an approval");
        std::optional<KeptApproval> k = entries.at(i).isObject() ? approvalFromJson(entries.at(i).toObject(), &why) : std::nullopt;
        if (!k) {
            *error = QStringLiteral("approval %1 of %2: %3").arg(i + 1).arg(entries.size()).arg(why);
            return false;
        }
        take(std::move(*k));
    }
    return true;
}

// The approvals in the file; nothing when it cannot be read or any entry does not read (error
// says why). A missing file holds none.
std::optional<QList<KeptApproval>> readApprovalFile(QString* error) {
    QFile file(cardApprovalsPath());
    if (!approvalFileIsThere()) return QList<KeptApproval>();
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return std::nullopt;
    }
    QList<KeptApproval> out;
    if (!parseApprovals(
            file.readAll(), [&out](KeptApproval&& k) { out << std::move(k); }, error))
        return std::nullopt;
    return out;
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
        const QByteArray bytes = QJsonDocument(list).toJson();
        ok = fd >= 0 && ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 && files::writeAll(fd, bytes.constData(), bytes.size()) == 0 &&
             ::fsync(fd) == 0;
        if (fd >= 0 && ::close(fd) != 0) ok = false;
        ok = ok && ::rename(fresh.constData(), path.constData()) == 0;
        // A new file not renamed into place is removed, whatever failed: the old one stays.
        if (!ok) {
            const int failed = errno;
            ::unlink(fresh.constData());
            errno = failed;
        }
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

// Changes the file under its lock; false (error says why) when it cannot be read or written:
// a file that cannot be read is left as it is.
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

// What the file holds for the main database, in full, and of what it holds for others only as
// much as is told: a round stays cheap however many approvals other databases have waiting.
struct KeptView {
    QList<KeptApproval> here;       // kept for the main database (keptHere)
    QList<KeptApproval> elsewhere;  // the first kElsewhereListed kept for other databases
    qsizetype elsewhereCount = 0;
    bool mayBeHere = false;  // kept for a database this one may be, its identity unknown now
};
constexpr qsizetype kElsewhereListed = 10;

// A fingerprint of the file's whole content, read a piece at a time so that no copy of a
// large file is held: the content read last is parsed again only when this differs.
struct ContentPrint {
    qint64 size = -1;
    size_t hash = 0;
    bool operator==(const ContentPrint&) const = default;
};
constexpr qint64 kPrintPiece = 1 << 20;

size_t printPiece(size_t hash, QByteArrayView piece) { return qHashMulti(0, hash, qHash(piece, 0)); }

ContentPrint printOf(const QByteArray& bytes) {
    ContentPrint p{bytes.size(), 0};
    for (qint64 at = 0; at < bytes.size(); at += kPrintPiece)
        p.hash = printPiece(p.hash, QByteArrayView(bytes).sliced(at, std::min(kPrintPiece, bytes.size() - at)));
    return p;
}

// The fingerprint of the open file, read from its start in the same pieces; nothing when it
// cannot be read.
std::optional<ContentPrint> printOf(QFile& file) {
    ContentPrint p{0, 0};
    QByteArray piece(kPrintPiece, Qt::Uninitialized);
    for (bool end = false; !end;) {
        qint64 filled = 0;
        while (filled < kPrintPiece) {
            const qint64 n = file.read(piece.data() + filled, kPrintPiece - filled);
            if (n < 0) return std::nullopt;
            if (n == 0) {
                end = true;
                break;
            }
            filled += n;
        }
        if (filled > 0) p.hash = printPiece(p.hash, QByteArrayView(piece.constData(), filled));
        p.size += filled;
    }
    return p;
}

// The file's content last parsed, for the main database as then named, and what it held.
struct ViewRead {
    ContentPrint print;
    QString identity, olderText;
    std::optional<KeptView> view;
    QString error;  // why it could not be read, without a view
};
std::optional<ViewRead>& lastViewRead() {
    static std::optional<ViewRead> read;
    return read;
}

// Parses the file's content for the main database of `identity` (and of `olderText`, for an
// older build's entries).
ViewRead parseView(const QByteArray& bytes, const QString& identity, const QString& olderText) {
    ViewRead read{printOf(bytes), identity, olderText, KeptView{}, QString()};
    KeptView& v = *read.view;
    const bool parsed = parseApprovals(
        bytes,
        [&](KeptApproval&& k) {
            if (keptHere(k, identity, olderText)) {
                v.here << std::move(k);
            } else if (k.olderBuild() || !identity.isEmpty()) {
                if (v.elsewhereCount++ < kElsewhereListed) v.elsewhere << std::move(k);
            } else {
                v.mayBeHere = true;
            }
        },
        &read.error);
    if (!parsed) read.view.reset();
    return read;
}

// The approvals kept, as a view for the main database of `identity`; nothing (fault says why)
// when the file cannot be read. The file is parsed again only when its content, or the
// database, differs from the last parse.
std::optional<KeptView> readKeptView(const QString& identity, const QString& olderText, QString* fault) {
    // Nothing kept: no lock file is made either.
    if (!approvalFileIsThere()) return KeptView{};
    const ApprovalFileLock lock;
    QFile file(cardApprovalsPath());
    std::optional<ViewRead>& last = lastViewRead();
    QString error;
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
    } else {
        const std::optional<ContentPrint> print = printOf(file);
        if (!print) {
            error = file.errorString();
        } else if (!last || last->print != *print || last->identity != identity || last->olderText != olderText) {
            last.reset();
            file.seek(0);
            last = parseView(file.readAll(), identity, olderText);
        }
        if (print && last) error = last->error;
    }
    if (error.isEmpty() && last && last->view) return last->view;
    *fault = QStringLiteral(
                 "The card approvals kept on this workstation cannot be read from %1 (%2). Approvals may be waiting "
                 "in it, not yet recorded: no card can be charged on this workstation until the file can be read.")
                 .arg(QDir::toNativeSeparators(cardApprovalsPath()), error);
    trace::logError(kApprovalSource, kApprovalSignature, *fault);
    return std::nullopt;
}

void forget(const std::function<bool(const KeptApproval&)>& recorded, const QString& what) {
    QString error;
    if (!changeApprovalFile([&recorded](QList<KeptApproval>& kept) { kept.removeIf(recorded); }, &error))
        trace::logError(kApprovalSource, kApprovalSignature,
                        QStringLiteral("The approval %1, recorded, could not be taken out of the file: %2").arg(what, error));
}

// Takes a recorded approval out of the file once its row is read back stored; when the read
// fails, the approval stays in the file until a later recording reads it back.
void forgetOnceReadBack(const std::function<bool()>& stored, const std::function<bool(const KeptApproval&)>& recorded,
                        const QString& reference) {
    try {
        if (stored()) forget(recorded, reference);
    } catch (const data::DbError& e) {
        trace::logError(kApprovalSource, kApprovalSignature,
                        QStringLiteral("The card transaction %1 was recorded but not read back: %2").arg(reference, e.traceText()));
    }
}

// --- the rows ---------------------------------------------------------------------------

// Records one kept approval of a charge inside the caller's bound.
CardRecord recordApprovalWithin(const data::WaitLimit& bound, const CardTransaction& a) {
    ApprovalRows held;
    CardRecord r =
        writeCardRows(bound, QStringLiteral("The approval %1 of card charge %2").arg(a.reference, a.chargeId), [&](data::Connection& c) {
            {
                // The charge's lock keeps a second recording of it waiting until this one has
                // ended, committed or not, so that it then finds the row.
                data::Transaction tx(c);
                held = writeApprovalRows(c, a);
                tx.commit();
            }
            if (held.outcome != CardRecording::Stored) return;
            forgetOnceReadBack([&] { return approvalIsRecorded(c, a.chargeId, a.reference); },
                               [&a](const KeptApproval& k) { return k.approval.chargeId == a.chargeId; }, a.reference);
        });
    if (r.outcome != CardRecording::Stored) return r;
    r.told = held.told;
    if (held.outcome == CardRecording::NotHeld) {
        r.outcome = CardRecording::NotHeld;
        r.error = r.cause = QStringLiteral("this database holds no row of the charge");
        trace::logError(kApprovalSource, kApprovalSignature,
                        QStringLiteral("The approval %1 of card charge %2 is kept: this database holds no row of the charge.")
                            .arg(a.reference, a.chargeId));
    } else if (held.outcome == CardRecording::Differs) {
        r.outcome = CardRecording::Differs;
        r.error = r.cause = held.told;
    }
    return r;
}

// Whether a row of an older build's approval is stored: by its reference with its order,
// ship sequence and amount; for one without a reference, by its order, ship sequence, time and
// amount.
bool olderApprovalIsStored(data::Connection& c, const CardTransaction& a) {
    QVariantList values = a.order.customer.values();
    values << a.order.orderId << a.shipSeqNo << QVariant::fromValue(a.amount);
    const bool referenced = !a.reference.trimmed().isEmpty();
    values << (referenced ? QVariant(storableCardText(a.reference)) : QVariant(a.when));
    return c
        .scalar(QStringLiteral("SELECT 1 FROM \"CreditCardTransactions\" WHERE %1 AND \"OrderId\" = ? AND \"ShipSeqNo\" = ? AND "
                               "\"Amount\" = ? AND %2")
                    .arg(CustomerKey::where(), referenced ? QStringLiteral("\"PNRef\" = ?")
                                                          : QStringLiteral("\"TransDate\" = ? AND COALESCE(\"PNRef\", '') = ''")),
                values)
        .isValid();
}

// The charge an older build's entry stands for once it is noted: its identifier is made from
// the entry's own values, so that one entry is noted once however often it is met (a second
// program of the user, a copy of the file, a round whose forgetting failed), and an entry with
// other values is noted on its own.
QString olderEntryChargeId(const KeptApproval& k) {
    static const QUuid kOlderEntries(QStringLiteral("{5b0e7d2c-3f1a-4c62-9d4e-6a1f0b8c7e31}"));
    const CardTransaction& a = k.approval;
    const QStringList values{k.database,
                             a.order.customer.customerId.trimmed().toUpper(),
                             a.order.customer.division.trimmed().toUpper(),
                             a.order.customer.department.trimmed().toUpper(),
                             QString::number(a.order.orderId),
                             QString::number(a.shipSeqNo),
                             a.when.toString(Qt::ISODateWithMs),
                             QString::number(a.amount.raw()),
                             a.reference.trimmed().toUpper()};
    return QUuid::createUuidV5(kOlderEntries, values.join(QLatin1Char('\n'))).toString(QUuid::WithoutBraces);
}

// The charge a kept approval is of: its own, or for an older build's entry the one it is
// noted as.
QString keptChargeId(const KeptApproval& k) { return k.olderBuild() ? olderEntryChargeId(k) : k.approval.chargeId; }

// The charge row of the identifier: whether there is one, and whether it holds the entry's
// order, ship sequence and amount (held gets them, as the clerk is told them, when it does not).
enum class ChargeRow {
    None,
    Holds,
    HoldsOther
};
ChargeRow olderChargeRow(data::Connection& c, const QString& id, const CardTransaction& a, QString* held = nullptr) {
    const data::Recordset row = c.select(QStringLiteral("SELECT \"CustomerId\", \"Division\", \"Department\", \"OrderId\", \"ShipSeqNo\", "
                                                        "\"Amount\" FROM \"CardCharges\" WHERE \"ChargeId\" = ?"),
                                         {id}, QString(), true);
    if (row.count() == 0) return ChargeRow::None;
    const OrderRef order{CustomerKey(row.valueAt(0, 0).toString(), row.valueAt(0, 1).toString(), row.valueAt(0, 2).toString()),
                         row.valueAt(0, 3).toInt()};
    const auto shipSeqNo = static_cast<qint16>(row.valueAt(0, 4).toInt());
    const Money amount = moneyOfValue(row.valueAt(0, 5));
    if (order == a.order && shipSeqNo == a.shipSeqNo && amount == a.amount) return ChargeRow::Holds;
    if (held)
        *held = QStringLiteral("%1 for order %2 of %3, ship sequence %4")
                    .arg(cardAmountText(amount))
                    .arg(order.orderId)
                    .arg(order.customer.display())
                    .arg(shipSeqNo);
    return ChargeRow::HoldsOther;
}

// What noting an older build's entry did: noted it now, found it noted (or stored by the older
// build) already, or found its identifier taken by a charge of other values (told names both).
struct OlderNoting {
    bool notedNow = false;
    QString differs;
};

// Notes, in the open transaction, the charge an older build's entry stands for: under way for
// the entry's order, ship sequence and amount, started at the entry's time, marked with its
// reference (KeptReference), held by no workstation, and past its deadline. Nothing is written
// when the charge is noted already, when the older build stored the entry's row itself, or when
// the entry's identifier names a charge of another order, ship sequence or amount.
OlderNoting noteOlderCharge(data::Connection& c, const CardTransaction& a, const QString& id) {
    c.lockWriters(QStringList{cardOrderLock(a.order), cardChargeLock(id)});
    OlderNoting out;
    QString held;
    switch (olderChargeRow(c, id, a, &held)) {
        case ChargeRow::Holds:
            return out;
        case ChargeRow::HoldsOther:
            out.differs = QStringLiteral(
                              "The card approval kept on this workstation by an older build as %1 for order %2 of %3, ship sequence "
                              "%4 (the gateway's reference %5) names the same charge as one the database holds as %6. It is not "
                              "noted or counted, and stays kept on this workstation: check it at the card gateway.")
                              .arg(cardAmountText(a.amount))
                              .arg(a.order.orderId)
                              .arg(a.order.customer.display())
                              .arg(a.shipSeqNo)
                              .arg(storableCardText(a.reference), held);
            trace::logError(kApprovalSource, kApprovalSignature, out.differs);
            return out;
        case ChargeRow::None:
            break;
    }
    if (olderApprovalIsStored(c, a)) return out;
    // No request of it is out: Settle need not wait.
    insertChargeUnderWay(c, id, a.order, a.shipSeqNo, a.amount, a.when, data::DatabaseNowUtc(c), QVariant(storableCardText(a.reference)));
    out.notedNow = true;
    return out;
}

// An older build's entry names no charge, so nothing checks its order, ship sequence or amount:
// it is never recorded from the file. Inside the caller's bound it becomes a charge under way
// (noteOlderCharge) that every workstation counts as charged and that only a user with the
// right CCProcessing ends, having checked it at the gateway (Settle). The entry leaves the file
// once that charge, holding its order, ship sequence and amount, or the row the older build
// stored itself, is read back; notedNow says whether the charge was noted by this call. An
// entry whose identifier names a charge of other values is Differs, told.
CardRecord noteOlderApprovalWithin(const data::WaitLimit& bound, const KeptApproval& k, bool* notedNow) {
    const CardTransaction& a = k.approval;
    const QString id = olderEntryChargeId(k);
    const QString what = QStringLiteral("The approval %1 of order %2 kept by an older build").arg(a.reference).arg(a.order.orderId);
    OlderNoting noting;
    CardRecord r = writeCardRows(bound, what, [&](data::Connection& c) {
        {
            data::Transaction tx(c);
            noting = noteOlderCharge(c, a, id);
            tx.commit();
        }
        if (!noting.differs.isEmpty()) return;
        forgetOnceReadBack([&] { return olderChargeRow(c, id, a) == ChargeRow::Holds || olderApprovalIsStored(c, a); },
                           [&k](const KeptApproval& e) { return sameOlderApproval(e, k); }, a.reference);
    });
    *notedNow = noting.notedNow;
    if (r.outcome == CardRecording::Stored && !noting.differs.isEmpty()) {
        r.outcome = CardRecording::Differs;
        r.error = r.cause = r.told = noting.differs;
    }
    return r;
}

// --- what the clerk is told -----------------------------------------------------------------

QString approvalText(const CardTransaction& a) {
    return QStringLiteral("%1 for order %2, ship sequence %3 (reference %4)")
        .arg(cardAmountText(a.amount))
        .arg(a.order.orderId)
        .arg(a.shipSeqNo)
        .arg(a.reference);
}

// What a round of recording tells the clerk of the approvals it could not record here, and of
// those it recorded after their charge had ended.
struct RoundTold {
    QList<KeptApproval> elsewhere;  // kept for another database: the first few
    qsizetype elsewhereCount = 0;   // and how many in all
    QList<KeptApproval> notHeld;    // for charges this database does not hold
    QStringList differs;            // each approval that differs from its charge's row, told
    QStringList late;               // each approval recorded after its charge had ended, told
    QStringList failed;             // each approval whose record failed or waits, with why
    QStringList olderNoted;         // each older build's entry noted as a charge under way
};

// What rounds that tell nothing noted of older builds' entries, for the next round that tells.
QStringList& olderNotedUntold() {
    static QStringList noted;
    return noted;
}

// A round that tells nothing keeps what it noted of older builds' entries; one that tells says
// what those noted before it too.
void passOnOlderNoted(KeptRound kind, QStringList& noted) {
    if (kind == KeptRound::Untold) {
        olderNotedUntold() << noted;
        return;
    }
    noted = olderNotedUntold() + noted;
    olderNotedUntold().clear();
}

QString notRecordedNotice(const RoundTold& round) {
    const QList<KeptApproval>& elsewhere = round.elsewhere;
    const QList<KeptApproval>& notHeld = round.notHeld;
    QStringList said = round.late;
    if (!elsewhere.isEmpty()) {
        QStringList items;
        for (const KeptApproval& k : elsewhere) {
            const QString name =
                k.olderBuild() ? QString(k.database).replace(QLatin1Char('\n'), QLatin1Char(' ')).simplified() : k.databaseName;
            items << QStringLiteral("%1, kept for %2").arg(approvalText(k.approval), name);
        }
        if (round.elsewhereCount > elsewhere.size())
            items.last() += QStringLiteral(", and %1 more").arg(QLocale::c().toString(round.elsewhereCount - elsewhere.size()));
        said << QStringLiteral(
                    "Card approvals kept on this workstation for another database are not recorded in this one: %1. They "
                    "will be recorded when this workstation works on that database again.")
                    .arg(items.join(QStringLiteral("; ")));
    }
    if (!notHeld.isEmpty()) {
        QStringList items;
        for (const KeptApproval& k : notHeld) items << QStringLiteral("%1, kept for %2").arg(approvalText(k.approval), k.databaseName);
        said << QStringLiteral(
                    "Card approvals kept on this workstation are for charges this database does not hold (it may be a copy "
                    "made before them), so they are not recorded in it: %1. They stay kept on this workstation.")
                    .arg(items.join(QStringLiteral("; ")));
    }
    if (!round.olderNoted.isEmpty())
        said << QStringLiteral(
                    "Card approvals kept on this workstation by an older build name no charge, so they are not recorded from "
                    "the file, whose values may have been changed: %1. Each counts as a charge under way of its order until a "
                    "user with the card right has checked it at the card gateway and settled it in the order's card window.")
                    .arg(round.olderNoted.join(QStringLiteral("; ")));
    said << round.differs;
    if (!round.failed.isEmpty())
        said << QStringLiteral(
                    "Card approvals kept on this workstation could not be recorded now: %1. They stay kept on this "
                    "workstation and are recorded when the database can take them; meanwhile their order counts them as "
                    "charged on this workstation.")
                    .arg(round.failed.join(QStringLiteral("; ")));
    return said.join(QStringLiteral("\n\n"));
}

}  // namespace

QString cardApprovalsPath() { return QDir(approvalsFolder()).filePath(QStringLiteral("CardApprovals.json")); }

QString keepCardApproval(const CardTransaction& approval, const CardCharge& charge) {
    KeptApproval kept{charge.database, charge.databaseName, approval};
    kept.approval.chargeId = charge.id;
    QString error;
    if (changeApprovalFile([&kept](QList<KeptApproval>& all) { all << kept; }, &error)) {
        keptHereWait = true;
        return QString();
    }
    trace::logError(kApprovalSource, kApprovalSignature,
                    QStringLiteral("The approval %1 could not be kept on this workstation: %2").arg(approval.reference, error));
    return error;
}

CardRecord recordCardDecline(const CardTransaction& decline) {
    const data::WaitLimit bound(cardWaitLimit());
    return writeCardRows(bound, QStringLiteral("The decline %1 of card charge %2").arg(decline.reference, decline.chargeId),
                         [&decline](data::Connection& c) {
                             data::Transaction tx(c);
                             writeDeclineRows(c, decline);
                             tx.commit();
                         });
}

CardRecord recordCardApproval(const CardTransaction& approval) {
    const data::WaitLimit bound(cardWaitLimit());
    return recordApprovalWithin(bound, approval);
}

QString recordKeptCardApprovals(KeptRound kind) {
    if (data::MainTransactionOpen()) return QString();
    if (!approvalFileIsThere()) {
        keptHereWait = false;
        setAsideCharges().clear();
        RoundTold told;
        passOnOlderNoted(kind, told.olderNoted);
        return notRecordedNotice(told);
    }
    // Work that follows earlier commits of the main connection, learnt stored while the
    // approvals are recorded, waits until they are: it then runs outside their bounds.
    const CardFollowUpHold held;
    // The round stays within one bound; each approval is recorded on its own, in its own
    // transaction and within its own bound (what is left of the round's), so that one that
    // fails holds back no other. Once the database cannot be reached or the time is up, the
    // rest wait for the next round.
    QElapsedTimer round;
    round.start();
    const qint64 limit = cardWaitLimit().count();
    QString identity;
    {
        const data::WaitLimit bound(cardWaitLimit());
        identity = cardDatabaseIdentity();
    }
    const QString olderText = cardSettingsText();
    QString fault;
    const std::optional<KeptView> kept = readKeptView(identity, olderText, &fault);
    keptHereWait = false;
    if (!kept) return fault;
    setAsideCharges().clear();
    RoundTold told;
    told.elsewhere = kept->elsewhere;
    told.elsewhereCount = kept->elsewhereCount;
    // Kept for a database this one may be, when its identity cannot be read now.
    keptHereWait = kept->mayBeHere;
    QString away;  // why the rest wait, once they do
    for (const KeptApproval& k : kept->here) {
        const qint64 left = limit - round.elapsed();
        if (away.isEmpty() && left <= 0) away = data::DbError::plainDescription(data::ErrorKind::Timeout);
        if (!away.isEmpty()) {
            told.failed << QStringLiteral("%1 (%2)").arg(approvalText(k.approval), away);
            keptHereWait = true;
            continue;
        }
        const data::WaitLimit bound{std::chrono::milliseconds(left)};
        bool notedNow = false;
        const CardRecord r = k.olderBuild() ? noteOlderApprovalWithin(bound, k, &notedNow) : recordApprovalWithin(bound, k.approval);
        switch (r.outcome) {
            case CardRecording::Stored:
                if (!r.told.isEmpty()) told.late << r.told;
                // Its charge under way counts in its place, should it stay in the file.
                if (k.olderBuild()) setAsideCharges().insert(keptChargeId(k));
                if (notedNow)
                    told.olderNoted << QStringLiteral("%1, approved on %2").arg(approvalText(k.approval), types::general(k.approval.when));
                break;
            case CardRecording::NotHeld:
                told.notHeld << k;
                setAsideCharges().insert(k.approval.chargeId);
                break;
            case CardRecording::Differs:
                told.differs << r.told;
                setAsideCharges().insert(keptChargeId(k));
                break;
            case CardRecording::Failed:
            case CardRecording::Unknown: {
                const QString why = r.outcome == CardRecording::Unknown ? QStringLiteral("it is not known whether it was saved") : r.error;
                told.failed << QStringLiteral("%1 (%2)").arg(approvalText(k.approval), why);
                keptHereWait = true;
                if (r.databaseAway) away = r.cause.isEmpty() ? why : r.cause;
                break;
            }
        }
    }
    passOnOlderNoted(kind, told.olderNoted);
    return notRecordedNotice(told);
}

void recordKeptCardApprovalsAfterCommits() {
    data::setMainCommitListener([] {
        static bool running = false;
        if (!keptHereWait || running || cardRowsBeingWritten()) return;
        running = true;
        const auto done = qScopeGuard([] { running = false; });
        recordKeptCardApprovals(KeptRound::Untold);
    });
}

QString keptCardApprovalsFault() {
    QString fault;
    readKeptView(knownCardDatabaseIdentity(), cardSettingsText(), &fault);
    return fault;
}

QList<CardTransaction> keptCardApprovals(const OrderRef& order) {
    QString fault;
    const std::optional<KeptView> kept = readKeptView(knownCardDatabaseIdentity(), cardSettingsText(), &fault);
    if (!kept) return {};
    QList<CardTransaction> out;
    for (const KeptApproval& k : kept->here) {
        if (k.approval.order == order && !setAsideCharges().contains(keptChargeId(k))) out << k.approval;
    }
    return out;
}

}  // namespace common::card
