// The failures that do not depend on the statement get their own stable numbers and plain
// descriptions on both engines: a read-only database, a time-out, a dropped connection; so
// does a duplicate key. The engine's own words are kept apart, for the trace log only.

#include "platform/data/Connections.h"
#include "platform/data/Dialect.h"
#include "platform/data/Transaction.h"
#include "support/DbFixture.h"

#include <gtest/gtest.h>
#include <functional>

using namespace data;

namespace {

class DbErrorTest : public testsupport::DbTest {};

DbError failureOf(const std::function<void()>& run) {
    try {
        run();
    } catch (const DbError& e) {
        return e;
    }
    ADD_FAILURE() << "no failure";
    return DbError(ErrorKind::Statement, QString());
}

// The failure is of the kind, with its number and its plain sentence alone.
void expectKind(const DbError& e, ErrorKind kind, int number, const QString& plain = QString()) {
    EXPECT_EQ(e.kind(), kind) << e.description().toStdString();
    EXPECT_EQ(e.number(), number);
    EXPECT_EQ(e.description(), plain.isEmpty() ? DbError::plainDescription(kind) : plain) << e.detail().toStdString();
    EXPECT_FALSE(e.detail().isEmpty()) << "the engine's words are kept for the trace log";
    EXPECT_TRUE(e.traceText().contains(e.detail()));
}

const QString kInsert = QStringLiteral("INSERT INTO \"SiteOption\" (\"Name\") VALUES ('X')");

TEST_P(DbErrorTest, AReadOnlyDatabaseRefusesWritesWithItsNumber) {
    Connection& c = MainConnection();
    c.exec(engine() == Engine::SQLite ? QStringLiteral("PRAGMA query_only = ON")
                                      : QStringLiteral("SET default_transaction_read_only = on"));
    EXPECT_TRUE(c.dialect().isReadOnly(c));
    expectKind(failureOf([&] { c.exec(kInsert); }), ErrorKind::ReadOnlyDatabase, 3906);
}

TEST_P(DbErrorTest, AStatementThatWaitsTooLongIsATimeOut) {
    auto holder = db().otherConnection();
    if (engine() == Engine::SQLite) {
        // Another workstation holds the write lock; this one gives up at once.
        ConnectionSpec spec = MainConnection().spec();
        spec.commandTimeoutSeconds = 0;
        Connection impatient(spec);
        holder->begin();
        holder->exec(kInsert);
        expectKind(failureOf([&] { Transaction tx(impatient); }), ErrorKind::Timeout, static_cast<int>(0x80040E31));
        holder->rollback();
    } else {
        Connection& c = MainConnection();
        c.exec(QStringLiteral("SET statement_timeout = 50"));
        expectKind(failureOf([&] { c.exec(QStringLiteral("SELECT pg_sleep(2)")); }), ErrorKind::Timeout,
                   static_cast<int>(0x80040E31));
    }
}

TEST_P(DbErrorTest, ADuplicateKeyIsToldInAPlainSentence) {
    Connection& c = MainConnection();
    c.exec(kInsert);
    expectKind(failureOf([&] { c.exec(kInsert); }), ErrorKind::DuplicateKey, 2627,
               QStringLiteral("A record with the same key is already stored."));
}

// Inside a transaction the work done so far went with the connection: the statement fails.
// (Outside one, the connection is opened again: LostConnectionTest.)
TEST_P(DbErrorTest, AConnectionTheServerDroppedInATransactionIsALostConnection) {
    if (engine() == Engine::SQLite) GTEST_SKIP() << "an embedded database has no server to drop it";
    Connection& c = MainConnection();
    const QVariant pid = c.scalar(QStringLiteral("SELECT pg_backend_pid()"));
    {
        Transaction transaction(c);
        c.exec(kInsert);
        db().otherConnection()->exec(QStringLiteral("SELECT pg_terminate_backend(?, 60000)"), {pid});
        expectKind(failureOf([&] { c.scalar(QStringLiteral("SELECT 1")); }), ErrorKind::ConnectionLost, 10054);
    }
    // The next use opens it again; the insert went with the dropped transaction.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM \"SiteOption\" WHERE \"Name\" = 'X'")).toInt(), 0);
}

TESSARY_ENGINES(DbErrorTest);

}  // namespace
