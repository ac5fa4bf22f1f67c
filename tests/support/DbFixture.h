#pragma once
// A fresh database for each test, on SQLite and, when the test command started a server
// (TESSARY_TEST_PG), on PostgreSQL. Each PostgreSQL test works in a database of its own.
// The shared connection settings point at it and every declared table exists (a copy of
// one made once per version of the table declarations).
//
//   class MyTest : public testsupport::DbTest {};
//   TEST_P(MyTest, Something) { ... data::MainConnection() ... }
//   TESSARY_ENGINES(MyTest);

#include "platform/data/Connection.h"

#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

// The engine parameter prints as "SQLite" or "PostgreSQL", so a failing case says what ran,
// not the parameter's raw bytes.
namespace data {
inline const char* engineText(Engine engine) { return engine == Engine::PostgreSQL ? "PostgreSQL" : "SQLite"; }
inline void PrintTo(Engine engine, std::ostream* os) { *os << engineText(engine); }
}  // namespace data

namespace testsupport {

// The PostgreSQL server the test command started (TESSARY_TEST_PG), if any.
struct PgServer {
    QString host;
    int port = 5432;
    QString database;
    QString user;
};
std::optional<PgServer> pgServer();

// A new, empty database of its own on the test server (not even citext), dropped at the end.
class FreshPgDatabase {
public:
    explicit FreshPgDatabase(const PgServer& server);
    ~FreshPgDatabase();
    QString name() const { return name_; }
    // A connection to it.
    std::unique_ptr<data::Connection> connect() const;

private:
    PgServer server_;
    QString name_;
};

// Makes the database one that a newer build has started on: it records a coordination
// version above this build's, and another version of the declarations, so that this build
// would otherwise upgrade it.
void recordNewerBuild(data::Connection& connection);

// PostgreSQL: the server ends the session of `connection` (asked through `other`), as a
// network failure or a restart would; the connection finds it lost on its next statement.
void endSession(data::Connection& connection, data::Connection& other);

// PostgreSQL: whether the server lets new sessions into the database; those open go on.
void allowConnections(const QString& database, bool allow);

// PostgreSQL: the workstation whose main connection is `main` holds its share of the
// coordination lock and checks the recorded version whenever that connection opens again, as
// after its start; then a newer build is recorded through `other`, so that the next reopen
// refuses it.
void holdShareThenRecordNewerBuild(data::Connection& main, data::Connection& other);

// The engines to run on: SQLite always, PostgreSQL when a server was given (under CI it
// must be given: the tests then fail instead of skipping it).
std::vector<data::Engine> engines();
std::string engineName(const ::testing::TestParamInfo<data::Engine>& info);

// The locale of a PostgreSQL test database with tables: the test server's own (C, which
// folds only ASCII letters), or a UTF-8 one, whose case-insensitive compare joins letters
// such as the Kelvin sign and "k", as on a server set up as the README says.
enum class PgLocale {
    Server,
    Utf8
};

// A private database of the given engine. Points ConnectionSettings at it.
class TestDatabase {
public:
    explicit TestDatabase(data::Engine engine, bool createSchema = true, PgLocale locale = PgLocale::Server);
    ~TestDatabase();
    data::Engine engine() const { return engine_; }
    // The connect string (and, for PostgreSQL, user) of this database.
    QString connectString() const { return connectString_; }
    QString userName() const { return userName_; }
    // A second, independent connection to the same database (another workstation).
    std::unique_ptr<data::Connection> otherConnection() const;
    // A folder that lives as long as the database.
    QString tempPath() const { return dir_.path(); }

private:
    data::Engine engine_;
    QTemporaryDir dir_;
    QString connectString_;
    QString userName_;
    QString schema_;    // PostgreSQL without tables: its schemas in the server's database
    QString database_;  // PostgreSQL with tables: its own database
};

// The main database out of this workstation's reach while one lives: on SQLite the folder of
// its file is gone (a share no longer mounted) and the main connection is closed; on
// PostgreSQL the server lets no new session into the database and ends the main connection's.
class MainDatabaseOutage {
public:
    explicit MainDatabaseOutage(const TestDatabase& db);
    ~MainDatabaseOutage();
    MainDatabaseOutage(const MainDatabaseOutage&) = delete;
    MainDatabaseOutage& operator=(const MainDatabaseOutage&) = delete;

private:
    const TestDatabase& db_;
    QString pgDatabase_;
};

class DbTest : public ::testing::TestWithParam<data::Engine> {
protected:
    void SetUp() override;
    void TearDown() override;
    data::Engine engine() const { return GetParam(); }
    TestDatabase& db() { return *db_; }

private:
    std::unique_ptr<TestDatabase> db_;
};

}  // namespace testsupport

#define TESSARY_ENGINES(Suite) \
    INSTANTIATE_TEST_SUITE_P(Engines, Suite, ::testing::ValuesIn(::testsupport::engines()), ::testsupport::engineName)
