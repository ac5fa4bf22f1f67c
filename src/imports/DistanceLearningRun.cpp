// A whole run of the import: first what runs that were cut off left in the processed folder
// (readings taken up again, put-backs finished, kept files named), then the order files of
// the folder, each moved aside under a new reading.

#include "imports/DistanceLearningInternal.h"
#include "imports/ImportFile.h"
#include "imports/OrderFileReading.h"
#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/settings/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>
#include <optional>

namespace imports {

DlRunState& DlRun::stateFor(const CustomerKey& k) {
    for (const auto& s : states)
        if (s->key == k) return *s;
    states.push_back(std::unique_ptr<DlRunState>(new DlRunState{k, settings, c, nullptr, {}, std::nullopt}));
    return *states.back();
}

namespace {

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

}  // namespace

QString dlKeptText(const QDir& dir, const OrderFileLeftover& left) {
    return QStringLiteral(
               "'%1' holds the order file '%2' as a run read it that did not finish it, and no run takes it up again. The "
               "messages of that run said which of its records are where; those in '%3' were imported and those in '%4' "
               "were not. Remove it once every record of it is imported.")
        .arg(dlShown(left.path), left.fileName, dlShown(QDir(dir.filePath(QStringLiteral("processed"))).filePath(left.fileName)),
             dlShown(dir.filePath(QStringLiteral("E-") + left.fileName)));
}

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

}  // namespace imports
