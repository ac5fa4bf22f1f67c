// The files an order file's records are appended to: the processed, exception and unknown
// files, each order's records whole or not at all, and the order file itself, which the records
// a stopped run did not read are put back in.

#include "imports/DistanceLearningInternal.h"
#include "imports/OrderFileReading.h"
#include "platform/files/WholeFile.h"

#include <QFile>
#include <QFileInfo>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

namespace imports {

bool DlLogFile::append(const QByteArray& bytes, int first, int last, bool sync) {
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

bool DlLogFile::finish() {
    bool synced = true;
    if (fd_ >= 0 && firstLine_ > 0 && ::fsync(fd_) != 0 && errno != EINVAL) {
        failure_ = {errno, -1};
        synced = false;
    }
    close();
    return synced;
}

bool DlLogFile::open() {
    const QByteArray native = QFile::encodeName(path_);
    fd_ = ::open(native.constData(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    created_ = fd_ >= 0;
    if (fd_ < 0 && errno == EEXIST) fd_ = ::open(native.constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd_ < 0) failure_ = {errno, -1};
    return fd_ >= 0;
}

void DlLogFile::close() {
    if (fd_ < 0) return;
    struct stat st {};
    if (created_ && removeIfLeftEmpty_ && firstLine_ == 0 && ::fstat(fd_, &st) == 0 && st.st_size == 0)
        ::unlink(QFile::encodeName(path_).constData());
    ::close(fd_);
    fd_ = -1;
}

std::optional<QByteArray> dlBytesFrom(const QString& path, qint64 from, qint64 most) {
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) return from == 0 ? std::optional<QByteArray>(QByteArray()) : std::nullopt;
    QFile f(path);
    if (!info.isFile() || !f.open(QIODevice::ReadOnly) || f.size() < from || !f.seek(from)) return std::nullopt;
    QByteArray bytes = f.read(qMin(most, f.size() - from));
    if (bytes.size() != qMin(most, f.size() - from)) return std::nullopt;
    return bytes;
}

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

bool dlPutBack(const QString& path, QString& readingPath, const QString& name, const QString& id, const QList<QByteArray>& unread,
               int first, int last, DlWriteFailure& failure) {
    if (unread.isEmpty()) return true;
    const qint64 from = QFileInfo(path).size();
    const QByteArray text = dlPutBackText(dlNeedsLineEnd(path, from).value_or(false), unread);
    const QString marked = QFileInfo(readingPath).dir().filePath(putBackFileName(name, id, first, from));
    if (QFile::rename(readingPath, marked)) {
        readingPath = marked;
        // The new name records which lines go back and from which byte: it is on the disk before
        // any of them is, or a run after a power cut would take the file up and import them twice.
        dlSyncFolder(QFileInfo(marked).absolutePath());
    }
    dlPoint("putting back");
    DlLogFile f(path, false);
    if (!f.append(text, first, last, true)) {
        failure = f.failure();
        return false;
    }
    dlPoint("put back");
    return true;
}

QString dlPartLeft(const QString& path, const DlWriteFailure& failure) {
    if (failure.partFrom < 0) return QString();
    return QStringLiteral(" Part of them was left at the end of '%1', after its first %2 bytes: remove that part first.")
        .arg(dlShown(path))
        .arg(failure.partFrom);
}

}  // namespace imports
