#include "platform/data/WaitLimit.h"

#include "platform/data/Connection.h"
#include "platform/data/DbError.h"

#include <fcntl.h>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QSqlDriver>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <iterator>
#include <mutex>
#include <thread>
#include <vector>

namespace data {
namespace {

using Clock = std::chrono::steady_clock;

// A connection's link as the bound holds it: a duplicate of its socket, so that cutting it
// never meets a descriptor the driver has closed and the system has handed to someone else.
struct Watched {
    const Connection* connection = nullptr;
    int socket = -1;
};

struct State {
    std::mutex mutex;
    std::condition_variable wake;
    std::atomic<bool> active{false};
    bool stopping = false;
    bool expired = false;
    Clock::time_point deadline;
    std::vector<Watched> watched;
    std::thread watchdog;
};

State& state() {
    static State s;
    return s;
}

// The socket under a PostgreSQL connection, -1 for any other.
int socketOf(const Connection& connection) {
    if (connection.engine() != Engine::PostgreSQL || !connection.isOpen()) return -1;
    const QSqlDriver* driver = connection.database().driver();
    const QVariant handle = driver ? driver->handle() : QVariant();
    // Qt names the type by libpq's struct.
    if (!handle.isValid() || (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0)) return -1;
    PGconn* pg = *static_cast<PGconn* const*>(handle.constData());
    return pg ? PQsocket(pg) : -1;
}

bool sameSocket(int a, int b) {
    struct stat sa {
    }, sb{};
    return fstat(a, &sa) == 0 && fstat(b, &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

void cut(int socket) { ::shutdown(socket, SHUT_RDWR); }

// When this thread's current wait for another writer of an SQLite file began.
thread_local Clock::time_point busySince;

// SQLite's busy handler: waits in short steps while another connection writes the file, for
// at most the usual time-out (`usualMs`) from the first attempt, and never past the deadline
// of a living bound; then the statement fails as busy (a time-out).
int busyWait(void* usualMs, int attempts) {
    const Clock::time_point now = Clock::now();
    if (attempts == 0) busySince = now;
    Clock::time_point end = busySince + std::chrono::milliseconds(reinterpret_cast<std::intptr_t>(usualMs));
    State& s = state();
    if (s.active) {
        std::lock_guard lock(s.mutex);
        if (s.active) {
            if (s.expired) return 0;
            end = std::min(end, s.deadline);
        }
    }
    if (now >= end) return 0;
    // The steps of SQLite's own busy time-out.
    static constexpr int kSteps[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    const auto step = std::chrono::milliseconds(kSteps[std::min<std::size_t>(attempts, std::size(kSteps) - 1)]);
    std::this_thread::sleep_for(std::min<Clock::duration>(step, end - now));
    return 1;
}

}  // namespace

WaitLimit::WaitLimit(std::chrono::milliseconds limit) {
    State& s = state();
    std::unique_lock lock(s.mutex);
    if (s.active) return;
    outermost_ = true;
    s.stopping = false;
    s.expired = false;
    s.deadline = Clock::now() + limit;
    s.active = true;
    s.watchdog = std::thread([&s] {
        std::unique_lock held(s.mutex);
        if (s.wake.wait_until(held, s.deadline, [&s] { return s.stopping; })) return;
        s.expired = true;
        for (const Watched& w : s.watched) cut(w.socket);
    });
}

WaitLimit::~WaitLimit() {
    if (!outermost_) return;
    State& s = state();
    {
        std::lock_guard lock(s.mutex);
        s.stopping = true;
    }
    s.wake.notify_all();
    s.watchdog.join();
    std::lock_guard lock(s.mutex);
    for (const Watched& w : s.watched) ::close(w.socket);
    s.watched.clear();
    s.expired = false;
    s.active = false;
}

bool WaitLimit::expired() const {
    if (!outermost_) return false;
    std::lock_guard lock(state().mutex);
    return state().expired;
}

namespace waitlimit {

void watch(const Connection& connection) {
    State& s = state();
    if (!s.active) return;
    const int socket = socketOf(connection);
    if (socket < 0) return;
    std::lock_guard lock(s.mutex);
    auto it = std::find_if(s.watched.begin(), s.watched.end(), [&](const Watched& w) { return w.connection == &connection; });
    if (it != s.watched.end() && sameSocket(it->socket, socket)) return;
    const int copy = fcntl(socket, F_DUPFD_CLOEXEC, 0);
    if (copy < 0) return;
    if (it != s.watched.end()) {
        ::close(it->socket);
        it->socket = copy;
    } else {
        s.watched.push_back({&connection, copy});
    }
    if (s.expired) cut(copy);
}

int openSeconds(int usual) {
    State& s = state();
    if (!s.active) return usual;
    std::lock_guard lock(s.mutex);
    const auto left = s.deadline - Clock::now();
    if (s.expired || left <= Clock::duration::zero()) throw DbError(ErrorKind::Timeout, DbError::plainDescription(ErrorKind::Timeout));
    const auto seconds = std::chrono::ceil<std::chrono::seconds>(left).count();
    return static_cast<int>(std::clamp<long long>(seconds, 1, usual));
}

void boundBusyWait(const Connection& connection, int usualMs) {
    if (connection.engine() != Engine::SQLite || !connection.isOpen()) return;
    const QSqlDriver* driver = connection.database().driver();
    const QVariant handle = driver ? driver->handle() : QVariant();
    // Without its handle the connection keeps the driver's plain busy time-out.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) return;
    sqlite3* db = *static_cast<sqlite3* const*>(handle.constData());
    if (db) sqlite3_busy_handler(db, busyWait, reinterpret_cast<void*>(static_cast<std::intptr_t>(usualMs)));
}

}  // namespace waitlimit
}  // namespace data
