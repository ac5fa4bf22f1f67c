#include "platform/data/ResultColumns.h"

#include "platform/data/ConnectionImpl.h"
#include "platform/data/FaultHook.h"
#include "platform/data/Schema.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <QMetaType>
#include <QSqlQuery>
#include <QSqlResult>
#include <optional>

namespace data {

namespace {

ColType kindOfDriverType(QMetaType m) {
    switch (m.id()) {
        case QMetaType::Int:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::UInt:
            return ColType::Int32;
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            return ColType::Int64;
        case QMetaType::Double:
        case QMetaType::Float:
            return ColType::Double;
        case QMetaType::Bool:
            return ColType::Bool;
        case QMetaType::QDate:
            return ColType::Date;
        case QMetaType::QDateTime:
            return ColType::DateTime;
        case QMetaType::QByteArray:
            return ColType::Blob;
        default:
            return ColType::Text;
    }
}

// The server's type number of NUMERIC (pg_type.oid, fixed in every release).
constexpr Oid kNumericType = 1700;

bool isDateKind(ColType kind) { return kind == ColType::Date || kind == ColType::DateTime; }

// The kind the table the driver names declares for the column it names; nothing for a value
// the statement computes, and of a union's column only a date's.
std::optional<ColType> declaredKind(const ColumnOrigin& origin) {
    if (origin.table.isEmpty()) return std::nullopt;
    const Table* table = Schema::table(origin.table);
    const int c = table ? table->columnIndex(origin.column) : -1;
    if (c < 0) return std::nullopt;
    const ColType kind = table->columns.at(c).type;
    if (origin.firstArmOnly && !isDateKind(kind)) return std::nullopt;
    return kind;
}

// A quoted name or text, or a bracketed name, that starts at `at`: where it ends.
qsizetype endOfQuoted(const QString& sql, qsizetype at) {
    const QChar open = sql.at(at);
    const QChar close = open == QLatin1Char('[') ? QLatin1Char(']') : open;
    const qsizetype end = sql.indexOf(close, at + 1);
    return end < 0 ? sql.size() : end;  // a doubled quote closes and opens again: passed over alike
}

}  // namespace

bool isCompoundSelect(const QString& sql) {
    int depth = 0;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar ch = sql.at(i);
        if (ch == QLatin1Char('\'') || ch == QLatin1Char('"') || ch == QLatin1Char('`') || ch == QLatin1Char('[')) {
            i = endOfQuoted(sql, i);
        } else if (ch == QLatin1Char('(')) {
            ++depth;
        } else if (ch == QLatin1Char(')')) {
            --depth;
        } else if (depth == 0 && ch.isLetter() && (i == 0 || !(sql.at(i - 1).isLetterOrNumber() || sql.at(i - 1) == QLatin1Char('_')))) {
            qsizetype end = i;
            while (end < sql.size() && (sql.at(end).isLetterOrNumber() || sql.at(end) == QLatin1Char('_'))) ++end;
            const QStringView word = QStringView(sql).mid(i, end - i);
            for (const char* keyword : {"UNION", "INTERSECT", "EXCEPT"})
                if (word.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0) return true;
            i = end - 1;
        }
    }
    return false;
}

const PgColumnNames& Connection::pgColumnNames() {
    if (d_->pgColumnsRead) return d_->pgColumns;
    d_->pgColumns.clear();
    faulthook::catalogRead();
    // The tables and views of the schemas this session reads, its own temporary ones included.
    QSqlQuery query(d_->db);
    query.setForwardOnly(true);
    const bool read = query.exec(QStringLiteral(
        "SELECT a.attrelid::bigint, a.attnum::int, c.relname::text, a.attname::text FROM pg_catalog.pg_attribute a "
        "JOIN pg_catalog.pg_class c ON c.oid = a.attrelid JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
        "WHERE a.attnum > 0 AND NOT a.attisdropped AND c.relkind IN ('r', 'v', 'm', 'p', 'f') "
        "AND (n.nspname = ANY (pg_catalog.current_schemas(false)) OR n.oid = pg_catalog.pg_my_temp_schema())"));
    while (read && query.next())
        d_->pgColumns.insert(quint64(query.value(0).toLongLong()) << 32 | quint32(query.value(1).toInt()),
                             {query.value(2).toString(), query.value(3).toString()});
    // When the catalog cannot be read, a column is taken by its name, and it is asked again.
    d_->pgColumnsRead = read;
    return d_->pgColumns;
}

void Connection::pgColumnNamesOutdated() { d_->pgColumnsRead = false; }

void Connection::setReadsNoTables() { d_->readsNoTables = true; }

bool Connection::readsNoTables() const { return d_->readsNoTables; }

QVector<ColumnOrigin> columnOrigins(const QSqlQuery& query, const QSqlRecord& record, bool compound, Connection* pg,
                                    const PgColumnNames* names) {
    QVector<ColumnOrigin> out(record.count());
    const QVariant handle = query.result() ? query.result()->handle() : QVariant();
    const char* type = handle.isValid() ? handle.typeName() : "";
    if (qstrcmp(type, "sqlite3_stmt*") == 0) {
        // The table and column each column reads, as the table declares them; none for a
        // computed value. Of a union, the first arm's.
        sqlite3_stmt* statement = *static_cast<sqlite3_stmt* const*>(handle.constData());
        for (int i = 0; statement && i < out.size(); ++i) {
            const char* table = sqlite3_column_table_name(statement, i);
            const char* column = sqlite3_column_origin_name(statement, i);
            if (!table || !column) continue;
            out[i] = {!compound, QString::fromUtf8(table), QString::fromUtf8(column), compound};
        }
        return out;
    }
    if (qstrcmp(type, "PGresult*") == 0 || qstrcmp(type, "pg_result*") == 0) {
        // The numbers of the table and column a column reads; none for a computed value (a
        // union's columns included). The catalog names them; one it does not hold yet is taken
        // by its own name, and the catalog is read again for the next select.
        const PGresult* result = *static_cast<PGresult* const*>(handle.constData());
        for (int i = 0; result && i < out.size() && i < PQnfields(result); ++i) {
            out[i].decimal = PQftype(result, i) == kNumericType;
            const Oid table = PQftable(result, i);
            if (compound || table == InvalidOid) continue;
            out[i].tableColumn = true;
            const auto found = names ? names->constFind(quint64(table) << 32 | quint32(PQftablecol(result, i))) : PgColumnNames::const_iterator();
            if (names && found != names->constEnd()) {
                out[i].table = found->table;
                out[i].column = found->column;
            } else if (pg) {
                pg->pgColumnNamesOutdated();
            }
        }
        return out;
    }
    // A driver that says nothing more: the table it names, under the column's own name.
    for (int i = 0; i < out.size(); ++i) {
        const QSqlField f = record.field(i);
        out[i] = {!compound, f.tableName(), f.tableName().isEmpty() ? QString() : f.name(), compound};
    }
    return out;
}

bool readsTableColumn(const ColumnOrigin& origin, const Table& table, const QString& name) {
    if (!origin.tableColumn) return false;
    if (origin.table.isEmpty()) return true;  // the driver names neither: its name tells
    return origin.table.compare(table.name, Qt::CaseInsensitive) == 0 && origin.column.compare(name, Qt::CaseInsensitive) == 0;
}

namespace {

ColType fieldKind(const QSqlField& f, const ColumnOrigin& origin, Engine engine) {
    const ColType driver = kindOfDriverType(f.metaType());
    if (declaredKind(origin) == ColType::Money) return ColType::Money;
    if (driver == ColType::Text) {
        const std::optional<ColType> declared = declaredKind(origin);
        return declared && isDateKind(*declared) ? *declared : ColType::Text;
    }
    if (driver == ColType::Int32 && engine == Engine::SQLite) {
        const std::optional<ColType> declared = declaredKind(origin);
        return !declared || *declared == ColType::Int64 ? ColType::Int64 : driver;
    }
    return driver;
}

}  // namespace

ColumnRead columnRead(const QSqlField& f, const ColumnOrigin& origin, Engine engine, const Column* tableColumn) {
    if (tableColumn) return {tableColumn->type, false, false};
    ColumnRead read{fieldKind(f, origin, engine)};
    const bool computed = !declaredKind(origin).has_value();
    if (engine == Engine::SQLite && computed) {
        read.asStored = true;
        // A number, whichever kind of number the first row held.
        if (read.type == ColType::Int32 || read.type == ColType::Int64) read.type = ColType::Double;
    }
    if (engine == Engine::PostgreSQL && origin.decimal && declaredKind(origin) != ColType::Money) {
        read.decimal = true;
        read.type = ColType::Money;
    }
    return read;
}

}  // namespace data
