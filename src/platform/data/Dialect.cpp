#include "platform/data/Dialect.h"

#include "platform/data/Recordset.h"

#include <QSqlQuery>
#include <QVariant>

namespace data {
namespace {

QString name(const Table& t, const QString& suffix) { return q(t.name + QStringLiteral("__") + suffix); }

QString columnList(const QStringList& cols) {
    QStringList out;
    for (const QString& c : cols) out << q(c);
    return out.join(QStringLiteral(", "));
}

// Index statements common to both engines.
QStringList indexStatementsOf(const Table& t) {
    QStringList out;
    int n = 0;
    for (const QStringList& u : t.uniques)
        out << QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                   .arg(name(t, QStringLiteral("uq%1").arg(n++)), q(t.name), columnList(u));
    n = 0;
    for (const QStringList& i : t.indexes)
        out << QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                   .arg(name(t, QStringLiteral("ix%1").arg(n++)), q(t.name), columnList(i));
    return out;
}

bool identityIsRowid(const Table& t) {
    const Column* id = t.identity();
    return id && t.primaryKey.size() == 1 && t.primaryKey.first().compare(id->name, Qt::CaseInsensitive) == 0;
}

QString sqlLiteral(const QString& s) {
    QString e = s;
    e.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + e + QLatin1Char('\'');
}

class SqliteDialect final : public Dialect {
public:
    Engine engine() const override { return Engine::SQLite; }

    QString columnType(const Table& t, const Column& c) const override {
        switch (c.type) {
            case ColType::Text:
            case ColType::LongText: return QStringLiteral("TEXT COLLATE NOCASE");
            case ColType::Int16:
            case ColType::Int32:
            case ColType::Int64:
            case ColType::Bool:
            case ColType::RowVersion: return QStringLiteral("INTEGER");
            case ColType::Identity: return identityIsRowid(t) ? QStringLiteral("INTEGER") : QStringLiteral("INTEGER UNIQUE");
            case ColType::Double: return QStringLiteral("REAL");
            // BLOB affinity (the word BLOB): a money value is kept in the form it is bound in
            // (see toStorage), so an amount no double holds is not rounded to one. The driver
            // still reads the column as a number ("NUMERIC..."), as before.
            case ColType::Money: return QStringLiteral("NUMERIC BLOB");
            case ColType::Date:
            case ColType::DateTime: return QStringLiteral("TEXT");
            case ColType::Blob: return QStringLiteral("BLOB");
        }
        return QStringLiteral("TEXT");
    }

    QString columnDefinition(const Table& t, const Column& c, bool forAdd) const {
        QString def = q(c.name) + QLatin1Char(' ') + columnType(t, c);
        if (c.type == ColType::Identity && identityIsRowid(t) && !forAdd) return def + QStringLiteral(" PRIMARY KEY AUTOINCREMENT");
        if (!c.nullable && c.type != ColType::Identity) def += QStringLiteral(" NOT NULL");
        const QString d = defaultLiteral(c);
        if (!d.isEmpty()) def += QStringLiteral(" DEFAULT ") + d;
        def += sizeCheck(c, QStringLiteral("length"));
        return def;
    }

    QStringList createTable(const Table& t) const override {
        QStringList cols;
        for (const Column& c : t.columns) cols << columnDefinition(t, c, false);
        if (!t.primaryKey.isEmpty() && !identityIsRowid(t))
            cols << QStringLiteral("PRIMARY KEY (%1)").arg(columnList(t.primaryKey));
        QStringList out{QStringLiteral("CREATE TABLE %1 (%2)").arg(q(t.name), cols.join(QStringLiteral(", ")))};
        out << machinery(t) << indexStatementsOf(t);
        return out;
    }

    QStringList addColumn(const Table& t, const Column& c) const override {
        Column added = c;
        // SQLite adds no NOT NULL column without a default, and no UNIQUE column.
        if (!added.nullable && !added.defaultValue.isValid()) added.nullable = true;
        QString def = q(added.name) + QLatin1Char(' ') +
                      (c.type == ColType::Identity ? QStringLiteral("INTEGER") : columnType(t, added));
        if (!added.nullable) def += QStringLiteral(" NOT NULL");
        const QString d = defaultLiteral(added);
        if (!d.isEmpty()) def += QStringLiteral(" DEFAULT ") + d;
        QStringList out{QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(q(t.name), def)};
        if (c.type == ColType::Identity)
            out << QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                       .arg(name(t, QStringLiteral("ident")), q(t.name), q(c.name));
        return out;
    }

    QStringList machinery(const Table& t) const override {
        QStringList out;
        const Column* id = t.identity();
        if (id && !identityIsRowid(t)) {
            const QString tn = sqlLiteral(t.name);
            out << QStringLiteral("CREATE TABLE IF NOT EXISTS \"__identity\" (\"tbl\" TEXT PRIMARY KEY, \"last\" INTEGER NOT NULL)");
            out << QStringLiteral(
                       "CREATE TRIGGER IF NOT EXISTS %1 AFTER INSERT ON %2 BEGIN "
                       "INSERT OR IGNORE INTO \"__identity\" VALUES (%3, 0); "
                       "UPDATE \"__identity\" SET \"last\" = CASE WHEN NEW.%4 IS NULL THEN \"last\" + 1 "
                       "ELSE max(\"last\", NEW.%4) END WHERE \"tbl\" = %3; "
                       "UPDATE %2 SET %4 = (SELECT \"last\" FROM \"__identity\" WHERE \"tbl\" = %3) "
                       "WHERE rowid = NEW.rowid AND NEW.%4 IS NULL; END")
                       .arg(name(t, QStringLiteral("ident")), q(t.name), tn, q(id->name));
        }
        if (const Column* rv = t.rowVersion()) {
            out << QStringLiteral(
                       "CREATE TRIGGER IF NOT EXISTS %1 AFTER UPDATE ON %2 WHEN NEW.%3 IS OLD.%3 BEGIN "
                       "UPDATE %2 SET %3 = coalesce(OLD.%3, 0) + 1 WHERE rowid = NEW.rowid; END")
                       .arg(name(t, QStringLiteral("rowver")), q(t.name), q(rv->name));
        }
        return out;
    }

    QStringList existingTables(Connection& c) const override {
        QStringList out;
        Recordset rs = c.select(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) out << rs.value(0).toString();
        return out;
    }

    QStringList existingColumns(Connection& c, const QString& table) const override {
        QStringList out;
        QSqlQuery query(c.database());
        query.exec(QStringLiteral("PRAGMA table_info(%1)").arg(q(table)));
        while (query.next()) out << query.value(1).toString();
        return out;
    }

    QString nullSafeEquals(const QString& col, bool exactText) const override {
        return col + (exactText ? QStringLiteral(" IS ? COLLATE BINARY") : QStringLiteral(" IS ?"));
    }

    QString insertStatement(const Table* t, const QString& table, const QStringList& columns) const override {
        if (columns.isEmpty()) return QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(q(table));
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
        return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(q(table), columnList(columns), marks.join(QStringLiteral(", ")));
    }

    QStringList afterOpen(const ConnectionSpec& spec) const override {
        return {QStringLiteral("PRAGMA journal_mode=WAL"), QStringLiteral("PRAGMA synchronous=NORMAL"),
                QStringLiteral("PRAGMA recursive_triggers=OFF")};
    }

    // IMMEDIATE: take the write lock at the start, so a transaction never fails halfway
    // because another workstation wrote between its reads and its writes.
    QString beginStatement() const override { return QStringLiteral("BEGIN IMMEDIATE"); }

    DbError translate(const QSqlError& e, const QString& statement) const override {
        const QString text = e.databaseText().isEmpty() ? e.text() : e.databaseText();
        const QString code = e.nativeErrorCode();
        if (text.contains(QLatin1String("UNIQUE constraint failed")) || text.contains(QLatin1String("PRIMARY KEY")))
            return DbError(ErrorKind::DuplicateKey, text, statement);
        if (code == QLatin1String("19") || text.contains(QLatin1String("constraint failed")))
            return DbError(ErrorKind::Constraint, text, statement);
        if (code == QLatin1String("5") || code == QLatin1String("6") || text.contains(QLatin1String("locked")))
            return DbError(ErrorKind::Timeout, text, statement);
        return DbError(ErrorKind::Statement, text, statement);
    }
};

class PostgresDialect final : public Dialect {
public:
    Engine engine() const override { return Engine::PostgreSQL; }

    QString columnType(const Table&, const Column& c) const override {
        switch (c.type) {
            case ColType::Text:
            case ColType::LongText: return QStringLiteral("citext");
            case ColType::Int16:
            case ColType::Bool: return QStringLiteral("smallint");
            case ColType::Int32:
            case ColType::Identity:
            case ColType::RowVersion: return QStringLiteral("integer");
            case ColType::Int64: return QStringLiteral("bigint");
            case ColType::Double: return QStringLiteral("double precision");
            case ColType::Money: return QStringLiteral("numeric(19,4)");
            case ColType::Date: return QStringLiteral("date");
            case ColType::DateTime: return QStringLiteral("timestamp");
            case ColType::Blob: return QStringLiteral("bytea");
        }
        return QStringLiteral("citext");
    }

    QString columnDefinition(const Table& t, const Column& c) const {
        QString def = q(c.name) + QLatin1Char(' ') + columnType(t, c);
        if (!c.nullable && c.type != ColType::Identity) def += QStringLiteral(" NOT NULL");
        const QString d = defaultLiteral(c);
        if (!d.isEmpty()) def += QStringLiteral(" DEFAULT ") + d;
        if (c.type == ColType::Identity && !t.primaryKey.contains(c.name, Qt::CaseInsensitive)) def += QStringLiteral(" UNIQUE");
        def += sizeCheck(c, QStringLiteral("char_length"));
        return def;
    }

    QStringList createTable(const Table& t) const override {
        QStringList cols;
        for (const Column& c : t.columns) cols << columnDefinition(t, c);
        if (!t.primaryKey.isEmpty()) cols << QStringLiteral("PRIMARY KEY (%1)").arg(columnList(t.primaryKey));
        QStringList out{QStringLiteral("CREATE TABLE %1 (%2)").arg(q(t.name), cols.join(QStringLiteral(", ")))};
        out << machinery(t) << indexStatementsOf(t);
        return out;
    }

    QStringList addColumn(const Table& t, const Column& c) const override {
        return {QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(q(t.name), columnDefinition(t, c))};
    }

    QStringList machinery(const Table& t) const override {
        QStringList out;
        if (const Column* id = t.identity()) {
            const QString seq = t.name + QStringLiteral("__seq");
            const QString seqLit = sqlLiteral(q(seq));
            out << QStringLiteral("CREATE SEQUENCE IF NOT EXISTS %1").arg(q(seq));
            out << QStringLiteral(
                       "CREATE OR REPLACE FUNCTION %1() RETURNS trigger AS $f$ BEGIN "
                       "IF NEW.%2 IS NULL THEN NEW.%2 := nextval(%3); "
                       "ELSIF NEW.%2 > (SELECT CASE WHEN is_called THEN last_value ELSE last_value - 1 END FROM %4) "
                       "THEN PERFORM setval(%3, NEW.%2, true); END IF; RETURN NEW; END $f$ LANGUAGE plpgsql")
                       .arg(name(t, QStringLiteral("ident")), q(id->name), seqLit, q(seq));
            out << QStringLiteral("DROP TRIGGER IF EXISTS %1 ON %2").arg(name(t, QStringLiteral("ident")), q(t.name));
            out << QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT ON %2 FOR EACH ROW EXECUTE FUNCTION %1()")
                       .arg(name(t, QStringLiteral("ident")), q(t.name));
        }
        if (const Column* rv = t.rowVersion()) {
            out << QStringLiteral(
                       "CREATE OR REPLACE FUNCTION %1() RETURNS trigger AS $f$ BEGIN "
                       "NEW.%2 := coalesce(OLD.%2, 0) + 1; RETURN NEW; END $f$ LANGUAGE plpgsql")
                       .arg(name(t, QStringLiteral("rowver")), q(rv->name));
            out << QStringLiteral("DROP TRIGGER IF EXISTS %1 ON %2").arg(name(t, QStringLiteral("rowver")), q(t.name));
            out << QStringLiteral("CREATE TRIGGER %1 BEFORE UPDATE ON %2 FOR EACH ROW EXECUTE FUNCTION %1()")
                       .arg(name(t, QStringLiteral("rowver")), q(t.name));
        }
        return out;
    }

    QStringList existingTables(Connection& c) const override {
        QStringList out;
        Recordset rs = c.select(QStringLiteral(
            "SELECT table_name FROM information_schema.tables WHERE table_schema = current_schema()"));
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) out << rs.value(0).toString();
        return out;
    }

    QStringList existingColumns(Connection& c, const QString& table) const override {
        QStringList out;
        Recordset rs = c.select(QStringLiteral("SELECT column_name FROM information_schema.columns "
                                               "WHERE table_schema = current_schema() AND table_name = ?"),
                                {table});
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) out << rs.value(0).toString();
        return out;
    }

    QString nullSafeEquals(const QString& col, bool exactText) const override {
        if (exactText) return col + QStringLiteral("::text IS NOT DISTINCT FROM CAST(? AS text)");
        return col + QStringLiteral(" IS NOT DISTINCT FROM ?");
    }

    QString insertStatement(const Table* t, const QString& table, const QStringList& columns) const override {
        QString sql;
        if (columns.isEmpty()) {
            sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(q(table));
        } else {
            QStringList marks;
            for (int i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(q(table), columnList(columns), marks.join(QStringLiteral(", ")));
        }
        if (t && t->identity()) sql += QStringLiteral(" RETURNING ") + q(t->identity()->name);
        return sql;
    }

    QStringList afterOpen(const ConnectionSpec& spec) const override {
        QStringList out;
        if (!spec.schema.isEmpty())
            out << QStringLiteral("SET search_path TO %1, public").arg(q(spec.schema));
        out << QStringLiteral("SET statement_timeout = %1").arg(spec.commandTimeoutSeconds * 1000);
        if (spec.readUncommitted)
            out << QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION ISOLATION LEVEL READ UNCOMMITTED");
        return out;
    }

    QString beginStatement() const override { return QStringLiteral("BEGIN"); }

    DbError translate(const QSqlError& e, const QString& statement) const override {
        const QString code = e.nativeErrorCode();
        const QString text = e.databaseText().isEmpty() ? e.text() : e.databaseText().trimmed();
        if (code == QLatin1String("23505")) return DbError(ErrorKind::DuplicateKey, text, statement);
        if (code.startsWith(QLatin1String("23"))) return DbError(ErrorKind::Constraint, text, statement);
        if (code == QLatin1String("57014") || code == QLatin1String("55P03"))
            return DbError(ErrorKind::Timeout, text, statement);
        if (code == QLatin1String("40001") || code == QLatin1String("40P01"))
            return DbError(ErrorKind::Concurrency, text, statement);
        if (code.startsWith(QLatin1String("08")) || e.type() == QSqlError::ConnectionError)
            return DbError(ErrorKind::ConnectionLost, text, statement);
        return DbError(ErrorKind::Statement, text, statement);
    }
};

}  // namespace

QString Dialect::defaultLiteral(const Column& c) {
    if (!c.defaultValue.isValid()) return QString();
    switch (c.type) {
        case ColType::Text:
        case ColType::LongText: return sqlLiteral(c.defaultValue.toString());
        case ColType::Double:
        case ColType::Money: return QString::number(c.defaultValue.toDouble(), 'g', 17);
        default: return QString::number(c.defaultValue.toLongLong());
    }
}

QString Dialect::sizeCheck(const Column& c, const QString& lengthFunction) {
    if (c.type != ColType::Text || c.size <= 0) return QString();
    return QStringLiteral(" CHECK (%1(%2) <= %3)").arg(lengthFunction, q(c.name)).arg(c.size);
}

QStringList Dialect::indexStatements(const Table& table) { return indexStatementsOf(table); }

const Dialect& Dialect::forEngine(Engine engine) {
    static const SqliteDialect sqlite;
    static const PostgresDialect postgres;
    return engine == Engine::PostgreSQL ? static_cast<const Dialect&>(postgres) : sqlite;
}

}  // namespace data
