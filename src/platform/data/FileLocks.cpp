#include "platform/data/FileLocks.h"

#include "platform/data/DbError.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QUrl>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace data::filelocks {
namespace {

// The open file of each lock this process holds, by path.
QHash<QString, int>& held() {
    static QHash<QString, int> files;
    return files;
}

DbError failure(const QString& path, int error) {
    return DbError(ErrorKind::Statement,
                   QStringLiteral("The lock file %1 cannot be used: %2").arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(std::strerror(error))));
}

// Opens the file (made where missing) and tries its lock without waiting: the open file when
// taken, -1 when another holds it.
int openLocked(const QString& path) {
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) throw failure(path, errno ? errno : EACCES);
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0660);
    if (fd < 0) throw failure(path, errno);
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK) return -1;
    throw failure(path, error);
}

}  // namespace

QString lockFilePath(const QString& database, const QString& name) {
    return QDir(database + QStringLiteral(".locks")).filePath(QString::fromLatin1(QUrl::toPercentEncoding(name)) + QStringLiteral(".lock"));
}

bool take(const QString& path) {
    if (held().contains(path)) return true;
    const int fd = openLocked(path);
    if (fd < 0) return false;
    held().insert(path, fd);
    return true;
}

void release(const QString& path) {
    const int fd = held().take(path);
    if (fd <= 0) return;
    // Removed while still locked: whoever opened it meanwhile finds a lock that guards nothing
    // more, which is what releasing says.
    ::unlink(QFile::encodeName(path).constData());
    ::close(fd);
}

bool heldElsewhere(const QString& path) {
    if (!QFileInfo::exists(path)) return false;
    const int fd = openLocked(path);
    if (fd < 0) return true;
    ::unlink(QFile::encodeName(path).constData());
    ::close(fd);
    return false;
}

}  // namespace data::filelocks
