#include "imports/DistanceLearningImport.h"

#include "common/Session.h"
#include "common/dialogs/Progress.h"
#include "database/OrderTypes.h"
#include "imports/ImportFile.h"
#include "orders/core/OrderTotals.h"
#include "orders/core/OrderWorkingSet.h"
#include "orders/core/OrderWrites.h"
#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/data/Procedures.h"
#include "platform/data/Recordset.h"
#include "platform/data/Transaction.h"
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
#include <memory>
#include <optional>

namespace imports {
namespace {

const QString kDlSection = QStringLiteral("data");
// What the file of orders not known to be added adds to its order file's name. It does not
// end in ".txt", so no run reads it until the user, having checked, names it as an order file.
const QString kDlUnknownSuffix = QStringLiteral(".unknown");
constexpr int kDlFieldCount = 12;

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

// A file that the records of orders are appended to, created when the first order is
// written and kept open until the order file it belongs to has been read. Each order's
// records reach the file before the next order starts.
class DlLogFile {
public:
    explicit DlLogFile(const QString& path) : file_(path) {}
    void append(const QByteArray& bytes) {
        if (!file_.isOpen() && !file_.open(QIODevice::WriteOnly | QIODevice::Append)) return;
        file_.write(bytes);
        file_.flush();
    }

private:
    QFile file_;
};

// What the orders of one run share: the working set, made once and started afresh for
// each order; the catalogue rows of the products read so far and whether the customer
// prices by valuations, each read once a run.
struct DlRunState {
    const CustomerKey& key;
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
// answer to its commit was lost and the server could not be asked.
struct DlOutcome {
    enum Kind {
        Added,
        NotAdded,
        Unknown
    } kind = Added;
    QString text;  // for the summary: where and why; empty when added
};

// One order from its records. Its records are logged to the processed file when it was
// added, to the exception file when it was not, and to the file of orders not known to be
// added otherwise: such an order may be stored, so it is never read again as an exception.
DlOutcome dlImportOrder(const QList<DlRecord>& records, DlRunState& run, DlLogFile& processed, DlLogFile& exceptions, DlLogFile& unknown,
                        int& orderId) {
    const CustomerKey& key = run.key;
    data::Connection& c = run.c;
    QByteArray log;
    for (const DlRecord& r : records)
        if (r.logsLine) log += r.bytes + "\r\n";
    const DlRecord& first = records.first();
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
        tx.commit();
        orderId = id;
    } catch (const DlRefused& refused) {
        failure = refused.reason;
    } catch (const data::DbError& e) {
        if (e.kind() == data::ErrorKind::CommitUnknown) {
            unknown.append(log + "\r\n");
            return {DlOutcome::Unknown, QStringLiteral("line %1: not known whether order of %2 was added; check before importing it again")
                                            .arg(atLine)
                                            .arg(dlRequester(first))};
        }
        failure = e.description();
    } catch (const std::exception& e) {
        failure = QString::fromLocal8Bit(e.what());
    }
    (failure ? exceptions : processed).append(log + "\r\n");
    if (!failure) return {};
    if (requester.isEmpty()) return {DlOutcome::NotAdded, QStringLiteral("line %1: %2").arg(atLine).arg(*failure)};
    return {DlOutcome::NotAdded, QStringLiteral("line %1, order of %2: %3").arg(atLine).arg(requester, *failure)};
}

// The name an order file is read under, in the processed folder: out of the listing, and
// out of the way of records that arrive under the file's own name meanwhile.
QString dlReadingPath(const QDir& processedFolder, const QString& name) {
    QString path = processedFolder.filePath(name + QStringLiteral(".reading"));
    for (int n = 2; settings::fileIsThere(path); ++n) path = processedFolder.filePath(name + QStringLiteral(".reading%1").arg(n));
    return path;
}

// Puts records that a cancelled run did not read back under the order file's name, after
// any records that arrived meanwhile; false when they cannot be written.
bool dlPutBack(const QString& path, const QList<QByteArray>& unread) {
    if (unread.isEmpty()) return true;
    QByteArray text;
    QFile arrived(path);
    if (arrived.size() > 0 && arrived.open(QIODevice::ReadOnly) && arrived.seek(arrived.size() - 1)) {
        const QByteArray last = arrived.read(1);
        if (last != "\n" && last != "\r") text += "\r\n";
    }
    arrived.close();
    for (const QByteArray& line : unread) text += line + "\r\n";
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Append) && f.write(text) == text.size() && f.flush();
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
    if (run.unknown.isEmpty()) return text;
    text += QStringLiteral("\n\nThe connection to the database was lost while saving (the records are in \"<order file>%1\"):")
                .arg(kDlUnknownSuffix) +
            dlListed(run.unknown);
    if (run.leftForNextRun)
        text += QStringLiteral(
            "\n\nThe import stopped there: the orders after it were not imported and wait in their files for the "
            "next run.");
    return text;
}

QStringList distanceLearningFiles(const QString& folder) {
    if (folder.trimmed().isEmpty() || !QDir(folder).exists()) return {};
    QStringList files = QDir(folder).entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
    // The exception files of earlier runs wait for the user; they are no order files.
    files.removeIf([](const QString& name) { return name.startsWith(QLatin1String("E-"), Qt::CaseInsensitive); });
    // The files of orders not known to be added end in kDlUnknownSuffix: never "*.txt".
    return files;
}

namespace {

// One order file, read under its reading name: its orders, then the processed and exception
// files; on a stop the unread records go back under the file's name.
class DlFileRun {
public:
    DlFileRun(const QDir& dir, const QString& name, DlRunState& state, DistanceLearningRun& run, const std::function<bool(int)>& onOrder)
        : dir_(dir),
          name_(name),
          state_(state),
          run_(run),
          onOrder_(onOrder),
          processed_(QDir(dir.filePath(QStringLiteral("processed"))).filePath(name)),
          exceptions_(dir.filePath(QStringLiteral("E-") + name)),
          unknown_(dir.filePath(name + kDlUnknownSuffix)) {}

    void read(const QString& readingPath) {
        ImportLineReader reader(readingPath, dir_.filePath(name_));
        ImportLine line;
        while (reader.next(line)) {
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
                // A stop takes effect between lines only: an order that begins inside a
                // refused line is read to its end, so that none of it is put back short.
                if (stopAsked_ && order_.isEmpty() && i == 0) {
                    stopped_ = true;
                    unread_ << line.bytes;
                    break;
                }
                order_ << r;
                started_ = true;
            }
        }
        if (!stopped_ && (!finishOrder() || stopAsked_)) stopped_ = true;
    }
    bool stopped() const { return stopped_; }
    bool started() const { return started_; }
    // The first line not imported when reading failed at `failedLine`.
    int firstNotImported(int failedLine) const { return order_.isEmpty() ? failedLine : order_.first().line; }
    const QList<QByteArray>& unread() const { return unread_; }

private:
    bool finishOrder() {
        if (order_.isEmpty()) return true;
        ++run_.found;
        const DlOutcome outcome = dlImportOrder(order_, state_, processed_, exceptions_, unknown_, run_.lastOrderId);
        order_.clear();
        if (outcome.kind == DlOutcome::NotAdded) {
            ++run_.exceptions;
            run_.failures << name_ + QStringLiteral(", ") + outcome.text;
        }
        if (outcome.kind == DlOutcome::Unknown) {
            // The connection to the database failed: the run stops here, and the orders after
            // this one wait in their files for the next run.
            run_.unknown << name_ + QStringLiteral(", ") + outcome.text;
            return false;
        }
        return !onOrder_ || onOrder_(run_.found);
    }

    const QDir& dir_;
    QString name_;
    DlRunState& state_;
    DistanceLearningRun& run_;
    const std::function<bool(int)>& onOrder_;
    DlLogFile processed_;
    DlLogFile exceptions_;
    DlLogFile unknown_;
    QList<DlRecord> order_;
    QList<QByteArray> unread_;
    bool stopped_ = false;
    bool stopAsked_ = false;  // the caller asked to stop once the current order is read
    bool started_ = false;
};

}  // namespace

DistanceLearningRun importDistanceLearningFiles(const QString& folder, const QStringList& files, const CustomerKey& key,
                                                const DistanceLearningSettings& settings, data::Connection& c,
                                                const std::function<bool(int)>& onOrder) {
    DistanceLearningRun run;
    DlRunState state{key, settings, c, nullptr, {}, std::nullopt};
    const QDir dir(folder);
    const QDir processedFolder(dir.filePath(QStringLiteral("processed")));
    for (const QString& name : files) {
        const QString path = dir.filePath(name);
        if (!settings::fileIsThere(path)) continue;  // taken by another run meanwhile
        QDir().mkpath(processedFolder.path());
        const QString reading = dlReadingPath(processedFolder, name);
        if (!QFile::rename(path, reading)) {
            if (settings::fileIsThere(path))
                run.unreadable << QStringLiteral("The order file '%1' cannot be moved to '%2' to be read; it was left as it is.")
                                      .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(reading));
            continue;
        }
        DlFileRun file(dir, name, state, run, onOrder);
        try {
            file.read(reading);
        } catch (const ImportError& e) {
            // Nothing of the file imported yet: it goes back under its name for a later run.
            if (!file.started() && !settings::fileIsThere(path) && QFile::rename(reading, path))
                run.unreadable << e.message() + QStringLiteral("\nNothing of it was imported; it was left in the folder.");
            else
                run.unreadable << e.message() + QStringLiteral("\nIts records from line %1 on were not imported; the file is kept as '%2'.")
                                                    .arg(file.firstNotImported(e.lineNumber()))
                                                    .arg(QDir::toNativeSeparators(reading));
            continue;
        }
        if (file.stopped() && run.unknown.isEmpty()) run.cancelled = true;
        if (file.stopped() && !file.unread().isEmpty()) run.leftForNextRun = true;
        if (file.stopped() && !dlPutBack(path, file.unread())) {
            run.unreadable << QStringLiteral("The records not yet imported cannot be written back to '%1'; they are kept in '%2'.")
                                  .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(reading));
            break;
        }
        QFile::setPermissions(reading, QFile::permissions(reading) | QFileDevice::WriteOwner);
        QFile::remove(reading);
        if (file.stopped()) {
            if (&name != &files.last()) run.leftForNextRun = true;
            break;
        }
    }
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
    if (files.isEmpty()) {
        ui::msg(QStringLiteral("Text file could NOT be found!\n\n") +
                lookedForText(QStringLiteral("*.txt"), folder, QStringLiteral("DistanceLearningDirectory")));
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
