#include "platform/data/Schema.h"

#include "platform/data/Connection.h"
#include "platform/data/Dialect.h"
#include "platform/data/Recordset.h"
#include "platform/data/ShippingSchema.h"
#include "platform/data/Transaction.h"
#include "platform/data/UpgradeSteps.h"

#include <QCryptographicHash>
#include <QHash>
#include <map>
#include <vector>

namespace data {
namespace {

// Declared tables by lower-cased name, in a stable order.
using Registry = std::map<QString, Table>;
Registry& declared() {
    static Registry tables;
    return tables;
}
// The shipping system's database's tables, kept apart.
Registry& shippingDeclared() {
    static Registry tables;
    return tables;
}

std::vector<UpgradeStep>& upgradeSteps() {
    static std::vector<UpgradeStep> steps;
    return steps;
}

QList<const Table*> tablesOf(const Registry& registry) {
    QList<const Table*> out;
    for (const auto& [k, t] : registry) out << &t;
    return out;
}

const Table* tableIn(const Registry& registry, const QString& name) {
    auto it = registry.find(name.toLower());
    return it == registry.end() ? nullptr : &it->second;
}

QString versionOf(const Connection& connection, const QList<const Table*>& tables) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const Table* t : tables)
        for (const QString& statement : connection.dialect().createTable(*t)) hash.addData((statement + QLatin1Char('\n')).toUtf8());
    return QString::fromLatin1(hash.result().toHex().left(32));
}

const QString kVersionTable = QStringLiteral("__schema");

QString wantedVersion(const Connection& c, const QString& dataVersion, const QList<const Table*>& tables) {
    const QString version = versionOf(c, tables);
    return dataVersion.isEmpty() ? version : version + QLatin1Char('+') + dataVersion;
}

void writeVersion(Connection& c, const QString& version) {
    c.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (\"name\" TEXT PRIMARY KEY, \"value\" TEXT)").arg(q(kVersionTable)));
    c.exec(QStringLiteral("DELETE FROM %1 WHERE \"name\" = 'version'").arg(q(kVersionTable)));
    c.exec(QStringLiteral("INSERT INTO %1 (\"name\", \"value\") VALUES ('version', ?)").arg(q(kVersionTable)), {version});
}

// The text columns whose size the database holds differently from their declaration.
void changeTextSizes(Connection& c, const Table& t) {
    const Dialect& dialect = c.dialect();
    const QHash<QString, int> held = dialect.textLimits(c, t);
    for (const Column& col : t.columns) {
        const int declared = col.type == ColType::Text ? col.size : 0;
        const auto it = held.find(col.name.toLower());
        if (it == held.end() || it.value() == declared) continue;
        dialect.changeTextLimit(c, t, col);
    }
}

// Creates the missing tables and brings the existing ones up to their declarations.
void upgradeTables(Connection& connection, const QList<const Table*>& tables) {
    const Dialect& dialect = connection.dialect();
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
    for (const Table* t : tables) {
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
            changeTextSizes(connection, *t);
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
}

// The upgrade in one transaction under the engine's lock. With whenStale, a database that
// another start upgraded while this one waited for the lock is left as it is.
bool upgradeUnderLock(Connection& connection, const Schema::Populate& populate, const QString& dataVersion,
                      bool whenStale, const QList<const Table*>& tables, bool mainDatabase = true) {
    connection.open();
    const QString wanted = wantedVersion(connection, dataVersion, tables);
    Transaction tx(connection, Transaction::Lock::Exclusive);
    connection.dialect().lockSchema(connection);
    if (whenStale && Schema::storedVersion(connection) == wanted) {
        tx.commit();
        return false;
    }
    if (mainDatabase)
        for (const UpgradeStep& step : upgradeSteps()) step(connection);
    upgradeTables(connection, tables);
    if (populate) populate(connection);
    writeVersion(connection, wanted);
    tx.commit();
    return true;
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

void addUpgradeStep(UpgradeStep step) { upgradeSteps().push_back(std::move(step)); }

const Table* Schema::table(const QString& name) {
    // Asked before nearly every statement: a table found once is found again by the name as
    // given, without a lower-cased copy and a search. (A declared table is never removed, and
    // declaring it again replaces it in place.)
    thread_local QHash<QString, const Table*> found;
    if (const auto it = found.constFind(name); it != found.cend()) return it.value();
    const Table* t = tableIn(declared(), name);
    if (t) {
        if (found.size() > 1024) found.clear();
        found.insert(name, t);
    }
    return t;
}

QList<const Table*> Schema::tables() { return tablesOf(declared()); }

QStringList Schema::createStatements(const Table& table, const Connection& connection) {
    return connection.dialect().createTable(table);
}

QString Schema::version(const Connection& connection) { return versionOf(connection, tables()); }

QString Schema::storedVersion(Connection& connection) {
    connection.open();
    const QStringList existing = connection.dialect().existingTables(connection);
    if (!existing.contains(kVersionTable)) return QString();
    return connection.scalar(QStringLiteral("SELECT \"value\" FROM %1 WHERE \"name\" = 'version'").arg(q(kVersionTable)))
        .toString();
}

bool Schema::ensureCurrent(Connection& connection, const Populate& populate, const QString& dataVersion) {
    if (storedVersion(connection) == wantedVersion(connection, dataVersion, tables())) return false;
    return upgradeUnderLock(connection, populate, dataVersion, true, tables());
}

void Schema::upgrade(Connection& connection, const Populate& populate, const QString& dataVersion) {
    upgradeUnderLock(connection, populate, dataVersion, false, tables());
}

ShippingTableDeclaration::ShippingTableDeclaration(Table table) {
    shippingDeclared()[table.name.toLower()] = std::move(table);
}

const Table* ShippingSchema::table(const QString& name) { return tableIn(shippingDeclared(), name); }

QList<const Table*> ShippingSchema::tables() { return tablesOf(shippingDeclared()); }

bool ShippingSchema::ensureCurrent(Connection& connection) {
    if (Schema::storedVersion(connection) == wantedVersion(connection, QString(), tables())) return false;
    return upgradeUnderLock(connection, {}, QString(), true, tables(), false);
}

void ShippingSchema::upgrade(Connection& connection) {
    upgradeUnderLock(connection, {}, QString(), false, tables(), false);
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
