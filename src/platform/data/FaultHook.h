#pragma once
// Test-only fault hook of the data layer: makes one chosen statement run on a connection
// fail, so that every write that spans rows or tables can be shown to be all-or-nothing.
//
//   data::failStatement(connection, 3);   // the 3rd statement from now fails, once
//   ... run the write ...
//   data::clearFault(connection);
//
// A statement is every SQL text the connection runs for its callers: Connection::exec,
// selects and scalars, recordset write-back, procedure bodies. Transaction control
// (BEGIN, COMMIT, ROLLBACK) and the set-up after opening are not counted. The planned
// error is thrown before the statement reaches the database.

#include "platform/data/DbError.h"

#include <QString>
#include <functional>
#include <optional>

namespace data {

class Connection;

// The n-th statement executed on the connection from now on (1 = the next one) fails
// once with the given error. Resets the statement count.
void failStatement(const Connection& connection, int n, ErrorKind kind = ErrorKind::Statement,
                   const QString& description = QString());
void clearFault(const Connection& connection);
// Runs `watch` with the text of each statement run on the connection from now on, before the
// statement reaches the database: a test pauses there, or fails the statement by throwing.
// Statements the watch runs itself are not watched. An empty watch, or clearFault, ends it.
void watchStatements(const Connection& connection, std::function<void(const QString& sql)> watch);
// The first statement run on the connection after its next commit fails once (what follows
// a committed save: reading a list again, a mail's reads).
void failFirstStatementAfterCommit(const Connection& connection, ErrorKind kind = ErrorKind::Statement);
// The n-th statement after the next commit (1 = the first) fails once.
void failStatementAfterCommit(const Connection& connection, int n, ErrorKind kind = ErrorKind::Statement);
// The n-th commit on the connection from now (1 = the next one) loses its connection, on a
// server (not an embedded database): with `serverCommits` the COMMIT reaches the server and
// commits and only its answer is lost; otherwise the connection ends before the COMMIT is
// sent, and the server rolls the transaction back as it ends the session. Unless `reachable`,
// the server cannot be reached again at once: the next opening of the connection fails, once.
void loseCommit(const Connection& connection, int n, bool serverCommits, bool reachable = true);
// The next opening of the connection fails, once: the server is out of reach (a lost
// connection, or one closed, is not opened again until then).
void refuseNextOpen(const Connection& connection);
// While set, the server cannot say what became of a commit whose answer was lost (as while
// the link to it cannot carry the question): it stays unknown.
void refuseCommitQuestions(const Connection& connection, bool refuse);
// Statements executed since the last failStatement or resetStatementCount, the failed
// one included.
int statementsExecuted(const Connection& connection);
void resetStatementCount(const Connection& connection);
// How many times a connection of this process has read the catalog's table and column names
// (PostgreSQL, Connection::pgColumnNames).
int catalogReads();

namespace faulthook {

// Data layer internals. Counts one statement and throws the planned error when it is the
// one to fail.
void countStatement(const Connection& connection, const QString& sql);
// Told by the connection once a transaction has committed.
void committed(const Connection& connection);
// Told by a connection as it reads the catalog's names.
void catalogRead();
// While one lives, the connection's statements are not counted.
class Uncounted {
public:
    explicit Uncounted(const Connection& connection);
    ~Uncounted();
    Uncounted(const Uncounted&) = delete;
    Uncounted& operator=(const Uncounted&) = delete;

private:
    const Connection& connection_;
};
// How this commit is to lose its connection (loseCommit); asked once by every commit.
struct CommitLoss {
    bool serverCommits = true;
};
std::optional<CommitLoss> takeCommitLoss(const Connection& connection);
// True, once, when an opening of the connection is to fail (loseCommit, unreachable).
bool refusesOpen(const Connection& connection);
// Whether the server may not be asked about a lost commit now (refuseCommitQuestions).
bool refusesCommitQuestions(const Connection& connection);
// Drops what the hook keeps for a connection that closes for good.
void forget(const Connection& connection);

}  // namespace faulthook
}  // namespace data
