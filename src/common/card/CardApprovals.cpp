#include "common/card/CardApprovals.h"

#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/data/FaultHook.h"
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
#include <algorithm>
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
    qsizetype place = -1;  // its place in the file as read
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
        k->place = i;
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

// Replaces the file with the bytes, owner-only, on disk before it returns: a new file written
// and synced, then renamed over the old one, and the folder synced. No bytes remove the file.
bool writeApprovalBytes(const QByteArray& bytes, QString* error) {
    const QByteArray path = QFile::encodeName(cardApprovalsPath());
    const QByteArray folder = QFile::encodeName(QFileInfo(cardApprovalsPath()).absolutePath());
    bool ok = true;
    if (bytes.isEmpty()) {
        ok = ::unlink(path.constData()) == 0 || errno == ENOENT;
    } else {
        const QByteArray fresh = path + ".new";
        const int fd = ::open(fresh.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, S_IRUSR | S_IWUSR);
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

// Replaces the file with the approvals; none remove it.
bool writeApprovalFile(const QList<KeptApproval>& kept, QString* error) {
    if (kept.isEmpty()) return writeApprovalBytes(QByteArray(), error);
    QJsonArray list;
    for (const KeptApproval& k : kept) list << approvalToJson(k);
    return writeApprovalBytes(QJsonDocument(list).toJson(), error);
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

// What the file holds for the main database, in full, and of what it holds for others only as
// much as is told: a round stays cheap however many approvals other databases have waiting.
struct KeptView {
    QList<KeptApproval> here;       // kept for the main database (keptHere)
    QList<KeptApproval> elsewhere;  // the first kElsewhereListed kept for other databases
    qsizetype elsewhereCount = 0;
    bool mayBeHere = false;  // kept for a database this one may be, its identity unknown now
    // The content read, and where in it each approval's text lies (from its "{" to after its
    // "}"), so that approvals can leave the file without the others being read again.
    ContentPrint print;
    QList<std::pair<qsizetype, qsizetype>> places;
    qint64 readMs = 0;  // how long reading and parsing the content took
};
// How many approvals of each kind the clerk is told by name; the rest are counted.
constexpr qsizetype kElsewhereListed = 10;

// Where each entry of a list of approvals lies in the file's text: from its "{" to after its
// "}". Asked only of text that parsed as such a list.
QList<std::pair<qsizetype, qsizetype>> entryPlaces(const QByteArray& bytes) {
    QList<std::pair<qsizetype, qsizetype>> out;
    int depth = 0;
    qsizetype start = -1;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char ch = bytes.at(i);
        if (ch == '"') {
            // A text, its escaped characters included.
            for (++i; i < bytes.size() && bytes.at(i) != '"'; ++i)
                if (bytes.at(i) == '\\') ++i;
        } else if (ch == '{' || ch == '[') {
            if (ch == '{' && depth == 1) start = i;
            ++depth;
        } else if (ch == '}' || ch == ']') {
            --depth;
            if (ch == '}' && depth == 1) out.append({start, i + 1});
        }
    }
    return out;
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
    qsizetype entries = 0;
    const bool parsed = parseApprovals(
        bytes,
        [&](KeptApproval&& k) {
            ++entries;
            if (keptHere(k, identity, olderText)) {
                v.here << std::move(k);
            } else if (k.olderBuild() || !identity.isEmpty()) {
                if (v.elsewhereCount++ < kElsewhereListed) v.elsewhere << std::move(k);
            } else {
                v.mayBeHere = true;
            }
        },
        &read.error);
    if (!parsed) {
        read.view.reset();
        return read;
    }
    v.print = read.print;
    v.places = entryPlaces(bytes);
    if (v.places.size() != entries) v.places.clear();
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
            QElapsedTimer took;
            took.start();
            last = parseView(file.readAll(), identity, olderText);
            if (last->view) last->view->readMs = took.elapsed();
        }
        if (print && last) error = last->error;
    }
    if (error.isEmpty() && last && last->view) return last->view;
    *fault = QStringLiteral(
                 "The card approvals kept on this workstation cannot be read from %1 (%2). Approvals may be waiting "
                 "in it, not yet recorded: no card can be charged on this workstation until the file can be read.")
                 .arg(QDir::toNativeSeparators(cardApprovalsPath()), error);
    trace::logError(kApprovalSource, kApprovalSignature, trace::valueText(*fault));
    return std::nullopt;
}

// Whether a recorded row is read back stored; a read that fails is logged, and the approval
// stays in the file until a later recording reads it back.
bool readBack(const std::function<bool()>& stored, const QString& reference) {
    try {
        return stored();
    } catch (const data::DbError& e) {
        trace::logError(
            kApprovalSource, kApprovalSignature,
            QStringLiteral("The card transaction %1 was recorded but not read back: %2").arg(trace::valueText(reference), e.traceText()));
        return false;
    }
}

// Takes out of the file, in one write, the approvals read back stored: those whose charge
// (keptChargeId) is named; `what` names them in the trace log should the write fail.
void forget(const QSet<QString>& charges, const QString& what) {
    if (charges.isEmpty()) return;
    QString error;
    if (!changeApprovalFile(
            [&charges](QList<KeptApproval>& kept) {
                kept.removeIf([&charges](const KeptApproval& k) { return charges.contains(keptChargeId(k)); });
            },
            &error))
        trace::logError(
            kApprovalSource, kApprovalSignature,
            QStringLiteral("%1, recorded, could not be taken out of the file: %2").arg(trace::valueText(what), trace::valueText(error)));
}

// The file's content last parsed is `before` less the approvals at the places, now written as
// `after`: the view last read becomes that of the new content, so that it is not parsed again.
void keepViewOf(const QByteArray& after, const ContentPrint& before, QList<qsizetype> places) {
    std::optional<ViewRead>& last = lastViewRead();
    if (!last || !last->view || last->print != before) return;
    std::sort(places.begin(), places.end());
    KeptView& v = *last->view;
    QList<KeptApproval> here;
    here.reserve(v.here.size());
    for (const KeptApproval& k : std::as_const(v.here)) {
        const auto at = std::lower_bound(places.cbegin(), places.cend(), k.place);
        if (at != places.cend() && *at == k.place) continue;
        here << k;
        here.last().place -= at - places.cbegin();
    }
    v.here = std::move(here);
    last->print = v.print = printOf(after);
    v.places = entryPlaces(after);
}

// Takes the approvals at the places out of the file as the view read it, in one write that
// copies the others' text as it is: nothing of the file is parsed or written anew, so that
// this takes little longer than reading the file. When the file has changed since, or its
// places are not known, they are found by their charges (forget) instead.
void forgetAt(const KeptView& view, const QList<qsizetype>& places, const QSet<QString>& charges, const QString& what) {
    if (places.isEmpty()) return;
    {
        const ApprovalFileLock lock;
        QFile file(cardApprovalsPath());
        if (lock.held() && !view.places.isEmpty() && file.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = file.readAll();
            if (file.error() == QFileDevice::NoError && printOf(bytes) == view.print) {
                const QSet<qsizetype> leaving(places.cbegin(), places.cend());
                QByteArray kept;
                kept.reserve(bytes.size());
                for (qsizetype i = 0; i < view.places.size(); ++i) {
                    if (leaving.contains(i)) continue;
                    kept += kept.isEmpty() ? QByteArrayView("[\n    ") : QByteArrayView(",\n    ");
                    const auto [from, to] = view.places.at(i);
                    kept += QByteArrayView(bytes).sliced(from, to - from);
                }
                if (!kept.isEmpty()) kept += "\n]\n";
                QString error;
                if (!writeApprovalBytes(kept, &error)) {
                    trace::logError(kApprovalSource, kApprovalSignature,
                                    QStringLiteral("%1, recorded, could not be taken out of the file: %2")
                                        .arg(trace::valueText(what), trace::valueText(error)));
                    return;
                }
                keepViewOf(kept, view.print, places);
                return;
            }
        }
    }
    forget(charges, what);
}

// --- the rows ---------------------------------------------------------------------------

// Records one kept approval of a charge inside the caller's bound; storedBack says whether its
// record was then read back stored, so that it can leave the file.
CardRecord recordApprovalWithin(const data::WaitLimit& bound, const CardTransaction& a, bool* storedBack) {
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
            *storedBack = readBack([&] { return approvalIsRecorded(c, a.chargeId, a.reference); }, a.reference);
        });
    if (r.outcome != CardRecording::Stored) return r;
    r.told = held.told;
    if (held.outcome == CardRecording::NotHeld) {
        r.outcome = CardRecording::NotHeld;
        r.error = r.cause = QStringLiteral("this database holds no row of the charge");
        trace::logError(kApprovalSource, kApprovalSignature,
                        QStringLiteral("The approval %1 of card charge %2 is kept: this database holds no row of the charge.")
                            .arg(trace::valueText(a.reference), a.chargeId));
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
            trace::logError(kApprovalSource, kApprovalSignature, trace::valueText(out.differs));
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
// right CCProcessing ends, having checked it at the gateway (Settle). The entry may leave the
// file (storedBack) once that charge, holding its order, ship sequence and amount, or the row
// the older build stored itself, is read back; notedNow says whether the charge was noted by
// this call. An entry whose identifier names a charge of other values is Differs, told.
CardRecord noteOlderApprovalWithin(const data::WaitLimit& bound, const KeptApproval& k, bool* notedNow, bool* storedBack) {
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
        *storedBack = readBack([&] { return olderChargeRow(c, id, a) == ChargeRow::Holds || olderApprovalIsStored(c, a); }, a.reference);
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

// A list the clerk is told in short, however many approvals it holds: the first
// kElsewhereListed by name, the rest counted.
struct ShortList {
    QStringList named;
    qsizetype count = 0;

    bool isEmpty() const { return count == 0; }
    // Adds one; `item` makes its text, asked only while names are still told.
    void add(const std::function<QString()>& item) {
        if (count++ < kElsewhereListed) named << item();
    }
    void add(const QString& item) {
        add([&item] { return item; });
    }
    void merge(const ShortList& other) {
        for (const QString& item : other.named)
            if (named.size() < kElsewhereListed) named << item;
        count += other.count;
    }
    // The items named, one after another in a sentence, and how many more there are.
    QString inSentence() const {
        QString out = named.join(QStringLiteral("; "));
        if (count > named.size()) out += QStringLiteral(", and %1 more").arg(QLocale::c().toString(count - named.size()));
        return out;
    }
    // The items named, each a paragraph of its own, and how many more there are.
    QString asParagraphs() const {
        QStringList out = named;
        if (count > named.size())
            out << QStringLiteral("And %1 more card approvals of this kind, each named in the trace log.")
                       .arg(QLocale::c().toString(count - named.size()));
        return out.join(QStringLiteral("\n\n"));
    }
};

// What a round of recording tells the clerk of the approvals it could not record here, and of
// those it recorded after their charge had ended.
struct RoundTold {
    QList<KeptApproval> elsewhere;  // kept for another database: the first few
    qsizetype elsewhereCount = 0;   // and how many in all
    ShortList notHeld;              // for charges this database does not hold, and where kept
    ShortList differs;              // approvals that differ from their charge's row, each told
    ShortList late;                 // approvals recorded after their charge had ended, each told
    ShortList failed;               // approvals whose record failed or waits, with why
    ShortList olderNoted;           // older builds' entries noted as charges under way
};

// What rounds that tell nothing noted of older builds' entries, for the next round that tells.
ShortList& olderNotedUntold() {
    static ShortList noted;
    return noted;
}

// A round that tells nothing keeps what it noted of older builds' entries; one that tells says
// what those noted before it too.
void passOnOlderNoted(KeptRound kind, ShortList& noted) {
    if (kind == KeptRound::Untold) {
        olderNotedUntold().merge(noted);
        return;
    }
    ShortList all = olderNotedUntold();
    all.merge(noted);
    noted = all;
    olderNotedUntold() = ShortList();
}

QString notRecordedNotice(const RoundTold& round) {
    const QList<KeptApproval>& elsewhere = round.elsewhere;
    QStringList said;
    if (!round.late.isEmpty()) said << round.late.asParagraphs();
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
    if (!round.notHeld.isEmpty())
        said << QStringLiteral(
                    "Card approvals kept on this workstation are for charges this database does not hold (it may be a copy "
                    "made before them), so they are not recorded in it: %1. They stay kept on this workstation.")
                    .arg(round.notHeld.inSentence());
    if (!round.olderNoted.isEmpty())
        said << QStringLiteral(
                    "Card approvals kept on this workstation by an older build name no charge, so they are not recorded from "
                    "the file, whose values may have been changed: %1. Each counts as a charge under way of its order until a "
                    "user with the card right has checked it at the card gateway and settled it in the order's card window.")
                    .arg(round.olderNoted.inSentence());
    if (!round.differs.isEmpty()) said << round.differs.asParagraphs();
    if (!round.failed.isEmpty())
        said << QStringLiteral(
                    "Card approvals kept on this workstation could not be recorded now: %1. They stay kept on this "
                    "workstation and are recorded when the database can take them; meanwhile their order counts them as "
                    "charged on this workstation.")
                    .arg(round.failed.inSentence());
    return said.join(QStringLiteral("\n\n"));
}

// The charges of the kept approvals that this database holds, by a row of the charge or a
// transaction row naming it, read a few hundred at a time; nothing when they cannot be read
// (each approval is then recorded on its own). An approval of a charge it does not hold is not
// recorded here, whatever else it holds, so that many of them cost a round little.
std::optional<QSet<QString>> chargesHeld(const QList<KeptApproval>& kept) {
    QStringList ids;
    for (const KeptApproval& k : kept)
        if (!k.olderBuild()) ids << k.approval.chargeId;
    QSet<QString> held;
    constexpr qsizetype kPiece = 500;
    try {
        data::Connection& c = data::MainConnection();
        // A look before the recordings, which write nothing themselves: the fault hook does not
        // count it.
        const data::faulthook::Uncounted look(c);
        for (qsizetype at = 0; at < ids.size(); at += kPiece) {
            const QStringList piece = ids.mid(at, kPiece);
            const QString places = QStringList(piece.size(), QStringLiteral("?")).join(QStringLiteral(", "));
            QVariantList values;
            for (int twice = 0; twice < 2; ++twice)
                for (const QString& id : piece) values << id;
            const data::Recordset rows = c.select(QStringLiteral("SELECT \"ChargeId\" FROM \"CardCharges\" WHERE \"ChargeId\" IN (%1) "
                                                                 "UNION SELECT \"ChargeId\" FROM \"CreditCardTransactions\" WHERE "
                                                                 "\"ChargeId\" IN (%1)")
                                                      .arg(places),
                                                  values, QString(), true);
            for (int r = 0; r < rows.count(); ++r) held.insert(rows.valueAt(r, 0).toString().toLower());
        }
    } catch (const data::DbError& e) {
        trace::logError(
            kApprovalSource, kApprovalSignature,
            QStringLiteral("The charges of the card approvals kept on this workstation could not be read: %1").arg(e.traceText()));
        return std::nullopt;
    }
    return held;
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
                    QStringLiteral("The approval %1 could not be kept on this workstation: %2")
                        .arg(trace::valueText(approval.reference), trace::valueText(error)));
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
    bool storedBack = false;
    const CardRecord r = recordApprovalWithin(bound, approval, &storedBack);
    if (storedBack) forget({approval.chargeId}, QStringLiteral("The approval %1").arg(approval.reference));
    return r;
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
    // The round stays within one bound, the reading and rewriting of the file included; each
    // approval is recorded on its own, in its own transaction and within its own bound (what is
    // left of the round's), so that one that fails holds back no other. Once the database
    // cannot be reached or the time is up, the rest wait for the next round.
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
    // The approvals recorded leave the file in one write at the end (forgetAt), which takes
    // less than reading the file did: that time is kept for it.
    const qint64 reserved = kept->readMs;
    auto left = [&] { return limit - reserved - round.elapsed(); };
    std::optional<QSet<QString>> charges;
    if (!kept->here.isEmpty() && left() > 0) {
        const data::WaitLimit bound{std::chrono::milliseconds(left())};
        charges = chargesHeld(kept->here);
    }
    QSet<QString> storedBack;  // the charges (keptChargeId) of those read back stored
    QList<qsizetype> leaving;  // and their places in the file
    QString away;              // why the rest wait, once they do
    for (const KeptApproval& k : kept->here) {
        if (!k.olderBuild() && charges && !charges->contains(k.approval.chargeId.toLower())) {
            told.notHeld.add([&k] { return QStringLiteral("%1, kept for %2").arg(approvalText(k.approval), k.databaseName); });
            setAsideCharges().insert(k.approval.chargeId);
            continue;
        }
        if (away.isEmpty() && left() <= 0) away = data::DbError::plainDescription(data::ErrorKind::Timeout);
        if (!away.isEmpty()) {
            told.failed.add([&] { return QStringLiteral("%1 (%2)").arg(approvalText(k.approval), away); });
            keptHereWait = true;
            continue;
        }
        const data::WaitLimit bound{std::chrono::milliseconds(left())};
        bool notedNow = false, readBack = false;
        const CardRecord r =
            k.olderBuild() ? noteOlderApprovalWithin(bound, k, &notedNow, &readBack) : recordApprovalWithin(bound, k.approval, &readBack);
        if (readBack) {
            storedBack.insert(keptChargeId(k));
            leaving << k.place;
        }
        switch (r.outcome) {
            case CardRecording::Stored:
                if (!r.told.isEmpty()) told.late.add(r.told);
                // Its charge under way counts in its place, should it stay in the file.
                if (k.olderBuild()) setAsideCharges().insert(keptChargeId(k));
                if (notedNow)
                    told.olderNoted.add([&k] {
                        return QStringLiteral("%1, approved on %2").arg(approvalText(k.approval), types::general(k.approval.when));
                    });
                break;
            case CardRecording::NotHeld:
                told.notHeld.add([&k] { return QStringLiteral("%1, kept for %2").arg(approvalText(k.approval), k.databaseName); });
                setAsideCharges().insert(k.approval.chargeId);
                break;
            case CardRecording::Differs:
                told.differs.add(r.told);
                setAsideCharges().insert(keptChargeId(k));
                break;
            case CardRecording::Failed:
            case CardRecording::Unknown: {
                const QString why = r.outcome == CardRecording::Unknown ? QStringLiteral("it is not known whether it was saved") : r.error;
                told.failed.add([&] { return QStringLiteral("%1 (%2)").arg(approvalText(k.approval), why); });
                keptHereWait = true;
                if (r.databaseAway) away = r.cause.isEmpty() ? why : r.cause;
                break;
            }
        }
    }
    if (const qsizetype n = told.notHeld.count; charges && n > 0)
        trace::logError(kApprovalSource, kApprovalSignature,
                        QStringLiteral("%1 card approvals kept on this workstation are for charges this database does not hold: they "
                                       "stay kept.")
                            .arg(n));
    forgetAt(*kept, leaving, storedBack, QStringLiteral("%1 card approvals").arg(storedBack.size()));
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
