#include "platform/data/FileLocks.h"

#include "platform/data/DbError.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QList>
#include <QSet>
#include <QtEndian>
#include <cerrno>
#include <cstring>

namespace data::filelocks {
namespace {

// A database file as the system knows it, whatever path reaches it.
struct FileKey {
    quint64 device = 0;
    quint64 inode = 0;
    bool operator==(const FileKey&) const = default;
};
size_t qHash(const FileKey& k, size_t seed = 0) { return ::qHash(k.device, seed) ^ ::qHash(k.inode, seed * 31 + 7); }

// The descriptor kept open for each database file, never closed (see FileLocks.h).
QHash<FileKey, int>& files() {
    static QHash<FileKey, int> open;
    return open;
}

// The locks this process holds: the file and the byte.
QSet<std::pair<FileKey, qint64>>& taken() {
    static QSet<std::pair<FileKey, qint64>> locks;
    return locks;
}

// The locks live past SQLite's own lock bytes (at 1 GiB) and past any database file's size.
constexpr qint64 kFirstByte = qint64(1) << 48;
constexpr quint64 kBytes = quint64(1) << 40;

DbError failure(const QString& database, int error) {
    return DbError(ErrorKind::Statement, QStringLiteral("The locks of the database file %1 cannot be used: %2")
                                             .arg(QDir::toNativeSeparators(database), QString::fromLocal8Bit(std::strerror(error))));
}

FileKey keyOf(const struct stat& st) { return {static_cast<quint64>(st.st_dev), static_cast<quint64>(st.st_ino)}; }

// The database file reached by the path (links followed), and its kept descriptor.
std::pair<FileKey, int> fileOf(const QString& database) {
    const QByteArray path = QFile::encodeName(database);
    struct stat st {};
    if (::stat(path.constData(), &st) != 0) throw failure(database, errno);
    const FileKey key = keyOf(st);
    if (const auto it = files().constFind(key); it != files().constEnd()) return {key, *it};
    int fd = ::open(path.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0 && (errno == EACCES || errno == EROFS)) fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw failure(database, errno);
    // The file the path names now, should it have been replaced meanwhile; a second descriptor
    // of a file already kept stays open all the same.
    if (::fstat(fd, &st) != 0) throw failure(database, errno);
    const FileKey opened = keyOf(st);
    if (!files().contains(opened)) files().insert(opened, fd);
    return {opened, files().value(opened)};
}

struct flock byteOf(short type, qint64 byte) {
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(byte);
    fl.l_len = 1;
    fl.l_pid = 0;
    return fl;
}

}  // namespace

qint64 lockByte(const QString& name) {
    const QByteArray digest = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha256);
    return kFirstByte + static_cast<qint64>(qFromBigEndian<quint64>(digest.constData()) % kBytes);
}

bool take(const QString& database, const QString& name) {
    const auto [key, fd] = fileOf(database);
    const qint64 byte = lockByte(name);
    if (taken().contains({key, byte})) return true;
    struct flock fl = byteOf(F_WRLCK, byte);
    if (::fcntl(fd, F_OFD_SETLK, &fl) != 0) {
        if (errno == EAGAIN || errno == EACCES) return false;
        throw failure(database, errno);
    }
    taken().insert({key, byte});
    return true;
}

void release(const QString& database, const QString& name) {
    const QByteArray path = QFile::encodeName(database);
    struct stat st {};
    if (::stat(path.constData(), &st) != 0) return;
    const FileKey key = keyOf(st);
    const qint64 byte = lockByte(name);
    const int fd = files().value(key, -1);
    if (fd < 0 || !taken().remove({key, byte})) return;
    struct flock fl = byteOf(F_UNLCK, byte);
    ::fcntl(fd, F_OFD_SETLK, &fl);
}

bool held(const QString& database, const QString& name) {
    const auto [key, fd] = fileOf(database);
    const qint64 byte = lockByte(name);
    if (taken().contains({key, byte})) return true;
    // Another open file description's lock (another process's, or a POSIX lock) shows here.
    struct flock fl = byteOf(F_WRLCK, byte);
    if (::fcntl(fd, F_OFD_GETLK, &fl) != 0) throw failure(database, errno);
    return fl.l_type != F_UNLCK;
}

bool heldHere(const QString& database, const QString& name) {
    const QByteArray path = QFile::encodeName(database);
    struct stat st {};
    if (::stat(path.constData(), &st) != 0) return false;
    return taken().contains({keyOf(st), lockByte(name)});
}

}  // namespace data::filelocks
