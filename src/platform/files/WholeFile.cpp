#include "platform/files/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace files {
namespace {

struct DiskFullState {
    QMutex mutex;
    int active = 0;
    QStringList names;  // an empty name stands for every file
};

DiskFullState& diskFullState() {
    static DiskFullState s;
    return s;
}

bool diskFullFor(const QString& path) {
    DiskFullState& s = diskFullState();
    QMutexLocker lock(&s.mutex);
    if (s.active == 0) return false;
    const QString name = QFileInfo(path).fileName();
    for (const QString& n : s.names)
        if (n.isEmpty() || n.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

QString reason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

mode_t modeOf(QFileDevice::Permissions p) {
    mode_t m = 0;
    if (p & QFileDevice::ReadOwner) m |= S_IRUSR;
    if (p & QFileDevice::WriteOwner) m |= S_IWUSR;
    if (p & QFileDevice::ExeOwner) m |= S_IXUSR;
    if (p & QFileDevice::ReadGroup) m |= S_IRGRP;
    if (p & QFileDevice::WriteGroup) m |= S_IWGRP;
    if (p & QFileDevice::ExeGroup) m |= S_IXGRP;
    if (p & QFileDevice::ReadOther) m |= S_IROTH;
    if (p & QFileDevice::WriteOther) m |= S_IWOTH;
    if (p & QFileDevice::ExeOther) m |= S_IXOTH;
    return m;
}

void syncFolder(const QString& folder) {
    const int dir = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    ::fsync(dir);
    ::close(dir);
}

}  // namespace

WholeFile::WholeFile(const QString& path, QObject* parent) : QIODevice(parent), path_(path) {}

WholeFile::~WholeFile() { discard(); }

void WholeFile::setNewFilePermissions(QFileDevice::Permissions permissions) {
    newPermissions_ = permissions;
    hasNewPermissions_ = true;
}

void WholeFile::setKeepExisting(bool keep) { keepExisting_ = keep; }

bool WholeFile::diskFull() const { return error_ == ENOSPC || error_ == EDQUOT || error_ == EFBIG; }

void WholeFile::fail(int error) {
    if (error_ == 0) error_ = error;
    setErrorString(reason(error_));
}

bool WholeFile::open(OpenMode mode) {
    if (fd_ >= 0 || (mode & ReadOnly) || !(mode & WriteOnly)) return false;
    error_ = 0;
    const QFileInfo info(path_);
    target_ = info.isSymLink() ? info.symLinkTarget() : info.absoluteFilePath();
    const QFileInfo target(target_);
    if (!target.absoluteDir().exists()) {
        fail(ENOENT);
        setErrorString(QStringLiteral("the folder does not exist"));
        return false;
    }
    if (target.isDir()) {
        fail(EISDIR);
        return false;
    }
    const bool full = diskFullFor(path_);
    // A file that takes its permissions at the commit is owner-only until then; a new file
    // of the default permissions is made with them (less the umask) at once.
    const mode_t created = target.exists() || hasNewPermissions_ ? S_IRUSR | S_IWUSR : 0666;
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        temp_ = target.absoluteDir().filePath(
            QStringLiteral(".%1.%2.tmp").arg(target.fileName()).arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
        const QByteArray native = QFile::encodeName(temp_);
        if (full && ::symlink("/dev/full", native.constData()) != 0) {
            if (errno == EEXIST) continue;
            break;
        }
        fd_ = full ? ::open(native.constData(), O_WRONLY | O_CLOEXEC)
                   : ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, created);
        if (fd_ < 0 && errno != EEXIST) break;
    }
    if (fd_ < 0) {
        const int error = errno;
        if (full) QFile::remove(temp_);
        temp_.clear();
        // A writable file in a folder we may not create files in is rewritten in place at the
        // commit, once the disk has room for all of it.
        if ((error == EACCES || error == EPERM) && !keepExisting_ && target.isFile()) {
            fd_ = ::open(QFile::encodeName(target_).constData(), O_WRONLY | O_CLOEXEC);
            if (fd_ >= 0) {
                inPlace_ = true;
                return QIODevice::open(mode | Unbuffered);
            }
        }
        fail(error);
        return false;
    }
    return QIODevice::open(mode | Unbuffered);
}

int writeAll(int fd, const char* data, qint64 size, qint64* written) {
    qint64 done = 0;
    int error = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size_t(size - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = n < 0 ? errno : ENOSPC;
            break;
        }
        done += n;
    }
    if (written) *written = done;
    if (error != 0) errno = error;
    return error;
}

qint64 WholeFile::readData(char*, qint64) { return -1; }

qint64 WholeFile::writeData(const char* data, qint64 size) {
    if (fd_ < 0 || error_ != 0) return -1;
    if (inPlace_) {
        pending_.append(data, size);
        return size;
    }
    if (const int error = writeAll(fd_, data, size)) {
        fail(error);
        return -1;
    }
    return size;
}

bool WholeFile::commit() {
    if (fd_ < 0) {
        if (error_ == 0) fail(EBADF);
        return false;
    }
    if (inPlace_) return commitInPlace();
    const QByteArray temp = QFile::encodeName(temp_);
    const QByteArray target = QFile::encodeName(target_);
    struct stat old {};
    const bool exists = ::stat(target.constData(), &old) == 0;
    if (exists && keepExisting_) fail(EEXIST);
    // EINVAL: the file cannot be synced (a device, a file system without it).
    if (error_ == 0 && ::fsync(fd_) != 0 && errno != EINVAL) fail(errno);
    struct stat mine {};
    // The file replaced keeps its permissions and, where the system lets us, its owner.
    if (error_ == 0 && ::fstat(fd_, &mine) == 0 && S_ISREG(mine.st_mode)) {
        if (exists && (old.st_uid != mine.st_uid || old.st_gid != mine.st_gid)) {
            // Only root, or the owner giving one of its groups, may: otherwise the file is ours.
            const int changed = ::fchown(fd_, old.st_uid, old.st_gid);
            Q_UNUSED(changed);
        }
        if ((exists || hasNewPermissions_) && ::fchmod(fd_, exists ? old.st_mode & 07777 : modeOf(newPermissions_)) != 0) fail(errno);
    }
    if (::close(fd_) != 0 && error_ == 0) fail(errno);
    fd_ = -1;
    QIODevice::close();
    if (error_ == 0) {
        if (keepExisting_) {
            if (::link(temp.constData(), target.constData()) != 0) fail(errno);
        } else if (::rename(temp.constData(), target.constData()) != 0) {
            fail(errno);
        } else {
            temp_.clear();
        }
    }
    discard();
    if (error_ != 0) return false;
    syncFolder(QFileInfo(target_).absolutePath());
    return true;
}

// The space is taken first, so a full disk fails before a byte of the old file changes.
bool WholeFile::commitInPlace() {
    const off_t size = off_t(pending_.size());
    int error = size > 0 ? ::posix_fallocate(fd_, 0, size) : 0;
    for (off_t done = 0; error == 0 && done < size;) {
        const ssize_t n = ::pwrite(fd_, pending_.constData() + done, size_t(size - done), done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) error = n < 0 ? errno : ENOSPC;
        else done += n;
    }
    if (error == 0 && ::ftruncate(fd_, size) != 0) error = errno;
    if (error == 0 && ::fsync(fd_) != 0 && errno != EINVAL) error = errno;
    if (::close(fd_) != 0 && error == 0) error = errno;
    fd_ = -1;
    pending_.clear();
    inPlace_ = false;
    QIODevice::close();
    if (error != 0) fail(error);
    return error == 0;
}

void WholeFile::discard() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    inPlace_ = false;
    pending_.clear();
    if (isOpen()) QIODevice::close();
    if (!temp_.isEmpty()) ::unlink(QFile::encodeName(temp_).constData());
    temp_.clear();
}

void WholeFile::close() { discard(); }

QString writeWholeFile(const QString& path, const QByteArray& bytes) {
    WholeFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) return f.errorString();
    return QString();
}

QString writeWholeFile(const QString& path, const QByteArray& bytes, QFileDevice::Permissions newFilePermissions) {
    WholeFile f(path);
    f.setNewFilePermissions(newFilePermissions);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) return f.errorString();
    return QString();
}

namespace testing {

DiskFull::DiskFull(const QString& fileName) {
    DiskFullState& s = diskFullState();
    QMutexLocker lock(&s.mutex);
    ++s.active;
    s.names << fileName;
}

DiskFull::~DiskFull() {
    DiskFullState& s = diskFullState();
    QMutexLocker lock(&s.mutex);
    --s.active;
    s.names.removeLast();
}

}  // namespace testing

}  // namespace files
