#include "imports/DistanceLearningImport.h"

#include "common/Session.h"
#include "common/dialogs/Progress.h"
#include "database/OrderTypes.h"
#include "imports/ImportFile.h"
#include "imports/OrderFileReading.h"
#include "orders/core/OrderTotals.h"
#include "orders/core/OrderWorkingSet.h"
#include "orders/core/OrderWrites.h"
#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/data/Procedures.h"
#include "platform/data/Recordset.h"
#include "platform/data/Transaction.h"
#include "platform/files/WholeFile.h"
#include "platform/settings/IniFile.h"
#include "platform/types/Values.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Prompter.h"
#include "shell/Routines.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QTime>
#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace imports {
namespace {

const QString kDlSection = QStringLiteral("data");
// What the file of orders not known to be added adds to its order file's name. It does not
// end in ".txt", so no run reads it until the user, having checked, names it as an order file.
const QString kDlUnknownSuffix = QStringLiteral(".unknown");
constexpr int kDlFieldCount = 12;

std::function<void(const QString&)>& dlTestPoint() {
    static std::function<void(const QString&)> atPoint;
    return atPoint;
}

void dlPoint(const char* point) {
    if (const auto& atPoint = dlTestPoint()) atPoint(QString::fromLatin1(point));
}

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

DlRecord dlRecord(const ImportLine& line, const QString& text) {
    DlRecord r;
    r.line = line.number;
    r.bytes = line.bytes;
    r.refusal = line.refusal;
    r.fields = QString(text).remove(QLatin1Char('"')).split(QLatin1Char('|'));
    return r;
}

// The records of one line. Where joined files left a byte-order mark inside the line, each
// non-blank part is a record of its own, all refused with the line: the part before the mark
// ends one order and the part after it names the next, so both orders fail whole rather
// than the next one being stored without its first record.
QList<DlRecord> dlRecords(const ImportLine& line) {
    const QList<QByteArray> parts = joinedLineParts(line.bytes);
    if (line.refusal.isEmpty() || parts.size() < 2) return {dlRecord(line, line.text)};
    QList<DlRecord> records;
    for (const QByteArray& part : parts) {
        const QString text = fromWindows1252(part);
        if (text.trimmed().isEmpty()) continue;
        records << dlRecord(line, text);
        records.last().logsLine = records.size() == 1;
    }
    if (records.isEmpty()) records << dlRecord(line, line.text);
    return records;
}

// The requester an order is known by in the summary: first and last name of its first record.
QString dlRequester(const DlRecord& first) {
    return (first.groupKey(1).trimmed() + QLatin1Char(' ') + first.groupKey(2).trimmed()).trimmed();
}

// The order's catalogue values of one product, when the product is in the catalogue.
struct DlProduct {
    QVariant revision, description, billType, sdType, release, packageQuantity, price;
};

std::optional<DlProduct> dlCatalogueProduct(data::Connection& c, const CustomerKey& key, const QString& code) {
    static const QString sql =
        QStringLiteral("SELECT \"RevisionNumber\", \"Description\", \"BillType\", \"SDType\", \"Release\", \"PackageQuantity\", "
                       "\"Price\" FROM \"Customer Product Identification\" WHERE ") +
        CustomerKey::where() + QStringLiteral(" AND \"ProductIdentifier\" = ?");
    data::Recordset rows = c.select(sql, key.values() << code, QString(), true);
    if (rows.isEmpty()) return std::nullopt;
    rows.moveFirst();
    return DlProduct{rows.value(0), rows.value(1), rows.value(2), rows.value(3), rows.value(4), rows.value(5), rows.value(6)};
}

QVariant dlTrimmed(const QVariant& v) { return IsNullValue(v) || !v.isValid() ? NullValue() : QVariant(trimBlanks(v.toString())); }

void dlSetHeader(orders::core::OrderWorkingSet& set, const DlRecord& r, const DistanceLearningSettings& s) {
    const QDate today = QDate::currentDate();
    QString phone = r.field(9).left(20).trimmed();
    if (phone.isEmpty() || r.field(9).trimmed() == QLatin1String("#EMPTY")) phone = s.firmPhone;
    QString state = r.field(6).left(25).trimmed();
    if (state.isEmpty()) state = QStringLiteral("*");
    const std::pair<const char*, QVariant> values[] = {
        {"OrdStatus", QStringLiteral("OPEN")},
        {"OrdTyp", database::kDistanceLearningOrderType},
        {"OrdDte", QDateTime(today, QTime(0, 0))},
        {"OrdTim", QTime::currentTime().toString(QStringLiteral("HH:mm:ss"))},
        {"ReqLast", r.field(2).left(20).trimmed()},
        {"ReqFirst", r.field(1).left(15).trimmed()},
        {"ReqInit", QStringLiteral(" ")},
        {"Email", r.field(10).trimmed()},
        {"ReqPhone", phone},
        {"ShName1", r.field(1).trimmed() + QLatin1Char(' ') + r.field(2)},
        {"ShAddr1", r.field(3).left(50).trimmed()},
        {"ShAddr2", r.field(4).left(50)},
        {"ShCity", r.field(5).left(30).trimmed()},
        {"ShStprov", state},
        {"ShPostal", r.field(8).left(10).trimmed()},
        {"ShCtry", r.field(7).left(20).trimmed()},
        {"Originator", QStringLiteral("F")},
        {"UpdDte", QDateTime(today, QTime(0, 0))},
        {"Viewed", 0},
        {"ShipMeth", distanceLearningShipMethod(r.field(7), r.field(3), s)},
        {"Dept", r.field(11).left(30).trimmed()},
    };
    // One update for all of them: each update copies the header's whole row.
    data::Recordset& header = set.header();
    header.moveFirst();
    for (const auto& [column, value] : values) header.setValue(QString::fromLatin1(column), value);
    header.update();
}

void dlAddLine(orders::core::OrderWorkingSet& set, int seqNo, const QString& code, const std::optional<DlProduct>& product) {
    data::Recordset& lines = set.lines();
    lines.addNew();
    lines.setValue(QStringLiteral("SeqNo"), seqNo);
    lines.setValue(QStringLiteral("Status"), QStringLiteral("REC"));
    lines.setValue(QStringLiteral("PubId"), code);
    lines.setValue(QStringLiteral("Qty"), 1);
    lines.setValue(QStringLiteral("SDQty"), 1);
    if (product) {
        lines.setValue(QStringLiteral("PkgQty"), product->packageQuantity);
        lines.setValue(QStringLiteral("Price"), product->price);
        lines.setValue(QStringLiteral("PubRev"), dlTrimmed(product->revision));
        lines.setValue(QStringLiteral("Description"), dlTrimmed(product->description));
        lines.setValue(QStringLiteral("BillType"), dlTrimmed(product->billType));
        lines.setValue(QStringLiteral("SplitType"), dlTrimmed(product->sdType));
    }
    lines.update();
}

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
    // `removeIfLeftEmpty`: a file made here that no append reached is removed again; an order
    // file, which others may write meanwhile, is left.
    explicit DlLogFile(const QString& path, bool removeIfLeftEmpty = true) : path_(path), removeIfLeftEmpty_(removeIfLeftEmpty) {}
    ~DlLogFile() { close(); }
    DlLogFile(const DlLogFile&) = delete;
    DlLogFile& operator=(const DlLogFile&) = delete;

    const QString& path() const { return path_; }
    const DlWriteFailure& failure() const { return failure_; }
    int firstLine() const { return firstLine_; }
    int lastLine() const { return lastLine_; }

    // Appends the records of lines `first` to `last`; false when they were not written
    // (failure() says why). With `sync` they are on the disk when it returns true.
    bool append(const QByteArray& bytes, int first, int last, bool sync = false) {
        if (fd_ < 0 && !open()) return false;
        struct stat st {};
        if (::fstat(fd_, &st) != 0) {
            failure_ = {errno, -1};
            return false;
        }
        // A device (as /dev/full) has no size to go back to.
        const off_t before = S_ISREG(st.st_mode) ? st.st_size : -1;
        qint64 done = 0;
        int error = files::writeAll(fd_, bytes.constData(), bytes.size(), &done);
        // Some file systems refuse the bytes only when they are synced (EINVAL: one that cannot sync).
        if (error == 0 && sync && ::fsync(fd_) != 0 && errno != EINVAL) error = errno;
        if (error != 0) {
            failure_ = {error, -1};
            if (done > 0 && before >= 0 && ::ftruncate(fd_, before) != 0) failure_.partFrom = before;
            return false;
        }
        if (firstLine_ == 0) firstLine_ = first;
        lastLine_ = last;
        return true;
    }
    // Syncs what this run appended and closes the file; false (failure() says why) when the
    // disk did not confirm it.
    bool finish() {
        bool synced = true;
        if (fd_ >= 0 && firstLine_ > 0 && ::fsync(fd_) != 0 && errno != EINVAL) {
            failure_ = {errno, -1};
            synced = false;
        }
        close();
        return synced;
    }

private:
    bool open() {
        const QByteArray native = QFile::encodeName(path_);
        fd_ = ::open(native.constData(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        created_ = fd_ >= 0;
        if (fd_ < 0 && errno == EEXIST) fd_ = ::open(native.constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
        if (fd_ < 0) failure_ = {errno, -1};
        return fd_ >= 0;
    }
    void close() {
        if (fd_ < 0) return;
        struct stat st {};
        if (created_ && removeIfLeftEmpty_ && firstLine_ == 0 && ::fstat(fd_, &st) == 0 && st.st_size == 0)
            ::unlink(QFile::encodeName(path_).constData());
        ::close(fd_);
        fd_ = -1;
    }

    QString path_;
    bool removeIfLeftEmpty_ = true;
    int fd_ = -1;
    bool created_ = false;
    int firstLine_ = 0;  // the lines whose records this run appended; 0 while none
    int lastLine_ = 0;
    DlWriteFailure failure_;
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

    const std::optional<DlProduct>& product(const QString& code) {
        auto it = catalogue.constFind(code);
        if (it == catalogue.cend()) it = catalogue.insert(code, dlCatalogueProduct(c, key, code));
        return it.value();
    }

    orders::core::OrderWorkingSet& newOrder() {
        if (set)
            set->startAnotherNewOrder();
        else
            set = orders::core::OrderWorkingSet::open(orders::core::kModeAdd, key, 0, c);
        return *set;
    }
};

// What became of one order: added, not added (nothing of it stays), or not known, when the
// answer to its commit was lost and the server could not be asked; or taken: another run
// moved the file's reading on meanwhile, and this one stops reading the file.
struct DlOutcome {
    enum Kind {
        Added,
        NotAdded,
        Unknown,
        Taken
    } kind = Added;
    QString text;        // for the summary: where and why; empty when added
    bool logged = true;  // its records reached the file of its kind
    // Not added, and the reading could not be moved on past it: why.
    QString unrecorded;
};

// An order's records as its processed or exception file takes them: each as read, then an
// empty line.
QByteArray dlLogText(const QList<DlRecord>& records) {
    QByteArray log;
    for (const DlRecord& r : records)
        if (r.logsLine) log += r.bytes + "\r\n";
    return log + "\r\n";
}

// One order from its records, the file's `ordinal`th. Its transaction moves the reading of the
// file on to it; a refused order moves it on in a transaction of its own. Its records are
// logged to the processed file when it was added, to the exception file when it was not, and
// to the file of orders not known to be added otherwise: such an order may be stored, so it is
// never read again as an exception.
DlOutcome dlImportOrder(const QList<DlRecord>& records, int ordinal, DlRunState& run, OrderFileReading& reading, DlLogFile& processed,
                        DlLogFile& exceptions, DlLogFile& unknown, int& orderId) {
    const CustomerKey& key = run.key;
    data::Connection& c = run.c;
    const QByteArray log = dlLogText(records);
    const DlRecord& first = records.first();
    const int lastLine = records.last().line;
    const DlOutcome taken{DlOutcome::Taken, QString(), true, QString()};
    int atLine = first.line;
    QString requester;  // named where the line alone cannot tell which order failed
    std::optional<QString> failure;
    try {
        for (const DlRecord& r : records) {
            if (r.refusal.isEmpty()) continue;
            atLine = r.line;
            requester = dlRequester(first);
            throw DlRefused{r.refusal};
        }
        if (first.fields.size() < kDlFieldCount) throw DlRefused{first.tooFewFields()};
        // The provisional number, outside the order's transaction; the header's insert
        // gives the order its number for good.
        data::CallProcedure(QStringLiteral("NextOrder"),
                            {{QStringLiteral("@pCustomerId"), key.customerId},
                             {QStringLiteral("@pDivision"), key.division},
                             {QStringLiteral("@pDepartment"), key.department}},
                            c);
        orders::core::OrderWorkingSet& set = run.newOrder();
        dlSetHeader(set, first, run.settings);
        bool problem = false;
        int seqNo = 0;
        for (const DlRecord& r : records) {
            atLine = r.line;
            const std::optional<QString> code = distanceLearningProductCode(r.field(0));
            if (!code) throw DlRefused{QStringLiteral("the product code '%1' is too short").arg(r.field(0))};
            const QString id = code->trimmed();
            const std::optional<DlProduct>& product = run.product(id);
            if (product && !IsNullValue(product->release) && !product->release.toBool()) problem = true;
            dlAddLine(set, ++seqNo, id, product);
        }
        atLine = first.line;
        if (problem) set.setHeaderValue(QStringLiteral("Problem"), true);
        data::Transaction tx(c);
        // The header is written with the order's current charges over its lines, as the order
        // editor's save computes them.
        orders::core::CalcOrderTotals(set);
        const qint32 id = orders::core::SaveOrderHeader(set, true, c);
        if (!run.usesValuations) run.usesValuations = orders::core::IsCustomerUsingValuations(key, c);
        orders::core::InsertNewOrderDetails(set, id, c, run.usesValuations);
        reading.advance(ordinal, lastLine, false);
        tx.commit();
        reading.confirm();
        orderId = id;
    } catch (const OrderFileTaken&) {
        return taken;
    } catch (const DlRefused& refused) {
        failure = refused.reason;
    } catch (const data::DbError& e) {
        if (e.kind() == data::ErrorKind::CommitUnknown) {
            const bool logged = unknown.append(log, first.line, lastLine);
            return {DlOutcome::Unknown,
                    QStringLiteral("line %1: not known whether order of %2 was added; check before importing it again")
                        .arg(atLine)
                        .arg(dlRequester(first)),
                    logged};
        }
        failure = e.description();
    } catch (const std::exception& e) {
        failure = QString::fromLocal8Bit(e.what());
    }
    QString unrecorded;
    if (failure) {
        try {
            data::Transaction tx(c);
            reading.advance(ordinal, lastLine, true);
            tx.commit();
            reading.confirm();
        } catch (const OrderFileTaken&) {
            return taken;
        } catch (const data::DbError& e) {
            unrecorded = e.description();
        }
    }
    dlPoint("recorded");
    const bool logged = (failure ? exceptions : processed).append(log, first.line, lastLine);
    if (!failure) return {DlOutcome::Added, QString(), logged, QString()};
    const QString text = requester.isEmpty() ? QStringLiteral("line %1: %2").arg(atLine).arg(*failure)
                                             : QStringLiteral("line %1, order of %2: %3").arg(atLine).arg(requester, *failure);
    return {DlOutcome::NotAdded, text, logged, unrecorded};
}

// The name an order file is kept under in the processed folder once a run has told the user
// which of its lines are where: no run takes it up again, and every run names it.
QString dlKeptPath(const QDir& processedFolder, const QString& name) {
    QString path = processedFolder.filePath(name + QStringLiteral(".reading"));
    for (int n = 2; settings::fileIsThere(path); ++n) path = processedFolder.filePath(name + QStringLiteral(".reading%1").arg(n));
    return path;
}

// At most `most` bytes of a regular file from byte `from` on; nothing when it is no regular
// file, cannot be read or is shorter than `from`. A file that is not there holds nothing.
std::optional<QByteArray> dlBytesFrom(const QString& path, qint64 from, qint64 most) {
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) return from == 0 ? std::optional<QByteArray>(QByteArray()) : std::nullopt;
    QFile f(path);
    if (!info.isFile() || !f.open(QIODevice::ReadOnly) || f.size() < from || !f.seek(from)) return std::nullopt;
    QByteArray bytes = f.read(qMin(most, f.size() - from));
    if (bytes.size() != qMin(most, f.size() - from)) return std::nullopt;
    return bytes;
}

// Whether records written to an order file after its first `from` bytes need a line end
// before them (those bytes do not end in one); nothing when that cannot be read.
std::optional<bool> dlNeedsLineEnd(const QString& path, qint64 from) {
    if (from == 0) return false;
    const std::optional<QByteArray> end = dlBytesFrom(path, from - 1, 1);
    if (!end || end->size() != 1) return std::nullopt;
    return *end != "\n" && *end != "\r";
}

QByteArray dlPutBackText(bool lineEndFirst, const QList<QByteArray>& lines) {
    QByteArray text = lineEndFirst ? QByteArray("\r\n") : QByteArray();
    for (const QByteArray& line : lines) text += line + "\r\n";
    return text;
}

// Puts records that a stopped run did not read back under the order file's name, after any
// records that arrived meanwhile, all of them or none; false (`failure` says why) when they
// were not written. The reading file is first renamed to say what is being written where
// (`readingPath` follows it), so that the next run finishes a put-back a cut broke off rather
// than read those records again.
bool dlPutBack(const QString& path, QString& readingPath, const QString& name, const QString& id, const QList<QByteArray>& unread,
               int first, int last, DlWriteFailure& failure) {
    if (unread.isEmpty()) return true;
    const qint64 from = QFileInfo(path).size();
    const QByteArray text = dlPutBackText(dlNeedsLineEnd(path, from).value_or(false), unread);
    const QString marked = QFileInfo(readingPath).dir().filePath(putBackFileName(name, id, first, from));
    if (QFile::rename(readingPath, marked)) readingPath = marked;
    dlPoint("putting back");
    DlLogFile f(path, false);
    if (!f.append(text, first, last, true)) {
        failure = f.failure();
        return false;
    }
    dlPoint("put back");
    return true;
}

}  // namespace

DistanceLearningSettings distanceLearningSettings() {
    const QString shared = settings::sharedIniPath();
    auto read = [&shared](const QString& key, const QString& fallback) {
        const QString v = ::GetIniString(shared, kDlSection, key, QString()).trimmed();
        return v.isEmpty() ? fallback : v;
    };
    DistanceLearningSettings s;
    s.firmPhone = read(QStringLiteral("FirmPhoneNumber"), QStringLiteral("8005550134"));
    const char* sites[] = {"1200 Harbor Industrial Pkwy", "45 Quarry Road", "3300 Commerce Center Dr", "8 Foundry Lane"};
    for (int i = 0; i < 4; ++i)
        s.siteAddresses << read(QStringLiteral("SiteAddress%1").arg(i + 1), QString::fromLatin1(sites[i]));
    return s;
}

std::optional<QString> distanceLearningProductCode(const QString& field) {
    QString code;
    const qsizetype dash = field.indexOf(QLatin1Char('-'), 5);
    code = dash >= 0 ? field.mid(dash + 1) : field.left(qMax<qsizetype>(0, field.size() - 2));
    if (code.size() < 3) return std::nullopt;
    const qsizetype pg = code.lastIndexOf(QLatin1String("PG"));
    if (pg >= 0 && pg >= code.size() - 3) code.chop(2);
    return code;
}

QString distanceLearningShipMethod(const QString& country, const QString& address1, const DistanceLearningSettings& s) {
    const QString c = country.left(20).toUpper().trimmed();
    static const QStringList domestic = {QStringLiteral("USA"), QStringLiteral("US"), QStringLiteral("UNITED STATES"),
                                         QStringLiteral("U.S.A")};
    if (!domestic.contains(c)) return QStringLiteral("FE INTL PR");
    if (s.siteAddresses.contains(address1.left(50))) return QStringLiteral("TLVN TRK");
    return QStringLiteral("FE 2D");
}

namespace {

QString dlListed(const QStringList& entries) {
    constexpr int kShown = 20;
    QString text;
    for (int i = 0; i < entries.size() && i < kShown; ++i) text += QLatin1Char('\n') + entries.at(i);
    if (entries.size() > kShown) text += QStringLiteral("\n... and %1 more").arg(entries.size() - kShown);
    return text;
}

QString dlSummary(int found, int exceptions, int unknown, const QStringList& failures) {
    QString text = QStringLiteral("%1 --> orders found\n%2 --> orders added").arg(found).arg(found - exceptions - unknown);
    if (exceptions > 0) text += QStringLiteral("\n%1 --> exceptions").arg(exceptions);
    if (unknown > 0) text += QStringLiteral("\n%1 --> not known whether added").arg(unknown);
    if (!failures.isEmpty()) text += QStringLiteral("\n\nOrders not added (their records are in the \"E-\" files):") + dlListed(failures);
    return text;
}

}  // namespace

QString distanceLearningSummary(int found, int exceptions, const QStringList& failures) {
    return dlSummary(found, exceptions, 0, failures);
}

QString distanceLearningSummary(const DistanceLearningRun& run) {
    QString text = dlSummary(run.found, run.exceptions, static_cast<int>(run.unknown.size()), run.failures);
    if (!run.unknown.isEmpty())
        text += QStringLiteral("\n\nThe connection to the database was lost while saving (the records are in \"<order file>%1\"):")
                    .arg(kDlUnknownSuffix) +
                dlListed(run.unknown);
    if (!run.resumed.isEmpty()) text += QStringLiteral("\n\nTaken up again where an earlier run was cut off:") + dlListed(run.resumed);
    if (!run.beingRead.isEmpty()) text += QStringLiteral("\n\nBeing read by another run, and left to it:") + dlListed(run.beingRead);
    if (!run.keptAside.isEmpty()) {
        text += QStringLiteral(
                    "\n\nThe import stopped at '%1': not every record of it could be written where it belongs, and a "
                    "message before this one says where each is.")
                    .arg(run.keptAside);
        if (run.leftForNextRun) text += QStringLiteral(" The order files after it were not read; they wait for the next run.");
    } else if (!run.unknown.isEmpty() && run.leftForNextRun) {
        text += QStringLiteral(
            "\n\nThe import stopped there: the orders after it were not imported and wait in their files for the "
            "next run.");
    }
    return text;
}

void setDistanceLearningTestPoint(std::function<void(const QString& point)> atPoint) { dlTestPoint() = std::move(atPoint); }

QStringList distanceLearningFiles(const QString& folder) {
    if (folder.trimmed().isEmpty() || !QDir(folder).exists()) return {};
    QStringList files = QDir(folder).entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
    // The exception files of earlier runs wait for the user; they are no order files.
    files.removeIf([](const QString& name) { return name.startsWith(QLatin1String("E-"), Qt::CaseInsensitive); });
    // The files of orders not known to be added end in kDlUnknownSuffix: never "*.txt".
    return files;
}

namespace {

// "line 3" or "lines 3 to 5"; `capital` begins a sentence with it.
QString dlLineRange(int first, int last, bool capital = false) {
    const QString text = first == last ? QStringLiteral("line %1").arg(first) : QStringLiteral("lines %1 to %2").arg(first).arg(last);
    return capital ? text.at(0).toUpper() + text.mid(1) : text;
}

QString dlShown(const QString& path) { return QDir::toNativeSeparators(path); }

// Where a failed write left part of its bytes that could not be cut off again; empty when it
// left none.
QString dlPartLeft(const QString& path, const DlWriteFailure& failure) {
    if (failure.partFrom < 0) return QString();
    return QStringLiteral(" Part of them was left at the end of '%1', after its first %2 bytes: remove that part first.")
        .arg(dlShown(path))
        .arg(failure.partFrom);
}

// What the orders read before a cut appended to the processed or the exception file: their
// records in their order, and each order's lines and where its records end.
struct DlAppended {
    struct Order {
        int first = 0;
        int last = 0;
        qint64 end = 0;
    };
    QByteArray bytes;
    QList<Order> orders;

    void add(const QByteArray& log, int first, int last) {
        bytes += log;
        orders << Order{first, last, bytes.size()};
    }
    // The first order whose records end after the first `from` bytes.
    qsizetype firstAfter(qint64 from) const {
        qsizetype i = 0;
        while (i < orders.size() && orders.at(i).end <= from) ++i;
        return i;
    }
    // The lines of the orders whose records end after the first `from` bytes, as "lines 3 to
    // 5, 8 and 10 to 11".
    QString linesAfter(qint64 from) const {
        QList<std::pair<int, int>> ranges;
        for (qsizetype i = firstAfter(from); i < orders.size(); ++i) {
            const Order& o = orders.at(i);
            if (!ranges.isEmpty() && o.first <= ranges.last().second + 1) ranges.last().second = o.last;
            else ranges << std::pair{o.first, o.last};
        }
        QStringList parts;
        for (const auto& [first, last] : ranges)
            parts << (first == last ? QString::number(first) : QStringLiteral("%1 to %2").arg(first).arg(last));
        const QString list = parts.size() > 1
                                 ? parts.mid(0, parts.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + parts.last()
                                 : parts.value(0);
        const bool one = ranges.size() == 1 && ranges.first().first == ranges.first().second;
        return (one ? QStringLiteral("line ") : QStringLiteral("lines ")) + list;
    }
};

// One order file, read under its reading name: its orders, then the processed and exception
// files; on a stop the unread records go back under the file's name. An order whose records
// cannot be written to their file stops the run: its records, and every record not read, are
// then kept in the reading file, and what is where is told line by line. A file whose reading
// a cut broke off is read from its start again: the orders its reading had reached are not
// imported again, the processed and exception files are given what the cut kept from them of
// those orders' records, and the orders after them are imported.
class DlFileRun {
public:
    DlFileRun(const QDir& dir, const QString& name, DlRunState& state, OrderFileReading& reading, DistanceLearningRun& run,
              const std::function<bool(int)>& onOrder)
        : dir_(dir),
          name_(name),
          state_(state),
          reading_(reading),
          run_(run),
          onOrder_(onOrder),
          done_(reading.lastOrder()),
          processed_(QDir(dir.filePath(QStringLiteral("processed"))).filePath(name)),
          exceptions_(dir.filePath(QStringLiteral("E-") + name)),
          unknown_(dir.filePath(name + kDlUnknownSuffix)) {}

    void read(const QString& readingPath) {
        readingPath_ = readingPath;
        ImportLineReader reader(readingPath, dir_.filePath(name_));
        ImportLine line;
        while (reader.next(line)) {
            lastLine_ = line.number;
            if (stopped_) {
                unread_ << line.bytes;
                continue;
            }
            // Blank lines separate the orders of processed and exception files.
            if (line.text.trimmed().isEmpty()) continue;
            const QList<DlRecord> records = dlRecords(line);
            for (qsizetype i = 0; i < records.size(); ++i) {
                const DlRecord& r = records.at(i);
                if (!order_.isEmpty() && !r.sameOrder(order_.first()) && !finishOrder()) stopAsked_ = true;
                // The first record after the orders read before a cut: the processed and
                // exception files first get what the cut kept from them.
                if (order_.isEmpty() && takenUpAt_ == 0 && ordinal_ >= done_) {
                    takenUpAt_ = r.line;
                    if (!completeLogs()) stopAsked_ = true;
                }
                // A stop takes effect between lines only: an order that begins inside a
                // refused line is read to its end, so that none of it is put back short.
                if (stopAsked_ && order_.isEmpty() && i == 0) {
                    stopped_ = true;
                    firstUnread_ = line.number;
                    unread_ << line.bytes;
                    break;
                }
                order_ << r;
                started_ = true;
            }
        }
        if (!stopped_ && (!finishOrder() || stopAsked_)) stopped_ = true;
        if (takenUpAt_ == 0) completeLogs();
    }
    // Syncs the processed, exception and unknown files; a file the disk did not confirm is
    // named by astrayText().
    void finishLogs() {
        for (DlLogFile* log : {&processed_, &exceptions_, &unknown_})
            if (const int first = log->firstLine(), last = log->lastLine(); !log->finish())
                unconfirmed_ << QStringLiteral(
                                    "'%1' may lack the records of %2 that were written to it in this run: the disk did not "
                                    "confirm them (%3).")
                                    .arg(dlShown(log->path()), dlLineRange(first, last), log->failure().reason());
    }
    bool stopped() const { return stopped_; }
    bool started() const { return started_; }
    // Another run took the file up meanwhile: nothing more of it is this run's.
    bool taken() const { return taken_; }
    // The run stopped for a failure rather than at the caller's request.
    bool halted() const { return halted_; }
    // Some record is not in the file it belongs in: the reading file is to be kept.
    bool recordsAstray() const { return !lacking_.isEmpty() || !unconfirmed_.isEmpty(); }
    bool writeFailed() const { return !lacking_.isEmpty(); }
    // The first line not imported when reading failed at `failedLine`.
    int firstNotImported(int failedLine) const {
        if (!unread_.isEmpty()) return firstUnread_;
        return order_.isEmpty() ? failedLine : order_.first().line;
    }
    const QList<QByteArray>& unread() const { return unread_; }
    // The name the file had when this run read it.
    const QString& readingPath() const { return readingPath_; }
    int firstUnread() const { return firstUnread_; }
    int lastLine() const { return lastLine_; }
    // The line of the first record after the orders read before a cut; 0 when there was none.
    int takenUpAt() const { return takenUpAt_; }
    // What the processed and exception files were given of the orders read before a cut.
    const QStringList& given() const { return given_; }
    // Each file that lacks records it should hold, and which.
    QString astrayText() const {
        QString text;
        for (const QString& entry : lacking_ + unconfirmed_) text += QLatin1Char('\n') + entry;
        return text;
    }

private:
    const DlLogFile& logOf(DlOutcome::Kind kind) const {
        return kind == DlOutcome::Added ? processed_ : kind == DlOutcome::NotAdded ? exceptions_ : unknown_;
    }

    bool finishOrder() {
        if (order_.isEmpty()) return true;
        ++ordinal_;
        const int first = order_.first().line;
        const int last = order_.last().line;
        if (ordinal_ <= done_) {
            // Stored or refused before the cut: its records belong where that run wrote them.
            (reading_.refused(ordinal_) ? doneExceptions_ : doneProcessed_).add(dlLogText(order_), first, last);
            order_.clear();
            return true;
        }
        const DlOutcome outcome = dlImportOrder(order_, ordinal_, state_, reading_, processed_, exceptions_, unknown_, run_.lastOrderId);
        order_.clear();
        if (outcome.kind == DlOutcome::Taken) {
            taken_ = halted_ = true;
            run_.unreadable << QStringLiteral(
                                   "Another run took up the order file '%1' while this one read it (as '%2'): this run stopped "
                                   "reading it at line %3, and the other imports it from there.")
                                   .arg(name_, dlShown(readingPath_))
                                   .arg(first);
            return false;
        }
        ++run_.found;
        // An order whose records missed their file says where they are instead.
        const QString kept = outcome.logged ? QString()
                                            : QStringLiteral("; its records could not be written to '%1' and are kept in '%2'")
                                                  .arg(QFileInfo(logOf(outcome.kind).path()).fileName(), dlShown(readingPath_));
        if (outcome.kind == DlOutcome::NotAdded) {
            ++run_.exceptions;
            run_.failures << name_ + QStringLiteral(", ") + outcome.text + kept;
        }
        if (!outcome.logged) {
            const DlLogFile& log = logOf(outcome.kind);
            const QString what = outcome.kind == DlOutcome::Added      ? QStringLiteral("was added")
                                 : outcome.kind == DlOutcome::NotAdded ? QStringLiteral("was not added")
                                                                       : QStringLiteral("may have been added");
            lacking_ << QStringLiteral("'%1' lacks the records of %2, an order that %3 (%4).")
                                .arg(dlShown(log.path()), dlLineRange(first, last), what, log.failure().reason()) +
                            dlPartLeft(log.path(), log.failure());
        }
        if (outcome.kind == DlOutcome::Unknown) {
            // The connection to the database failed: the run stops here, and the orders after
            // this one wait in their files for the next run.
            run_.unknown << name_ + QStringLiteral(", ") + outcome.text + kept;
            return false;
        }
        // A file that refused a write refuses the next: the run stops with the records not
        // yet read, rather than spread them over more places.
        if (!outcome.logged) return false;
        if (!outcome.unrecorded.isEmpty()) {
            // The database took no record of how far the file was read: the run stops before
            // the next order, which would otherwise not be known to follow this one.
            halted_ = true;
            run_.unreadable << QStringLiteral(
                                   "How far the order file '%1' was read could not be recorded after its %2 (%3): the import "
                                   "stopped there.")
                                   .arg(name_, dlLineRange(first, last), outcome.unrecorded);
            return false;
        }
        dlPoint("written");
        return !onOrder_ || onOrder_(run_.found);
    }

    // Gives the processed and exception files the records of the orders read before a cut that
    // the cut kept from them; false when a file cannot take them (lacking_ says which).
    bool completeLogs() {
        if (done_ == 0) return true;
        const bool processed = completeLog(processed_, doneProcessed_, reading_.processedFrom(), QStringLiteral("were added"));
        const bool exceptions = completeLog(exceptions_, doneExceptions_, reading_.exceptionsFrom(), QStringLiteral("were not added"));
        return processed && exceptions;
    }

    // `log` holds after its first `from` bytes what the orders read before the cut appended
    // there, or the first part of it: the rest is appended. Anything else there is told.
    bool completeLog(DlLogFile& log, const DlAppended& done, qint64 from, const QString& what) {
        if (done.orders.isEmpty()) return true;
        const std::optional<QByteArray> there = dlBytesFrom(log.path(), from, done.bytes.size());
        if (!there || !done.bytes.startsWith(*there)) {
            run_.unreadable << QStringLiteral(
                                   "'%1' does not hold after its first %2 bytes what a run that was cut off wrote there: check "
                                   "that it holds the records of %3 of '%4', orders that %5 before the cut.")
                                   .arg(dlShown(log.path()))
                                   .arg(from)
                                   .arg(done.linesAfter(0), name_, what);
            return true;
        }
        if (there->size() == done.bytes.size()) return true;
        const QString lines = done.linesAfter(there->size());
        if (!log.append(done.bytes.mid(there->size()), done.orders.at(done.firstAfter(there->size())).first, done.orders.last().last)) {
            lacking_ << QStringLiteral("'%1' lacks the records of %2, orders that %3 before a cut (%4).")
                                .arg(dlShown(log.path()), lines, what, log.failure().reason()) +
                            dlPartLeft(log.path(), log.failure());
            return false;
        }
        given_ << QStringLiteral("'%1' was given the records of %2, which the cut had kept from it").arg(dlShown(log.path()), lines);
        return true;
    }

    const QDir& dir_;
    QString name_;
    DlRunState& state_;
    OrderFileReading& reading_;
    DistanceLearningRun& run_;
    const std::function<bool(int)>& onOrder_;
    const int done_;  // the orders stored or refused before a cut
    DlLogFile processed_;
    DlLogFile exceptions_;
    DlLogFile unknown_;
    DlAppended doneProcessed_;
    DlAppended doneExceptions_;
    QList<DlRecord> order_;
    int ordinal_ = 0;  // the orders of the file finished so far
    QString readingPath_;
    QList<QByteArray> unread_;
    int firstUnread_ = 0;      // the line number of the first of unread_
    int lastLine_ = 0;         // the last line read
    int takenUpAt_ = 0;
    QStringList lacking_;      // each order whose records could not be written to their file
    QStringList unconfirmed_;  // each file whose records of this run the disk did not confirm
    QStringList given_;
    bool stopped_ = false;
    bool stopAsked_ = false;  // the caller asked to stop once the current order is read
    bool started_ = false;
    bool taken_ = false;
    bool halted_ = false;
};

// The process lock of a reading, held while this run reads its file; let go of when this ends.
class DlReadingLock {
public:
    explicit DlReadingLock(const QString& name) : name_(name) {}
    ~DlReadingLock() {
        if (held_) data::ReleaseProcessLock(name_);
    }
    DlReadingLock(const DlReadingLock&) = delete;
    DlReadingLock& operator=(const DlReadingLock&) = delete;
    // False when another process holds it; throws DbError when the database cannot be asked.
    bool take() { return held_ = data::TakeProcessLock(name_); }

private:
    QString name_;
    bool held_ = false;
};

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
    DlRunState& stateFor(const CustomerKey& k) {
        for (const auto& s : states)
            if (s->key == k) return *s;
        states.push_back(std::unique_ptr<DlRunState>(new DlRunState{k, settings, c, nullptr, {}, std::nullopt}));
        return *states.back();
    }
    qint64 sizeOf(const QString& path) const { return QFileInfo(path).size(); }
    QString processedPath(const QString& name) const { return processedFolder.filePath(name); }
    QString exceptionsPath(const QString& name) const { return dir.filePath(QStringLiteral("E-") + name); }
};

// Renames a reading file whose records were told line by line to a name no run takes up again;
// the name it has then, and why it kept its own when it could not be renamed. What this run
// said of its orders names the file by that name, rather than `named`.
QString dlKeepAside(DlRun& ctx, const QString& name, QString& reading, QString named) {
    const QString kept = dlKeptPath(ctx.processedFolder, name);
    if (QFile::rename(reading, kept)) {
        for (QStringList* told : {&ctx.run.failures, &ctx.run.unknown})
            for (QString& entry : *told) entry.replace(dlShown(named), dlShown(kept));
        reading = kept;
        return dlShown(kept);
    }
    return dlShown(reading) + QStringLiteral(
                                  " (it could not be renamed to '%1': rename it so, or the next run takes it up again from where "
                                  "this one stopped)")
                                  .arg(dlShown(kept));
}

// Removes a reading file once every record of it is where it belongs. One that cannot be
// removed is renamed as kept, which every run names until it is removed.
void dlRemoveReading(DlRun& ctx, const QString& name, QString& reading) {
    QFile::setPermissions(reading, QFile::permissions(reading) | QFileDevice::WriteOwner);
    QFile file(reading);
    if (file.remove()) return;
    const QString why = file.errorString();
    const QString was = dlShown(reading);
    const QString kept = dlKeepAside(ctx, name, reading, was);
    ctx.run.unreadable << QStringLiteral(
                              "'%1' could not be removed (%2), although every record of it is where this run's summary says: it "
                              "is kept as '%3'.")
                              .arg(was, why, kept);
}

// Reads an order file from its reading file and puts back, keeps or removes it; `takenUp` for
// one whose reading a cut broke off. False when the run stops there.
bool dlReadFile(DlRun& ctx, const QString& name, QString reading, OrderFileReading& progress, bool takenUp) {
    DistanceLearningRun& run = ctx.run;
    const QString path = ctx.dir.filePath(name);
    DlFileRun file(ctx.dir, name, ctx.stateFor(progress.key()), progress, run, ctx.onOrder);
    const auto tellTakenUp = [&] {
        if (!takenUp) return;
        QString entry = file.takenUpAt() > 0 ? name + QStringLiteral(", from line %1").arg(file.takenUpAt())
                                             : name + QStringLiteral(": nothing of it was left to import");
        if (progress.key() != ctx.key) entry += QStringLiteral(", as orders of %1 as that run imported them").arg(progress.key().display());
        for (const QString& given : file.given()) entry += QStringLiteral("; ") + given;
        run.resumed << entry;
    };
    try {
        file.read(reading);
    } catch (const ImportError& e) {
        file.finishLogs();
        tellTakenUp();
        // Nothing of it imported yet: it goes back under its name for a later run.
        if (!takenUp && !file.started() && !settings::fileIsThere(path) && QFile::rename(reading, path)) {
            run.unreadable << e.message() + QStringLiteral("\nNothing of it was imported; it was left in the folder.");
            return true;
        }
        // A file taken up fails perhaps before the first order not imported: no line is named then.
        const int from = takenUp && file.takenUpAt() == 0 ? 0 : file.firstNotImported(e.lineNumber());
        if (!file.recordsAstray()) {
            // Its record says how far it was read: the next run takes it up again from there.
            run.unreadable << e.message() +
                                  (from > 0 ? QStringLiteral("\nIts records from line %1 on were not imported; ").arg(from)
                                            : QStringLiteral("\n")) +
                                  QStringLiteral("the file is kept as '%1', and the next run takes it up again.").arg(dlShown(reading));
            return true;
        }
        const QString kept = dlKeepAside(ctx, name, reading, file.readingPath());
        run.unreadable
            << e.message() +
                   QStringLiteral("\nIts records from line %1 on were not imported; the file is kept as '%2'.").arg(from).arg(kept) +
                   file.astrayText();
        run.keptAside = name;
        return false;
    }
    file.finishLogs();
    tellTakenUp();
    // The other run reads the file now: nothing of it is this one's.
    if (file.taken()) return true;
    if (file.stopped() && run.unknown.isEmpty() && !file.writeFailed() && !file.halted()) run.cancelled = true;
    DlWriteFailure putBack;
    const bool putBackWritten =
        !file.stopped() || dlPutBack(path, reading, name, progress.id(), file.unread(), file.firstUnread(), file.lastLine(), putBack);
    if (!putBackWritten || file.recordsAstray()) {
        // The reading file is the one place that holds every record: it stays, and each
        // line of it is told as imported, not imported or kept where.
        const QString kept = dlKeepAside(ctx, name, reading, file.readingPath());
        QString text = QStringLiteral(
                           "Not every record of the order file '%1' could be written where it belongs; the file as it "
                           "was read is kept as '%2'.")
                           .arg(dlShown(path), kept);
        const bool unread = file.stopped() && !file.unread().isEmpty();
        const int lastDone = unread ? file.firstUnread() - 1 : file.lastLine();
        if (lastDone > 0)
            text += QStringLiteral(
                        "\n%1 of it %2 imported, but for the orders the summary names as not added or not known "
                        "whether added: import none of them from it again.")
                        .arg(dlLineRange(1, lastDone, true), lastDone > 1 ? QStringLiteral("were") : QStringLiteral("was"));
        const bool many = file.firstUnread() < file.lastLine();
        const QString notRead = dlLineRange(file.firstUnread(), file.lastLine(), true);
        if (unread && putBackWritten)
            text += QStringLiteral("\n%1 %2 not imported; %3 written back to '%4' for the next run.")
                        .arg(notRead, many ? QStringLiteral("were") : QStringLiteral("was"),
                             many ? QStringLiteral("they were") : QStringLiteral("it was"), dlShown(path));
        else if (unread)
            text += QStringLiteral(
                        "\n%1 %2 not imported, and could not be written back to '%3' (%4): once there is room, import "
                        "%5 from this file, and nothing else of it.")
                        .arg(notRead, many ? QStringLiteral("were") : QStringLiteral("was"), dlShown(path), putBack.reason(),
                             many ? QStringLiteral("them") : QStringLiteral("it")) +
                    dlPartLeft(path, putBack);
        run.unreadable << text + file.astrayText();
        run.keptAside = name;
        return false;
    }
    if (file.stopped() && !file.unread().isEmpty()) run.leftForNextRun = true;
    dlRemoveReading(ctx, name, reading);
    return !file.stopped();
}

// Moves an order file aside under a new reading and reads it. False when the run stops there.
bool dlReadNewFile(DlRun& ctx, const QString& name) {
    const QString path = ctx.dir.filePath(name);
    if (!settings::fileIsThere(path)) return true;  // taken by another run meanwhile
    QDir().mkpath(ctx.processedFolder.path());
    OrderFileReading progress(ctx.c, OrderFileReading::newId());
    const QString reading = ctx.processedFolder.filePath(readingFileName(name, progress.id()));
    DlReadingLock lock(progress.lockName());
    try {
        lock.take();  // a new reading's, which no other run knows
    } catch (const data::DbError& e) {
        ctx.run.unreadable << QStringLiteral("The order file '%1' was not read: %2\nIt waits in the folder for the next run.")
                                  .arg(dlShown(path), e.description());
        return false;
    }
    if (!QFile::rename(path, reading)) {
        if (settings::fileIsThere(path))
            ctx.run.unreadable << QStringLiteral("The order file '%1' cannot be moved to '%2' to be read; it was left as it is.")
                                      .arg(dlShown(path), dlShown(reading));
        return true;
    }
    dlPoint("moved aside");
    progress.start(ctx.key, name, ctx.sizeOf(reading), ctx.sizeOf(ctx.processedPath(name)), ctx.sizeOf(ctx.exceptionsPath(name)));
    return dlReadFile(ctx, name, reading, progress, false);
}

// Takes up an order file whose reading a cut broke off, from the first order its record does
// not count as stored or refused. False when the run stops there.
bool dlTakeUpReading(DlRun& ctx, const OrderFileLeftover& left) {
    OrderFileReading progress(ctx.c, left.id);
    DlReadingLock lock(progress.lockName());
    try {
        if (!lock.take()) {
            ctx.run.beingRead << QStringLiteral("%1 (as '%2')").arg(left.fileName, dlShown(left.path));
            return true;
        }
        // A reading without its record was cut off before its first order: it is read from
        // its start, as any order file is.
        if (!progress.load())
            progress.start(ctx.key, left.fileName, ctx.sizeOf(left.path), ctx.sizeOf(ctx.processedPath(left.fileName)),
                           ctx.sizeOf(ctx.exceptionsPath(left.fileName)));
    } catch (const data::DbError& e) {
        ctx.run.unreadable << QStringLiteral(
                                  "'%1', which a run that was cut off left, could not be taken up again: %2\nIt waits for the next run.")
                                  .arg(dlShown(left.path), e.description());
        return false;
    }
    if (ctx.sizeOf(left.path) < progress.fileSize()) {
        ctx.run.unreadable << QStringLiteral(
                                  "'%1' holds the order file '%2' as a run that was cut off read it, but it is shorter now than when "
                                  "that run moved it aside, so no run takes it up again. %3 of it were imported or refused; import the "
                                  "others from it, then remove it.")
                                  .arg(dlShown(left.path), left.fileName, dlLineRange(1, progress.lastLine(), true));
        return true;
    }
    return dlReadFile(ctx, left.fileName, left.path, progress, true);
}

// Finishes writing back the records a stopped run was putting back under the order file's name
// when it was cut off, and reads that file in this run. False when the run stops there.
bool dlFinishPutBack(DlRun& ctx, const OrderFileLeftover& left) {
    OrderFileReading progress(ctx.c, left.id);
    DlReadingLock lock(progress.lockName());
    const QString path = ctx.dir.filePath(left.fileName);
    try {
        if (!lock.take()) {
            ctx.run.beingRead << QStringLiteral("%1 (as '%2')").arg(left.fileName, dlShown(left.path));
            return true;
        }
    } catch (const data::DbError& e) {
        ctx.run.unreadable << QStringLiteral(
                                  "'%1', which a run that was cut off left, could not be taken up again: %2\nIt waits for the next run.")
                                  .arg(dlShown(left.path), e.description());
        return false;
    }
    QList<QByteArray> lines;
    int last = 0;
    try {
        ImportLineReader reader(left.path);
        ImportLine line;
        while (reader.next(line)) {
            if (line.number >= left.putBackLine) lines << line.bytes;
            last = line.number;
        }
    } catch (const ImportError& e) {
        ctx.run.unreadable << e.message() + QStringLiteral(
                                                "\nIt holds lines %1 on of the order file '%2', which a run that was cut off was writing "
                                                "back there; they were not imported.")
                                                .arg(left.putBackLine)
                                                .arg(dlShown(path));
        return true;
    }
    const std::optional<bool> lineEnd = dlNeedsLineEnd(path, left.putBackFrom);
    const QByteArray text = dlPutBackText(lineEnd.value_or(false), lines);
    const std::optional<QByteArray> there = lineEnd ? dlBytesFrom(path, left.putBackFrom, text.size()) : std::nullopt;
    const QString range = dlLineRange(left.putBackLine, qMax(left.putBackLine, last));
    if (!there || !text.startsWith(*there)) {
        ctx.run.unreadable << QStringLiteral(
                                  "'%1' holds %2 of the order file '%3', which were not imported: a run that was cut off was writing "
                                  "them back there after its first %4 bytes, and what follows those bytes now is not the start of "
                                  "them. Put into '%3' those of them it lacks, then remove '%1'.")
                                  .arg(dlShown(left.path), range, dlShown(path))
                                  .arg(left.putBackFrom);
        return true;
    }
    if (there->size() < text.size()) {
        DlLogFile f(path, false);
        if (!f.append(text.mid(there->size()), left.putBackLine, last, true)) {
            ctx.run.unreadable << QStringLiteral(
                                      "'%1' holds %2 of the order file '%3', which were not imported: a run that was cut off was "
                                      "writing them back there, and the rest of them could not be written (%4). The next run tries again.")
                                          .arg(dlShown(left.path), range, dlShown(path), f.failure().reason()) +
                                      dlPartLeft(path, f.failure());
            return false;
        }
    }
    QString marked = left.path;
    dlRemoveReading(ctx, left.fileName, marked);
    ctx.run.resumed << left.fileName +
                           QStringLiteral(": %1, which a stopped run was writing back when it was cut off, are back in it").arg(range);
    if (!ctx.files.contains(left.fileName)) ctx.files << left.fileName;
    return true;
}

// What every run says of a reading file that no run takes up again, until it is removed.
QString dlKeptText(const QDir& dir, const OrderFileLeftover& left) {
    return QStringLiteral(
               "'%1' holds the order file '%2' as a run read it that did not finish it, and no run takes it up again. The "
               "messages of that run said which of its records are where; those in '%3' were imported and those in '%4' "
               "were not. Remove it once every record of it is imported.")
        .arg(dlShown(left.path), left.fileName, dlShown(QDir(dir.filePath(QStringLiteral("processed"))).filePath(left.fileName)),
             dlShown(dir.filePath(QStringLiteral("E-") + left.fileName)));
}

}  // namespace

DistanceLearningRun importDistanceLearningFiles(const QString& folder, const QStringList& files, const CustomerKey& key,
                                                const DistanceLearningSettings& settings, data::Connection& c,
                                                const std::function<bool(int)>& onOrder) {
    DistanceLearningRun run;
    const QDir dir(folder);
    DlRun ctx{dir, QDir(dir.filePath(QStringLiteral("processed"))), key, settings, c, run, onOrder, files, {}};
    const QList<OrderFileLeftover> leftovers =
        folder.trimmed().isEmpty() ? QList<OrderFileLeftover>() : orderFileLeftovers(ctx.processedFolder);
    for (const OrderFileLeftover& left : leftovers)
        if (left.kind == OrderFileLeftover::Kept) run.unreadable << dlKeptText(dir, left);
    // What runs that were cut off left comes first: their records are older than the files'.
    bool goOn = true;
    bool more = false;  // something is left for the next run once the run stops
    for (qsizetype i = 0; i < leftovers.size(); ++i) {
        const OrderFileLeftover& left = leftovers.at(i);
        if (left.kind == OrderFileLeftover::Kept) continue;
        if (!goOn) {
            more = true;
            continue;
        }
        goOn = left.kind == OrderFileLeftover::Reading ? dlTakeUpReading(ctx, left) : dlFinishPutBack(ctx, left);
    }
    if (!goOn && !ctx.files.isEmpty()) more = true;
    for (qsizetype i = 0; goOn && i < ctx.files.size(); ++i) {
        goOn = dlReadNewFile(ctx, ctx.files.at(i));
        if (!goOn) more = i + 1 < ctx.files.size();
    }
    if (more) run.leftForNextRun = true;
    return run;
}

namespace {

bool& dlRunning() {
    static bool running = false;
    return running;
}

}  // namespace

void ImportDistanceLearningOrders() {
    if (dlRunning()) {
        ui::msg(QStringLiteral("The Distance Learning import is already running."), ui::MessageIcon::Warning);
        return;
    }
    Session& session = Session::instance();
    // The settings file as it stands now: a folder set while the program runs counts.
    const QString folder = settings::distanceLearningFolder();
    const QStringList files = distanceLearningFiles(folder);
    const QList<OrderFileLeftover> leftovers = files.isEmpty() && QDir(folder).exists() && !folder.trimmed().isEmpty()
                                                   ? orderFileLeftovers(QDir(QDir(folder).filePath(QStringLiteral("processed"))))
                                                   : QList<OrderFileLeftover>();
    const bool toTakeUp = std::any_of(leftovers.cbegin(), leftovers.cend(),
                                      [](const OrderFileLeftover& left) { return left.kind != OrderFileLeftover::Kept; });
    if (files.isEmpty() && !toTakeUp) {
        ui::msg(QStringLiteral("Text file could NOT be found!\n\n") +
                lookedForText(QStringLiteral("*.txt"), folder, QStringLiteral("DistanceLearningDirectory")));
        // What earlier runs kept is named by every run until it is removed.
        for (const OrderFileLeftover& left : leftovers) ui::msg(dlKeptText(QDir(folder), left), ui::MessageIcon::Critical);
        return;
    }
    if (!ui::ask(QStringLiteral("Distance Learning file found. Continue with load?"))) return;
    dlRunning() = true;
    struct DlDone {
        ~DlDone() { dlRunning() = false; }
    } done;
    DistanceLearningRun run;
    {
        ui::BusyCursor busy;
        Progress progress;
        progress.setStage(QStringLiteral("Importing Orders ...."));
        progress.allowCancel();
        progress.show();
        Progress::yield();
        run = importDistanceLearningFiles(folder, files, session.currentCustomer(), distanceLearningSettings(),
                                          data::MainConnection(), [&progress](int done) {
                                              progress.setStage(QStringLiteral("Importing Orders .... %1").arg(done));
                                              Progress::yield();
                                              return !progress.cancelled();
                                          });
        progress.unload();
    }
    if (run.lastOrderId > 0) session.currentOrder().CurrentOrderId = run.lastOrderId;
    for (const QString& unreadable : run.unreadable) ui::msg(unreadable, ui::MessageIcon::Critical);
    ui::msg(distanceLearningSummary(run));
}

namespace {
const shell::RoutineRegistration dlImportRoutine(QStringLiteral("ImportDistanceLearningOrders"), [] {
    ImportDistanceLearningOrders();
});
}  // namespace

}  // namespace imports
