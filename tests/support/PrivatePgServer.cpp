#include "support/PrivatePgServer.h"
#include "BuildPaths.h"

#include "platform/data/Connection.h"
#include "support/DbFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <csignal>
#include <stdexcept>
#include <utility>

namespace testsupport {
namespace {

// Runs a command of the test servers' script on the server in `dir`; what it printed.
QByteArray runScript(const QString& command, const QString& dir, const QString& settings = QString()) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PG_TEST_SERVER_OPTIONS"), settings);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("bash"), {QStringLiteral(TESSARY_SOURCE_DIR "/scripts/pg-test-server.sh"), command, dir});
    if (!p.waitForFinished(180000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error("pg-test-server.sh " + command.toStdString() + " failed: " + p.readAllStandardError().toStdString());
    return p.readAllStandardOutput().trimmed();
}

}  // namespace

bool PrivatePgServer::available() {
    for (const QString& version : QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (QFileInfo::exists(QStringLiteral("/usr/lib/postgresql/%1/bin/initdb").arg(version))) return true;
    return false;
}

PrivatePgServer::PrivatePgServer(const QString& settings) {
    if (!dir_.isValid()) throw std::runtime_error("no folder for a private PostgreSQL server");
    const QByteArray connection = runScript(QStringLiteral("start"), dir_.path(), settings);
    hadSharedServer_ = qEnvironmentVariableIsSet("TESSARY_TEST_PG");
    sharedServer_ = qgetenv("TESSARY_TEST_PG");
    qputenv("TESSARY_TEST_PG", connection);
}

PrivatePgServer::~PrivatePgServer() {
    if (heldWriter_) ::kill(static_cast<pid_t>(heldWriter_), SIGKILL);
    try {
        runScript(QStringLiteral("stop"), dir_.path());
    } catch (const std::exception&) {
    }
    if (hadSharedServer_) qputenv("TESSARY_TEST_PG", sharedServer_);
    else qunsetenv("TESSARY_TEST_PG");
}

void PrivatePgServer::holdLogWriter() {
    const PgServer server = *pgServer();
    data::ConnectionSpec spec;
    spec.engine = data::Engine::PostgreSQL;
    spec.host = server.host;
    spec.port = server.port;
    spec.database = server.database;
    spec.userName = server.user;
    data::Connection admin(spec);
    heldWriter_ = admin.scalar(QStringLiteral("SELECT \"pid\" FROM pg_stat_activity WHERE \"backend_type\" = 'walwriter'")).toLongLong();
    if (!heldWriter_ || ::kill(static_cast<pid_t>(heldWriter_), SIGSTOP) != 0) {
        heldWriter_ = 0;
        throw std::runtime_error("the server's log writer cannot be held");
    }
}

void PrivatePgServer::crash() {
    // A held writer is ended first, so that it writes nothing on its way out.
    if (heldWriter_) ::kill(static_cast<pid_t>(std::exchange(heldWriter_, 0)), SIGKILL);
    runScript(QStringLiteral("crash"), dir_.path());
}

void PrivatePgServer::restart() { runScript(QStringLiteral("restart"), dir_.path()); }

}  // namespace testsupport
