#pragma once
// Database failures as one exception type with a stable number and a plain description.
// The numbers are those the windows test for (the concurrency conflict is 0x80040E38).

#include "platform/trace/PlainError.h"

#include <QString>
#include <stdexcept>

namespace data {

enum class ErrorKind {
    Concurrency,      // the row was changed or deleted by another user since it was read
    DuplicateKey,     // a unique key or primary key is violated
    Constraint,       // another constraint (not null, check, foreign key)
    Unreachable,      // the connection could not be opened
    ConnectionLost,   // an open connection was dropped by the server or the network
    Timeout,          // the command ran longer than the command timeout or waited on a lock
    ReadOnlyDatabase, // the database (file or server) accepts no changes
    Statement,        // the statement itself failed (syntax, unknown column, type)
    ReadOnly,         // a change was attempted on a read-only recordset
    NoCurrentRecord,  // BOF or EOF, or the current row was deleted
    UnknownProcedure, // no procedure of that name is registered
    Parameter,        // a procedure parameter is missing, too long or of the wrong kind
    Schema,           // creating or upgrading the schema failed
    UnknownName,      // a column, field or parameter name that is not declared
    NewerDatabase,    // a newer build coordinates on the database: this one must not start
    RolledBack,       // an inner scope rolled the open transaction back: nothing more runs in it
    DiskFull,         // the database has no room left to write
    PermissionDenied,  // the database user may not do this
    ValueTooLong,      // a text or blob is longer than the database takes
    NumericOverflow,   // a number is out of the range of its column or of the arithmetic
    RaisedError,       // the database's own code raised an error
    CommitUnknown,    // the answer to a commit was lost and the server could not be asked what became of it
};

// A database that cannot be reached is told in its plain sentence alone (trace::PlainError).
class DbError : public std::runtime_error, public trace::PlainError {
public:
    DbError(ErrorKind kind, const QString& description, const QString& statement = QString());
    // A failure that ended its transaction: `cause`, then that nothing was saved (kNothingSaved).
    static DbError nothingSaved(ErrorKind kind, const QString& cause, const QString& statement = QString(),
                                const QString& engineText = QString());
    // A failure the database engine reported: the plain sentence of its kind for the user;
    // the engine's own words are kept for the trace log only (detail()).
    static DbError fromEngine(ErrorKind kind, const QString& engineText, const QString& statement = QString());

    ErrorKind kind() const { return kind_; }
    // The stable number of this kind of failure.
    int number() const { return number_; }
    const QString& description() const { return description_; }
    const QString& statement() const { return statement_; }
    // What failed, without what the description says of the transaction's work: a report of
    // a step that failed after an earlier commit tells what that commit saved instead.
    const QString& cause() const { return cause_; }
    // The engine's own words, for the trace log; never shown to the user.
    const QString& detail() const { return detail_; }
    // The same failure, its description telling that nothing was saved when it does not yet.
    DbError sayingNothingSaved() const;
    // The same failure as a write that met it tells it: a server that could not be reached
    // was sent nothing, so it says that nothing was saved.
    DbError asWriteFailure() const;
    // What the trace log keeps: the description and the engine's own words, as a value
    // (trace::valueText).
    QString traceText() const;
    // A commit whose outcome is not known (CommitUnknown): the server's id of its
    // transaction, to ask the server again later (Connection::commitOutcome).
    const QString& unresolvedCommit() const { return unresolvedCommit_; }
    static DbError commitUnknown(const QString& transactionId);
    bool standsAlone() const override { return kind_ == ErrorKind::Unreachable; }
    // Whether the failure comes from a state of the database rather than from the work: the
    // database away or not answering, a lock wait or statement that ran out of time, a deadlock
    // the server ended, no room on its disk, the database read-only, this user without the right,
    // a newer build on it, a commit's answer lost. Other work meets the same state meanwhile, and
    // the same work done again once it has passed can be stored; any other failure is a refusal
    // of the work that doing it again does not change (a key, a constraint, a value too long).
    bool isDatabaseState() const;

    static int numberOf(ErrorKind kind);
    // The plain description of the kinds that do not depend on the statement (unreachable,
    // lost connection, time-out, read-only database, newer database, rolled back, a commit of
    // unknown outcome); empty for the others.
    static QString plainDescription(ErrorKind kind);
    // An error of such a kind: its plain description, then `detail` on a line of its own,
    // shown too (which database could not be reached, a transaction that failed before).
    static DbError withPlainDescription(ErrorKind kind, const QString& detail, const QString& statement = QString());

private:
    ErrorKind kind_;
    int number_;
    QString description_;
    QString statement_;
    QString cause_;
    QString detail_;
    QString unresolvedCommit_;
};

// "Unable to update record." + line break + "Error Number " + number + line break +
// description: the message of a failed write in the list windows. A commit of unknown
// outcome is no failed write: its plain description alone.
QString failedWriteMessage(const QString& lead, const DbError& e);

// Thrown where code names a column, field or parameter that its table, recordset or
// procedure does not declare; the message names the bad name and where it was looked for.
[[noreturn]] void throwUnknownName(const QString& name, const QString& where);

// What ends the description of a failure that ended its transaction.
inline const QString kNothingSaved = QStringLiteral("Nothing was saved; please try again.");

// Why a transaction is not begun while the outcome of an earlier commit cannot be asked.
inline const QString kEarlierCommitUnanswered = QStringLiteral(
    "The database cannot yet say whether an earlier save of this workstation, whose connection was lost, was stored, so "
    "nothing more is sent to it until it can.");

// A transaction the server ended because it and another waited for each other.
inline const QString kDeadlockCause = QStringLiteral("Another workstation was changing the same records at the same moment.");
inline const QString kDeadlockMessage = kDeadlockCause + QLatin1Char(' ') + kNothingSaved;

// The concurrency message of the list windows (two blanks before "You").
inline const QString kConcurrencyMessage =
    QStringLiteral("The record you are editing has been changed by another user.  You must redo the edit.");

}  // namespace data
