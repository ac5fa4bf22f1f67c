#pragma once
// Every difference between the two engines: column types, identities and row versions,
// null-safe comparison, reading the catalogue, and what an engine's error means.

#include "platform/data/CommitMarks.h"
#include "platform/data/Connection.h"
#include "platform/data/DbError.h"
#include "platform/data/Schema.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QStringList>
#include <optional>
#include <utility>

namespace data {

// The range of a 16- or 32-bit whole number; nothing for the other kinds.
std::optional<std::pair<qint64, qint64>> wholeNumberRange(ColType type);

class Dialect {
public:
    virtual ~Dialect() = default;
    virtual Engine engine() const = 0;

    virtual QString columnType(const Table& table, const Column& column) const = 0;
    // CREATE TABLE plus the triggers and indexes of one table.
    virtual QStringList createTable(const Table& table) const = 0;
    virtual QStringList addColumn(const Table& table, const Column& column) const = 0;
    // The triggers that give identities and raise row versions (idempotent statements).
    virtual QStringList machinery(const Table& table) const = 0;
    virtual QStringList existingTables(Connection& c) const = 0;
    virtual QStringList existingColumns(Connection& c, const QString& table) const = 0;

    // "a IS ?" on SQLite, "a IS NOT DISTINCT FROM ?" on PostgreSQL. With exactText the text
    // compares exactly, letter case included, though the column compares without regard to it.
    virtual QString nullSafeEquals(const QString& quotedColumn, bool exactText = false) const = 0;
    // A bound parameter of a column's kind where the statement gives the engine no column
    // to learn it from (the select list of INSERT ... SELECT): "?" on SQLite, a cast on
    // PostgreSQL.
    virtual QString typedParameter(ColType type) const = 0;
    // INSERT returning the identity column, or a plain INSERT when there is none.
    virtual QString insertStatement(const Table* table, const QString& tableName, const QStringList& columns) const = 0;
    // Runs `statement`, an UPDATE or INSERT ... ON CONFLICT DO UPDATE that writes at most
    // one row, and gives back `column` (quoted) of that row as the statement left it; nothing
    // when it wrote no row. The value comes from the write itself, so no other writer comes
    // between: PostgreSQL returns it from the statement; SQLite reads the row (`rowQuery`
    // with `rowParams`) right after it, inside the write lock its transaction holds.
    virtual std::optional<QVariant> writeReturning(Connection& c, const QString& statement, const QVariantList& params,
                                                   const QString& column, const QString& rowQuery, const QVariantList& rowParams) const = 0;
    // Statements run after a connection opens.
    virtual QStringList afterOpen(const ConnectionSpec& spec) const = 0;
    // BEGIN; an exclusive one keeps every other writer out until the end (SQLite).
    virtual QString beginStatement(bool exclusive = false) const = 0;
    // The start of a transaction in which the server refuses every write (PostgreSQL); empty
    // where a read is never run again after a lost connection (SQLite, which loses none).
    virtual QString beginReadOnlyStatement() const = 0;
    // Whether the answer to a commit can be lost with the connection (a server's; SQLite
    // commits locally).
    virtual bool losesCommitAnswers() const = 0;
    // Run inside a transaction just before its COMMIT: names the transaction on the server, so
    // that what became of it can be asked when the answer to its commit is lost; empty when it
    // wrote nothing, or where no answer is lost. A transaction that wrote records its mark
    // in the same round trip (see CommitMarks.h).
    virtual QString nameTransaction(Connection& c, CommitMark& mark) const = 0;
    // What became of the transaction a name of nameTransaction names, asked on a connection
    // opened after the one that committed it was lost. While it is still in progress (its old
    // session has not ended yet) that session is ended and the answer awaited. Throws DbError
    // when the server cannot be asked.
    virtual CommitOutcome transactionOutcome(Connection& c, const QString& transactionName) const = 0;
    // What holds the marks of nameTransaction (idempotent statements; none on SQLite). Every
    // database's upgrade runs them.
    virtual QStringList commitMarkStatements() const = 0;

    // Taken inside the upgrade's transaction, so that concurrent starts upgrade one after
    // the other (PostgreSQL: advisory locks; SQLite: its exclusive transaction already is
    // the lock). Also adds what the engine needs before any table (PostgreSQL: citext).
    virtual void lockSchema(Connection& c) const = 0;
    // Taken inside a transaction: every other transaction that takes the lock of the same
    // name waits until this one ends (PostgreSQL: advisory locks; SQLite: a writing
    // transaction already keeps every other writer out). Names are the same lock when the
    // database compares them equal without letter case, and the locks are taken in the order
    // of the keys actually locked, so two transactions never wait for each other in a ring.
    // Workstations of builds that lock differently do not meet: a change of how names become
    // locks raises kCoordinationVersion (Coordination.h).
    virtual void lockWriters(Connection& c, const QStringList& names) const = 0;
    // The coordination lock (Coordination.h). Every running workstation holds it shared on its
    // main connection for as long as that session lasts; a build that raises the recorded
    // coordination version first takes it exclusively, so it never raises while a workstation
    // of an older build runs (PostgreSQL: a session-level advisory lock of the schema). On
    // SQLite there is no such lock: holdCoordination returns false and tryRaiseCoordination true.
    virtual bool holdCoordination(Connection& c) const = 0;
    virtual void releaseCoordination(Connection& c) const = 0;
    // Takes the lock exclusively without waiting; false when other sessions hold it.
    virtual bool tryRaiseCoordination(Connection& c) const = 0;
    virtual void endRaiseCoordination(Connection& c) const = 0;
    // Where the other sessions holding the lock run, as the server knows them (an address, and
    // the host name after it when the server records one), each place once.
    virtual QStringList coordinationHolders(Connection& c) const = 0;
    // Locks a process holds until it lets go of them or ends, whatever becomes of its
    // transactions: no other process (nor another connection of this one) can take one while it
    // is held, and a process that ends lets go of all of its own at once. PostgreSQL: a
    // session-level advisory lock of the connection `c`, which must be one kept for these locks
    // alone (a transaction's end leaves it held; a lost connection lets go of it), whose session
    // asks the server to end it within about a minute of its computer falling silent; SQLite: a
    // byte of the database file itself (FileLocks.h), found from the file whatever path reaches
    // it, which the system ends with the process. Names are the same lock when they are equal
    // text. Takes the lock without waiting; false when another holds it. Throws DbError when it
    // cannot be asked.
    virtual bool takeProcessLock(Connection& c, const QString& name) const = 0;
    virtual void releaseProcessLock(Connection& c, const QString& name) const = 0;
    // True when some process or connection holds the lock now; asked without waiting, and
    // without taking it, on any connection `c` of the database.
    virtual bool processLockHeld(Connection& c, const QString& name) const = 0;
    // True when the lock that this process took on `c` is still held there: on PostgreSQL, by
    // c's session as the server knows it now (false once that session has ended, also after a
    // reconnect).
    virtual bool processLockHeldHere(Connection& c, const QString& name) const = 0;
    // The database's clock now, in UTC (on SQLite, the clock of the machine that runs the
    // statement, which is the file's). Read fresh, also inside a transaction.
    virtual QDateTime databaseNowUtc(Connection& c) const = 0;
    // Ends a SELECT whose rows stay locked against other writers until the transaction ends
    // (PostgreSQL: FOR UPDATE; SQLite: nothing, its writing transaction already holds them).
    virtual QString lockRowsSuffix() const = 0;
    // The size limits of a table's text columns as the database holds them, by lower-cased
    // column name.
    virtual QHash<QString, int> textLimits(Connection& c, const Table& table) const = 0;
    // Changes a text column's limit to the declared size (0: none). Throws a Schema error
    // when rows hold longer text than the new limit allows.
    virtual void changeTextLimit(Connection& c, const Table& table, const Column& column) const = 0;
    // The largest value each whole-number column of a table takes as the database holds it
    // (by the column's type, or by its range check where the type holds any integer), by
    // lower-cased column name. A column without a limit is left out.
    virtual QHash<QString, qint64> wholeNumberLimits(Connection& c, const Table& table) const = 0;
    // Gives the 16- and 32-bit whole-number columns named their range where the database
    // holds none (SQLite: a check in the table's statement), and brings a check written in an
    // earlier form to the present one. The rows are kept as they are.
    virtual void addWholeNumberRanges(Connection& c, const Table& table, const QList<Column>& columns) const = 0;
    // The constraint names (checkName) of the table's declared checks that the database holds,
    // lower-cased.
    virtual QSet<QString> heldChecks(Connection& c, const Table& table) const = 0;
    // Adds a declared check to an existing table whose rows all meet it.
    virtual void addCheck(Connection& c, const Table& table, const Check& check) const = 0;
    // The name of a declared check's constraint, and the constraint as a table's statement
    // holds it.
    static QString checkName(const Table& table, const Check& check);
    static QString checkConstraint(const Table& table, const Check& check);
    // True when the connection's database accepts no changes.
    virtual bool isReadOnly(Connection& c) const = 0;

    virtual DbError translate(const QSqlError& error, const QString& statement) const = 0;

    static const Dialect& forEngine(Engine engine);
    // The declared unique keys and indexes of a table (idempotent statements).
    static QStringList indexStatements(const Table& table);

protected:
    static QString defaultLiteral(const Column& column);
    static QString sizeCheck(const Column& column, const QString& lengthFunction);
    // Throws a Schema error when a row holds longer text than the column's size.
    static void refuseLongerText(Connection& c, const Table& table, const Column& column, const QString& lengthFunction);
};

}  // namespace data
