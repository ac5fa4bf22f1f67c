// A whole run of the import: first what runs that were cut off or stopped left in the processed
// folder (readings taken up again, kept files named) and what an earlier build's stopped runs
// put back, then the order files of the folder, each moved aside under a new reading.

#include "imports/DistanceLearningInternal.h"
#include "imports/ImportFile.h"
#include "imports/OrderFileReading.h"
#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/settings/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>
#include <cstring>
#include <memory>
#include <optional>

#include <algorithm>

#include <dirent.h>
#include <sys/stat.h>

namespace imports {

DlRunState& DlRun::stateFor(const CustomerKey& k) {
    for (const auto& s : states)
        if (s->key == k) return *s;
    states.push_back(std::unique_ptr<DlRunState>(new DlRunState{k, settings, c, nullptr, {}, std::nullopt}));
    return *states.back();
}

namespace {

// Moves the order file `name` aside to `reading`, syncs both folders and reads it under
// the reading's row, which is made already; the caller holds the reading's lock. `takenUp` for
// a file that a cut reading had read part of. False when the run stops there. A reading that
// ends here ends before its first order, as dlReadFile's would: a file not moved stays in the
// folder (its new row dropped), and one moved but not confirmed or recorded is left open.
bool dlMoveAndRead(DlRun& ctx, OrderFileReading& progress, const QString& name, const QString& reading, bool takenUp) {
    const QString path = ctx.dir.filePath(name);
    if (!QFile::rename(path, reading)) {
        if (settings::fileIsThere(path))
            ctx.run.unreadable << QStringLiteral("The order file '%1' cannot be moved to '%2' to be read; it was left as it is.")
                                      .arg(dlShown(path), dlShown(reading));
        // A reading taken up stays its customer's, and the next run moves its file again.
        if (takenUp) return true;
        // Nothing of a new reading was stored: its row goes with it.
        try {
            progress.drop();
        } catch (const data::DbError&) {
            // An open row with nothing stored and no file of its own is dropped by the next run.
        }
        return true;
    }
    dlPoint("moved aside");
    // The move is on the disk before any order of the file is: a power cut never brings the file
    // back under its own name beside orders stored from it.
    for (const QDir& folder : {ctx.dir, ctx.processedFolder})
        if (const int error = dlSyncFolder(folder.absolutePath())) {
            ctx.run.unreadable << QStringLiteral(
                                      "The order file '%1' was moved to '%2' to be read, but the disk did not confirm the move "
                                      "(%3): nothing more of it was imported. It waits there, and the next run takes it up again.")
                                      .arg(dlShown(path), dlShown(reading), QString::fromLocal8Bit(std::strerror(error)));
            dlTellWaiting(ctx.run, name, progress.lastLine() + 1, 0, progress, reading);
            return true;
        }
    // Only now, with the move on the disk, are the lines an earlier build put back an ordinary
    // reading; a cut before leaves them that build's put-back, in the folder or in the processed
    // folder, which the next run takes over for their customer.
    if (progress.putBack()) try {
            progress.movedAside(ctx.sizeOf(ctx.processedPath(name)), ctx.sizeOf(ctx.exceptionsPath(name)));
        } catch (const data::DbError& e) {
            ctx.run.unreadable << QStringLiteral(
                                      "The order file '%1' was moved to '%2' to be read, but that could not be recorded (%3): "
                                      "nothing of it was imported. It waits there, and the next run takes it up.")
                                      .arg(dlShown(path), dlShown(reading), e.description());
            dlTellWaiting(ctx.run, name, progress.lastLine() + 1, 0, progress, reading);
            return true;
        }
    // Records appended between the file's mark and its move: the row takes the mark of what was moved.
    if (!takenUp && ctx.sizeOf(reading) != progress.fileSize()) {
        QString why;
        const std::optional<OrderFileMark> moved = orderFileMark(reading, &why);
        try {
            if (moved) progress.remark(*moved);
        } catch (const data::DbError& e) {
            why = e.description();
        }
        if (!moved || progress.fileSize() != moved->size) {
            ctx.run.unreadable << QStringLiteral(
                                      "The order file '%1' grew while it was moved to '%2', and what was moved could not be "
                                      "recorded (%3): nothing of it was imported. It waits there, and the next run takes it up.")
                                      .arg(dlShown(path), dlShown(reading), why);
            dlTellWaiting(ctx.run, name, progress.lastLine() + 1, 0, progress, reading);
            return true;
        }
    }
    return dlReadFile(ctx, name, reading, progress, takenUp);
}

// Takes up the open reading `id` whose file `name` is in the import folder with its size and
// bytes (moved back, or put back there by an earlier build's stopped run): for the reading's
// customer, from its first order not stored.
bool dlTakeUpMovedBack(DlRun& ctx, const QString& id, const QString& name) {
    OrderFileReading cut(ctx.c, id);
    DlProcessLock lock(cut.lockName());
    const QString path = ctx.dir.filePath(name);
    const QString reading = ctx.processedFolder.filePath(readingFileName(name, id));
    try {
        if (!lock.take()) {
            ctx.run.beingRead << QStringLiteral("%1 (as '%2')").arg(name, dlShown(path));
            return true;
        }
        // Another run may have finished it meanwhile.
        if (!cut.load() || !cut.open() || !settings::fileIsThere(path)) return true;
    } catch (const data::DbError& e) {
        ctx.run.unreadable << QStringLiteral("The order file '%1' was not read: %2\nIt waits in the folder for the next run.")
                                  .arg(dlShown(path), e.description());
        return false;
    }
    if (settings::fileIsThere(reading)) {
        // Copied back rather than moved: the reading file is taken up, and this copy never read.
        ctx.run.unreadable << QStringLiteral(
                                  "'%1' is the order file that '%2' holds, which a run that stopped or was cut off was reading; it "
                                  "is not read again. Remove it.")
                                  .arg(dlShown(path), dlShown(reading));
        return true;
    }
    QDir().mkpath(ctx.processedFolder.path());
    return dlMoveAndRead(ctx, cut, name, reading, true);
}

// A reading that was cut off or stopped of a file with `name` and `mark` (or the lines an earlier
// build's stopped run put back as that file), open or taken up since (an open one first);
// nothing when there is none.
std::optional<QString> dlCutReadingOf(DlRun& ctx, const QString& name, const OrderFileMark& mark) {
    for (const QString& id : OrderFileReading::cutIdsOf(ctx.c, name)) {
        OrderFileReading cut(ctx.c, id);
        if (cut.load() && cut.fileSize() == mark.size && cut.digest() == mark.digest) return id;
    }
    return std::nullopt;
}

// Whether the file `path`, of `size` bytes, begins with the bytes of the reading `cut`, open or
// taken up, and holds more: records written under its name after it was moved or copied back.
bool dlBeginsWith(const QString& path, qint64 size, const OrderFileReading& cut) {
    return !cut.putBack() && cut.fileSize() > 0 && cut.fileSize() < size && orderFileDigestOf(path, cut.fileSize()) == cut.digest();
}

// What every run says of the order file `name` (`mark`), which begins with the bytes of a reading
// that an earlier run left open, whether it waits or a later run took it up, and holds more; empty
// when there is no such reading. Such a file is not read: its first bytes are that reading's.
QString dlBegunText(DlRun& ctx, const QString& name, const OrderFileMark& mark) {
    const QString path = ctx.dir.filePath(name);
    for (const QString& id : OrderFileReading::cutIdsOf(ctx.c, name)) {
        OrderFileReading cut(ctx.c, id);
        if (!cut.load() || !dlBeginsWith(path, mark.size, cut)) continue;
        const QString readingPath = dlShown(ctx.processedFolder.filePath(readingFileName(name, id)));
        if (!cut.open())
            return QStringLiteral(
                       "'%1' begins with the order file that a run for %2 was reading as '%3' when it ended early, and a later "
                       "run took that reading up; '%1' was written to since: it is not read. Move what follows its first %4 "
                       "bytes into an order file of another name, and remove '%1': its first bytes are imported already.")
                .arg(dlShown(path), cut.key().display(), readingPath)
                .arg(cut.fileSize());
        return QStringLiteral(
                   "'%1' begins with the order file that a run for %2 was reading as '%3' when it stopped or was cut off, and was "
                   "written to since: it is not read. Move what follows its first %4 bytes into an order file of another name; "
                   "the next run then takes '%1' up for %2 where that run left it, and reads the other file as new.")
            .arg(dlShown(path), cut.key().display(), readingPath)
            .arg(cut.fileSize());
    }
    return {};
}

// Whether lines an earlier build's stopped run put back wait under the order file `name`, not as
// that run left them: every run names them (dlOpenReadings), and none reads the file.
bool dlEarlierPutBackWaits(DlRun& ctx, const QString& name) {
    for (const QString& id : OrderFileReading::cutIdsOf(ctx.c, name)) {
        OrderFileReading back(ctx.c, id);
        if (back.load() && back.open() && back.putBack()) return true;
    }
    return false;
}

// The order file `name` as a user can read it: a byte that is no UTF-8 text and a control
// character are shown as "\x" and two hexadecimal digits ("\n" and "\r" for the line ends).
QString dlReadableName(const QByteArray& raw) {
    QString out;
    const auto* p = reinterpret_cast<const uchar*>(raw.constData());
    const qsizetype n = raw.size();
    for (qsizetype i = 0; i < n;) {
        const uchar b = p[i];
        int len = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
        char32_t cp = len == 1 ? b : len == 2 ? b & 0x1F : len == 3 ? b & 0x0F : b & 0x07;
        if (len == 0 || i + len > n) len = 0;
        for (int k = 1; k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) {
                len = 0;
                break;
            }
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        const bool overlong = (len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000);
        if (len == 0 || overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) || cp < 0x20 || cp == 0x7F) {
            out += b == '\n'   ? QStringLiteral("\\n")
                   : b == '\r' ? QStringLiteral("\\r")
                               : QStringLiteral("\\x") + QString::number(b, 16).rightJustified(2, QLatin1Char('0')).toUpper();
            ++i;
            continue;
        }
        out += QString::fromUcs4(&cp, 1);
        i += len;
    }
    return out;
}

// Why the import cannot record the order file `name` and find it again; empty when it can.
QString dlUnrecordable(const DlRun& ctx, const QString& name) {
    if (name.contains(QLatin1Char('\n')) || name.contains(QLatin1Char('\r')))
        return QStringLiteral(
                   "The order file '%1' was not read: its name holds a line end, so the import cannot record it and find it "
                   "again. Nothing of it was imported; it was left in the folder. Give it a name without one, and the next "
                   "run reads it.")
            .arg(dlShown(ctx.dir.filePath(dlReadableName(name.toUtf8()))));
    return {};
}

// The order file's mark as the run is about to read it, the processed folder made for its
// reading. Nothing when it cannot be read; when it is still there, the run says why.
std::optional<OrderFileMark> dlMarkToRead(DlRun& ctx, const QString& path) {
    QString why;
    std::optional<OrderFileMark> mark = orderFileMark(path, &why);
    if (!mark) {
        if (settings::fileIsThere(path))
            ctx.run.unreadable << why + QStringLiteral("\nNothing of it was imported; it was left in the folder.");
        return std::nullopt;
    }
    QDir().mkpath(ctx.processedFolder.path());
    return mark;
}

// Records an order file as a new reading, moves it aside and reads it; one that matches a cut
// reading is taken up as that reading. False when the run stops there.
bool dlReadNewFile(DlRun& ctx, const QString& name) {
    const QString path = ctx.dir.filePath(name);
    // Refused before anything of it is recorded or moved.
    if (const QString why = dlUnrecordable(ctx, name); !why.isEmpty()) {
        ctx.run.unreadable << why;
        return true;
    }
    if (!settings::fileIsThere(path)) return true;  // taken by another run meanwhile
    const std::optional<OrderFileMark> mark = dlMarkToRead(ctx, path);
    if (!mark) return true;
    OrderFileReading progress(ctx.c, OrderFileReading::newId());
    DlProcessLock lock(progress.lockName());
    try {
        if (const std::optional<QString> cut = dlCutReadingOf(ctx, name, *mark)) {
            OrderFileReading taken(ctx.c, *cut);
            if (!taken.load() || taken.open()) return dlTakeUpMovedBack(ctx, *cut, name);
            // A copy of a file whose reading a later run took up: its orders are stored already.
            ctx.run.unreadable << QStringLiteral(
                                      "'%1' has the name, size and bytes of the order file that a run for %2 was reading as '%3' "
                                      "when it stopped or was cut off, and a later run took that reading up: it is not read again. "
                                      "Remove it.")
                                      .arg(dlShown(path), taken.key().display(),
                                           dlShown(ctx.processedFolder.filePath(readingFileName(name, *cut))));
            return true;
        }
        if (const QString begun = dlBegunText(ctx, name, *mark); !begun.isEmpty()) {
            ctx.run.unreadable << begun;
            return true;
        }
        if (dlEarlierPutBackWaits(ctx, name)) return true;
        lock.take();  // a new reading's, which no other run knows
        // The row, with its customer, is on the disk before the file moves.
        progress.record(ctx.key, name, *mark, ctx.sizeOf(ctx.processedPath(name)), ctx.sizeOf(ctx.exceptionsPath(name)));
        dlPoint("reading recorded");
    } catch (const data::DbError& e) {
        ctx.run.unreadable << QStringLiteral("The order file '%1' was not read: %2\nIt waits in the folder for the next run.")
                                  .arg(dlShown(path), e.description());
        return false;
    }
    return dlMoveAndRead(ctx, progress, name, ctx.processedFolder.filePath(readingFileName(name, progress.id())), false);
}

// Takes up the reading `progress` of the order file `name`, whose file `path` waits in the
// processed folder and whose lock this run holds, from the first order its record does not count
// as stored or refused, for the customer the record names. False when the run stops there.
bool dlTakeUpLeftReading(DlRun& ctx, OrderFileReading& progress, const QString& name, const QString& path) {
    if (ctx.sizeOf(path) < progress.fileSize()) {
        ctx.run.unreadable << QStringLiteral(
                                  "'%1' holds the order file '%2' as a run that stopped or was cut off read it, but it is shorter "
                                  "now than when that run moved it aside, so no run takes it up again. %3 of it were imported or "
                                  "refused; import the others from it, then remove it.")
                                  .arg(dlShown(path), name, dlLineRange(1, progress.lastLine(), true));
        return true;
    }
    return dlReadFile(ctx, name, path, progress, true);
}

// What a run says of a leftover it cannot take up now for a fault of the database.
QString dlNotTakenUpText(const OrderFileLeftover& left, const data::DbError& e) {
    return QStringLiteral("'%1', which a run that stopped or was cut off left, could not be taken up again: %2\nIt waits for the next run.")
        .arg(dlShown(left.path), e.description());
}

// Takes up an order file whose reading a cut or a stop broke off. False when the run stops there.
bool dlTakeUpReading(DlRun& ctx, const OrderFileLeftover& left) {
    OrderFileReading progress(ctx.c, left.id);
    DlProcessLock lock(progress.lockName());
    try {
        if (!lock.take()) {
            ctx.run.beingRead << QStringLiteral("%1 (as '%2')").arg(left.fileName, dlShown(left.path));
            return true;
        }
        // Another run finished it meanwhile: nothing is left to say of it.
        if (!settings::fileIsThere(left.path)) return true;
        if (!progress.load()) {
            ctx.run.unreadable << QStringLiteral(
                                      "'%1' holds the order file '%2' as a run of an older build moved it aside; it was cut off "
                                      "before any order of it was stored, and it did not record whose orders they are, so no run "
                                      "takes it up. To import it, move it back into the folder as '%2' and run the import as "
                                      "their customer.")
                                      .arg(dlShown(left.path), left.fileName);
            return true;
        }
        // Lines an earlier build put back, moved aside by a run cut before it recorded the move.
        if (progress.putBack())
            progress.movedAside(ctx.sizeOf(ctx.processedPath(left.fileName)), ctx.sizeOf(ctx.exceptionsPath(left.fileName)));
    } catch (const data::DbError& e) {
        ctx.run.unreadable << dlNotTakenUpText(left, e);
        return false;
    }
    return dlTakeUpLeftReading(ctx, progress, left.fileName, left.path);
}

// What every run says of what an earlier build's stopped run was writing back into the order
// file when it was cut off, while that file may hold part of it.
QString dlPartPutBackText(const DlRun& ctx, const OrderFileLeftover& left, const OrderFileReading& progress) {
    const QString path = dlShown(ctx.dir.filePath(left.fileName));
    const QString lines = dlLineRange(left.putBackLine, qMax(left.putBackLine, progress.lineCount()));
    return QStringLiteral(
               "'%1' holds the order file '%2' as a run for %3 of an earlier build read it. That run was stopped, and was cut "
               "off while it wrote %4 of it back into '%5' after that file's first %6 bytes: '%5' is not as it was then (it "
               "holds more than those bytes, perhaps part of those lines, or it is gone), so neither file is read. Once '%5' "
               "holds those bytes and nothing after them (move what follows them into an order file of another name, leaving "
               "out what it holds of %4 of '%1'), the next run takes '%1' up for %3 from line %7.")
        .arg(dlShown(left.path), left.fileName, progress.key().display(), lines, path, QString::number(left.putBackFrom),
             QString::number(left.putBackLine));
}

// Takes over what an earlier build's stopped run was writing back into the order file when it
// was cut off ("<file>.<id>.putback-<line>-<byte>"). When nothing of it reached that file, the
// file becomes again the reading it was, taken up for its customer from its first record not
// read; once its row is closed, everything of it was recorded and the file only waits to be
// removed; otherwise it is named, and the order file, which may hold part of it, is not read
// while it waits. False when the run stops there.
bool dlTakeOverPutBack(DlRun& ctx, const OrderFileLeftover& left) {
    OrderFileReading progress(ctx.c, left.id);
    DlProcessLock lock(progress.lockName());
    bool recorded = false;
    try {
        if (!lock.take()) {
            ctx.run.beingRead << QStringLiteral("%1 (as '%2')").arg(left.fileName, dlShown(left.path));
            return true;
        }
        // Another run took it over meanwhile: nothing is left to say of it.
        if (!settings::fileIsThere(left.path)) return true;
        recorded = progress.load();
    } catch (const data::DbError& e) {
        ctx.run.unreadable << dlNotTakenUpText(left, e);
        return false;
    }
    QString reading = left.path;
    if (!recorded) {
        // No record says how far it was read, nor whose it is: it is named as a kept file.
        ctx.run.unreadable << dlKeptText(left);
        return true;
    }
    if (!progress.open()) {
        dlRemoveReading(ctx, left.fileName, reading, progress);
        return true;
    }
    const std::optional<QByteArray> after = dlBytesFrom(ctx.dir.filePath(left.fileName), left.putBackFrom, 1);
    if (!after || !after->isEmpty()) {
        ctx.run.unreadable << dlPartPutBackText(ctx, left, progress);
        ctx.files.removeAll(left.fileName);
        return true;
    }
    reading = ctx.processedFolder.filePath(readingFileName(left.fileName, left.id));
    if (!QFile::rename(left.path, reading)) {
        ctx.run.unreadable << QStringLiteral(
                                  "'%1' could not be renamed to '%2' to be taken up: nothing of it was imported. It waits "
                                  "for the next run.")
                                  .arg(dlShown(left.path), dlShown(reading));
        return true;
    }
    // Its name says again that it is a reading before any order of it is stored.
    if (const int error = dlSyncFolder(ctx.processedFolder.absolutePath())) {
        ctx.run.unreadable << QStringLiteral(
                                  "'%1' was renamed to '%2' to be taken up, but the disk did not confirm it (%3): nothing of it "
                                  "was imported. It waits there, and the next run takes it up.")
                                  .arg(dlShown(left.path), dlShown(reading), QString::fromLocal8Bit(std::strerror(error)));
        return true;
    }
    return dlTakeUpLeftReading(ctx, progress, left.fileName, reading);
}

// What every run says of an open reading whose file is gone.
QString dlGoneText(const DlRun& ctx, const OrderFileReading& cut) {
    QString text = QStringLiteral(
                       "The order file '%1', which a run for %2 was reading as '%3' when it stopped or was cut off, is gone: %4 "
                       "of it were never imported.")
                       .arg(dlShown(ctx.dir.filePath(cut.fileName())), cut.key().display(),
                            dlShown(ctx.processedFolder.filePath(readingFileName(cut.fileName(), cut.id()))),
                            dlLineRange(cut.lastLine() + 1, cut.lineCount()));
    return text + QStringLiteral(" Put it back into the folder as it was, and the next run imports them for %1.").arg(cut.key().display());
}

// What every run says of lines an earlier build's stopped run put back into the order file, while
// that file is gone or not as that run left it.
QString dlEarlierPutBackText(const DlRun& ctx, const OrderFileReading& back) {
    const QString path = dlShown(ctx.dir.filePath(back.fileName()));
    if (!settings::fileIsThere(ctx.dir.filePath(back.fileName())))
        return QStringLiteral(
                   "The order file '%1', into which a run for %2 of an earlier build put back the orders it had not read when it "
                   "was stopped, is gone: they were never imported. Put it back into the folder as it was, and the next run "
                   "imports them for %2.")
            .arg(path, back.key().display());
    return QStringLiteral(
               "'%1' holds orders of %2 that a run of an earlier build put back there when it was stopped, but it is not as that "
               "run left it: it was written to since, or replaced, so no run reads it. Once it is as that run left it (its first "
               "%3 bytes: move what follows them into an order file of another name), the next run imports it for %2.")
        .arg(path, back.key().display(), QString::number(back.fileSize()));
}

// What becomes of the open reading `cut`, whose lock this run holds: nothing while a file of it
// is in the processed folder (taken up from there) or kept; its file's name when the import
// folder holds its file with its size and bytes; else it is named when it holds lines an earlier
// build put back, dropped when nothing of it was stored, closed when every line of it was, and
// named otherwise.
QString dlOpenReading(DlRun& ctx, OrderFileReading& cut) {
    for (const OrderFileLeftover& left : orderFileLeftovers(ctx.processedFolder))
        if (left.id == cut.id() || (left.kind == OrderFileLeftover::Kept && left.fileName == cut.fileName() && !cut.putBack())) return {};
    const QString path = ctx.dir.filePath(cut.fileName());
    const std::optional<OrderFileMark> mark = settings::fileIsThere(path) ? orderFileMark(path) : std::nullopt;
    if (mark && mark->size == cut.fileSize() && mark->digest == cut.digest()) return cut.fileName();
    if (cut.putBack()) ctx.run.unreadable << dlEarlierPutBackText(ctx, cut);
    else if (cut.lastOrder() == 0) cut.drop();
    else if (cut.lastLine() >= cut.lineCount()) {
        cut.setTakenUp();
        cut.finish();
    } else if (!mark || !dlBeginsWith(path, mark->size, cut)) ctx.run.unreadable << dlGoneText(ctx, cut);
    // A file that begins with its bytes and holds more is named when the run meets it.
    return {};
}

}  // namespace

bool dlOpenReadings(DlRun& ctx) {
    try {
        for (const QString& id : OrderFileReading::openIds(ctx.c)) {
            QString movedBack;
            {
                OrderFileReading cut(ctx.c, id);
                DlProcessLock lock(cut.lockName());
                // A lock held is a run reading the file, or moving it aside.
                if (!lock.take() || !cut.load() || !cut.open()) continue;
                movedBack = dlOpenReading(ctx, cut);
            }
            if (movedBack.isEmpty()) continue;
            ctx.files.removeAll(movedBack);
            if (!dlTakeUpMovedBack(ctx, id, movedBack)) return false;
        }
    } catch (const data::DbError& e) {
        ctx.run.unreadable << QStringLiteral(
                                  "What runs that stopped or were cut off left could not be looked at: %1\nThe next run tries again.")
                                  .arg(e.description());
        return false;
    }
    return true;
}

namespace {

// What the folder's readings say, looked at as a run of the customer would, without running one.
QStringList dlLookWithoutARun(const QString& folder, const CustomerKey& key, data::Connection& c,
                              const std::function<QStringList(DlRun&)>& look) {
    if (folder.trimmed().isEmpty()) return {};
    DistanceLearningRun run;
    const DistanceLearningSettings settings;
    const std::function<bool(int)> onOrder;
    const QDir dir(folder);
    DlRun ctx{dir, QDir(dir.filePath(QStringLiteral("processed"))), key, settings, c, run, onOrder, {}, {}};
    return look(ctx);
}

}  // namespace

QStringList distanceLearningReadingsGone(const QString& folder, const CustomerKey& key, data::Connection& c) {
    return dlLookWithoutARun(folder, key, c, [](DlRun& ctx) {
        dlOpenReadings(ctx);
        return ctx.run.unreadable;
    });
}

namespace {

// Whether the name `raw` is UTF-8 text, a byte-order mark at its start included: the folder's
// listing keeps such a mark, as the file's name does, where QFile::decodeName drops it.
bool dlIsUtf8Name(const QByteArray& raw) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom | QStringDecoder::Flag::Stateless);
    const QString name = utf8.decode(raw);
    return !utf8.hasError() && QFile::encodeName(name) == raw;
}

// A reading left open that this run stopped before: the summary names what of it waits, for whom,
// from its row, while the database can say.
void dlTellNotReached(DlRun& ctx, const OrderFileLeftover& left) {
    try {
        OrderFileReading waits(ctx.c, left.id);
        DlProcessLock lock(waits.lockName());
        if (!lock.take()) ctx.run.beingRead << QStringLiteral("%1 (as '%2')").arg(left.fileName, dlShown(left.path));
        else if (waits.load() && waits.open()) dlTellWaiting(ctx.run, left.fileName, waits.lastLine() + 1, 0, waits, left.path);
    } catch (const data::DbError&) {
        // The run stopped where the database failed, and said so.
    }
}

}  // namespace

QStringList distanceLearningNamesNotUtf8(const QString& folder) {
    QStringList told;
    if (folder.trimmed().isEmpty()) return told;
    DIR* d = ::opendir(QFile::encodeName(QDir(folder).absolutePath()).constData());
    if (!d) return told;
    QList<QByteArray> names;
    while (const dirent* e = ::readdir(d)) names << QByteArray(e->d_name);
    ::closedir(d);
    std::sort(names.begin(), names.end());
    for (const QByteArray& raw : names) {
        // The names an order file's listing ("*.txt" but "E-*") would hold, could it read them.
        const QByteArray lower = raw.toLower();
        if (!lower.endsWith(".txt") || lower.startsWith("e-") || dlIsUtf8Name(raw)) continue;
        struct stat st {};
        if (::stat((QFile::encodeName(QDir(folder).absolutePath()) + '/' + raw).constData(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        told << QStringLiteral(
                    "The order file '%1' was not read: its name is not UTF-8 text (what is shown as \\x and two digits is not), "
                    "so the import cannot record it and find it again. Nothing of it was imported; it was left in the folder. "
                    "Give it a name of UTF-8 text, and the next run reads it.")
                    .arg(dlShown(QDir(folder).filePath(dlReadableName(raw))));
    }
    return told;
}

namespace {

// The open reading that an earlier build kept aside as `left` ("<file>.reading") when its run
// ended early: a row of that file name left open, its own reading file gone from the processed
// folder. That build renamed the file as it was read and then failed to close the row; this build
// keeps a file so only once its row is closed. One whose bytes are the kept file's comes first.
// Nothing when there is none.
std::optional<QString> dlKeptReadingOf(DlRun& ctx, const OrderFileLeftover& left, const QStringList& closed) {
    std::optional<QString> found;
    const std::optional<OrderFileMark> mark = orderFileMark(left.path);
    for (const QString& id : OrderFileReading::cutIdsOf(ctx.c, left.fileName)) {
        OrderFileReading cut(ctx.c, id);
        if (closed.contains(id) || !cut.load() || !cut.open() || cut.putBack() ||
            settings::fileIsThere(ctx.processedFolder.filePath(readingFileName(cut.fileName(), id))))
            continue;
        if (mark && mark->size == cut.fileSize() && mark->digest == cut.digest()) return id;
        if (!found) found = id;
    }
    return found;
}

// Closes the reading `id` that an earlier build kept aside as `left`, whose lock this run holds,
// as taken up: no run takes it up or asks for its file back, and a copy of that file put back is
// never read. What the run says of it then: its lines not imported and their customer, from its
// row. Empty when it is closed already.
QString dlCloseKeptReading(DlRun& ctx, const OrderFileLeftover& left, const QString& id) {
    OrderFileReading cut(ctx.c, id);
    if (!cut.load() || !cut.open()) return {};
    cut.setTakenUp();
    cut.finish();
    const QString customer = cut.key().display();
    QString text = QStringLiteral("'%1' holds the order file '%2' as a run for %3 of an earlier build read it and kept it aside.")
                       .arg(dlShown(left.path), left.fileName, customer);
    if (cut.lastLine() > 0)
        text += QStringLiteral(" %1 of it were read by that run: their orders were added, or are in '%2' as not added.")
                    .arg(dlLineRange(1, cut.lastLine(), true), dlShown(ctx.exceptionsPath(left.fileName)));
    if (cut.lastLine() < cut.lineCount())
        text += QStringLiteral(
                    " %1 were not imported: import them by hand as orders of %2, unless that was done already as that run "
                    "said.")
                    .arg(dlLineRange(cut.lastLine() + 1, cut.lineCount(), true), customer);
    return text + QStringLiteral(" No run reads this file or asks for it again: remove it.");
}

}  // namespace

QStringList dlKeptTexts(DlRun& ctx, const QList<OrderFileLeftover>& leftovers) {
    QStringList texts;
    QStringList closed;
    for (const OrderFileLeftover& left : leftovers) {
        if (left.kind != OrderFileLeftover::Kept) continue;
        QString told;
        try {
            if (const std::optional<QString> id = dlKeptReadingOf(ctx, left, closed)) {
                DlProcessLock lock(OrderFileReading(ctx.c, *id).lockName());
                if (lock.take()) {
                    told = dlCloseKeptReading(ctx, left, *id);
                    closed << *id;
                }
            }
        } catch (const data::DbError&) {
            // Its row stays open, and the next run closes it; the file is named meanwhile.
        }
        texts << (told.isEmpty() ? dlKeptText(left) : told);
    }
    return texts;
}

QStringList distanceLearningKeptFiles(const QString& folder, const QList<OrderFileLeftover>& leftovers, const CustomerKey& key,
                                      data::Connection& c) {
    return dlLookWithoutARun(folder, key, c, [&leftovers](DlRun& ctx) { return dlKeptTexts(ctx, leftovers); });
}

QString dlKeptText(const OrderFileLeftover& left) {
    return QStringLiteral(
               "'%1' holds the order file '%2' as a run read it and kept it aside, and no run takes it up again: the messages "
               "of that run said which of its records are where. Remove it once every record of it is imported.")
        .arg(dlShown(left.path), left.fileName);
}

DistanceLearningRun importDistanceLearningFiles(const QString& folder, const QStringList& files, const CustomerKey& key,
                                                const DistanceLearningSettings& settings, data::Connection& c,
                                                const std::function<bool(int)>& onOrder) {
    DistanceLearningRun run;
    const QDir dir(folder);
    DlRun ctx{dir, QDir(dir.filePath(QStringLiteral("processed"))), key, settings, c, run, onOrder, files, {}};
    if (!folder.trimmed().isEmpty()) run.unreadable << distanceLearningNamesNotUtf8(folder);
    const QList<OrderFileLeftover> leftovers =
        folder.trimmed().isEmpty() ? QList<OrderFileLeftover>() : orderFileLeftovers(ctx.processedFolder);
    run.unreadable << dlKeptTexts(ctx, leftovers);
    // What runs that stopped or were cut off left comes first: their records are older than the files'.
    bool goOn = true;
    bool more = false;  // something is left for the next run once the run stops
    for (qsizetype i = 0; i < leftovers.size(); ++i) {
        const OrderFileLeftover& left = leftovers.at(i);
        if (left.kind == OrderFileLeftover::Kept) continue;
        if (!goOn) {
            more = true;
            if (left.kind == OrderFileLeftover::Reading) dlTellNotReached(ctx, left);
            continue;
        }
        goOn = left.kind == OrderFileLeftover::Reading ? dlTakeUpReading(ctx, left) : dlTakeOverPutBack(ctx, left);
    }
    // Then the readings whose file is not in the processed folder: moved back, or gone, and the
    // lines an earlier build's stopped runs put back.
    if (goOn && !folder.trimmed().isEmpty()) goOn = dlOpenReadings(ctx);
    if (!goOn && !ctx.files.isEmpty()) more = true;
    for (qsizetype i = 0; goOn && i < ctx.files.size(); ++i) {
        goOn = dlReadNewFile(ctx, ctx.files.at(i));
        if (!goOn) more = i + 1 < ctx.files.size();
    }
    if (more) run.leftForNextRun = run.filesWait = true;
    return run;
}

}  // namespace imports
