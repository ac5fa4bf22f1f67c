#include "support/LockHolder.h"

#include "database/OnHand.h"
#include "platform/data/Connection.h"
#include "platform/data/Transaction.h"
#include "support/DbFixture.h"
#include "support/Workstations.h"

#include <QElapsedTimer>
#include <QThread>
#include <stdexcept>

namespace testsupport {
namespace {

constexpr int kLockWaitPatienceMs = 60000;  // only a session that never waits takes this long

}  // namespace

LockHolder::LockHolder(const TestDatabase& db, std::function<void(data::Connection&)> take, End end)
    : thread_([this, &db, take = std::move(take), end] { hold(db, take, end); }) {
    while (!holding_) QThread::msleep(1);
}

LockHolder::LockHolder(const TestDatabase& db, const CustomerKey& key, const QString& productId, End end)
    : LockHolder(
          db, [key, productId](data::Connection& c) { database::lockProductStock(c, key, productId); }, end) {}

LockHolder::~LockHolder() { finish(); }

QString LockHolder::finish() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    return failure_;
}

void LockHolder::hold(const TestDatabase& db, const std::function<void(data::Connection&)>& take, End end) {
    try {
        auto connection = db.otherConnection();
        data::Transaction transaction(*connection);
        take(*connection);
        holding_ = true;
        QElapsedTimer waited;
        waited.start();
        while (!anotherSessionWaitsFor(*connection)) {
            if (stop_ || waited.elapsed() > kLockWaitPatienceMs) throw std::runtime_error("no session waited for the lock");
            QThread::msleep(2);
        }
        if (end == End::Commit) {
            transaction.commit();
        } else {
            if (end == End::Kill)
                connection->exec(
                    QStringLiteral("SELECT pg_terminate_backend(pid, 60000) FROM pg_stat_activity WHERE pid <> "
                                   "pg_backend_pid() AND pg_backend_pid() = ANY(pg_blocking_pids(pid))"));
            while (anotherSessionWaitsFor(*connection)) QThread::msleep(2);
            transaction.rollback();
        }
    } catch (const std::exception& e) {
        failure_ = QString::fromUtf8(e.what());
    }
    holding_ = true;
}

QString serverWordsIn(const QString& message) {
    for (const char* words : {"canceling statement", "statement timeout", "terminating connection", "server closed", "deadlock",
                              "duplicate key", "DETAIL", "violates", "administrator command"})
        if (message.contains(QLatin1String(words), Qt::CaseInsensitive)) return QString::fromLatin1(words);
    return QString();
}

}  // namespace testsupport
