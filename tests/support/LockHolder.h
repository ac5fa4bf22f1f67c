#pragma once
// Another workstation holding a lock, on PostgreSQL: a thread of its own, on a connection of
// its own, opens a transaction and takes the lock when this is made (a product's stock lock,
// or whatever `take` locks or writes); once a session of the test waits for it, the wait is
// ended as `end` says.
//   TimeOut: the lock is held until nobody waits any more; the waiting session's statement
//            time-out (set one on it) ends its wait. Then rolled back.
//   Kill:    the waiting session is ended on the server, as a dropped connection. Then
//            rolled back.
//   Commit:  the transaction commits, so the waiting session meets what it wrote.
//
//   LockHolder holder(db(), key, productId, LockHolder::End::Kill);
//   ... the work that waits for the stock ...
//   ASSERT_EQ(holder.finish(), QString());

#include "platform/types/CustomerKey.h"

#include <QString>
#include <atomic>
#include <functional>
#include <thread>

namespace data {
class Connection;
}

namespace testsupport {

class TestDatabase;

class LockHolder {
public:
    enum class End {
        TimeOut,
        Kill,
        Commit
    };
    LockHolder(const TestDatabase& db, std::function<void(data::Connection&)> take, End end);
    // The product's stock lock.
    LockHolder(const TestDatabase& db, const CustomerKey& key, const QString& productId, End end);
    ~LockHolder();
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    // Waits until the holder's transaction has ended; what went wrong in it (no session
    // that waited included), empty when nothing did.
    QString finish();

private:
    void hold(const TestDatabase& db, const std::function<void(data::Connection&)>& take, End end);

    std::atomic<bool> holding_{false};
    std::atomic<bool> stop_{false};
    QString failure_;
    std::thread thread_;
};

// The first words of the database server's own that the message shows ("canceling
// statement", "terminating connection", ...); empty when it shows none.
QString serverWordsIn(const QString& message);

}  // namespace testsupport
