#pragma once
// A PostgreSQL server of one test's own (scripts/pg-test-server.sh), which the test may crash
// and start again; the shared test server is never stopped. While it lives, the databases of
// DbFixture.h are made on it.
//
//   if (!PrivatePgServer::available()) GTEST_SKIP() << "no PostgreSQL server programs";
//   PrivatePgServer server(QStringLiteral("-c autovacuum=off"));
//   ... server.crash(); server.restart(); ...

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace testsupport {

class PrivatePgServer {
public:
    // Whether the server's programs are installed.
    static bool available();
    // Starts a server with these settings besides the test server's ("-c name=value ..."),
    // which win; throws when it does not start.
    explicit PrivatePgServer(const QString& settings = QString());
    ~PrivatePgServer();
    PrivatePgServer(const PrivatePgServer&) = delete;
    PrivatePgServer& operator=(const PrivatePgServer&) = delete;

    // The server's log writer writes nothing more until the next crash: a commit that does
    // not wait for its log to be written (synchronous_commit off) stays in memory only, and
    // the crash loses it.
    void holdLogWriter();
    // Stops the server at once, as a crash does: what it had not written to its log is lost.
    void crash();
    // Starts it again after a crash; it recovers from its log first.
    void restart();

private:
    QTemporaryDir dir_;
    QByteArray sharedServer_;  // TESSARY_TEST_PG before, given back at the end
    bool hadSharedServer_ = false;
    qint64 heldWriter_ = 0;
};

}  // namespace testsupport
