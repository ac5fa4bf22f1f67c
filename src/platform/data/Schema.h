#pragma once
// Table declarations. Every table is declared once, with each column's kind and size and
// its key; from that come the DDL for both engines, the field metadata that recordsets and
// record hand-over use, and the creation and upgrade of a database.

#include "platform/data/ColType.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace data {

class Connection;

struct Column {
    QString name;
    ColType type = ColType::Text;
    int size = 0;             // Text: characters
    bool nullable = true;
    QVariant defaultValue;    // given to new rows by the database
    bool secret = false;      // a password, card data or cipher text: bound, never logged
};

// A condition every row of a table meets, written in the SQL both engines read alike; the
// database holds it as the constraint "<table>__<name>" and refuses a write that breaks it.
struct Check {
    QString name;
    QString condition;
};

struct Table {
    QString name;
    QList<Column> columns;
    QStringList primaryKey;
    QList<QStringList> uniques;   // further unique keys
    QList<QStringList> indexes;   // plain indexes
    QList<Check> checks;

    const Column* column(const QString& name) const;
    int columnIndex(const QString& name) const;
    const Column* identity() const;
    const Column* rowVersion() const;
};

// Column shorthands for declarations.
inline Column text(const QString& n, int size, bool nullable = true) { return {n, ColType::Text, size, nullable, {}}; }
inline Column longText(const QString& n) { return {n, ColType::LongText, 0, true, {}}; }
inline Column int16(const QString& n, bool nullable = true) { return {n, ColType::Int16, 0, nullable, {}}; }
inline Column int32(const QString& n, bool nullable = true) { return {n, ColType::Int32, 0, nullable, {}}; }
inline Column int64(const QString& n, bool nullable = true) { return {n, ColType::Int64, 0, nullable, {}}; }
inline Column dbl(const QString& n) { return {n, ColType::Double, 0, true, {}}; }
inline Column money(const QString& n) { return {n, ColType::Money, 0, true, {}}; }
inline Column yesNo(const QString& n, bool defaultValue = false) { return {n, ColType::Bool, 0, false, defaultValue ? 1 : 0}; }
inline Column date(const QString& n) { return {n, ColType::Date, 0, true, {}}; }
inline Column dateTime(const QString& n) { return {n, ColType::DateTime, 0, true, {}}; }
inline Column identity(const QString& n) { return {n, ColType::Identity, 0, false, {}}; }
inline Column rowVersion(const QString& n = QStringLiteral("LastTimestamp")) { return {n, ColType::RowVersion, 0, false, 0}; }
inline Column blob(const QString& n) { return {n, ColType::Blob, 0, true, {}}; }
// The column marked as holding a secret.
inline Column secret(Column c) {
    c.secret = true;
    return c;
}

class Schema {
public:
    // Declares a table; a second declaration of the same name replaces the first.
    static void declare(Table table);
    static const Table* table(const QString& name);
    static QList<const Table*> tables();

    // Rows a database needs besides its tables (written inside the upgrade's transaction).
    using Populate = std::function<void(Connection&)>;

    // The version of the declarations on an engine: a fingerprint of the statements that
    // create every declared table, so that any change of a declaration (a new table or
    // column, a changed size or key) gives a new version without anyone counting.
    static QString version(const Connection& connection);
    // The version the database carries; empty when it carries none.
    static QString storedVersion(Connection& connection);
    // The coordination version (Coordination.h) the database records; empty when it records
    // none. Inside an upgrade it is the one of the newest build that started there before.
    static QString storedCoordination(Connection& connection);
    // The identity of the main database: a value made when it was prepared, or when an upgrade
    // first found none, and never changed, so that it names the database however a workstation's
    // settings reach it (a copy of the database carries it too). Empty when it has none.
    static QString storedIdentity(Connection& connection);

    // Upgrades the database (as upgrade) unless it already carries the version of these
    // declarations and of dataVersion, the version of what populate writes, and this
    // build's coordination version (Coordination.h). Returns false when it was current and
    // nothing was done, without taking any lock. The versions are read in one step.
    // Throws a NewerDatabase error, having written nothing, when the database records a
    // newer coordination version than this build's.
    static bool ensureCurrent(Connection& connection, const Populate& populate = {},
                              const QString& dataVersion = QString());

    // Creates every declared table that is missing, adds missing columns and indexes to
    // existing ones, changes text sizes to the declared ones, gives whole-number columns the
    // range of their kind where the engine holds none, adds the declared checks a table lacks
    // (refused, as a Schema error, while a stored row breaks one), installs the row-version and
    // identity machinery, runs populate and records the version and this build's
    // coordination version. Everything runs in one transaction under the engine's lock
    // (Dialect::lockSchema), so concurrent upgrades run one after the other; a database that
    // records a newer coordination version is refused under that lock and left as it was.
    static void upgrade(Connection& connection, const Populate& populate = {}, const QString& dataVersion = QString());
    // The DDL statements that create one table on the connection's engine.
    static QStringList createStatements(const Table& table, const Connection& connection);
};

// Declares a table from a static object in the declaring source file.
struct TableDeclaration {
    explicit TableDeclaration(Table table) { Schema::declare(std::move(table)); }
};

}  // namespace data
