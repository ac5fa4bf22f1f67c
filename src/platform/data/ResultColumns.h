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

// What a column of a result is, decided here for every read: the kind of its values and how
// they are read.
//  - A column of the recordset's unique table (`tableColumn`) has the kind its table declares.
//  - A money column of any other table the driver names (a join, a renamed column) is money.
//  - A NUMERIC that PostgreSQL computes (a sum of money, a product, an average) is money on
//    every row, read from the server's exact text (`decimal`), never through a double.
//  - On SQLite a value the statement computes (a CASE, COALESCE, arithmetic, a sum) has no
//    declared kind: each row's value is taken as stored (`asStored`), a whole number or a real
//    one, never converted to the kind of the first row; its kind is a number (Double).
//  - A date or date-time that the driver hands over as text takes the kind its table declares.
//  - SQLite names every whole number 32-bit: one the statement computes, or a 64-bit column of
//    a joined table, is read as 64 bits.
struct ColumnRead {
    ColType type = ColType::Text;
    bool asStored = false;
    bool decimal = false;
};
ColumnRead columnRead(const QSqlField& f, const ColumnOrigin& origin, Engine engine, const Column* tableColumn);

}  // namespace data
