#pragma once
// A transaction scope: commits explicitly, rolls back when it leaves scope uncommitted.
// A scope opened while another is open on the same connection joins it: only the
// outermost commits, and a rollback anywhere undoes the whole.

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

private:
    Connection& connection_;
    bool done_ = false;
};

}  // namespace data
