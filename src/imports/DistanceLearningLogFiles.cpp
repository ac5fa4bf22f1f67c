// The files an order file's records are appended to: the processed, exception and unknown
// files, each order's records whole or not at all.

#include "imports/DistanceLearningInternal.h"
#include "platform/files/WholeFile.h"

#include <QFile>
#include <QFileInfo>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

namespace imports {

bool DlLogFile::append(const QByteArray& bytes, int first, int last) {
    if (fd_ < 0 && !open()) return false;
    struct stat st {};
    if (::fstat(fd_, &st) != 0) {
        failure_ = {errno, -1};
        return false;
    }
    // A device (as /dev/full) has no size to go back to.
    const off_t before = S_ISREG(st.st_mode) ? st.st_size : -1;
    qint64 done = 0;
    const int error = files::writeAll(fd_, bytes.constData(), bytes.size(), &done);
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
    if (created_ && firstLine_ == 0 && ::fstat(fd_, &st) == 0 && st.st_size == 0) ::unlink(QFile::encodeName(path_).constData());
    ::close(fd_);
    fd_ = -1;
}

int dlSyncFile(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? 0 : errno;
    // Some file systems cannot sync a file (EINVAL): what they hold is as sure as it gets.
    const int error = ::fsync(fd) != 0 && errno != EINVAL ? errno : 0;
    ::close(fd);
    return error;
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

QString dlPartLeft(const QString& path, const DlWriteFailure& failure) {
    if (failure.partFrom < 0) return QString();
    return QStringLiteral(" Part of them was left at the end of '%1', after its first %2 bytes: remove that part first.")
        .arg(dlShown(path))
        .arg(failure.partFrom);
}

}  // namespace imports
