#pragma once
// One database connection and the single execution point of every statement. SQL is
// written once for both engines: double-quoted identifiers and ? placeholders; every value
// is a bound parameter, never part of the SQL text.

#include "platform/data/DbError.h"
#include "platform/data/ColType.h"

#include <QSet>
#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace data {

class Recordset;
class Dialect;

enum class Engine { SQLite, PostgreSQL };

// The engine a PROVIDER value names: "SQLite" (also empty, the default) or "PostgreSQL"
// ("Postgres", "PSQL"), in any letter case; nothing for any other name.
std::optional<Engine> engineOfProvider(const QString& provider);

// What a connection opens: the engine and its place.
struct ConnectionSpec {
    Engine engine = Engine::SQLite;
    QString database;   // SQLite: file path; PostgreSQL: database name
    QString host;       // PostgreSQL
    int port = 0;       // PostgreSQL; 0 = default
    QString userName;
    QString password;
    QString schema;     // PostgreSQL: schema to work in (search path), empty = default
    bool readUncommitted = false;  // the reporting connection
    int commandTimeoutSeconds = 180;

    // Reads a provider name (engineOfProvider; an unknown one reads as SQLite) and a
    // connect string ("Provider=..;Data Source=..;Server=..;Port=..;Schema=.." or a plain path).
    static ConnectionSpec fromConnectString(const QString& connectString, const QString& userName,
                                            const QString& password);
    // The connect string form of this spec, without user name and password.
    QString toConnectString() const;
};

// True when an SQLite database file may not be written: the system refuses it, or the file
// carries no write permission at all (read-only by intent, even for root).
bool isReadOnlyFile(const QString& path);

// Why the SQLite database file of a spec cannot be used, empty when it can (and always for
// PostgreSQL): its folder or the file is missing, it cannot be read or written, or its folder
// cannot take the journal. Checked before opening, since opening would create the file.
QString databaseFileFault(const ConnectionSpec& spec);

// What became of a transaction whose commit was sent: the server committed it, or not, or it
// could not be asked.
enum class CommitOutcome {
    Committed,
    NotCommitted,
    Unknown
};

// The after-commit actions of one commit (see Connection::afterCommit).
using FollowUp = std::vector<std::function<void()>>;

// The outcome of a statement that returns no rows.
// A column of a PostgreSQL table: its table's name and its own.
struct PgColumnName {
    QString table;
    QString column;
};
// By table number (high 32 bits) and column number (low 32 bits).
using PgColumnNames = QHash<quint64, PgColumnName>;

struct ExecResult {
    int rowsAffected = 0;
    QVariant lastInsertId;
};

class Connection {
public:
    explicit Connection(ConnectionSpec spec);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens the connection (again after a failed open or a lost connection). Throws DbError on
    // failure, and inside a transaction whose connection was lost (see dropLost).
    void open();
    bool isOpen() const;
    void close();
    // Runs `check` after every later open of this connection (a reconnect after a lost
    // connection, or an open after a close), once its set-up statements have run. When the
    // check throws, the connection is closed again and the open fails with its error, so
    // nothing runs on a connection that did not pass it.
    void setReopenCheck(std::function<void(Connection&)> check);

    Engine engine() const { return spec_.engine; }
    const ConnectionSpec& spec() const { return spec_; }
    const Dialect& dialect() const;

    // Runs a statement that returns no rows.
    ExecResult exec(const QString& sql, const QVariantList& params = {});
    // Runs a select into a fully fetched recordset. With a unique table the recordset writes
    // its changes back to that table; readOnly recordsets refuse changes.
    Recordset select(const QString& sql, const QVariantList& params = {}, const QString& uniqueTable = QString(),
                     bool readOnly = false);
    // As select, but only the first `firstRows` rows are read now; the rest are read when the
    // recordset needs them, and before any statement runs through exec (so a change never
    // shows in rows still being read).
    Recordset selectStaged(const QString& sql, const QVariantList& params, int firstRows);
    // Reads the rest of every recordset of this connection that is still being read.
    void finishFetches();
    // The first column of the first row, or an invalid QVariant when there is none.
    QVariant scalar(const QString& sql, const QVariantList& params = {});
    // Inserts one row and returns the new identity value (or an invalid QVariant when the
    // table has none). Values are by column name.
    QVariant insert(const QString& table, const QVariantHash& values);

    // Transactions (use the Transaction scope object rather than these). An exclusive
    // transaction keeps other writers out from its start (see Dialect::beginStatement); a
    // nested begin joins the open transaction as it is.
    //
    // A rollback of the outermost scope ends the transaction. A rollback of an inner scope
    // undoes the whole transaction at once and leaves it open, failed, until its outermost
    // scope ends: every statement and the commit throw (rolled back), its after-commit
    // actions are dropped, and nothing the outer scopes run afterwards is stored, neither in
    // the transaction nor on its own.
    //
    // A commit whose answer is lost with the connection is no failure until the server says
    // so: the connection opens again and asks the server what became of the transaction
    // (see Dialect::transactionOutcome). Committed, commit returns as usual and the
    // after-commit actions run; not committed, it throws a lost connection that says nothing
    // was saved; when the server cannot be asked, it throws CommitUnknown, which names the
    // transaction for commitOutcome, and its after-commit actions wait for the answer.
    void begin(bool exclusive = false);
    void commit();
    // What became of a transaction whose commit ended in CommitUnknown (its
    // DbError::unresolvedCommit), asked of the server once more; Unknown while it cannot be
    // asked.
    //
    // The after-commit actions of such a commit are kept with it here, beneath the windows,
    // until the server answers, whoever asks (a window's next save or its close, or the next
    // outermost begin): committed, they run then, once (after the outermost transaction when
    // one is open); not committed, they are dropped. A caller that is to run them itself, after
    // a write of its own, passes `takeFollowUp`: on "committed" they are handed to it instead.
    CommitOutcome commitOutcome(const QString& transactionId, FollowUp* takeFollowUp = nullptr);
    // True while the actions of a commit whose outcome was learnt only later run: no caller
    // waits for what they report, so they tell it themselves.
    static bool runsLateFollowUp();
    // Runs actions taken through commitOutcome as the data layer runs them then: in order,
    // each inside the error boundary, with runsLateFollowUp true.
    static void runLateFollowUp(FollowUp actions);
    // While held, the actions of commits learnt stored later wait on this connection instead of
    // running where the answer is learnt: work under a short bound (a card charge) holds them,
    // so that they never run inside its bound. When the last hold ends they run, or, inside a
    // transaction, once it ends.
    void holdLateFollowUp() { ++followUpHolds_; }
    void releaseLateFollowUp();
    // Runs `listener` after every outermost commit of this connection, once its after-commit
    // actions have run; empty: none.
    void setCommitListener(std::function<void()> listener) { commitListener_ = std::move(listener); }
    void rollback();
    int transactionDepth() const { return depth_; }
    bool inTransaction() const { return depth_ > 0; }
    // Work that belongs after the open transaction (mail, printing, routing, refreshes): it
    // runs once the outermost scope commits, in the order added, and is dropped when the
    // transaction rolls back. With no transaction open it runs at once. A failing action is
    // logged and shown and the next one still runs: the commit stands.
    void afterCommit(std::function<void()> action);
    // Work that belongs inside the open transaction, at its end: it runs once, just before the
    // outermost scope commits, however often the same `key` is added meanwhile, and a failure
    // of it fails the commit, so that the whole rolls back. With no transaction open it runs
    // at once.
    void beforeCommit(const QString& key, std::function<void()> action);
    // Keeps other writers of `name` waiting until the open transaction ends (see
    // Dialect::lockWriters). A name already locked in this transaction is not asked for again.
    void lockWriters(const QString& name);
    // The same for several names at once, in the one order Dialect::lockWriters keeps.
    void lockWriters(const QStringList& names);
    // The writer names locked in the open transaction.
    const QSet<QString>& writerLocksHeld() const { return writerLocks_; }
    // Rows locked in the open transaction (Dialect::lockRowsSuffix), by a name of the caller's:
    // a caller that notes its lock asks for it only once per transaction.
    bool holdsRowLock(const QString& name) const { return rowLocks_.contains(name); }
    void noteRowLock(const QString& name);

    // The Qt connection underneath (data layer internals and benchmarks only).
    QSqlDatabase database() const;
    // Data layer internals, PostgreSQL: the table and column names of the tables this session
    // sees, by table number and column number (what the server tells of a result's columns),
    // read from the catalog when first asked and again after a column was not found in it or
    // a statement renamed one. Asked before a select runs, since no other statement may run
    // while a result is being read.
    const PgColumnNames& pgColumnNames();
    // Data layer internals: a result named a column pgColumnNames did not hold; the names are
    // read again when next asked.
    void pgColumnNamesOutdated();
    // The connection's selects read no table's columns (the connection of process locks, which
    // only takes and asks after locks): it never reads the catalog for pgColumnNames, and each
    // of its columns is read as the driver gives it.
    void setReadsNoTables();
    bool readsNoTables() const;

    // Data layer internals: a statement failed. When it found the connection lost, the dead
    // connection is dropped without a word (see dropLost). When, besides, no transaction was
    // open, the statement changes nothing (the start of a transaction, a session setting or a
    // plain read, never a write, also not one sent as a select) and it is not itself a second
    // run, the connection is opened again and true comes back: the caller runs the statement
    // once more through runAgain. Nothing was lost with the connection then.
    bool reopenLost(const DbError& error, const QString& statement);
    // Data layer internals: `run` runs `statement` once more after reopenLost, as a second
    // run. A read runs inside a read-only transaction (see Dialect::beginReadOnlyStatement),
    // so that the server refuses a write hidden in it (a function that writes, nextval, a
    // write inside quoting that reopenLost did not read as such): the statement then fails
    // with `lost`, the loss it met on its first run.
    void runAgain(const DbError& lost, const QString& statement, const std::function<void()>& run);
    // Data layer internals: closes a connection the server or the network dropped, its driver
    // before the statements prepared through it (the server ended them with the session, and
    // freeing each over the dead link would only fail, with a warning of the driver for each).
    // A transaction open on it has failed: every statement and the commit throw (lost
    // connection) until its outermost scope ends, and its after-commit actions are dropped. A
    // commit ends it as a failed commit does; a rollback ends it, and the next statement opens
    // a new connection.
    void dropLost();

    // Binds a value as this engine stores it: text right-trimmed, dates as dates, Money and
    // yes/no in their stored forms. A date outside the years 1 to 9999 is refused (DbError).
    QVariant toStorage(const QVariant& value) const;
    // The stored form as it is handed to the driver to bind. SQLite reads a byte-order mark
    // (U+FEFF, or U+FFFE) at the start of a text bound in UTF-16, as Qt's driver binds text,
    // as the text's byte order and drops it: such a text gets one more mark before it, which
    // SQLite drops, so the text is stored as it is.
    QVariant boundValue(const QVariant& value) const;
    // Reads a stored value back as the column's kind (Money, bool, QDate, ...).
    static QVariant fromStorage(const QVariant& value, ColType type);

private:
    friend class Recordset;
    // While one lives, a statement that runs is a second run (see reopenLost).
    class SecondRun {
    public:
        explicit SecondRun(Connection& connection) : connection_(connection), before_(connection.secondRun_) {
            connection_.secondRun_ = true;
        }
        ~SecondRun() { connection_.secondRun_ = before_; }
        SecondRun(const SecondRun&) = delete;
        SecondRun& operator=(const SecondRun&) = delete;

    private:
        Connection& connection_;
        bool before_;
    };
    // A recordset still being read registers how to finish reading it, while `owner` lives.
    void addPendingFetch(std::weak_ptr<void> owner, std::function<void()> finish);
    // Throws the failure of the open transaction, when it has failed.
    void refuseFailedTransaction() const;
    // The failure of an open that the driver refused with `driverText`, logged.
    DbError unreachable(const QString& driverText) const;
    // Rolls the transaction back at the server, when the connection is still there.
    void rollbackAtServer();
    // Sends the COMMIT of the outermost scope; a lost answer is resolved (see commit).
    void sendCommit();
    struct Impl;
    ConnectionSpec spec_;
    std::unique_ptr<Impl> d_;
    int depth_ = 0;
    // Why the open transaction has failed: its connection was lost, or an inner scope rolled
    // it back. It stays failed until its outermost scope ends.
    enum class Failure {
        None,
        Lost,
        RolledBack
    };
    Failure failed_ = Failure::None;
    bool secondRun_ = false;
    std::vector<std::function<void()>> afterCommit_;
    std::function<void()> commitListener_;
    int followUpHolds_ = 0;
    std::vector<std::pair<QString, std::function<void()>>> beforeCommit_;
    QSet<QString> writerLocks_;  // the names locked in the open transaction
    QSet<QString> rowLocks_;     // the rows noted locked in the open transaction (noteRowLock)
    static void runActions(std::vector<std::function<void()>> actions);
    // Runs, or drops, the actions kept with an unresolved commit once the server has answered.
    void settleFollowUp(const QString& transactionId, CommitOutcome outcome, FollowUp* takeFollowUp);
    // Runs the follow-up that was learnt due while a transaction was open, once none is.
    void runDueFollowUp();
};

// A double-quoted identifier ("Order Header"); names come only from the code.
QString q(const QString& identifier);

}  // namespace data
