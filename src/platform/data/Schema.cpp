#include "platform/data/Schema.h"

#include "platform/data/Connection.h"
#include "platform/data/Dialect.h"
#include "platform/data/Recordset.h"
#include "platform/data/Transaction.h"

#include <QHash>
#include <map>

namespace data {
namespace {

// Declared tables by lower-cased name, in a stable order.
std::map<QString, Table>& declared() {
    static std::map<QString, Table> tables;
    return tables;
}

}  // namespace

const Column* Table::column(const QString& n) const {
    const int i = columnIndex(n);
    return i < 0 ? nullptr : &columns.at(i);
}

int Table::columnIndex(const QString& n) const {
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(n, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

const Column* Table::identity() const {
    for (const Column& c : columns)
        if (c.type == ColType::Identity) return &c;
    return nullptr;
}

const Column* Table::rowVersion() const {
    for (const Column& c : columns)
        if (c.type == ColType::RowVersion) return &c;
    return nullptr;
}

void Schema::declare(Table table) { declared()[table.name.toLower()] = std::move(table); }

const Table* Schema::table(const QString& name) {
    auto it = declared().find(name.toLower());
    return it == declared().end() ? nullptr : &it->second;
}

QList<const Table*> Schema::tables() {
    QList<const Table*> out;
    for (const auto& [k, t] : declared()) out << &t;
    return out;
}

QStringList Schema::createStatements(const Table& table, const Connection& connection) {
    return connection.dialect().createTable(table);
}

void Schema::upgrade(Connection& connection) {
    connection.open();
    const Dialect& dialect = connection.dialect();
    if (connection.engine() == Engine::PostgreSQL) {
        // Text columns are citext; the extension is trusted, so the database owner may add it.
        if (!connection.scalar(QStringLiteral("SELECT 1 FROM pg_type WHERE typname = 'citext'")).isValid())
            connection.exec(QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext"));
    }
    Transaction tx(connection);
    QSet<QString> existing;
    for (const QString& t : dialect.existingTables(connection)) existing.insert(t.toLower());
    // PostgreSQL runs the statements of all new tables in one round trip; SQLite runs one
    // statement per call.
    QStringList batch;
    auto flush = [&] {
        if (batch.isEmpty()) return;
        if (connection.engine() == Engine::PostgreSQL) {
            connection.exec(batch.join(QStringLiteral(";\n")));
        } else {
            for (const QString& s : batch) connection.exec(s);
        }
        batch.clear();
    };
    for (const Table* t : tables()) {
        try {
            if (!existing.contains(t->name.toLower())) {
                batch << dialect.createTable(*t);
                continue;
            }
            QSet<QString> cols;
            for (const QString& c : dialect.existingColumns(connection, t->name)) cols.insert(c.toLower());
            for (const Column& c : t->columns)
                if (!cols.contains(c.name.toLower())) batch << dialect.addColumn(*t, c);
            batch << dialect.machinery(*t) << Dialect::indexStatements(*t);
            flush();
        } catch (const DbError& e) {
            throw DbError(ErrorKind::Schema,
                          QStringLiteral("Cannot create or upgrade table %1: %2").arg(t->name, e.description()),
                          e.statement());
        }
    }
    try {
        flush();
    } catch (const DbError& e) {
        throw DbError(ErrorKind::Schema, QStringLiteral("Cannot create the tables: %1").arg(e.description()), e.statement());
    }
    tx.commit();
}

QList<FieldInfo> workingLayout(const QString& tableName, const QStringList& columns) {
    const Table* t = Schema::table(tableName);
    if (!t) throwUnknownName(tableName, QStringLiteral("the schema"));
    QList<FieldInfo> out;
    auto add = [&](const Column& c) {
        FieldInfo f;
        f.name = c.name;
        f.type = c.type;
        f.definedSize = c.type == ColType::Text ? c.size : 0;
        f.nullable = c.nullable;
        out << f;
    };
    if (columns.isEmpty())
        for (const Column& c : t->columns) add(c);
    for (const QString& name : columns) {
        const Column* c = t->column(name);
        if (!c) throwUnknownName(name, QStringLiteral("table ") + t->name);
        add(*c);
    }
    return out;
}

}  // namespace data
