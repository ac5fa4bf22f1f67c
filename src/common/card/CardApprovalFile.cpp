// The file of kept card approvals: its place and lock, its entries read strictly and written
// owner-only, the view read of it for the main database (parsed again only when its content
// changes), and the approvals taken out of it once recorded.

#include "common/card/CardApprovalFile.h"

#include "platform/files/WholeFile.h"
#include "platform/settings/IniFile.h"
#include "platform/trace/Trace.h"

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
#include <QUuid>
#include <algorithm>
#include <cmath>
#include <limits>

namespace common::card {
namespace {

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
                  {QStringLiteral("reference"), k.keptReference.isNull() ? t.reference : k.keptReference},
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
    k.keptReference = storableCardText(s("reference").trimmed());
    t.reference = cardReferenceText(s("reference"));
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

}  // namespace

QString cardApprovalsPath() { return QDir(approvalsFolder()).filePath(QStringLiteral("CardApprovals.json")); }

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
                             (k.keptReference.isNull() ? a.reference : k.keptReference).trimmed().toUpper()};
    return QUuid::createUuidV5(kOlderEntries, values.join(QLatin1Char('\n'))).toString(QUuid::WithoutBraces);
}

QString keptChargeId(const KeptApproval& k) { return k.olderBuild() ? olderEntryChargeId(k) : k.approval.chargeId; }

bool approvalFileIsThere() {
    struct stat st;
    return ::lstat(QFile::encodeName(cardApprovalsPath()).constData(), &st) == 0 || errno != ENOENT;
}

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

}  // namespace common::card
