#pragma once
// Inside a connection: its Qt connection, its prepared statements and the recordsets still
// being read (data layer internals: Connection.cpp and Recordset.cpp only).

#include "platform/data/Connection.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace data {

// A prepared statement that changes rows, with the values (in stored form) bound on its
// last run: a query keeps its bound values between runs, so a run binds again only those
// that differ (binding a value through Qt costs more than comparing it).
struct KeptStatement {
    QSqlQuery query;
    QVariantList bound;
};

// Prepared statements by SQL text, kept for the next run of the same text: the write-back
// of a recordset runs one statement many times, a procedure one statement per call.
// Selects are kept apart from the other statements: they read numbers exactly.
struct StatementCache {
    std::unordered_map<QString, KeptStatement> statements;  // (a query is not to be copied)
    QHash<QString, QSqlQuery> selects;

    KeptStatement& statement(const QSqlDatabase& db, const QString& sql) {
        auto it = statements.find(sql);
        if (it != statements.end()) return it->second;
        if (statements.size() > 128) statements.clear();
        return statements.emplace(sql, KeptStatement{newQuery(db), {}}).first->second;
    }
    QSqlQuery& select(const QSqlDatabase& db, const QString& sql) {
        auto it = selects.find(sql);
        if (it != selects.end()) return it.value();
        if (selects.size() > 128) selects.clear();
        QSqlQuery query = newQuery(db);
        if (db.driverName() == QLatin1String("QPSQL")) query.setNumericalPrecisionPolicy(QSql::HighPrecision);
        return selects.insert(sql, std::move(query)).value();
    }
    void clear() {
        statements.clear();
        selects.clear();
    }

private:
    static QSqlQuery newQuery(const QSqlDatabase& db) {
        QSqlQuery query(db);
        query.setForwardOnly(true);
        return query;
    }
};

struct Connection::Impl {
    QString name;
    QSqlDatabase db;
    StatementCache prepared;
    // How to finish reading each recordset still being read, while it lives.
    std::vector<std::pair<std::weak_ptr<void>, std::function<void()>>> pendingFetches;
};

}  // namespace data
