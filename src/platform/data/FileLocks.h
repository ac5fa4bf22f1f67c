#pragma once
// Locks held on an SQLite database file itself, for as long as the process that took them lets
// them be: the SQLite dialect's process locks (Dialect::takeProcessLock). Each lock is one byte
// of the database file, far beyond the bytes SQLite locks, locked exclusively as an open file
// description lock (F_OFD_SETLK). The file is found by what it is (its device and inode), not
// by the path that reaches it: a symbolic link, a relative path and the same file system
// mounted at another path all meet the same locks, and no file beside the database can be
// removed or named differently to lose one. (A hard link would meet them too, but is no path
// SQLite can share: its write-ahead log lies beside the name that opened the database, so a
// database file that has more than one name is refused before it is opened. A file system
// that mirrors another holds another file, whose locks are its own.)
// The system ends them with the process, however it ends.
//
// The process keeps one descriptor of each database file it locks open until it ends: closing
// any descriptor of a file would let go of the locks SQLite's own connections of this process
// hold on it.

#include <QString>

namespace data::filelocks {

// The byte of the database file that is lock `name`: made from the name's SHA-256, the same in
// every build and on every computer, so that two names share a byte only by chance of 2^-40.
qint64 lockByte(const QString& name);
// Takes lock `name` of the database file `database` without waiting; false when another
// process (or another opening of the file) holds it. Throws DbError when the file cannot be
// opened or locked.
bool take(const QString& database, const QString& name);
// Lets go of a lock this process took.
void release(const QString& database, const QString& name);
// True when the lock is held now, by this process or another; asked without waiting, and
// without taking it. Throws DbError when the file cannot be asked.
bool held(const QString& database, const QString& name);
// True when this process holds the lock now.
bool heldHere(const QString& database, const QString& name);

}  // namespace data::filelocks
