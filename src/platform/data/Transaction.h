#pragma once
// A transaction scope: commits explicitly, rolls back when it leaves scope uncommitted.
// A scope opened while another is open on the same connection joins it: only the
// outermost commits, and a rollback anywhere undoes the whole. After an inner scope's
// rollback the transaction has failed until its outermost scope ends: every statement and
// every commit throw (rolled back), so a caller that catches the inner failure cannot go on
// as if the rest were saved. Work that may fail record by record without undoing the rest
// gives each record an outermost transaction of its own.
//
// Outside effects (mail, printing, routing, list refreshes) are added as after-commit
// actions: they run in order once the outermost scope has committed, and never after a
// rollback. A commit whose outcome is not known keeps them until the server says it was
// stored (Connection::commitOutcome), so they must not hold the window that added them.
// While a transaction is open on the main connection, the prompter, the modal runner and
// mail refuse to run (see data::RefuseInsideTransaction).
//
//   data::Transaction t;
//   writeHeader(); writeLines();
//   t.afterCommit([id] { RouteOrder(id); });
//   t.commit();            // the routing runs here, after the commit

#include <QString>
#include <functional>

namespace data {

class Connection;

class Transaction {
public:
    // On the main connection.
    Transaction();
    explicit Transaction(Connection& connection);
    // Exclusive: no other connection writes until this one ends (schema upgrades).
    enum class Lock { Shared, Exclusive };
    Transaction(Connection& connection, Lock lock);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();
    void rollback();
    // Keeps every other transaction that takes the lock of the same name waiting until this
    // one ends: a check and the write it guards then run as one (two workstations saving
    // the same rule at the same moment are served one after the other). A change of a name
    // that callers lock raises kCoordinationVersion (Coordination.h).
    void lockWriters(const QString& name);
    // Runs `action` after the outermost commit of this transaction (see Connection).
    void afterCommit(std::function<void()> action);

private:
    Connection& connection_;
    bool done_ = false;
};

}  // namespace data
