#include "platform/data/Transaction.h"

#include "platform/data/Connection.h"
#include "platform/data/Connections.h"
#include "platform/data/Dialect.h"

namespace data {

Transaction::Transaction() : Transaction(MainConnection()) {}

Transaction::Transaction(Connection& connection) : Transaction(connection, Lock::Shared) {}

Transaction::Transaction(Connection& connection, Lock lock) : connection_(connection) {
    connection_.begin(lock == Lock::Exclusive);
}

Transaction::~Transaction() {
    if (!done_) connection_.rollback();
}

void Transaction::commit() {
    done_ = true;
    connection_.commit();
}

void Transaction::lockWriters(const QString& name) { connection_.lockWriters(name); }

void Transaction::afterCommit(std::function<void()> action) { connection_.afterCommit(std::move(action)); }

void Transaction::rollback() {
    done_ = true;
    connection_.rollback();
}

}  // namespace data
