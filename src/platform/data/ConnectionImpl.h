#pragma once
// Inside a connection: its Qt connection, its prepared statements and the recordsets still
// being read (data layer internals: Connection.cpp and Recordset.cpp only).

#include "platform/data/Connection.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace data {

// Prepared statements by SQL text, kept for the next run of the same text: the write-back
// of a recordset runs one statement many times, a procedure one statement per call.
// Selects are kept apart from the other statements: they read numbers exactly.
struct StatementCache {
    QHash<QString, QSqlQuery> statements;
    QHash<QString, QSqlQuery> selects;

    QSqlQuery& statement(const QSqlDatabase& db, const QString& sql, bool select = false) {
        QHash<QString, QSqlQuery>& kept = select ? selects : statements;
        auto it = kept.find(sql);
        if (it != kept.end()) return it.value();
        if (kept.size() > 128) kept.clear();
        QSqlQuery query(db);
        query.setForwardOnly(true);
        if (select && db.driverName() == QLatin1String("QPSQL")) query.setNumericalPrecisionPolicy(QSql::HighPrecision);
        return kept.insert(sql, std::move(query)).value();
    }
    void clear() {
        statements.clear();
        selects.clear();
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
