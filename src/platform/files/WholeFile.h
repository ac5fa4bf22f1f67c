#pragma once
// A file the program writes over is replaced whole or not at all. The new content goes to a
// temporary file beside the target; commit() syncs it to the disk, gives it the permissions
// (and, where allowed, the owner) of the file it replaces, renames it over the target in one
// step and syncs the folder. Any write, sync or rename that fails makes commit() fail; the
// temporary is then removed and the old file stays as it was.
//
//   files::WholeFile f(path);
//   if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
//       tell the user f.errorString() ...
//
// In a folder where no file may be made but the target is writable, the content is kept until
// the commit and then written over the target in place, after its room on the disk was
// taken, so a full disk still leaves the old file whole (tempPath() is then empty).
//
// Writers that ignore the result of a write (a text stream, the PDF writer) may be handed the
// device: a write that failed once fails the commit. A library that writes a file by its
// name (the workbook writer) writes tempPath() after open(), and the caller commits only when
// the library reported success.

#include <QFileDevice>
#include <QIODevice>
#include <QString>

namespace files {

class WholeFile : public QIODevice {
    Q_OBJECT
public:
    explicit WholeFile(const QString& path, QObject* parent = nullptr);
    ~WholeFile() override;  // an uncommitted temporary is removed
    WholeFile(const WholeFile&) = delete;
    WholeFile& operator=(const WholeFile&) = delete;

    // The permissions a new file gets (an existing file keeps its own); by default read and
    // write for the owner, read for the others, less the process's umask.
    void setNewFilePermissions(QFileDevice::Permissions permissions);
    // An existing file is never replaced: the commit fails when one is there (a key file).
    void setKeepExisting(bool keep);

    // Creates the temporary beside the target; false (errorString says why) when it cannot be.
    bool open(OpenMode mode = WriteOnly) override;
    void close() override;
    bool isSequential() const override { return true; }

    QString path() const { return path_; }
    QString tempPath() const { return temp_; }
    // True once a write failed for want of space (ENOSPC, EDQUOT, EFBIG).
    bool diskFull() const;

    // Puts the written content in the target's place; false (errorString says why) when any
    // step failed, the old file then being kept.
    bool commit();
    // Drops the temporary; the target is left as it is.
    void discard();

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    void fail(int error);
    bool commitInPlace();

    QString path_;    // the target as named
    QString target_;  // the file replaced: a link's destination when the target is a link
    QString temp_;
    QFileDevice::Permissions newPermissions_;
    bool keepExisting_ = false;
    bool hasNewPermissions_ = false;
    int fd_ = -1;
    int error_ = 0;  // the first failure's errno
    bool inPlace_ = false;  // no file can be made in the folder: the target is rewritten at the commit
    QByteArray pending_;    // what an in-place commit writes
};

// Writes every byte to the open file descriptor, going on after an interrupted write: 0 when
// all went, else the system's reason (ENOSPC when the file took no more), also left in errno.
// `written`, when given, gets how many bytes went.
int writeAll(int fd, const char* data, qint64 size, qint64* written = nullptr);

// Writes the bytes as the whole new content of the file. Empty when written; otherwise the
// system's reason (for example "No space left on device"), the old file being kept.
QString writeWholeFile(const QString& path, const QByteArray& bytes);
QString writeWholeFile(const QString& path, const QByteArray& bytes, QFileDevice::Permissions newFilePermissions);

namespace testing {

// Test-only: while one lives, every WholeFile whose target has the given file name (any
// target when it is empty; letter case ignored) is written onto /dev/full, so its writes fail
// as on a full disk (ENOSPC) through the same system calls as any write, the writes of a
// library that writes the temporary by name included.
class DiskFull {
public:
    explicit DiskFull(const QString& fileName = QString());
    ~DiskFull();
    DiskFull(const DiskFull&) = delete;
    DiskFull& operator=(const DiskFull&) = delete;
};

}  // namespace testing

}  // namespace files
