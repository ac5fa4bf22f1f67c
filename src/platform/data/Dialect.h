#pragma once
// Every difference between the two engines: column types, identities and row versions,
// null-safe comparison, reading the catalogue, and what an engine's error means.

#include "platform/data/Connection.h"
#include "platform/data/DbError.h"
#include "platform/data/Schema.h"

#include <QSqlError>
#include <QStringList>

namespace data {

class Dialect {
public:
    virtual ~Dialect() = default;
    virtual Engine engine() const = 0;

    virtual QString columnType(const Table& table, const Column& column) const = 0;
    // CREATE TABLE plus the triggers and indexes of one table.
    virtual QStringList createTable(const Table& table) const = 0;
    virtual QStringList addColumn(const Table& table, const Column& column) const = 0;
    // The triggers that give identities and raise row versions (idempotent statements).
    virtual QStringList machinery(const Table& table) const = 0;
    virtual QStringList existingTables(Connection& c) const = 0;
    virtual QStringList existingColumns(Connection& c, const QString& table) const = 0;

    // "a IS ?" on SQLite, "a IS NOT DISTINCT FROM ?" on PostgreSQL. With exactText the text
    // compares exactly, letter case included, though the column compares without regard to it.
    virtual QString nullSafeEquals(const QString& quotedColumn, bool exactText = false) const = 0;
    // INSERT returning the identity column, or a plain INSERT when there is none.
    virtual QString insertStatement(const Table* table, const QString& tableName, const QStringList& columns) const = 0;
    // Statements run after a connection opens.
    virtual QStringList afterOpen(const ConnectionSpec& spec) const = 0;
    virtual QString beginStatement() const = 0;

    virtual DbError translate(const QSqlError& error, const QString& statement) const = 0;

    static const Dialect& forEngine(Engine engine);
    // The declared unique keys and indexes of a table (idempotent statements).
    static QStringList indexStatements(const Table& table);

protected:
    static QString defaultLiteral(const Column& column);
    static QString sizeCheck(const Column& column, const QString& lengthFunction);
};

}  // namespace data
