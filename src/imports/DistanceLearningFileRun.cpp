// One order file read under its reading name, from its start or past the orders a reading that
// was cut off or stopped had reached: its orders, the processed and exception files given their
// records, and then the file removed, left for the next run after a stop, or kept with what is
// where told line by line.

#include "imports/DistanceLearningInternal.h"
#include "imports/ImportFile.h"
#include "imports/OrderFileReading.h"
#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/settings/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <optional>
#include <utility>

namespace imports {
namespace {

// The name an order file is kept under in the processed folder once a run has told the user
// which of its lines are where: no run takes it up again, and every run names it.
QString dlKeptPath(const QDir& processedFolder, const QString& name) {
    QString path = processedFolder.filePath(name + QStringLiteral(".reading"));
    for (int n = 2; settings::fileIsThere(path); ++n) path = processedFolder.filePath(name + QStringLiteral(".reading%1").arg(n));
    return path;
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
// files; on a stop the records not read stay in the reading file. An order whose records cannot
// be written to their file stops the run: its records, and every record not read, are then kept
// in the reading file, and what is where is told line by line. A file whose reading a cut or a
// stop broke off is read from its start again: the orders its reading had reached are not
// imported again, the processed and exception files are given what a cut kept from them of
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
          logged_(reading.loggedOrder()),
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
                if (!line.text.trimmed().isEmpty()) countUnread(dlRecords(line));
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
                // refused line is read to its end, so that the next run reads none of it short.
                if (stopAsked_ && order_.isEmpty() && i == 0) {
                    stopped_ = true;
                    firstUnread_ = line.number;
                    countUnread(records);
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
    // The caller asked to stop (the clerk's Cancel) after an order that went where it belongs.
    bool cancelled() const { return cancelled_; }
    bool started() const { return started_; }
    // Another run took the file up meanwhile: nothing more of it is this run's.
    bool taken() const { return taken_; }
    // Some record is not in the file it belongs in: the reading file is to be kept.
    bool recordsAstray() const { return !lacking_.isEmpty() || !unconfirmed_.isEmpty(); }
    // The first line not imported when reading failed at `failedLine`.
    int firstNotImported(int failedLine) const {
        if (hasUnread()) return firstUnread_;
        return order_.isEmpty() ? failedLine : order_.first().line;
    }
    // The run stopped before records of the file that it did not read.
    bool hasUnread() const { return firstUnread_ > 0; }
    // The orders the unread records make.
    int unreadOrders() const { return unreadOrders_; }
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
    void countUnread(const QList<DlRecord>& records) {
        for (const DlRecord& r : records) {
            if (!lastUnread_ || !r.sameOrder(*lastUnread_)) ++unreadOrders_;
            lastUnread_ = r;
        }
    }

    const DlLogFile& logOf(DlOutcome::Kind kind) const {
        return kind == DlOutcome::Added ? processed_ : kind == DlOutcome::NotAdded ? exceptions_ : unknown_;
    }

    bool finishOrder() {
        if (order_.isEmpty()) return true;
        ++ordinal_;
        const int first = order_.first().line;
        const int last = order_.last().line;
        if (ordinal_ <= done_) {
            // Stored or refused before the cut: its records belong where that run wrote them (an
            // order up to logged_ was found there by a run that took the reading up).
            if (ordinal_ > logged_) (reading_.refused(ordinal_) ? doneExceptions_ : doneProcessed_).add(dlLogText(order_), first, last);
            order_.clear();
            return true;
        }
        const DlOutcome outcome = dlImportOrder(order_, ordinal_, state_, reading_, processed_, exceptions_, unknown_, run_.lastOrderId);
        order_.clear();
        if (!goesOnAfter(outcome, first, last)) return false;
        dlPoint("written");
        if (!onOrder_ || onOrder_(run_.found)) return true;
        cancelled_ = true;
        return false;
    }

    // Counts the order of lines `first` to `last` and tells what became of it where it was not
    // simply added; false when the run cannot go on after it.
    bool goesOnAfter(const DlOutcome& outcome, int first, int last) {
        if (outcome.kind == DlOutcome::Taken) {
            taken_ = true;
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
        // The connection to the database failed: the run stops here.
        if (outcome.kind == DlOutcome::Unknown) {
            run_.unknown << name_ + QStringLiteral(", ") + outcome.text + kept;
            return false;
        }
        // A file that refused a write refuses the next: the run stops with the records not
        // yet read, rather than spread them over more places.
        if (!outcome.logged) return false;
        if (!outcome.unrecorded.isEmpty()) {
            // The database took no record of how far the file was read: the run stops before
            // the next order, which would otherwise not be known to follow this one.
            run_.unreadable << QStringLiteral(
                                   "How far the order file '%1' was read could not be recorded after its %2 (%3): the import "
                                   "stopped there.")
                                   .arg(name_, dlLineRange(first, last), outcome.unrecorded);
            return false;
        }
        return true;
    }

    // Gives the processed and exception files the records of the orders read before a cut that
    // the cut kept from them; false when a file cannot take them (lacking_ says which).
    bool completeLogs() {
        if (done_ == 0) return true;
        const bool processed = completeLog(processed_, doneProcessed_, reading_.processedFrom(), QStringLiteral("were added"));
        const bool exceptions = completeLog(exceptions_, doneExceptions_, reading_.exceptionsFrom(), QStringLiteral("were not added"));
        if (processed && exceptions && logsAsRecorded_) logFromHere();
        return processed && exceptions;
    }

    // The processed and exception files hold the records of the orders read before where the
    // reading recorded them. When records of another file of the same name follow them (read
    // while this reading waited after a stop), the reading records, the files synced first, that
    // the records of the orders after them begin at the files' ends: a cut after them gives
    // them what it kept from them.
    void logFromHere() {
        const qint64 processed = QFileInfo(processed_.path()).size();
        const qint64 exceptions = QFileInfo(exceptions_.path()).size();
        if (processed == reading_.processedFrom() + doneProcessed_.bytes.size() &&
            exceptions == reading_.exceptionsFrom() + doneExceptions_.bytes.size())
            return;
        if (dlSyncFile(processed_.path()) != 0 || dlSyncFile(exceptions_.path()) != 0) return;
        try {
            reading_.logsFrom(processed, exceptions);
        } catch (const data::DbError&) {
            // The reading keeps where its records began; a cut after this is told as before.
        }
    }

    // `log` holds after its first `from` bytes what the orders read before the cut appended
    // there, or the first part of it: the rest is appended. Anything else there is told.
    bool completeLog(DlLogFile& log, const DlAppended& done, qint64 from, const QString& what) {
        if (done.orders.isEmpty()) return true;
        const std::optional<QByteArray> there = dlBytesFrom(log.path(), from, done.bytes.size());
        if (!there || !done.bytes.startsWith(*there)) {
            logsAsRecorded_ = false;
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
    const int done_;    // the orders stored or refused before a cut
    const int logged_;  // those among them whose records were found where they belong
    DlLogFile processed_;
    DlLogFile exceptions_;
    DlLogFile unknown_;
    DlAppended doneProcessed_;
    DlAppended doneExceptions_;
    QList<DlRecord> order_;
    int ordinal_ = 0;  // the orders of the file finished so far
    QString readingPath_;
    int firstUnread_ = 0;  // the line of the first record not read after a stop; 0 when none
    int unreadOrders_ = 0;
    std::optional<DlRecord> lastUnread_;
    int lastLine_ = 0;     // the last line read
    int takenUpAt_ = 0;
    QStringList lacking_;      // each order whose records could not be written to their file
    QStringList unconfirmed_;  // each file whose records of this run the disk did not confirm
    QStringList given_;
    bool stopped_ = false;
    bool stopAsked_ = false;  // the caller asked to stop once the current order is read
    bool cancelled_ = false;
    bool logsAsRecorded_ = true;  // the processed and exception files hold what the reading says
    bool started_ = false;
    bool taken_ = false;
};

// Renames a reading file whose records were told line by line to a name no run takes up again,
// and closes its row, since every run names the kept file; the name it has then, and why it
// kept its own when it could not be renamed. What this run said of its orders names the file by
// that name, rather than `named`.
QString dlKeepAside(DlRun& ctx, const QString& name, QString& reading, OrderFileReading& progress, QString named) {
    const QString kept = dlKeptPath(ctx.processedFolder, name);
    if (QFile::rename(reading, kept)) {
        for (QStringList* told : {&ctx.run.failures, &ctx.run.unknown})
            for (QString& entry : *told) entry.replace(dlShown(named), dlShown(kept));
        reading = kept;
        try {
            progress.finish();
        } catch (const data::DbError&) {
            // The row stays open: a run that meets it names the kept file rather than it.
        }
        return dlShown(kept);
    }
    return dlShown(reading) + QStringLiteral(
                                  " (it could not be renamed to '%1': rename it so, or the next run takes it up again from where "
                                  "this one stopped)")
                                  .arg(dlShown(kept));
}

}  // namespace

namespace {

// Removes a reading file whose row is closed; one that cannot be removed is kept aside.
void dlRemoveReadingFile(DlRun& ctx, const QString& name, QString& reading, OrderFileReading& progress) {
    QFile::setPermissions(reading, QFile::permissions(reading) | QFileDevice::WriteOwner);
    QFile file(reading);
    if (file.remove()) return;
    const QString why = file.errorString();
    const QString was = dlShown(reading);
    const QString kept = dlKeepAside(ctx, name, reading, progress, was);
    ctx.run.unreadable << QStringLiteral(
                              "'%1' could not be removed (%2), although every record of it is where this run's summary says: it "
                              "is kept as '%3'.")
                              .arg(was, why, kept);
}

}  // namespace

void dlRemoveReading(DlRun& ctx, const QString& name, QString& reading, OrderFileReading& progress) {
    // The row is closed first: a file left by a cut here is taken up and found read to its end.
    try {
        progress.finish();
    } catch (const data::DbError& e) {
        ctx.run.unreadable << QStringLiteral(
                                  "'%1' was read to its end, but that could not be recorded (%2): it stays, and the next run "
                                  "removes it.")
                                  .arg(dlShown(reading), e.description());
        return;
    }
    dlRemoveReadingFile(ctx, name, reading, progress);
}

namespace {

// What a run says of an order file it took up where a run that stopped or was cut off left it:
// from which line, for whom, and what that run had done with it.
void dlTellTakenUp(DistanceLearningRun& run, const QString& name, const DlFileRun& file, const OrderFileReading& progress, int storedBefore,
                   int refusedBefore) {
    // Its orders are the customer's that its reading recorded, whoever runs the import now.
    QString entry = file.takenUpAt() > 0 ? name + QStringLiteral(", from line %1, as orders of %2 as that run imported them")
                                                      .arg(QString::number(file.takenUpAt()), progress.key().display())
                                         : name + QStringLiteral(": nothing of it was left to import");
    entry += QStringLiteral("; %1 of it %2 added before that run ended")
                 .arg(storedBefore == 1 ? QStringLiteral("1 order") : QStringLiteral("%1 orders").arg(storedBefore),
                      storedBefore == 1 ? QStringLiteral("was") : QStringLiteral("were"));
    if (refusedBefore > 0) entry += QStringLiteral(" and %1 not added").arg(refusedBefore);
    for (const QString& given : file.given()) entry += QStringLiteral("; ") + given;
    run.resumed << entry;
}

// An order file whose reading failed (`e`). One of which nothing was imported goes back under its
// name, when that is free; else its reading stays for the next run, or the file is kept aside
// when some record of it is not where it belongs or the run had stopped at what it could not do
// (dlKeepAsideTold). False when the run stops there.
bool dlFileNotRead(DlRun& ctx, const DlFileRun& file, const QString& name, QString& reading, OrderFileReading& progress, bool takenUp,
                   const ImportError& e) {
    DistanceLearningRun& run = ctx.run;
    const QString path = ctx.dir.filePath(name);
    if (!takenUp && !file.started() && !settings::fileIsThere(path) && QFile::rename(reading, path)) {
        // An ordinary order file again: a row left by a failed drop matches it, for the same customer.
        try {
            progress.drop();
        } catch (const data::DbError&) {
        }
        run.unreadable << e.message() + QStringLiteral("\nNothing of it was imported; it was left in the folder.");
        return true;
    }
    // A file taken up fails perhaps before the first order not imported: no line is named then.
    const int from = takenUp && file.takenUpAt() == 0 ? 0 : file.firstNotImported(e.lineNumber());
    if (!file.recordsAstray() && (!file.stopped() || file.cancelled())) {
        // Its record says how far it was read: the next run takes it up again from there.
        run.unreadable << e.message() +
                              (from > 0 ? QStringLiteral("\nIts records from line %1 on were not imported; ").arg(from)
                                        : QStringLiteral("\n")) +
                              QStringLiteral("the file is kept as '%1', and the next run takes it up again.").arg(dlShown(reading));
        if (file.cancelled()) run.cancelled = true;
        return !file.stopped();
    }
    const QString kept = dlKeepAside(ctx, name, reading, progress, file.readingPath());
    run.unreadable << e.message() +
                          QStringLiteral("\nIts records from line %1 on were not imported; the file is kept as '%2'.")
                              .arg(QString::number(from), kept) +
                          file.astrayText();
    run.keptAside = name;
    return false;
}

// A run stopped by what it could not do: records not written where they belong, an order not
// known to be added, a reading that could not be moved on. Such a file is not left for the next
// run to take up, since its row may not count an order whose outcome or refusal could not be
// recorded: the reading file, the one place that holds every record, is kept aside and each of
// its lines is told as imported, not imported or kept where. Nothing goes back under the file's
// name. False: the run stops here.
bool dlKeepAsideTold(DlRun& ctx, const DlFileRun& file, const QString& name, QString& reading, OrderFileReading& progress) {
    const QString kept = dlKeepAside(ctx, name, reading, progress, file.readingPath());
    QString text =
        (file.recordsAstray() ? QStringLiteral("Not every record of the order file '%1' could be written where it belongs; the "
                                               "file as it was read is kept as '%2'.")
                              : QStringLiteral("The import stopped in the order file '%1'; the file as it was read is kept as '%2'."))
            .arg(dlShown(ctx.dir.filePath(name)), kept);
    const bool unread = file.stopped() && file.hasUnread();
    const int lastDone = unread ? file.firstUnread() - 1 : file.lastLine();
    if (lastDone > 0)
        text += QStringLiteral(
                    "\n%1 of it %2 imported, but for the orders the summary names as not added or not known "
                    "whether added: import none of them from it again.")
                    .arg(dlLineRange(1, lastDone, true), lastDone > 1 ? QStringLiteral("were") : QStringLiteral("was"));
    if (unread) {
        const bool many = file.firstUnread() < file.lastLine();
        text += QStringLiteral("\n%1 %2 not imported: import %3 from this file as orders of %4, and nothing else of it.")
                    .arg(dlLineRange(file.firstUnread(), file.lastLine(), true), many ? QStringLiteral("were") : QStringLiteral("was"),
                         many ? QStringLiteral("them") : QStringLiteral("it"), progress.key().display());
    }
    ctx.run.unreadable << text + file.astrayText();
    ctx.run.keptAside = name;
    return false;
}

// A run the clerk stopped ends its reading as a cut does: the row stays open with its customer
// and the orders it reached, the file stays in the processed folder under its reading name, and
// the next run takes it up from its first record not read, for that customer, whoever runs it.
// Nothing goes back under the file's name: records written there meanwhile are an order file of
// their own, for the next run.
void dlLeaveForNextRun(DistanceLearningRun& run, const DlFileRun& file, const QString& name, const QString& reading,
                       const OrderFileReading& progress) {
    const int orders = file.unreadOrders();
    run.waiting << QStringLiteral("%1, from line %2: %3 (%4) of %5, in '%6'")
                       .arg(name, QString::number(file.firstUnread()),
                            orders == 1 ? QStringLiteral("1 order") : QStringLiteral("%1 orders").arg(orders),
                            dlLineRange(file.firstUnread(), file.lastLine()), progress.key().display(), dlShown(reading));
    run.leftForNextRun = true;
    dlPoint("stopped");
}

}  // namespace

bool dlReadFile(DlRun& ctx, const QString& name, QString reading, OrderFileReading& progress, bool takenUp) {
    DlFileRun file(ctx.dir, name, ctx.stateFor(progress.key()), progress, ctx.run, ctx.onOrder);
    if (takenUp) progress.setTakenUp();
    // The orders the reading had stored and refused, counted before this run moves it on.
    const int refusedBefore = progress.refusedCount();
    const int storedBefore = progress.lastOrder() - refusedBefore;
    std::optional<ImportError> failed;
    try {
        file.read(reading);
    } catch (const ImportError& e) {
        failed = e;
    }
    file.finishLogs();
    if (takenUp) dlTellTakenUp(ctx.run, name, file, progress, storedBefore, refusedBefore);
    if (failed) return dlFileNotRead(ctx, file, name, reading, progress, takenUp, *failed);
    // The other run reads the file now: nothing of it is this one's.
    if (file.taken()) return true;
    if (file.cancelled()) ctx.run.cancelled = true;
    if (file.recordsAstray() || (file.stopped() && file.hasUnread() && !file.cancelled()))
        return dlKeepAsideTold(ctx, file, name, reading, progress);
    if (file.stopped() && file.hasUnread()) {
        dlLeaveForNextRun(ctx.run, file, name, reading, progress);
        return false;
    }
    dlRemoveReading(ctx, name, reading, progress);
    return !file.stopped();
}

}  // namespace imports
