#include "platform/data/Connections.h"

#include "platform/data/Dialect.h"
#include "platform/data/FaultHook.h"
#include "platform/data/Procedures.h"
#include "platform/data/Transaction.h"
#include "platform/trace/Trace.h"

#include <QRegularExpression>
#include <memory>
#include <optional>
#include <utility>

namespace data {
namespace {

struct Shared {
    std::unique_ptr<Connection> main;
    std::unique_ptr<Connection> qelm;
    std::unique_ptr<Connection> report;
    std::unique_ptr<Connection> locks;  // holds the process locks alone
    bool hookInstalled = false;
    std::function<void()> mainCommitListener;
};

Shared& shared() {
    static Shared s;
    return s;
}

// Opens the connection held in `slot`, creating it from the settings when it does not
// exist yet. An earlier failed open is tried again.
Connection& ensure(std::unique_ptr<Connection>& slot, const ConnectionSpec& spec) {
    if (!slot) slot = std::make_unique<Connection>(spec);
    slot->open();
    if (!shared().hookInstalled) {
        shared().hookInstalled = true;
        // After an error in a handler, an open transaction of the main connection is rolled back.
        trace::addRecoveryHook([] {
            if (shared().main && shared().main->inTransaction()) shared().main->rollback();
        });
    }
    return *slot;
}

ConnectionSpec mainSpec(bool readUncommitted) {
    ConnectionSpec spec = MainConnectionSpec();
    spec.readUncommitted = readUncommitted;
    return spec;
}

}  // namespace

ConnectionSpec MainConnectionSpec() {
    const ConnectionSettings& cs = ConnectionSettings::instance();
    QString connect = cs.ConnectString;
    if (connect.isEmpty()) connect = ConnectionSettings::buildConnectString(cs.Provider, cs.Database, cs.Server);
    return ConnectionSpec::fromConnectString(connect, cs.UserName, cs.Password);
}

ConnectionSettings& ConnectionSettings::instance() {
    static ConnectionSettings s;
    return s;
}

QString ConnectionSettings::buildConnectString(const QString& provider, const QString& database, const QString& server) {
    ConnectionSpec spec;
    spec.engine = engineOfProvider(provider).value_or(Engine::SQLite);
    spec.database = database.trimmed();
    const QString srv = server.trimmed();
    const qsizetype colon = srv.lastIndexOf(QLatin1Char(':'));
    if (colon > 0) {
        spec.host = srv.left(colon);
        spec.port = srv.mid(colon + 1).toInt();
    } else {
        spec.host = srv;
    }
    return spec.toConnectString();
}

Recordset ConnectionSettings::RunQuery(const QString& sql, const QVariantList& params) {
    static const QRegularExpression execRe(QStringLiteral("^\\s*EXEC(?:UTE)?\\s+([A-Za-z_][A-Za-z0-9_]*)\\s*$"),
                                           QRegularExpression::CaseInsensitiveOption);
    Connection& c = MainConnection();
    if (const auto m = execRe.match(sql); m.hasMatch()) return CallProcedurePositional(m.captured(1), params, c).rows;
    static const QRegularExpression selectRe(QStringLiteral("^\\s*(SELECT|WITH)\\b"), QRegularExpression::CaseInsensitiveOption);
    if (selectRe.match(sql).hasMatch()) return c.select(sql, params);
    c.exec(sql, params);
    return Recordset::detached({});
}

QList<PickItem> ParsePickList(const QString& spec) {
    QList<PickItem> out;
    const QStringList parts = spec.split(QLatin1Char('~'));
    // The first part ("N|Y") holds the list's flags; the pairs follow.
    for (int i = 1; i < parts.size(); ++i) {
        const QString& p = parts.at(i);
        const qsizetype bar = p.indexOf(QLatin1Char('|'));
        if (bar < 0)
            out.append({p, p});
        else
            out.append({p.left(bar), p.mid(bar + 1)});
    }
    return out;
}

void OpenConnection() {
    Shared& s = shared();
    if (!s.main) {
        s.main = std::make_unique<Connection>(mainSpec(false));
        s.main->setCommitListener(s.mainCommitListener);
    }
    ensure(s.main, s.main->spec());
}

void setMainCommitListener(std::function<void()> listener) {
    Shared& s = shared();
    s.mainCommitListener = std::move(listener);
    if (s.main) s.main->setCommitListener(s.mainCommitListener);
}

void OpenQelmConnection() {
    const ConnectionSettings& cs = ConnectionSettings::instance();
    ensure(shared().qelm, ConnectionSpec::fromConnectString(cs.QelmConnectString, cs.QelmUserName, cs.QelmPassword));
}

void OpenReadUncommittedConnection() { ensure(shared().report, mainSpec(true)); }

Connection& MainConnection() {
    // The settings are read only to make the connection: an open one is handed on as it is
    // (this runs before nearly every statement).
    if (Connection* open = shared().main.get(); open && open->isOpen()) return *open;
    OpenConnection();
    return *shared().main;
}

Connection* MainConnectionAsItIs() { return shared().main.get(); }

Connection& QelmConnection() {
    OpenQelmConnection();
    return *shared().qelm;
}

void CheckMainConnection() {
    Connection& c = MainConnection();
    // A check, not part of the caller's work: the fault hook does not count it.
    const faulthook::Uncounted check(c);
    // Where a commit's answer can be lost, the check passes the gate of a write: the
    // transaction's begin first asks about an earlier commit whose answer was lost, and
    // refuses while the server cannot say.
    const bool gate = !c.inTransaction() && c.dialect().losesCommitAnswers();
    std::optional<Transaction> asked;
    if (gate) asked.emplace(c);
    c.scalar(QStringLiteral("SELECT 1"));
}

namespace {

// The connection of the process locks, for the main database as the settings name it now.
Connection& lockConnection() {
    const ConnectionSpec spec = mainSpec(false);
    std::unique_ptr<Connection>& locks = shared().locks;
    if (!locks || locks->spec().toConnectString() != spec.toConnectString() || locks->spec().userName != spec.userName) {
        locks = std::make_unique<Connection>(spec);
        locks->setReadsNoTables();
    }
    return *locks;
}

}  // namespace

void PrepareProcessLocks() {
    try {
        Connection& c = lockConnection();
        if (!c.isOpen()) c.open();
    } catch (const DbError& e) {
        trace::logError(QStringLiteral("Connections"), QStringLiteral("PrepareProcessLocks"),
                        QStringLiteral("The connection of the process locks could not be opened: %1").arg(e.traceText()));
    }
}

bool TakeProcessLock(const QString& name) {
    Connection& c = lockConnection();
    return c.dialect().takeProcessLock(c, name);
}

void ReleaseProcessLock(const QString& name) {
    try {
        Connection& c = lockConnection();
        c.dialect().releaseProcessLock(c, name);
    } catch (const DbError& e) {
        trace::logError(QStringLiteral("Connections"), QStringLiteral("ReleaseProcessLock"),
                        QStringLiteral("The lock %1 could not be let go of: %2").arg(name, e.traceText()));
    }
}

bool ProcessLockHeldHere(const QString& name) {
    try {
        Connection& c = lockConnection();
        return c.dialect().processLockHeldHere(c, name);
    } catch (const DbError& e) {
        trace::logError(QStringLiteral("Connections"), QStringLiteral("ProcessLockHeldHere"),
                        QStringLiteral("Whether the lock %1 is still held could not be asked: %2").arg(name, e.traceText()));
        return false;
    }
}

QDateTime DatabaseNowUtc(Connection& c) { return c.dialect().databaseNowUtc(c); }

bool ProcessLockHeld(const QString& name) {
    Connection& c = MainConnection();
    return c.dialect().processLockHeld(c, name);
}

Connection& ReportConnection() {
    if (Connection* open = shared().report.get(); open && open->isOpen()) return *open;
    OpenReadUncommittedConnection();
    return *shared().report;
}

Recordset OpenRecordset(const QString& statement, const QString& uniqueTable, const QVariantList& params) {
    return MainConnection().select(statement, params, uniqueTable, false);
}

Recordset OpenReadOnlyRecordset(const QString& statement, const QString& uniqueTable, const QVariantList& params) {
    Connection& c = MainTransactionOpen() ? *shared().main : ReportConnection();
    return c.select(statement, params, uniqueTable, true);
}

bool MainTransactionOpen() { return shared().main && shared().main->inTransaction(); }

namespace {

RefusalHook& refusalHook() {
    static RefusalHook hook;
    return hook;
}

}  // namespace

RefusalHook setRefusalHook(RefusalHook hook) { return std::exchange(refusalHook(), std::move(hook)); }

void RefuseInsideTransaction(const QString& what) {
    if (!MainTransactionOpen()) return;
    const QString text = QStringLiteral("%1 may not run while a transaction is open.").arg(what);
    if (refusalHook()) refusalHook()(text);
    throw InsideTransactionError(text.toStdString());
}

void ResetConnections() {
    Shared& s = shared();
    s.main.reset();
    s.qelm.reset();
    s.report.reset();
    s.locks.reset();
}

}  // namespace data
