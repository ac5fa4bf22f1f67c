#pragma once
// What the driver says of each column of an executed select, and the kind a column takes from
// it: a column takes a table's declared kind only when it reads that table's column; a value
// the statement computes is read as the driver gives it (on SQLite as each row stored it),
// whatever its name.

#include "platform/data/ColType.h"
#include "platform/data/Connection.h"

#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVector>

namespace data {

struct Table;

struct ColumnOrigin {
    // The column reads a column of a table as it is stored, not a value the statement
    // computes. PostgreSQL tells it without naming the column; SQLite names both.
    bool tableColumn = false;
    QString table;
    QString column;
    // A column of a union: SQLite names the first arm's column, whatever the others read.
    bool firstArmOnly = false;
    // PostgreSQL: the column is a NUMERIC, a decimal the server gives as its text.
    bool decimal = false;
};

// Whether a select's result is the union (intersection, difference) of several selects.
bool isCompoundSelect(const QString& sql);

// The origin of each column of the executed `query`, whose columns `record` describes. On
// PostgreSQL `names` (Connection::pgColumnNames of `pg`, asked before the select ran) names
// the table's columns; one it lacks is taken by its own name, and `pg` reads them again for
// its next select.
QVector<ColumnOrigin> columnOrigins(const QSqlQuery& query, const QSqlRecord& record, bool compound, Connection* pg = nullptr,
                                    const PgColumnNames* names = nullptr);

// Whether the column named `name`, of that origin, is `table`'s column of that name.
bool readsTableColumn(const ColumnOrigin& origin, const Table& table, const QString& name);

// The kind of a field outside a recordset's unique table. A money column of any table the
// driver names (a join, a renamed column) is money. A date or date-time column that the
// driver hands over as text (SQLite stores dates as text) takes the kind its table declares.
// SQLite names every whole number 32-bit: one the statement computes (a sum, a product) is
// read as 64 bits, as is a 64-bit column of a joined table.
ColType fieldKind(const QSqlField& f, const ColumnOrigin& origin, Engine engine);

// Whether a field outside the unique table is read as each row stored it. On SQLite a value
// the statement computes (a CASE, COALESCE, arithmetic, a sum) has no declared kind: the
// driver names the kind of the first row's value, and any later row may hold another (a
// whole amount is stored as a whole number, 0.75 as a real one). Its values are taken as
// they come, never converted to the kind of the first row. A column of a table keeps the
// kind its table declares (of a union's columns only a date's, which SQLite keeps as text).
bool readAsStored(const ColumnOrigin& origin, Engine engine);

// Whether a field outside the unique table is a decimal the statement computes on PostgreSQL
// (a sum of money, a product, an average): read from the server's exact text, never through a
// double: a whole number as one, up to four places as money, more as the nearest double.
bool readAsDecimal(const ColumnOrigin& origin, Engine engine);

}  // namespace data
