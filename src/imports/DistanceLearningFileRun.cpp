// One order file read under its reading name, from its start or past the orders a reading that
// an earlier run left open had reached: its orders, the processed and exception files given their
// records, and then its reading ended in one of the ways DlReadingEnd names.

#include "imports/DistanceLearningInternal.h"
#include "imports/ImportFile.h"
#include "imports/OrderFileReading.h"
#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/settings/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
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
// files. The run stops at the clerk's stop, at an order not known to be added or lost to the
// database, and at an order whose records cannot be written to their file: every record not
// stored or refused then stays in the reading file for the next run. A file whose reading an
// earlier run left open is read from its start again: the orders its reading had reached are not
// imported again, the processed and exception files are given what they lack of those orders'
// records, and the orders after them are imported.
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
          exceptions_(dir.filePath(QStringLiteral("E-") + name)) {}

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
    // Syncs the processed and exception files; a file the disk did not confirm is named by
    // astrayText().
    void finishLogs() {
        for (DlLogFile* log : {&processed_, &exceptions_})
            if (const int first = log->firstLine(), last = log->lastLine(); !log->finish()) {
                unconfirmed_ << QStringLiteral(
                                    "'%1' may lack the records of %2 that were written to it in this run: the disk did not "
                                    "confirm them (%3).")
                                    .arg(dlShown(log->path()), dlLineRange(first, last), log->failure().reason());
                noteFailure(log->failure().error);
            }
    }
    bool stopped() const { return stopped_; }
    // The caller asked to stop (the clerk's Cancel) after an order that went where it belongs.
    bool cancelled() const { return cancelled_; }
    bool started() const { return started_; }
    // Another run took the file up meanwhile: nothing more of it is this run's.
    bool taken() const { return taken_; }
    // Some record is not in the file it belongs in: the next run gives that file what it lacks.
    bool recordsAstray() const { return !lacking_.isEmpty() || !unconfirmed_.isEmpty(); }
    // The first line not imported when reading failed at `failedLine`.
    int firstNotImported(int failedLine) const {
        if (waits()) return waitsFrom();
        return order_.isEmpty() ? failedLine : order_.first().line;
    }
    // The run ended before orders of the file that it neither stored nor refused for certain.
    bool waits() const { return waitsFrom() > 0; }
    // The first line of those orders: an order not known or lost, or the first record not read.
    int waitsFrom() const { return endedAt_ > 0 ? endedAt_ : firstUnread_; }
    // The orders that wait.
    int waitingOrders() const { return unreadOrders_ + (endedAt_ > 0 ? 1 : 0); }
    // The name the file had when this run read it.
    const QString& readingPath() const { return readingPath_; }
    int firstUnread() const { return firstUnread_; }
    int lastLine() const { return lastLine_; }
    // The line of the first record after the orders read before a cut; 0 when there was none.
    int takenUpAt() const { return takenUpAt_; }
    // What the processed and exception files were given of the orders read before a cut.
    const QStringList& given() const { return given_; }
    // A file refused records for want of room on its disk.
    bool diskFull() const { return diskFull_; }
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

    void noteFailure(int error) {
        if (error == ENOSPC || error == EDQUOT) diskFull_ = true;
    }

    const DlLogFile& logOf(DlOutcome::Kind kind) const { return kind == DlOutcome::Added ? processed_ : exceptions_; }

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
        const DlOutcome outcome = dlImportOrder(order_, ordinal_, state_, reading_, processed_, exceptions_, run_.lastOrderId);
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
        if (outcome.kind == DlOutcome::Lost) {
            // Nothing of it is recorded: the next run reads it again.
            endedAt_ = first;
            run_.unreadable
                << QStringLiteral("The import stopped at %1 of the order file '%2': %3").arg(dlLineRange(first, last), name_, outcome.text);
            return false;
        }
        ++run_.found;
        if (outcome.kind == DlOutcome::Unknown) {
            // Stored or not, the database says which to the run that takes the file up.
            endedAt_ = first;
            run_.unknown << name_ + QStringLiteral(", ") + outcome.text;
            return false;
        }
        // An order whose records missed their file says so; the next run writes them there.
        const QString missed = outcome.logged ? QString()
                                              : QStringLiteral(
                                                    "; its records could not be written to '%1', and the next run "
                                                    "writes them there")
                                                    .arg(QFileInfo(logOf(outcome.kind).path()).fileName());
        if (outcome.kind == DlOutcome::NotAdded) {
            ++run_.exceptions;
            run_.failures << name_ + QStringLiteral(", ") + outcome.text + missed;
        }
        if (outcome.logged) return true;
        const DlLogFile& log = logOf(outcome.kind);
        lacking_ << QStringLiteral("'%1' lacks the records of %2, an order that %3 (%4).")
                            .arg(dlShown(log.path()), dlLineRange(first, last),
                                 outcome.kind == DlOutcome::Added ? QStringLiteral("was added") : QStringLiteral("was not added"),
                                 log.failure().reason()) +
                        dlPartLeft(log.path(), log.failure());
        noteFailure(log.failure().error);
        // A file that refused a write refuses the next: the run stops with the records not
        // yet read, rather than spread them over more places.
        return false;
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
                                   "'%1' does not hold after its first %2 bytes what a run that ended early wrote there: check "
                                   "that it holds the records of %3 of '%4', orders that %5 before that run ended.")
                                   .arg(dlShown(log.path()))
                                   .arg(from)
                                   .arg(done.linesAfter(0), name_, what);
            return true;
        }
        if (there->size() == done.bytes.size()) return true;
        const QString lines = done.linesAfter(there->size());
        if (!log.append(done.bytes.mid(there->size()), done.orders.at(done.firstAfter(there->size())).first, done.orders.last().last)) {
            lacking_ << QStringLiteral("'%1' lacks the records of %2, orders that %3 before an earlier run ended (%4).")
                                .arg(dlShown(log.path()), lines, what, log.failure().reason()) +
                            dlPartLeft(log.path(), log.failure());
            noteFailure(log.failure().error);
            return false;
        }
        given_ << QStringLiteral("'%1' was given the records of %2, which the run that ended early had not written there")
                      .arg(dlShown(log.path()), lines);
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
    DlAppended doneProcessed_;
    DlAppended doneExceptions_;
    QList<DlRecord> order_;
    int ordinal_ = 0;  // the orders of the file finished so far
    QString readingPath_;
    int firstUnread_ = 0;  // the line of the first record not read after a stop; 0 when none
    int unreadOrders_ = 0;
    std::optional<DlRecord> lastUnread_;
    int lastLine_ = 0;     // the last line read
    int endedAt_ = 0;      // the first line of an order not known or lost, which ended the run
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
    bool diskFull_ = false;
};

// Renames a reading file whose row is closed, every record of it imported, but that cannot be
// removed, to a name no run takes up again and every run names until it is removed; the name it
// has then, and why it kept its own when it could not be renamed.
QString dlKeepAside(DlRun& ctx, const QString& name, const QString& reading) {
    const QString kept = dlKeptPath(ctx.processedFolder, name);
    if (QFile::rename(reading, kept)) return dlShown(kept);
    return dlShown(reading) + QStringLiteral(
                                  " (it could not be renamed to '%1': rename it so, or the next run takes it up again from where "
                                  "this one stopped)")
                                  .arg(dlShown(kept));
}

}  // namespace

namespace {

// Removes a reading file whose row is closed; one that cannot be removed is kept aside.
void dlRemoveReadingFile(DlRun& ctx, const QString& name, const QString& reading) {
    QFile::setPermissions(reading, QFile::permissions(reading) | QFileDevice::WriteOwner);
    QFile file(reading);
    if (file.remove()) return;
    const QString why = file.errorString();
    const QString was = dlShown(reading);
    const QString kept = dlKeepAside(ctx, name, reading);
    ctx.run.unreadable << QStringLiteral(
                              "'%1' could not be removed (%2), although every record of it is where this run's summary says: it "
                              "is kept as '%3'.")
                              .arg(was, why, kept);
}

}  // namespace

void dlRemoveReading(DlRun& ctx, const QString& name, const QString& reading, OrderFileReading& progress) {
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
    dlRemoveReadingFile(ctx, name, reading);
}

namespace {

// What a run says of an order file it took up where an earlier run left it: from which line, for
// whom, and what that run had done with it. Lines an earlier build's stopped run put back are
// numbered from the first of them, and that run's orders are not among them.
void dlTellTakenUp(DistanceLearningRun& run, const QString& name, const DlFileRun& file, const OrderFileReading& progress, int storedBefore,
                   int refusedBefore) {
    // Its orders are the customer's that its reading recorded, whoever runs the import now.
    QString entry;
    if (progress.tookOverPutBack() && file.takenUpAt() > 0)
        entry = name + QStringLiteral(
                           ", from line %1 of the lines a stopped run of an earlier build put back into it, as orders of %2 as "
                           "that run imported them (the orders that run added before it was stopped are not counted here)")
                           .arg(QString::number(file.takenUpAt()), progress.key().display());
    else
        entry = (file.takenUpAt() > 0 ? name + QStringLiteral(", from line %1, as orders of %2 as that run imported them")
                                                   .arg(QString::number(file.takenUpAt()), progress.key().display())
                                      : name + QStringLiteral(": nothing of it was left to import"));
    if (!progress.tookOverPutBack() || storedBefore + refusedBefore > 0) {
        entry += QStringLiteral("; %1 of it %2 added before that run ended")
                     .arg(storedBefore == 1 ? QStringLiteral("1 order") : QStringLiteral("%1 orders").arg(storedBefore),
                          storedBefore == 1 ? QStringLiteral("was") : QStringLiteral("were"));
        if (refusedBefore > 0) entry += QStringLiteral(" and %1 not added").arg(refusedBefore);
    }
    for (const QString& given : file.given()) entry += QStringLiteral("; ") + given;
    run.resumed << entry;
}

}  // namespace

void dlTellWaiting(DistanceLearningRun& run, const QString& name, int from, int orders, const OrderFileReading& progress,
                   const QString& reading) {
    const QString lines = dlLineRange(from, qMax(from, progress.lineCount()));
    run.waiting << QStringLiteral("%1, from line %2: %3 of %4, in '%5'")
                       .arg(name, QString::number(from),
                            orders == 0   ? lines
                            : orders == 1 ? QStringLiteral("1 order (%1)").arg(lines)
                                          : QStringLiteral("%1 orders (%2)").arg(orders).arg(lines),
                            progress.key().display(), dlShown(reading));
    run.leftForNextRun = true;
}

namespace {

// The one spot where a reading's end is chosen: from whether another run took the reading, whether
// the file could not be read further (`failed`), and whether orders of it wait.
DlReadingEnd dlChooseEnd(const DlFileRun& file, bool takenUp, bool failed) {
    if (file.taken()) return DlReadingEnd::TakenByAnother;
    if (failed && !takenUp && !file.started()) return DlReadingEnd::BackInFolder;
    if (failed || file.recordsAstray() || file.waits()) return DlReadingEnd::LeftOpen;
    return DlReadingEnd::Finished;
}

// A new reading that failed before its first order goes back under its file's name, and its row
// with it; false when the name is taken or the file cannot be renamed.
bool dlBackInFolder(DlRun& ctx, const QString& name, const QString& reading, OrderFileReading& progress, const ImportError& e) {
    const QString path = ctx.dir.filePath(name);
    if (settings::fileIsThere(path) || !QFile::rename(reading, path)) return false;
    // An ordinary order file again: a row left by a failed drop matches it, for the same customer.
    try {
        progress.drop();
    } catch (const data::DbError&) {
    }
    ctx.run.unreadable << e.message() + QStringLiteral("\nNothing of it was imported; it was left in the folder.");
    return true;
}

// A reading the run ended before every record of it was where it belongs, whatever ended it. It
// stays as a cut leaves it: its row open with its customer and the orders it reached, its file in
// the processed folder under its reading name, and the next run takes it up for that customer,
// whoever runs it. Nothing goes back under the file's name: records written there meanwhile are an
// order file of their own. The summary names what waits, from which line, for whom.
void dlLeaveOpen(DlRun& ctx, const DlFileRun& file, const QString& name, const QString& reading, const OrderFileReading& progress,
                 const std::optional<ImportError>& failed) {
    DistanceLearningRun& run = ctx.run;
    const QString waitsIn = dlShown(reading);
    if (failed) {
        // The file could not be read past here: the lines after are counted by its reading's row.
        const int from =
            file.takenUpAt() == 0 && progress.takenUp() ? progress.lastLine() + 1 : file.firstNotImported(failed->lineNumber());
        run.unreadable << failed->message() + QStringLiteral(
                                                  "\nIts records from line %1 on were not imported; the file waits as '%2', and the "
                                                  "next run takes it up again.")
                                                  .arg(QString::number(from), waitsIn);
        dlTellWaiting(run, name, from, 0, progress, reading);
    } else if (file.waits()) {
        dlTellWaiting(run, name, file.waitsFrom(), file.waitingOrders(), progress, reading);
    }
    if (file.recordsAstray())
        run.unreadable << QStringLiteral(
                              "Not every record of the order file '%1' could be written where it belongs:%2\nThe file waits as "
                              "'%3'. %4, then run the import again: it writes them there and imports what is left of it for %5, "
                              "adding no order twice.")
                              .arg(dlShown(ctx.dir.filePath(name)), file.astrayText(), waitsIn,
                                   file.diskFull() ? QStringLiteral("Make room on that disk") : QStringLiteral("Put right what is named"),
                                   progress.key().display());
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
    if (file.cancelled()) ctx.run.cancelled = true;
    switch (dlChooseEnd(file, takenUp, failed.has_value())) {
        case DlReadingEnd::TakenByAnother:
            return true;
        case DlReadingEnd::BackInFolder:
            if (dlBackInFolder(ctx, name, reading, progress, *failed)) return true;
            [[fallthrough]];
        case DlReadingEnd::LeftOpen:
            dlLeaveOpen(ctx, file, name, reading, progress, failed);
            // A file that cannot be read is told, and the run goes on with the next one.
            return failed && !file.stopped();
        case DlReadingEnd::Finished:
            dlRemoveReading(ctx, name, reading, progress);
            return !file.stopped();
    }
    return false;
}

}  // namespace imports
