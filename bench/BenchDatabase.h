#pragma once
// A fresh database for a benchmark: a SQLite file in the given folder, or a schema of its
// own on the PostgreSQL server that TESSARY_TEST_PG names (nothing when it names none).
// Every declared table exists. benchDatabase keeps one per engine for the whole program.
//
// The plain twins' helpers below are what a careful programmer writes over Qt SQL alone:
// statements prepared once, every result checked (a failure throws PlainError with the
// driver's message), one transaction that rolls back when it is left without a commit. They
// run on a connection the data layer opened (Connection::database()), so both sides commit
// alike: on SQLite in WAL mode with synchronous=FULL, each commit synced to the disk.

#include "platform/data/Connection.h"
#include "platform/data/Dialect.h"
#include "platform/data/Schema.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QVariant>
#include <QVector>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <unistd.h>
#include <utility>
#include <vector>

namespace bench {

// The PostgreSQL server named by a "host=… port=… dbname=… user=…" text (TESSARY_TEST_PG).
inline data::ConnectionSpec postgresSpec(const QString& pg) {
    data::ConnectionSpec spec;
    spec.engine = data::Engine::PostgreSQL;
    for (const QString& part : pg.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString k = part.section(QLatin1Char('='), 0, 0), v = part.section(QLatin1Char('='), 1);
        if (k == QLatin1String("host")) spec.host = v;
        if (k == QLatin1String("port")) spec.port = v.toInt();
        if (k == QLatin1String("dbname")) spec.database = v;
        if (k == QLatin1String("user")) spec.userName = v;
    }
    return spec;
}

inline std::unique_ptr<data::Connection> openBenchDatabase(data::Engine engine, const QString& folder,
                                                           const QString& schemaPrefix) {
    data::ConnectionSpec spec;
    spec.engine = engine;
    if (engine == data::Engine::SQLite) {
        spec.database = folder + QStringLiteral("/bench.db");
    } else {
        const QString pg = qEnvironmentVariable("TESSARY_TEST_PG");
        if (pg.isEmpty()) return nullptr;
        spec = postgresSpec(pg);
        const QString schema = QStringLiteral("%1_%2").arg(schemaPrefix).arg(QCoreApplication::applicationPid());
        data::Connection admin(spec);
        admin.open();
        admin.exec(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(data::q(schema)));
        admin.exec(QStringLiteral("CREATE SCHEMA %1").arg(data::q(schema)));
        spec.schema = schema;
    }
    auto connection = std::make_unique<data::Connection>(spec);
    data::Schema::upgrade(*connection);
    return connection;
}

struct BenchDatabase {
    QTemporaryDir dir;
    std::unique_ptr<data::Connection> conn;
};

inline std::map<data::Engine, std::unique_ptr<BenchDatabase>>& benchDatabases() {
    static std::map<data::Engine, std::unique_ptr<BenchDatabase>> open;
    return open;
}

// The program's database of the engine, made and filled on first use; nullptr for
// PostgreSQL when no server is named.
inline data::Connection* benchDatabase(data::Engine engine, const QString& schemaPrefix,
                                       const std::function<void(data::Connection&)>& fill = {}) {
    auto& slot = benchDatabases()[engine];
    if (slot) return slot->conn.get();
    auto db = std::make_unique<BenchDatabase>();
    db->conn = openBenchDatabase(engine, db->dir.path(), schemaPrefix);
    if (!db->conn) return nullptr;
    if (fill) fill(*db->conn);
    // The filled database is written out before anything is timed: otherwise the system
    // writes it back while the first case runs, and that case alone pays for it.
    ::sync();
    slot = std::move(db);
    return slot->conn.get();
}

// Closes them (before the application ends).
inline void closeBenchDatabases() { benchDatabases().clear(); }

struct PlainError : std::runtime_error {
    PlainError(const QString& sql, const QSqlError& e)
        : std::runtime_error((e.text() + QStringLiteral(" | ") + sql.left(200)).toStdString()) {}
};

// A statement prepared once, forward only.
inline QSqlQuery plainPrepare(const QSqlDatabase& db, const QString& sql) {
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(sql)) throw PlainError(sql, query.lastError());
    return query;
}

// Runs a prepared statement with the values bound.
inline QSqlQuery& plainExec(QSqlQuery& query) {
    if (!query.exec()) throw PlainError(query.lastQuery(), query.lastError());
    return query;
}

// Every row a statement that has run gives, each value as the driver reads it.
inline std::vector<QVector<QVariant>> plainRows(QSqlQuery& query) {
    const int n = query.record().count();
    std::vector<QVector<QVariant>> rows;
    while (query.next()) {
        QVector<QVariant> row(n);
        for (int i = 0; i < n; ++i) row[i] = query.value(i);
        rows.push_back(std::move(row));
    }
    return rows;
}

// Runs a statement without values as it is.
inline void plainExec(const QSqlDatabase& db, const QString& sql) {
    QSqlQuery query(db);
    if (!query.exec(sql)) throw PlainError(sql, query.lastError());
}

// One transaction, begun as the data layer begins its own; rolled back unless committed.
class PlainTransaction {
public:
    explicit PlainTransaction(const data::Connection& c) : db_(c.database()) {
        plainExec(db_, c.dialect().beginStatement());
    }
    ~PlainTransaction() {
        if (open_) QSqlQuery(db_).exec(QStringLiteral("ROLLBACK"));
    }
    PlainTransaction(const PlainTransaction&) = delete;
    PlainTransaction& operator=(const PlainTransaction&) = delete;
    void commit() {
        plainExec(db_, QStringLiteral("COMMIT"));
        open_ = false;
    }

private:
    QSqlDatabase db_;
    bool open_ = true;
};

}  // namespace bench
