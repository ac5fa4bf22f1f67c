#pragma once
// Two workstations against one database (on a PostgreSQL server, or one SQLite file): the
// running test program started again as two more processes, each running only the worker
// tests it is told to, against the test's database. A worker test returns at once in an ordinary run (thisWorkstation()
// gives nothing there).
//
//   TEST(MyWorker, Works) {
//       const auto w = testsupport::thisWorkstation();
//       if (!w) return;
//       ...
//   }
//   // in the test: startWorkstation(1, ...), startWorkstation(2, ...), finishWorkstation(...)

#include <QByteArray>
#include <QHash>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace data {
class Connection;
class Transaction;
}

namespace testsupport {

class TestDatabase;

// True when another session of the connection's PostgreSQL database waits for a lock. Each
// call looks afresh, also inside a transaction.
bool anotherSessionWaitsForALock(data::Connection& connection);
// How many other sessions of the connection's PostgreSQL database wait for a lock, looked
// at afresh.
int sessionsWaitingForALock(data::Connection& connection);
// True when another session of the database waits for a lock that `holder` holds, looked at
// afresh.
bool anotherSessionWaitsFor(data::Connection& holder);
// On another workstation's connection (PostgreSQL): commits `tx` once a session waits for one
// of its locks; throws `never` when none does within two minutes, or once `gaveUp` is set.
void commitOnceAnotherSessionWaits(data::Connection& conn, data::Transaction& tx, const char* never,
                                   const std::atomic<bool>* gaveUp = nullptr);
// Runs `act` on this workstation while another workstation writes `sql` (bound with `values`):
// on PostgreSQL the other holds its write uncommitted until `act` waits for one of its locks,
// then commits, so the write lands after any read `act` makes before it locks; on SQLite,
// which lets one writer in at a time, the other commits before `act`. A write that `act`
// never waits for fails the test.
void actWhileAnotherWorkstationWrites(const TestDatabase& db, const QString& sql, const QVariantList& values,
                                      const std::function<void()>& act);
// The same, the other workstation's write being `write` on its own connection, inside its
// transaction (the locks it takes there are held until that commits).
void actWhileAnotherWorkstationWrites(const TestDatabase& db, const std::function<void(data::Connection&)>& write,
                                      const std::function<void()>& act);

// A process that startWorkstation started: its number (1 or 2), the folder both share,
// and the values the test handed over.
struct Workstation {
    int number = 0;
    QString folder;
    QProcessEnvironment values;

    // Marks that this workstation has reached `point`.
    void mark(const QString& point) const;
    // True once the other workstation has marked `point`.
    bool otherReached(const QString& point) const;
    // Waits until the other workstation has marked `point`.
    void waitFor(const QString& point) const;
    // Waits until the other workstation has marked `point` or waits for a lock that this
    // one's main connection holds.
    void waitForOrForItsLockWait(const QString& point) const;
    // Waits until both workstations have reached `point`.
    void barrier(const QString& point) const;
    // The result finishWorkstation hands to the test.
    void writeResult(const QByteArray& result) const;
};

// A value that startWorkstation's `values` may carry: the connect string by which the
// workstation reaches the test's database in place of the test's own (an SQLite file through a
// link, say).
inline const QString kWorkstationConnectString = QStringLiteral("TESSARY_WORKSTATION_CONNECT");

// This process's workstation, with the connection settings pointed at the test's database;
// nothing in an ordinary run.
std::optional<Workstation> thisWorkstation();

// Starts this test program again as workstation `number`, running the tests `filter` names
// (a gtest filter) against `db`; `values` are handed over by name.
std::unique_ptr<QProcess> startWorkstation(int number, const QString& folder, const TestDatabase& db, const QString& filter,
                                           const QHash<QString, QString>& values = {});

// Waits for the workstation to end; one that fails or hangs fails the test with its output.
// Returns the result it wrote (empty when none).
QByteArray finishWorkstation(QProcess& process, int number, const QString& folder);

// Starts workstations 1 and 2 as startWorkstation does, waits for both and returns their
// results as text, sorted.
QStringList runTwoWorkstations(const TestDatabase& db, const QString& filter, const QHash<QString, QString>& values = {});

// Runs `write` inside a transaction of the main connection and commits it only once the
// other workstation has finished its own write or waits for a lock that this one holds.
// Both workstations doing so, their writes overlap unless the database keeps them apart.
void writeOverlapping(const Workstation& w, const std::function<void()>& write);

}  // namespace testsupport
