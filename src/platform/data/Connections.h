#pragma once
// The three shared connections (main, shipping system, reporting), the shared connection
// settings they open with, and the two recordset openers.

#include "platform/data/Connection.h"
#include "platform/data/Recordset.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <stdexcept>

namespace data {

// The shared connection-settings object, set once at start.
class ConnectionSettings {
public:
    static ConnectionSettings& instance();

    QString Provider;       // "SQLite" (default) or "PostgreSQL"
    QString Database;
    QString Server;
    QString UserName;
    QString Password;       // deciphered
    QString ConnectString;

    // The shipping system's connection values (the password as stored).
    QString QelmConnectString;
    QString QelmUserName;
    QString QelmPassword;

    // Builds a connect string from a provider, a database and a server ("host" or "host:port").
    static QString buildConnectString(const QString& provider, const QString& database, const QString& server);

    // Runs a select (its recordset accepts changes and new rows and writes them to the
    // statement's table) or a statement that returns no rows (an empty, closed-for-rows
    // recordset with count 0). "EXEC name" runs a registered procedure with params by position.
    Recordset RunQuery(const QString& sql, const QVariantList& params = {});
};

// Parses a pick-list text ("N|Y~B|Block~E|Each~|ALL"): the pairs of code and text.
struct PickItem {
    QString code;
    QString text;
};
QList<PickItem> ParsePickList(const QString& spec);

void OpenConnection();
void OpenQelmConnection();
void OpenReadUncommittedConnection();

// The connections, opened on first use. A failed open is tried again on the next use.
Connection& MainConnection();
// The main connection as it is, open or not, opening nothing; nullptr before it is made.
Connection* MainConnectionAsItIs();
Connection& QelmConnection();
Connection& ReportConnection();

// What the main connection opens, as the shared settings give it; opens nothing.
ConnectionSpec MainConnectionSpec();

// Runs `listener` after every outermost commit of the main connection, the connections made
// later included (see Connection::setCommitListener); empty: none.
void setMainCommitListener(std::function<void()> listener);

// Throws the DbError that keeps this workstation from recording anything in its main
// database: it cannot be reached, it refuses this workstation (a newer build raised the
// coordination version, found as the lost connection opens again), or it holds back this
// workstation's writes as a transaction's begin does, since the server cannot yet say what
// became of an earlier commit whose answer was lost. One round trip, run before
// work whose effect lies outside the main database (a card charge, a write to the shipping
// system's database), so that such work never starts where it cannot be recorded or where the
// workstation has been stopped.
void CheckMainConnection();

// Locks this process holds on the main database until it lets go of them or ends (see
// Dialect::takeProcessLock), whatever becomes of the main connection's transactions and
// reconnects: they are taken on a connection kept for them alone, opened on first use with the
// main connection's settings. TakeProcessLock takes one without waiting (false when another
// holds it) and throws DbError when the database cannot be asked; ReleaseProcessLock lets go of
// one (a failure is logged: a lost connection has let go of it already). ProcessLockHeld asks on
// the main connection, without waiting, whether another connection or process holds it.
// PrepareProcessLocks opens that connection ahead (where it is not open yet), so that a lock is
// taken on a session that has lasted; a failure to open is left to the next take.
void PrepareProcessLocks();
bool TakeProcessLock(const QString& name);
void ReleaseProcessLock(const QString& name);
bool ProcessLockHeld(const QString& name);
// True when this process still holds the lock it took (on PostgreSQL: the lock's session, as
// the server knows it now, holds it); false also when that cannot be asked (logged).
bool ProcessLockHeldHere(const QString& name);
// The database's clock now, in UTC, read on `c` (Dialect::databaseNowUtc).
QDateTime DatabaseNowUtc(Connection& c);

// Updatable recordset on the main connection; changes go to the unique table (or, when it
// is blank, to the single table of the statement).
Recordset OpenRecordset(const QString& statement, const QString& uniqueTable = QString(),
                        const QVariantList& params = {});
// Read-only recordset. Outside a transaction it reads on the reporting connection, whose
// reads never wait on writers; while a transaction is open on the main connection it reads
// on the main connection, inside that transaction, and so sees the transaction's own writes.
Recordset OpenReadOnlyRecordset(const QString& statement, const QString& uniqueTable = QString(),
                                const QVariantList& params = {});

// True while a transaction is open on the main connection (asking opens nothing).
bool MainTransactionOpen();

// Raised by what must not run inside a transaction: a message box, a dialog or mail while
// a transaction is open on the main connection would hold every other workstation's
// writes (SQLite) or send mail for a save that may still roll back.
class InsideTransactionError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};
// Throws InsideTransactionError naming `what` when a transaction is open on the main
// connection; the refusal hook (tests: a test failure) hears of it first.
void RefuseInsideTransaction(const QString& what);
using RefusalHook = std::function<void(const QString& what)>;
// Installs the refusal hook; returns the one it replaces.
RefusalHook setRefusalHook(RefusalHook hook);

// Closes and forgets the three connections (tests, and start-up after a change of settings).
void ResetConnections();

}  // namespace data
