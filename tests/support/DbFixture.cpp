#include "support/DbFixture.h"

#include "platform/data/Connections.h"
#include "platform/data/Coordination.h"
#include "platform/data/Schema.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <stdexcept>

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

// A name no other test process uses at the same time.
QString uniqueName(const QString& prefix) {
    return QStringLiteral("%1%2_%3_%4")
        .arg(prefix)
        .arg(QCoreApplication::applicationPid())
        .arg(schemaCounter.fetchAndAddRelaxed(1))
        .arg(QRandomGenerator::global()->bounded(1000000));
}

std::unique_ptr<data::Connection> openPg(const PgServer& server, const QString& database, const QString& schema) {
    PgServer s = server;
    s.database = database;
    auto c = std::make_unique<data::Connection>(data::ConnectionSpec::fromConnectString(pgConnectString(s, schema), s.user, QString()));
    c->open();
    return c;
}

// Every test starts from a database that holds every declared table. Creating the tables
// is the slow part, so it is done once per version of the declarations and copied for each
// test: a file beside the test programs on SQLite, a template database on PostgreSQL.

// Schema names inside each PostgreSQL test database (a copy of the template).
const QString kPgSchema = QStringLiteral("tessary");
const QString kPgQelmSchema = QStringLiteral("tessary_qelm");

QString declarationsVersion(data::Engine engine) {
    data::ConnectionSpec spec;
    spec.engine = engine;
    const data::Connection probe(spec);
    return data::Schema::version(probe).left(16);
}

// The folder of the SQLite templates: the one the test command gives for its run
// (TESSARY_TEST_TEMPLATES), else one for this process.
QString sqliteTemplateFolder() {
    const QString given = qEnvironmentVariable("TESSARY_TEST_TEMPLATES");
    if (!given.isEmpty()) return given;
    static QTemporaryDir own;
    return own.path();
}

// Copies the template of the current declarations to `path`, making it first when no test
// has yet: `create` makes the database at `path` with every table and closes it.
void copySqliteTemplate(const QString& path, const std::function<void()>& create) {
    const QString folder = sqliteTemplateFolder();
    const QString templ = folder + QStringLiteral("/sqlite-%1.db").arg(declarationsVersion(data::Engine::SQLite));
    if (QFile::exists(templ) && QFile::copy(templ, path)) return;
    create();
    // Published under its final name in one step, so a test never copies a half-written file.
    QDir().mkpath(folder);
    const QString partial = templ + QLatin1Char('.') + uniqueName(QString());
    if (QFile::copy(path, partial) && !QFile::rename(partial, templ)) QFile::remove(partial);
}

// The name of the template database of the current declarations in the locale, made by the
// first test that needs it (one at a time, under an advisory lock of the server).
QString pgTemplate(const PgServer& server, PgLocale locale) {
    const bool utf8 = locale == PgLocale::Utf8;
    const QString name = (utf8 ? QStringLiteral("tmpl_utf8_") : QStringLiteral("tmpl_")) + declarationsVersion(data::Engine::PostgreSQL);
    const QString exists = QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?");
    auto admin = openPg(server, server.database, QString());
    if (admin->scalar(exists, {name}).isValid()) return name;
    admin->exec(QStringLiteral("SELECT pg_advisory_lock(7319, 1)"));
    try {
        if (!admin->scalar(exists, {name}).isValid()) {
            // Made under another name and renamed when complete.
            const QString partial = name + QStringLiteral("_partial");
            admin->exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(data::q(partial)));
            // C.UTF-8 comes with every Debian system and folds letters as the server's UTF-8
            // locales do (the Kelvin sign to "k", the dotted capital I to "i").
            admin->exec(QStringLiteral("CREATE DATABASE %1%2")
                            .arg(data::q(partial), utf8 ? QStringLiteral(" TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C.UTF-8' "
                                                                         "LC_CTYPE 'C.UTF-8'")
                                                        : QString()));
            {
                // citext where every schema sees it, as in the server's own database.
                auto c = openPg(server, partial, QString());
                c->exec(QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext SCHEMA public"));
                c->exec(QStringLiteral("CREATE SCHEMA %1").arg(data::q(kPgSchema)));
                c->exec(QStringLiteral("CREATE SCHEMA %1").arg(data::q(kPgQelmSchema)));
                c->close();
                auto tables = openPg(server, partial, kPgSchema);
                data::Schema::upgrade(*tables);
            }
            admin->exec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(data::q(partial), data::q(name)));
        }
    } catch (...) {
        admin->exec(QStringLiteral("SELECT pg_advisory_unlock(7319, 1)"));
        throw;
    }
    admin->exec(QStringLiteral("SELECT pg_advisory_unlock(7319, 1)"));
    return name;
}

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
    name_ = uniqueName(QStringLiteral("fresh_"));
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

void recordNewerBuild(data::Connection& c) {
    c.exec(QStringLiteral("DELETE FROM \"__schema\" WHERE \"name\" IN ('version', 'coordination')"));
    c.exec(QStringLiteral("INSERT INTO \"__schema\" (\"name\", \"value\") VALUES ('version', 'newer'), ('coordination', ?)"),
           {QString::number(data::kCoordinationVersion + 1)});
}

void endSession(data::Connection& connection, data::Connection& other) {
    const QVariant pid = connection.scalar(QStringLiteral("SELECT pg_backend_pid()"));
    if (!other.scalar(QStringLiteral("SELECT pg_terminate_backend(?, 60000)"), {pid}).toBool())
        throw std::runtime_error("the server did not end the session");
}

void allowConnections(const QString& database, bool allow) {
    const auto server = pgServer();
    if (!server) throw std::runtime_error("no PostgreSQL server was given");
    // Asked from the server's own database: a session may not shut out its own.
    openPg(*server, server->database, QString())
        ->exec(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS %2")
                   .arg(data::q(database), allow ? QStringLiteral("true") : QStringLiteral("false")));
}

MainDatabaseOutage::MainDatabaseOutage(const TestDatabase& db) : db_(db) {
    data::Connection& main = data::MainConnection();
    if (db.engine() == data::Engine::SQLite) {
        main.close();
        if (!QDir().rename(db.tempPath(), db.tempPath() + QStringLiteral("-away")))
            throw std::runtime_error("the database's folder cannot be moved away");
        return;
    }
    const auto other = db.otherConnection();
    pgDatabase_ = other->spec().database;
    allowConnections(pgDatabase_, false);
    endSession(main, *other);
}

MainDatabaseOutage::~MainDatabaseOutage() {
    if (db_.engine() == data::Engine::SQLite) {
        QDir().rename(db_.tempPath() + QStringLiteral("-away"), db_.tempPath());
        return;
    }
    try {
        allowConnections(pgDatabase_, true);
    } catch (...) {
    }
}

void holdShareThenRecordNewerBuild(data::Connection& main, data::Connection& other) {
    data::Schema::ensureCurrent(main);
    recordNewerBuild(other);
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

TestDatabase::TestDatabase(data::Engine engine, bool createSchema, PgLocale locale) : engine_(engine) {
    data::ResetConnections();
    auto& cs = data::ConnectionSettings::instance();
    cs = data::ConnectionSettings{};
    if (engine == data::Engine::SQLite) {
        const QString mainFile = dir_.filePath(QStringLiteral("main.db"));
        connectString_ = QStringLiteral("Provider=SQLite;Data Source=") + mainFile;
        cs.Provider = QStringLiteral("SQLite");
        cs.QelmConnectString = QStringLiteral("Provider=SQLite;Data Source=") + dir_.filePath(QStringLiteral("qelm.db"));
        cs.ConnectString = connectString_;
        if (createSchema) {
            copySqliteTemplate(mainFile, [] {
                data::Schema::upgrade(data::MainConnection());
                data::ResetConnections();
            });
            // Open, as a test has always found it.
            data::MainConnection();
        }
        return;
    }
    const auto server = pgServer();
    if (!server) throw std::runtime_error("PostgreSQL tests need TESSARY_TEST_PG (run them through scripts/test.sh)");
    userName_ = server->user;
    if (createSchema) {
        // A database of its own, copied from the template.
        const QString templ = pgTemplate(*server, locale);
        database_ = uniqueName(QStringLiteral("t"));
        auto admin = openPg(*server, server->database, QString());
        // A file copy is quicker than the server's default (writing the copy through its log)
        // for a database this small; servers before 15 know only the file copy.
        static const bool strategy = admin->scalar(QStringLiteral("SHOW server_version_num")).toInt() >= 150000;
        admin->exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2%3")
                        .arg(data::q(database_), data::q(templ), strategy ? QStringLiteral(" STRATEGY FILE_COPY") : QString()));
        PgServer own = *server;
        own.database = database_;
        connectString_ = pgConnectString(own, kPgSchema);
        cs.QelmConnectString = pgConnectString(own, kPgQelmSchema);
    } else {
        // Empty schemas of its own in the server's database.
        schema_ = uniqueName(QStringLiteral("t"));
        auto admin = openPg(*server, server->database, QString());
        admin->exec(QStringLiteral("CREATE SCHEMA %1").arg(data::q(schema_)));
        admin->exec(QStringLiteral("CREATE SCHEMA %1").arg(data::q(schema_ + QStringLiteral("_qelm"))));
        connectString_ = pgConnectString(*server, schema_);
        cs.QelmConnectString = pgConnectString(*server, schema_ + QStringLiteral("_qelm"));
    }
    cs.Provider = QStringLiteral("PostgreSQL");
    cs.QelmUserName = userName_;
    cs.ConnectString = connectString_;
    cs.UserName = userName_;
    if (createSchema) data::MainConnection();
}

TestDatabase::~TestDatabase() {
    data::ResetConnections();
    if (engine_ != data::Engine::PostgreSQL) return;
    try {
        const auto server = pgServer();
        auto admin = openPg(*server, server->database, QString());
        if (!database_.isEmpty()) admin->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(data::q(database_)));
        if (!schema_.isEmpty()) {
            admin->exec(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(data::q(schema_)));
            admin->exec(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(data::q(schema_ + QStringLiteral("_qelm"))));
        }
    } catch (...) {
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
