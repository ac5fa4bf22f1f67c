#include "platform/data/FaultHook.h"

#include <QHash>
#include <QScopeGuard>
#include <atomic>
#include <utility>

namespace data {
namespace {

struct HookState {
    int failAt = 0;  // 0: no fault planned
    ErrorKind kind = ErrorKind::Statement;
    QString description;
    int executed = 0;
    int uncounted = 0;  // open Uncounted scopes
    bool failAfterCommit = false;
    int afterCommitAt = 1;  // the statement after the commit that fails
    std::optional<faulthook::CommitLoss> commitLoss;
    int commitsToLoss = 0;     // commits still to go before the lost one
    bool refuseOpen = false;   // the next opening fails
    bool unreachable = false;  // after the lost commit, the next opening fails
    bool refuseQuestions = false;  // what became of a lost commit cannot be asked
    std::function<void(const QString&)> watch;
    bool watching = false;  // the watch runs: its own statements are not watched
};

// By connection; connections live on the one thread that uses the database.
QHash<const Connection*, HookState>& states() {
    static QHash<const Connection*, HookState> s;
    return s;
}

}  // namespace

void failStatement(const Connection& connection, int n, ErrorKind kind, const QString& description) {
    HookState& s = states()[&connection];
    s.failAt = n;
    s.kind = kind;
    s.description = description.isEmpty() ? QStringLiteral("Fault injected at statement %1").arg(n) : description;
    s.executed = 0;
}

void clearFault(const Connection& connection) {
    if (auto it = states().find(&connection); it != states().end()) {
        it->failAt = 0;
        it->failAfterCommit = false;
        it->commitLoss.reset();
        it->refuseOpen = false;
        it->unreachable = false;
        it->refuseQuestions = false;
        it->watch = nullptr;
    }
}

void watchStatements(const Connection& connection, std::function<void(const QString& sql)> watch) {
    states()[&connection].watch = std::move(watch);
}

void loseCommit(const Connection& connection, int n, bool serverCommits, bool reachable) {
    HookState& s = states()[&connection];
    s.commitLoss = faulthook::CommitLoss{serverCommits};
    s.commitsToLoss = n;
    s.unreachable = !reachable;
}

void refuseNextOpen(const Connection& connection) { states()[&connection].refuseOpen = true; }

void refuseCommitQuestions(const Connection& connection, bool refuse) { states()[&connection].refuseQuestions = refuse; }

void failFirstStatementAfterCommit(const Connection& connection, ErrorKind kind) { failStatementAfterCommit(connection, 1, kind); }

void failStatementAfterCommit(const Connection& connection, int n, ErrorKind kind) {
    HookState& s = states()[&connection];
    s.failAfterCommit = true;
    s.afterCommitAt = n;
    s.kind = kind;
    s.description = QStringLiteral("Fault injected after the commit");
}

int statementsExecuted(const Connection& connection) { return states().value(&connection).executed; }

void resetStatementCount(const Connection& connection) { states()[&connection].executed = 0; }

namespace {
std::atomic<int> catalogReadCount{0};
}  // namespace

int catalogReads() { return catalogReadCount.load(); }

namespace faulthook {

void catalogRead() { ++catalogReadCount; }

void countStatement(const Connection& connection, const QString& sql) {
    HookState& s = states()[&connection];
    if (s.uncounted > 0) return;
    ++s.executed;
    if (s.failAt > 0 && s.executed == s.failAt) {
        s.failAt = 0;
        throw DbError(s.kind, s.description, sql);
    }
    if (!s.watch || s.watching) return;
    // (The watch may run statements of its own, on this connection or others: the state is
    // looked up again after it.)
    const auto watch = s.watch;
    s.watching = true;
    const auto done = qScopeGuard([&connection] { states()[&connection].watching = false; });
    watch(sql);
}

void committed(const Connection& connection) {
    const auto it = states().find(&connection);
    if (it == states().end() || !it->failAfterCommit) return;
    it->failAfterCommit = false;
    it->failAt = it->executed + it->afterCommitAt;
}

std::optional<CommitLoss> takeCommitLoss(const Connection& connection) {
    const auto it = states().find(&connection);
    if (it == states().end() || !it->commitLoss || --it->commitsToLoss > 0) return std::nullopt;
    it->refuseOpen = std::exchange(it->unreachable, false);
    return std::exchange(it->commitLoss, std::nullopt);
}

bool refusesOpen(const Connection& connection) {
    const auto it = states().find(&connection);
    return it != states().end() && std::exchange(it->refuseOpen, false);
}

bool refusesCommitQuestions(const Connection& connection) {
    const auto it = states().find(&connection);
    return it != states().end() && it->refuseQuestions;
}

Uncounted::Uncounted(const Connection& connection) : connection_(connection) { ++states()[&connection_].uncounted; }

Uncounted::~Uncounted() { --states()[&connection_].uncounted; }

void forget(const Connection& connection) { states().remove(&connection); }

}  // namespace faulthook
}  // namespace data
