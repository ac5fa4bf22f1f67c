#include "platform/data/Dialect.h"

#include "platform/data/FaultHook.h"
#include "platform/data/FileLocks.h"
#include "platform/data/Recordset.h"
#include "platform/data/Transaction.h"

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QVariant>
#include <functional>
#include <map>
#include <optional>

namespace data {

std::optional<std::pair<qint64, qint64>> wholeNumberRange(ColType type) {
    if (type == ColType::Int16) return std::pair<qint64, qint64>{-32768, 32767};
    if (type == ColType::Int32) return std::pair<qint64, qint64>{-2147483648LL, 2147483647LL};
    return std::nullopt;
}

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

// A time the database gave as "yyyy-MM-dd HH:mm:ss.zzz" in UTC.
QDateTime utcOfText(const QString& text) {
    // Read as date and time apart: a UTC time may be one the local zone skips.
    const QDate date = QDate::fromString(text.left(10), Qt::ISODate);
    QTime time = QTime::fromString(text.mid(11, 12), QStringLiteral("HH:mm:ss.zzz"));
    if (!time.isValid()) time = QTime::fromString(text.mid(11, 8), QStringLiteral("HH:mm:ss"));
    if (!date.isValid() || !time.isValid())
        throw DbError(ErrorKind::Statement, QStringLiteral("The database gave no readable time: %1").arg(text));
    return QDateTime(date, time, Qt::UTC);
}

// "Name" -> Name (and "" -> ").
QString unquoted(const QString& identifier) {
    if (!identifier.startsWith(QLatin1Char('"'))) return identifier;
    return identifier.mid(1, identifier.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
}

QString sqlLiteral(const QString& s) {
    QString e = s;
    e.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + e + QLatin1Char('\'');
}

// What ends the name of a whole-number column's range check on SQLite; the engine's message
// of a failed check names it, so that the failure is told as a number out of range.
const QString kRangeSuffix = QStringLiteral("__range");

// SQLite keeps any integer in any column: a 16- or 32-bit column gets a named check of its
// range, which refuses a value past it whether bound or computed by the statement (a sum),
// as the server's smallint and integer do. A text or blob is left to the column as before.
// The range is compared first: a number within it, what nearly every write holds, passes
// on that comparison alone, and the check runs for every row written.
QString rangeCheck(const Column& c) {
    const auto range = wholeNumberRange(c.type);
    if (!range) return QString();
    return QStringLiteral(" CONSTRAINT %1 CHECK (%2 BETWEEN %3 AND %4 OR typeof(%2) IN ('text', 'blob'))")
        .arg(q(c.name + kRangeSuffix), q(c.name))
        .arg(range->first)
        .arg(range->second);
}

// A quoted name in a table's statement.
const QString kQuotedName = QStringLiteral("\"(?:[^\"]|\"\")*\"");

// A range check as rangeCheck writes it: its name, then the largest value.
const QRegularExpression& rangeCheckPattern() {
    static const QRegularExpression re(QStringLiteral("CONSTRAINT (%1) CHECK \\((%1) BETWEEN -?\\d+ AND (\\d+) OR "
                                                      "typeof\\(\\2\\) IN \\('text', 'blob'\\)\\)")
                                           .arg(kQuotedName));
    return re;
}

// The same check as earlier builds wrote it, with the type asked first: the same truth for
// every value, but dearer for a number. Its name, the column and the range.
const QRegularExpression& earlierRangeCheckPattern() {
    static const QRegularExpression re(QStringLiteral("CONSTRAINT (%1) CHECK \\(typeof\\((%1)\\) IN \\('text', 'blob'\\) OR "
                                                      "\\2 BETWEEN (-?\\d+) AND (\\d+)\\)")
                                           .arg(kQuotedName));
    return re;
}

// Where each column definition of a CREATE TABLE statement ends (after its last character
// that is no blank), by lower-cased column name. Quoted names and texts and parenthesised
// parts are passed over; table constraints are left out.
QHash<QString, qsizetype> columnDefinitionEnds(const QString& sql) {
    QHash<QString, qsizetype> out;
    static const QStringList tableConstraints = {QStringLiteral("constraint"), QStringLiteral("primary"), QStringLiteral("unique"),
                                                 QStringLiteral("check"), QStringLiteral("foreign")};
    qsizetype start = -1;
    auto finish = [&](qsizetype end) {
        qsizetype from = start;
        while (from < end && sql.at(from).isSpace()) ++from;
        while (end > from && sql.at(end - 1).isSpace()) --end;
        const QString item = sql.mid(from, end - from);
        static const QRegularExpression first(QStringLiteral("^(\"(?:[^\"]|\"\")*\"|\\S+)"));
        const QString name = unquoted(first.match(item).captured(1));
        if (!item.startsWith(QLatin1Char('"')) && tableConstraints.contains(name.toLower())) return;
        out.insert(name.toLower(), end);
    };
    int depth = 0;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar ch = sql.at(i);
        if (ch == QLatin1Char('\'') || ch == QLatin1Char('"') || ch == QLatin1Char('`') || ch == QLatin1Char('[')) {
            const QChar close = ch == QLatin1Char('[') ? QLatin1Char(']') : ch;
            const qsizetype end = sql.indexOf(close, i + 1);
            if (end < 0) break;
            i = end;  // a doubled quote closes and opens again: its text is passed over alike
        } else if (ch == QLatin1Char('(')) {
            if (++depth == 1) start = i + 1;
        } else if (ch == QLatin1Char(')')) {
            if (--depth == 0) {
                finish(i);
                break;
            }
        } else if (ch == QLatin1Char(',') && depth == 1) {
            finish(i);
            start = i + 1;
        }
    }
    return out;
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
        def += rangeCheck(c);
        return def;
    }

    QStringList createTable(const Table& t) const override {
        QStringList cols;
        for (const Column& c : t.columns) cols << columnDefinition(t, c, false);
        if (!t.primaryKey.isEmpty() && !identityIsRowid(t))
            cols << QStringLiteral("PRIMARY KEY (%1)").arg(columnList(t.primaryKey));
        for (const Check& check : t.checks) cols << checkConstraint(t, check);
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
        def += sizeCheck(c, QStringLiteral("length")) + rangeCheck(c);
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

    QString typedParameter(ColType) const override { return QStringLiteral("?"); }

    QString nullSafeEquals(const QString& col, bool exactText) const override {
        return col + (exactText ? QStringLiteral(" IS ? COLLATE BINARY") : QStringLiteral(" IS ?"));
    }

    std::optional<QVariant> writeReturning(Connection& c, const QString& statement, const QVariantList& params, const QString&,
                                           const QString& rowQuery, const QVariantList& rowParams) const override {
        // A transaction here begins IMMEDIATE: the write lock is held from the write to the read.
        Transaction whole(c);
        const int written = c.exec(statement, params).rowsAffected;
        if (written == 0) {
            whole.commit();  // nothing written: a caller's transaction goes on
            return std::nullopt;
        }
        if (written != 1) return std::nullopt;
        const QVariant value = c.scalar(rowQuery, rowParams);
        whole.commit();
        return value;
    }

    QString insertStatement(const Table* t, const QString& table, const QStringList& columns) const override {
        if (columns.isEmpty()) return QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(q(table));
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
        return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(q(table), columnList(columns), marks.join(QStringLiteral(", ")));
    }

    // synchronous=FULL: each commit is on disk when it returns (the log is synced at every
    // commit), so what the program does because of a commit (a kept approval dropped, a
    // request sent, a file moved) never outlives the commit after a power cut.
    QStringList afterOpen(const ConnectionSpec& spec) const override {
        return {QStringLiteral("PRAGMA journal_mode=WAL"), QStringLiteral("PRAGMA synchronous=FULL"),
                QStringLiteral("PRAGMA recursive_triggers=OFF")};
    }

    // IMMEDIATE: take the write lock at the start, so a transaction never fails halfway
    // because another workstation wrote between its reads and its writes.
    QString beginStatement(bool exclusive) const override {
        return exclusive ? QStringLiteral("BEGIN EXCLUSIVE") : QStringLiteral("BEGIN IMMEDIATE");
    }
    QString beginReadOnlyStatement() const override { return QString(); }
    bool losesCommitAnswers() const override { return false; }
    QString nameTransaction(Connection&, CommitMark&) const override { return QString(); }
    CommitOutcome transactionOutcome(Connection&, const QString&) const override { return CommitOutcome::Unknown; }
    QStringList commitMarkStatements() const override { return {}; }

    void lockSchema(Connection&) const override {}
    void lockWriters(Connection&, const QStringList&) const override {}
    bool holdCoordination(Connection&) const override { return false; }
    void releaseCoordination(Connection&) const override {}
    bool tryRaiseCoordination(Connection&) const override { return true; }
    void endRaiseCoordination(Connection&) const override {}
    QStringList coordinationHolders(Connection&) const override { return {}; }
    // A byte of the database file itself, found by what the file is (FileLocks.h).
    bool takeProcessLock(Connection& c, const QString& name) const override { return filelocks::take(c.spec().database, name); }
    void releaseProcessLock(Connection& c, const QString& name) const override { filelocks::release(c.spec().database, name); }
    bool processLockHeld(Connection& c, const QString& name) const override { return filelocks::held(c.spec().database, name); }
    bool processLockHeldHere(Connection& c, const QString& name) const override { return filelocks::heldHere(c.spec().database, name); }
    // The machine's clock, which is the file's: SQLite has no clock of its own.
    QDateTime databaseNowUtc(Connection& c) const override {
        return utcOfText(c.scalar(QStringLiteral("SELECT strftime('%Y-%m-%d %H:%M:%f', 'now')")).toString());
    }
    QString lockRowsSuffix() const override { return QString(); }

    QHash<QString, int> textLimits(Connection& c, const Table& t) const override {
        QHash<QString, int> out;
        const QString sql = tableSql(c, t);
        static const QRegularExpression re(QStringLiteral(" CHECK \\(length\\((\"(?:[^\"]|\"\")*\")\\) <= (\\d+)\\)"));
        for (auto it = re.globalMatch(sql); it.hasNext();) {
            const auto m = it.next();
            out.insert(unquoted(m.captured(1)).toLower(), m.captured(2).toInt());
        }
        return out;
    }

    // SQLite keeps a table's checks in the text of its CREATE TABLE statement, so the limit
    // is changed in that text (the documented way for changes that existing rows satisfy).
    void changeTextLimit(Connection& c, const Table& t, const Column& col) const override {
        const QString sql = tableSql(c, t);
        const QRegularExpression re(QStringLiteral(" CHECK \\(length\\(%1\\) <= \\d+\\)")
                                        .arg(QRegularExpression::escape(q(col.name))));
        if (!re.match(sql).hasMatch()) return;  // the column holds no limit (added to an existing table)
        const int size = col.type == ColType::Text ? col.size : 0;
        if (size > 0) refuseLongerText(c, t, col, QStringLiteral("length"));
        QString changed = sql;
        changed.replace(re, sizeCheck(col, QStringLiteral("length")));
        rewriteTableSql(c, t, changed);
    }

    // The checks of either form (see rangeCheck and earlierRangeCheckPattern).
    QHash<QString, qint64> wholeNumberLimits(Connection& c, const Table& t) const override {
        QHash<QString, qint64> out;
        const QString sql = tableSql(c, t);
        const std::pair<const QRegularExpression*, int> forms[] = {{&rangeCheckPattern(), 3}, {&earlierRangeCheckPattern(), 4}};
        for (const auto& [pattern, largest] : forms)
            for (auto it = pattern->globalMatch(sql); it.hasNext();) {
                const auto m = it.next();
                const QString name = unquoted(m.captured(1));
                if (name.endsWith(kRangeSuffix)) out.insert(name.chopped(kRangeSuffix.size()).toLower(), m.captured(largest).toLongLong());
            }
        return out;
    }

    // The checks are written into the table's statement, as text limits are: rows already
    // stored are kept as they are, and every later write of the column is checked. A check
    // of the earlier form takes the present one in its place; it holds the same values.
    void addWholeNumberRanges(Connection& c, const Table& t, const QList<Column>& columns) const override {
        const QString sql = tableSql(c, t);
        QString changed = sql;
        changed.replace(earlierRangeCheckPattern(),
                        QStringLiteral("CONSTRAINT \\1 CHECK (\\2 BETWEEN \\3 AND \\4 OR typeof(\\2) IN ('text', 'blob'))"));
        const QHash<QString, qsizetype> ends = columnDefinitionEnds(changed);
        std::map<qsizetype, QString, std::greater<>> inserts;  // from the end, so that earlier places stay
        for (const Column& col : columns)
            if (const auto end = ends.constFind(col.name.toLower()); end != ends.cend()) inserts[end.value()] += rangeCheck(col);
        for (const auto& [at, check] : inserts) changed.insert(at, check);
        if (changed != sql) rewriteTableSql(c, t, changed);
    }

    QSet<QString> heldChecks(Connection& c, const Table& t) const override {
        const QString sql = tableSql(c, t);
        QSet<QString> out;
        for (const Check& check : t.checks)
            if (sql.contains(QStringLiteral("CONSTRAINT %1 CHECK ").arg(q(checkName(t, check))))) out.insert(checkName(t, check).toLower());
        return out;
    }

    // Written into the table's statement, after its last definition, as a fresh table has it.
    void addCheck(Connection& c, const Table& t, const Check& check) const override {
        QString sql = tableSql(c, t);
        const qsizetype end = sql.lastIndexOf(QLatin1Char(')'));
        if (end < 0 || !sql.mid(end + 1).trimmed().isEmpty())
            throw DbError(ErrorKind::Schema, QStringLiteral("The statement of table %1 cannot take a check: %2").arg(t.name, sql));
        sql.insert(end, QStringLiteral(", ") + checkConstraint(t, check));
        rewriteTableSql(c, t, sql);
    }

    bool isReadOnly(Connection& c) const override {
        QSqlQuery query(c.database());
        if (query.exec(QStringLiteral("PRAGMA query_only")) && query.next() && query.value(0).toInt() != 0) return true;
        return isReadOnlyFile(c.spec().database);
    }

    DbError translate(const QSqlError& e, const QString& statement) const override {
        const QString text = e.databaseText().isEmpty() ? e.text() : e.databaseText();
        // The primary result code; extended codes carry it in their low byte.
        const int extended = e.nativeErrorCode().toInt();
        const int code = extended & 0xff;
        // RAISE() in a trigger (SQLITE_CONSTRAINT_TRIGGER): its text is the trigger's own.
        if (extended == 1811) return DbError::fromEngine(ErrorKind::RaisedError, text, statement);
        // A failed check names itself: a whole-number column's range check, or the length
        // check of a text column (SQLITE_CONSTRAINT_CHECK), told as the server tells them.
        static const QRegularExpression failedCheck(QStringLiteral("CHECK constraint failed: (.*)$"));
        if (const auto m = failedCheck.match(text); m.hasMatch()) {
            const QString check = m.captured(1).trimmed();
            if (check.endsWith(kRangeSuffix)) return DbError::fromEngine(ErrorKind::NumericOverflow, text, statement);
            if (check.startsWith(QLatin1String("length("))) return DbError::fromEngine(ErrorKind::ValueTooLong, text, statement);
        }
        if (code == 13) return DbError::fromEngine(ErrorKind::DiskFull, text, statement);
        if (code == 3 || code == 23) return DbError::fromEngine(ErrorKind::PermissionDenied, text, statement);
        if (code == 18) return DbError::fromEngine(ErrorKind::ValueTooLong, text, statement);
        if (text.contains(QLatin1String("integer overflow"))) return DbError::fromEngine(ErrorKind::NumericOverflow, text, statement);
        if (text.contains(QLatin1String("UNIQUE constraint failed")) || text.contains(QLatin1String("PRIMARY KEY")))
            return DbError::fromEngine(ErrorKind::DuplicateKey, text, statement);
        if (code == 19 || text.contains(QLatin1String("constraint failed")))
            return DbError::fromEngine(ErrorKind::Constraint, text, statement);
        if (code == 5 || code == 6 || text.contains(QLatin1String("locked")))
            return DbError::fromEngine(ErrorKind::Timeout, text, statement);
        if (code == 8 || text.contains(QLatin1String("readonly database")))
            return DbError::fromEngine(ErrorKind::ReadOnlyDatabase, text, statement);
        return DbError(ErrorKind::Statement, text, statement);
    }

private:
    static QString tableSql(Connection& c, const Table& t) {
        return c.scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"), {t.name})
            .toString();
    }

    // Replaces the statement SQLite keeps for a table, the documented way for changes that the
    // stored rows need not be rewritten for.
    static void rewriteTableSql(Connection& c, const Table& t, const QString& sql) {
        QSqlQuery query(c.database());
        query.exec(QStringLiteral("PRAGMA schema_version"));
        const int schemaVersion = query.next() ? query.value(0).toInt() : 0;
        query.finish();
        c.exec(QStringLiteral("PRAGMA writable_schema = ON"));
        try {
            c.exec(QStringLiteral("UPDATE sqlite_master SET sql = ? WHERE type = 'table' AND name = ?"), {sql, t.name});
            c.exec(QStringLiteral("PRAGMA schema_version = %1").arg(schemaVersion + 1));
        } catch (const DbError&) {
            c.exec(QStringLiteral("PRAGMA writable_schema = OFF"));
            throw;
        }
        c.exec(QStringLiteral("PRAGMA writable_schema = OFF"));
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
        for (const Check& check : t.checks) cols << checkConstraint(t, check);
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

    QString typedParameter(ColType type) const override {
        Column c;
        c.type = type;
        return QStringLiteral("CAST(? AS %1)").arg(columnType(Table(), c));
    }

    QString nullSafeEquals(const QString& col, bool exactText) const override {
        if (exactText) return col + QStringLiteral("::text IS NOT DISTINCT FROM CAST(? AS text)");
        return col + QStringLiteral(" IS NOT DISTINCT FROM ?");
    }

    std::optional<QVariant> writeReturning(Connection& c, const QString& statement, const QVariantList& params, const QString& column,
                                           const QString&, const QVariantList&) const override {
        Recordset written = c.select(statement + QStringLiteral(" RETURNING ") + column, params, QString(), true);
        if (written.isEmpty()) return std::nullopt;
        written.moveFirst();
        return written.value(0);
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
        // A commit is on the server's disk before the program goes on, whatever default the
        // server, the database or the role sets.
        out << QStringLiteral("SET synchronous_commit = on");
        // The server's notices ("... already exists, skipping") are not for the terminal.
        out << QStringLiteral("SET client_min_messages = warning");
        if (spec.readUncommitted)
            out << QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION ISOLATION LEVEL READ UNCOMMITTED");
        return out;
    }

    QString beginStatement(bool) const override { return QStringLiteral("BEGIN"); }
    QString beginReadOnlyStatement() const override { return QStringLiteral("START TRANSACTION READ ONLY"); }
    bool losesCommitAnswers() const override { return true; }
    QString nameTransaction(Connection& c, CommitMark& mark) const override { return commitmarks::nameTransaction(c, mark); }
    CommitOutcome transactionOutcome(Connection& c, const QString& transactionName) const override {
        if (faulthook::refusesCommitQuestions(c)) return CommitOutcome::Unknown;
        return commitmarks::outcome(c, transactionName);
    }
    QStringList commitMarkStatements() const override { return commitmarks::createStatements(); }

    void lockSchema(Connection& c) const override {
        // One schema is upgraded by one start at a time; the others wait here and then find
        // it current.
        c.exec(QStringLiteral("SELECT pg_advisory_xact_lock(%1, hashtext(current_schema()))").arg(kSchemaLockKey));
        const QString hasCitext = QStringLiteral("SELECT 1 WHERE to_regtype('citext') IS NOT NULL");
        if (c.scalar(hasCitext).isValid()) return;
        // The extension belongs to the whole database: one start at a time adds it.
        c.exec(QStringLiteral("SELECT pg_advisory_xact_lock(%1, 0)").arg(kSchemaLockKey));
        if (!c.scalar(hasCitext).isValid()) c.exec(QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext"));
    }

    void lockWriters(Connection& c, const QStringList& names) const override {
        if (names.isEmpty()) return;
        // One round trip: a 64-bit key of each name, folded by lower() as citext compares
        // (under the database's own locale), each key once, locked in ascending order. The
        // names fill a power of two of places, the rest Null, so that few texts are prepared.
        QVariantList values(names.cbegin(), names.cend());
        qsizetype places = 1;
        while (places < values.size()) places *= 2;
        QStringList rows;
        for (qsizetype i = 0; i < places; ++i) rows << QStringLiteral("(CAST(? AS text))");
        values.resize(places);
        c.exec(QStringLiteral("SELECT pg_advisory_xact_lock(k) FROM (SELECT DISTINCT hashtextextended(current_schema() || '/' || "
                              "lower(n), %1) AS k FROM (VALUES %2) AS names(n) WHERE n IS NOT NULL ORDER BY k) AS keys")
                   .arg(kWriterLockKey)
                   .arg(rows.join(QStringLiteral(", "))),
               values);
    }

    // Session-level, unlike the schema and writer locks: it lasts as long as the connection,
    // and goes with it when the connection is lost.
    bool holdCoordination(Connection& c) const override {
        c.exec(QStringLiteral("SELECT pg_advisory_lock_shared(%1, hashtext(current_schema()))").arg(kCoordinationLockKey));
        return true;
    }
    void releaseCoordination(Connection& c) const override {
        c.exec(QStringLiteral("SELECT pg_advisory_unlock_shared(%1, hashtext(current_schema()))").arg(kCoordinationLockKey));
    }
    bool tryRaiseCoordination(Connection& c) const override {
        return c.scalar(QStringLiteral("SELECT pg_try_advisory_lock(%1, hashtext(current_schema()))").arg(kCoordinationLockKey)).toBool();
    }
    void endRaiseCoordination(Connection& c) const override {
        c.exec(QStringLiteral("SELECT pg_advisory_unlock(%1, hashtext(current_schema()))").arg(kCoordinationLockKey));
    }
    QStringList coordinationHolders(Connection& c) const override {
        // A two-key advisory lock shows its keys as classid and objid, objsubid 2. A session
        // over the server's own socket has no address (its port is -1); one of another role
        // may show none to a role without the right to see it.
        Recordset rs = c.select(QStringLiteral("SELECT DISTINCT CASE WHEN a.client_addr IS NOT NULL THEN host(a.client_addr) || "
                                               "COALESCE(' (' || a.client_hostname || ')', '') WHEN a.client_port = -1 THEN "
                                               "'the database server itself' ELSE 'an address the server does not show' END AS place "
                                               "FROM pg_locks l JOIN pg_stat_activity a ON a.pid = l.pid WHERE l.locktype = 'advisory' "
                                               "AND l.database = (SELECT oid FROM pg_database WHERE datname = current_database()) "
                                               "AND l.classid = CAST(%1 AS oid) AND l.objid = CAST(hashtext(current_schema()) AS oid) "
                                               "AND l.objsubid = 2 AND l.granted AND l.pid <> pg_backend_pid() ORDER BY place")
                                    .arg(kCoordinationLockKey));
        QStringList out;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) out << rs.value(0).toString();
        return out;
    }

    // Session-level on the connection kept for them, in a key space of their own, keyed by the
    // schema and the name. The session that takes one asks the server to probe its link
    // (keepalives after 30 s of silence, every 10 s, 3 unanswered end it), and to give up an
    // answer its computer has not acknowledged for a minute (tcp_user_timeout: keepalives are not
    // sent while one waits), so that the lock of a computer that vanished ends within about a
    // minute rather than the system's two hours, or its quarter of an hour of resending. A
    // server without that setting (before PostgreSQL 12) goes on without it.
    bool takeProcessLock(Connection& c, const QString& name) const override {
        if (!c.isOpen()) c.open();
        return c
            .scalar(QStringLiteral("SELECT pg_try_advisory_lock(%1) FROM (SELECT set_config('tcp_keepalives_idle', '%2', false), "
                                   "set_config('tcp_keepalives_interval', '%3', false), set_config('tcp_keepalives_count', '%4', "
                                   "false), CASE WHEN current_setting('tcp_user_timeout', true) IS NOT NULL THEN "
                                   "set_config('tcp_user_timeout', '%5', false) END) AS keepalive")
                        .arg(processLockKey())
                        .arg(kKeepaliveIdleSeconds)
                        .arg(kKeepaliveIntervalSeconds)
                        .arg(kKeepaliveCount)
                        .arg(kUnacknowledgedMilliseconds),
                    {name})
            .toBool();
    }
    void releaseProcessLock(Connection& c, const QString& name) const override {
        if (c.isOpen()) c.scalar(QStringLiteral("SELECT pg_advisory_unlock(%1)").arg(processLockKey()), {name});
    }
    // Looked up, never tried: a try would hold the lock until the asking transaction ends, and
    // another asking meanwhile would take it for a workstation still sending.
    bool processLockHeld(Connection& c, const QString& name) const override {
        return c
            .scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM pg_locks l, (SELECT %1 AS k) AS lock WHERE %2)")
                        .arg(processLockKey(), processLockRow()),
                    {name})
            .toBool();
    }
    bool processLockHeldHere(Connection& c, const QString& name) const override {
        if (!c.isOpen()) return false;
        return c
            .scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM pg_locks l, (SELECT %1 AS k) AS lock WHERE %2 AND l.pid = "
                                   "pg_backend_pid())")
                        .arg(processLockKey(), processLockRow()),
                    {name})
            .toBool();
    }
    QDateTime databaseNowUtc(Connection& c) const override {
        return utcOfText(
            c.scalar(QStringLiteral("SELECT to_char(clock_timestamp() AT TIME ZONE 'UTC', 'YYYY-MM-DD HH24:MI:SS.MS')")).toString());
    }

    QString lockRowsSuffix() const override { return QStringLiteral(" FOR UPDATE"); }

    QHash<QString, int> textLimits(Connection& c, const Table& t) const override {
        QHash<QString, int> out;
        for (const LimitCheck& check : limitChecks(c, t)) out.insert(check.column.toLower(), check.size);
        return out;
    }

    void changeTextLimit(Connection& c, const Table& t, const Column& col) const override {
        for (const LimitCheck& check : limitChecks(c, t))
            if (check.column.compare(col.name, Qt::CaseInsensitive) == 0)
                c.exec(QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT %2").arg(q(t.name), q(check.constraint)));
        if (col.type != ColType::Text || col.size <= 0) return;
        refuseLongerText(c, t, col, QStringLiteral("char_length"));
        c.exec(QStringLiteral("ALTER TABLE %1 ADD%2").arg(q(t.name), sizeCheck(col, QStringLiteral("char_length"))));
    }

    // The column types themselves hold the range.
    QHash<QString, qint64> wholeNumberLimits(Connection& c, const Table& t) const override {
        QHash<QString, qint64> out;
        Recordset rs = c.select(QStringLiteral("SELECT column_name, data_type FROM information_schema.columns "
                                               "WHERE table_schema = current_schema() AND table_name = ? "
                                               "AND data_type IN ('smallint', 'integer')"),
                                {t.name});
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            out.insert(rs.value(0).toString().toLower(),
                       rs.value(1).toString() == QLatin1String("smallint") ? qint64{32767} : qint64{2147483647});
        return out;
    }
    void addWholeNumberRanges(Connection&, const Table&, const QList<Column>&) const override {}

    QSet<QString> heldChecks(Connection& c, const Table& t) const override {
        QSet<QString> out;
        Recordset rs = c.select(QStringLiteral("SELECT conname FROM pg_constraint WHERE conrelid = to_regclass(?)::oid AND contype = 'c'"),
                                {q(t.name)});
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) out.insert(rs.value(0).toString().toLower());
        return out;
    }

    // The server checks every stored row as it adds it.
    void addCheck(Connection& c, const Table& t, const Check& check) const override {
        c.exec(QStringLiteral("ALTER TABLE %1 ADD %2").arg(q(t.name), checkConstraint(t, check)));
    }

    bool isReadOnly(Connection& c) const override {
        return c.scalar(QStringLiteral("SELECT current_setting('transaction_read_only')")).toString() ==
               QLatin1String("on");
    }

    DbError translate(const QSqlError& e, const QString& statement) const override {
        const QString code = e.nativeErrorCode();
        const QString text = e.databaseText().isEmpty() ? e.text() : e.databaseText().trimmed();
        // The server's words name constraints, keys, processes and locks: the user is told
        // plainly what happened, and the words go to the trace log.
        if (code == QLatin1String("23505")) return DbError::fromEngine(ErrorKind::DuplicateKey, text, statement);
        // The checks the declarations make here are the text columns' length checks (whole
        // numbers are held by their types), each named by the server "<table>_<column>_check".
        static const QRegularExpression lengthCheck(QStringLiteral("violates check constraint \"[^\"]*_check\""));
        if (code == QLatin1String("23514") && lengthCheck.match(text).hasMatch())
            return DbError::fromEngine(ErrorKind::ValueTooLong, text, statement);
        if (code.startsWith(QLatin1String("23"))) return DbError::fromEngine(ErrorKind::Constraint, text, statement);
        if (code == QLatin1String("57014") || code == QLatin1String("55P03"))
            return DbError::fromEngine(ErrorKind::Timeout, text, statement);
        // A deadlock and a serialization failure both end the transaction for another's work.
        if (code == QLatin1String("40P01") || code == QLatin1String("40001"))
            return DbError::nothingSaved(ErrorKind::Concurrency, kDeadlockCause, statement, text);
        if (code == QLatin1String("25006")) return DbError::fromEngine(ErrorKind::ReadOnlyDatabase, text, statement);
        // A statement in a transaction that an earlier failure has ended at the server: the
        // whole transaction is undone when it ends.
        if (code == QLatin1String("25P02")) return DbError::fromEngine(ErrorKind::RolledBack, text, statement);
        static const QHash<QString, ErrorKind> byState = {
            {QStringLiteral("53100"), ErrorKind::DiskFull},     {QStringLiteral("42501"), ErrorKind::PermissionDenied},
            {QStringLiteral("22001"), ErrorKind::ValueTooLong}, {QStringLiteral("22003"), ErrorKind::NumericOverflow},
            {QStringLiteral("P0001"), ErrorKind::RaisedError},
        };
        if (const auto kind = byState.constFind(code); kind != byState.constEnd()) return DbError::fromEngine(*kind, text, statement);
        if (isConnectionLoss(code, text) || e.type() == QSqlError::ConnectionError)
            return DbError::fromEngine(ErrorKind::ConnectionLost, text, statement);
        return DbError(ErrorKind::Statement, text, statement);
    }

private:
    // The lock key spaces. A change of them, or of how lockSchema and lockWriters make their
    // keys, raises kCoordinationVersion (Coordination.h): builds on other keys do not meet.
    static constexpr int kSchemaLockKey = 0x54455353;
    static constexpr int kWriterLockKey = 0x54455357;
    static constexpr int kCoordinationLockKey = 0x54455343;
    static constexpr int kProcessLockKey = 0x54455350;
    static QString processLockKey() {
        return QStringLiteral("hashtextextended(current_schema() || '/' || CAST(? AS text), %1)").arg(kProcessLockKey);
    }
    // The granted row of pg_locks of the process lock whose key is lock.k: a one-key advisory
    // lock shows the key's high half as classid and its low half as objid, objsubid 1.
    static QString processLockRow() {
        return QStringLiteral(
            "l.locktype = 'advisory' AND l.granted AND l.database = (SELECT oid FROM pg_database WHERE datname = "
            "current_database()) AND l.objsubid = 1 AND CAST(l.classid AS bigint) = ((lock.k >> 32) & 4294967295) AND "
            "CAST(l.objid AS bigint) = (lock.k & 4294967295)");
    }
    static constexpr int kKeepaliveIdleSeconds = 30;
    static constexpr int kKeepaliveIntervalSeconds = 10;
    static constexpr int kKeepaliveCount = 3;
    static constexpr int kUnacknowledgedMilliseconds = 60000;

    // Class 08 (connection exception), the server ending the session (57P01 to 57P03), or
    // libpq's own words when the server went away without a code.
    static bool isConnectionLoss(const QString& code, const QString& text) {
        if (code.startsWith(QLatin1String("08")) || code.startsWith(QLatin1String("57P0"))) return true;
        if (!code.isEmpty()) return false;
        for (const char* words : {"server closed the connection", "no connection to the server",
                                  "terminating connection", "could not send data", "could not receive data",
                                  "connection to server was lost"})
            if (text.contains(QLatin1String(words), Qt::CaseInsensitive)) return true;
        return false;
    }

    struct LimitCheck {
        QString constraint;
        QString column;
        int size = 0;
    };

    // The length checks of a table: "CHECK ((char_length((\"Name\")::text) <= 30))".
    static QList<LimitCheck> limitChecks(Connection& c, const Table& t) {
        static const QRegularExpression re(QStringLiteral(
            "^CHECK \\(+char_length\\(+(\"(?:[^\"]|\"\")*\"|[a-z_][a-z0-9_$]*)\\)*(?:::text)?\\)*\\s*<=\\s*(\\d+)\\)+$"));
        QList<LimitCheck> out;
        Recordset rs = c.select(QStringLiteral("SELECT conname, pg_get_constraintdef(oid) FROM pg_constraint "
                                               "WHERE conrelid = to_regclass(?)::oid AND contype = 'c'"),
                                {q(t.name)});
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            const auto m = re.match(rs.value(1).toString());
            if (m.hasMatch()) out.append({rs.value(0).toString(), unquoted(m.captured(1)), m.captured(2).toInt()});
        }
        return out;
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

QString Dialect::checkName(const Table& table, const Check& check) { return table.name + QStringLiteral("__") + check.name; }

QString Dialect::checkConstraint(const Table& table, const Check& check) {
    return QStringLiteral("CONSTRAINT %1 CHECK (%2)").arg(q(checkName(table, check)), check.condition);
}

QString Dialect::sizeCheck(const Column& c, const QString& lengthFunction) {
    if (c.type != ColType::Text || c.size <= 0) return QString();
    return QStringLiteral(" CHECK (%1(%2) <= %3)").arg(lengthFunction, q(c.name)).arg(c.size);
}

void Dialect::refuseLongerText(Connection& c, const Table& t, const Column& col, const QString& lengthFunction) {
    const QString longer = QStringLiteral("SELECT 1 FROM %1 WHERE %2(%3) > ?").arg(q(t.name), lengthFunction, q(col.name));
    if (c.scalar(longer, {col.size}).isValid())
        throw DbError(ErrorKind::Schema, QStringLiteral("Column %1 of table %2 holds text longer than its new size %3")
                                             .arg(col.name, t.name)
                                             .arg(col.size));
}

QStringList Dialect::indexStatements(const Table& table) { return indexStatementsOf(table); }

const Dialect& Dialect::forEngine(Engine engine) {
    static const SqliteDialect sqlite;
    static const PostgresDialect postgres;
    return engine == Engine::PostgreSQL ? static_cast<const Dialect&>(postgres) : sqlite;
}

}  // namespace data
