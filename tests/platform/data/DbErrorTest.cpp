// The failures that do not depend on the statement get their own stable numbers and plain
// descriptions on both engines: a read-only database, a time-out, a dropped connection; so
// does a duplicate key. The engine's own words are kept apart, for the trace log only.

#include "platform/data/Connections.h"
#include "platform/data/Dialect.h"
#include "platform/data/Transaction.h"
#include "platform/trace/Trace.h"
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
    // As a value of the log: its line breaks escaped.
    EXPECT_TRUE(e.traceText().contains(trace::valueText(e.detail()))) << e.traceText().toStdString();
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

// What the engine says in its own words of a full disk, a refused right, a value too long,
// a number out of range, an error its own code raised, a serialization failure or a
// statement in a transaction the server has aborted is told in a plain sentence with the
// kind's number, on each engine that can produce it.
TEST_P(DbErrorTest, EngineFailuresAreToldInPlainSentences) {
    Connection& c = MainConnection();
    struct Case {
        const char* what;
        QStringList statements;  // the last one fails
        ErrorKind kind;
        int number;
        QString plain;
    };
    const QString longer = QStringLiteral("A value is longer than the database can store in its field.");
    const QString overflow = QStringLiteral("A number is too large for the database to store or count.");
    const QString raised = QStringLiteral("The database refused this work.");
    const QString diskFull = QStringLiteral("The database has no room left on its disk; please ask your administrator to make room.");
    const QString denied = QStringLiteral("The database does not allow this user to do this; please ask your administrator.");
    std::vector<Case> cases;
    if (engine() == Engine::SQLite) {
        cases = {
            // The database may not grow past the pages it has (a lower limit is raised to them).
            {"disk full",
             {QStringLiteral("CREATE TABLE filler (v BLOB)"), QStringLiteral("PRAGMA max_page_count = 1"),
              QStringLiteral("INSERT INTO filler VALUES (randomblob(100000))")},
             ErrorKind::DiskFull,
             1105,
             diskFull},
            {"value too long", {QStringLiteral("SELECT zeroblob(2000000000)")}, ErrorKind::ValueTooLong, 8152, longer},
            {"integer overflow",
             {QStringLiteral("SELECT sum(v) FROM (SELECT 9223372036854775807 AS v UNION ALL SELECT 1)")},
             ErrorKind::NumericOverflow,
             8115,
             overflow},
            {"raised",
             {QStringLiteral("CREATE TEMP TABLE stopper (v INTEGER)"),
              QStringLiteral("CREATE TEMP TRIGGER stopper_stops BEFORE INSERT ON stopper BEGIN SELECT RAISE(ABORT, 'stop'); END"),
              QStringLiteral("INSERT INTO stopper VALUES (1)")},
             ErrorKind::RaisedError,
             50000,
             raised},
        };
    } else {
        cases = {
            {"disk full",
             {QStringLiteral("DO $$ BEGIN RAISE EXCEPTION 'no space left on device' USING ERRCODE = 'disk_full'; END $$")},
             ErrorKind::DiskFull,
             1105,
             diskFull},
            {"permission denied",
             {QStringLiteral(
                 "DO $$ BEGIN RAISE EXCEPTION 'permission denied for table x' USING ERRCODE = 'insufficient_privilege'; END $$")},
             ErrorKind::PermissionDenied,
             229,
             denied},
            {"value too long",
             {QStringLiteral("CREATE TEMP TABLE narrow (v varchar(2))"), QStringLiteral("INSERT INTO narrow VALUES ('abc')")},
             ErrorKind::ValueTooLong,
             8152,
             longer},
            {"numeric overflow", {QStringLiteral("SELECT 40000::smallint")}, ErrorKind::NumericOverflow, 8115, overflow},
            {"raised", {QStringLiteral("DO $$ BEGIN RAISE EXCEPTION 'stop'; END $$")}, ErrorKind::RaisedError, 50000, raised},
        };
    }
    // Declared columns refuse alike on both engines: a text longer than its column, a whole
    // number past its column's range (bound, or a sum the statement computes).
    const QString adjustment = QStringLiteral(
        "INSERT INTO \"Adjustments\" (\"CustomerId\", \"Division\", \"Department\", \"PubId\", "
        "\"Type\", \"Qty\") VALUES ('C', 'D', 'E', 'P', 'P', 2000000000)");
    // They run first, before a full disk is made.
    const std::vector<Case> declared = {
        {"text longer than its column",
         {QStringLiteral("INSERT INTO \"ProductStatus\" (\"Code\", \"Description\") VALUES (90, '%1')").arg(QString(31, QLatin1Char('x')))},
         ErrorKind::ValueTooLong,
         8152,
         longer},
        {"16-bit number past its column",
         {QStringLiteral("INSERT INTO \"ProductStatus\" (\"Code\", \"Description\") VALUES (32768, 'x')")},
         ErrorKind::NumericOverflow,
         8115,
         overflow},
        {"32-bit number past its column",
         {QStringLiteral("INSERT INTO \"Adjustments\" (\"CustomerId\", \"Division\", \"Department\", \"PubId\", \"Type\", "
                         "\"Qty\") VALUES ('C', 'D', 'E', 'P', 'P', -2147483649)")},
         ErrorKind::NumericOverflow,
         8115,
         overflow},
        {"sum past a 32-bit column",
         {adjustment, QStringLiteral("UPDATE \"Adjustments\" SET \"Qty\" = \"Qty\" + 2000000000")},
         ErrorKind::NumericOverflow,
         8115,
         overflow},
    };
    cases.insert(cases.begin(), declared.begin(), declared.end());
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        for (int i = 0; i + 1 < k.statements.size(); ++i) c.exec(k.statements.at(i));
        expectKind(failureOf([&] { c.exec(k.statements.last()); }), k.kind, k.number, k.plain);
    }
    // Nothing of a refused write was written.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM \"ProductStatus\" WHERE \"Code\" IN (90, 32768)")).toInt(), 0);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT \"Qty\" FROM \"Adjustments\" WHERE \"PubId\" = 'P'")).toLongLong(), 2000000000);
    if (engine() == Engine::SQLite) {
        c.exec(QStringLiteral("PRAGMA max_page_count = 1073741823"));
        return;
    }
    {
        // A statement after a failed one in the same transaction: the server ignores it.
        SCOPED_TRACE("transaction aborted at the server");
        Transaction tx(c);
        EXPECT_THROW(c.scalar(QStringLiteral("SELECT 1 / 0")), DbError);
        expectKind(failureOf([&] { c.scalar(QStringLiteral("SELECT 1")); }), ErrorKind::RolledBack, 3930);
    }
    // Another session changed the row this repeatable-read transaction read first.
    SCOPED_TRACE("serialization failure");
    c.exec(kInsert);
    Transaction tx(c);
    c.exec(QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ"));
    c.scalar(QStringLiteral("SELECT COUNT(*) FROM \"SiteOption\""));
    db().otherConnection()->exec(QStringLiteral("UPDATE \"SiteOption\" SET \"Name\" = 'Y' WHERE \"Name\" = 'X'"));
    const DbError e = failureOf([&] { c.exec(QStringLiteral("UPDATE \"SiteOption\" SET \"Name\" = 'Z' WHERE \"Name\" = 'X'")); });
    EXPECT_EQ(e.kind(), ErrorKind::Concurrency);
    EXPECT_EQ(e.description(), kDeadlockMessage) << e.detail().toStdString();
    EXPECT_FALSE(e.detail().isEmpty());
}

TESSARY_ENGINES(DbErrorTest);

}  // namespace
