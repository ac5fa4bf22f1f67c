#pragma once
// Locks held on files beside an SQLite database, for as long as the process that took them
// lets them be: an exclusive flock on the file of each lock, which no other process (nor
// another opening of the file in this one) can take meanwhile, and which the system ends with
// the process, however it ends. The SQLite dialect's process locks (Dialect::takeProcessLock).

#include <QString>

namespace data::filelocks {

// The file of lock `name` for the database file `database`: in the folder
// "<database>.locks", named by the lock's name percent-encoded, so that two names never share
// a file.
QString lockFilePath(const QString& database, const QString& name);
// Takes the lock of the file without waiting, making the file and its folder where missing;
// false when another holds it. Throws DbError when the file cannot be made or locked.
bool take(const QString& path);
// Lets go of a lock this process took, and removes its file.
void release(const QString& path);
// True when another holds the lock now; asked without waiting, and without keeping it. A lock
// found free leaves no file behind.
bool heldElsewhere(const QString& path);

}  // namespace data::filelocks
