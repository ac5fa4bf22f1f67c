#include "support/DbFixture.h"

#include "platform/data/Connections.h"
#include "platform/data/Schema.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QRandomGenerator>

namespace testsupport {
namespace {

QString pgConnectString(const PgServer& s, const QString& schema) {
    data::ConnectionSpec spec;
    spec.engine = data::Engine::PostgreSQL;
    spec.database = s.database;
    spec.host = s.host;
    spec.port = s.port;
    spec.schema = schema;
    return spec.toConnectString();
}

QAtomicInt schemaCounter;

}  // namespace

// TESSARY_TEST_PG: "host=127.0.0.1 port=5432 dbname=tessary_test user=postgres".
std::optional<PgServer> pgServer() {
    const QString text = qEnvironmentVariable("TESSARY_TEST_PG");
    if (text.trimmed().isEmpty()) return std::nullopt;
    PgServer s;
    for (const QString& part : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString key = part.section(QLatin1Char('='), 0, 0);
        const QString value = part.section(QLatin1Char('='), 1);
        if (key == QLatin1String("host")) s.host = value;
        else if (key == QLatin1String("port")) s.port = value.toInt();
        else if (key == QLatin1String("dbname")) s.database = value;
        else if (key == QLatin1String("user")) s.user = value;
    }
    return s;
}

FreshPgDatabase::FreshPgDatabase(const PgServer& server) : server_(server) {
    name_ = QStringLiteral("fresh_%1_%2_%3")
                .arg(QCoreApplication::applicationPid())
                .arg(schemaCounter.fetchAndAddRelaxed(1))
                .arg(QRandomGenerator::global()->bounded(1000000));
    // CREATE DATABASE cannot run with bound values; the name is made above, never taken from input.
    data::Connection admin(data::ConnectionSpec::fromConnectString(pgConnectString(server_, QString()), server_.user, QString()));
    admin.exec(QStringLiteral("CREATE DATABASE %1").arg(data::q(name_)));
}

FreshPgDatabase::~FreshPgDatabase() {
    try {
        data::Connection admin(
            data::ConnectionSpec::fromConnectString(pgConnectString(server_, QString()), server_.user, QString()));
        admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(data::q(name_)));
    } catch (...) {
    }
}

std::unique_ptr<data::Connection> FreshPgDatabase::connect() const {
    PgServer s = server_;
    s.database = name_;
    auto c = std::make_unique<data::Connection>(
        data::ConnectionSpec::fromConnectString(pgConnectString(s, QString()), s.user, QString()));
    c->open();
    return c;
}

std::vector<data::Engine> engines() {
    std::vector<data::Engine> out{data::Engine::SQLite};
    if (pgServer() || qEnvironmentVariable("CI") == QLatin1String("true")) out.push_back(data::Engine::PostgreSQL);
    return out;
}

std::string engineName(const ::testing::TestParamInfo<data::Engine>& info) {
    return data::engineText(info.param);
}

TestDatabase::TestDatabase(data::Engine engine, bool createSchema) : engine_(engine) {
    data::ResetConnections();
    auto& cs = data::ConnectionSettings::instance();
    cs = data::ConnectionSettings{};
    if (engine == data::Engine::SQLite) {
        connectString_ = QStringLiteral("Provider=SQLite;Data Source=") + dir_.filePath(QStringLiteral("main.db"));
        cs.Provider = QStringLiteral("SQLite");
        cs.QelmConnectString = QStringLiteral("Provider=SQLite;Data Source=") + dir_.filePath(QStringLiteral("qelm.db"));
    } else {
        const auto server = pgServer();
        if (!server) throw std::runtime_error("PostgreSQL tests need TESSARY_TEST_PG (run them through scripts/test.sh)");
        schema_ = QStringLiteral("t%1_%2_%3")
                      .arg(QCoreApplication::applicationPid())
                      .arg(schemaCounter.fetchAndAddRelaxed(1))
                      .arg(QRandomGenerator::global()->bounded(1000000));
        userName_ = server->user;
        data::Connection admin(data::ConnectionSpec::fromConnectString(pgConnectString(*server, QString()), userName_, QString()));
        admin.open();
        admin.exec(QStringLiteral("CREATE SCHEMA %1").arg(data::q(schema_)));
        admin.exec(QStringLiteral("CREATE SCHEMA %1").arg(data::q(schema_ + QStringLiteral("_qelm"))));
        connectString_ = pgConnectString(*server, schema_);
        cs.Provider = QStringLiteral("PostgreSQL");
        cs.QelmConnectString = pgConnectString(*server, schema_ + QStringLiteral("_qelm"));
        cs.QelmUserName = userName_;
    }
    cs.ConnectString = connectString_;
    cs.UserName = userName_;
    if (createSchema) data::Schema::upgrade(data::MainConnection());
}

TestDatabase::~TestDatabase() {
    data::ResetConnections();
    if (engine_ == data::Engine::PostgreSQL && !schema_.isEmpty()) {
        try {
            const auto server = pgServer();
            data::Connection admin(data::ConnectionSpec::fromConnectString(pgConnectString(*server, QString()), userName_, QString()));
            admin.open();
            admin.exec(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(data::q(schema_)));
            admin.exec(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(data::q(schema_ + QStringLiteral("_qelm"))));
        } catch (...) {
        }
    }
}

std::unique_ptr<data::Connection> TestDatabase::otherConnection() const {
    auto c = std::make_unique<data::Connection>(data::ConnectionSpec::fromConnectString(connectString_, userName_, QString()));
    c->open();
    return c;
}

void DbTest::SetUp() { db_ = std::make_unique<TestDatabase>(GetParam()); }

void DbTest::TearDown() { db_.reset(); }

}  // namespace testsupport
