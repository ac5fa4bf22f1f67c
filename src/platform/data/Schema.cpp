#include "platform/data/Schema.h"

#include "platform/data/Connection.h"
#include "platform/data/Coordination.h"
#include "platform/data/Dialect.h"
#include "platform/data/FaultHook.h"
#include "platform/data/Recordset.h"
#include "platform/data/ShippingSchema.h"
#include "platform/data/Transaction.h"
#include "platform/data/UpgradeSteps.h"
#include "platform/trace/Trace.h"

#include <QCryptographicHash>
#include <QHash>
#include <QUuid>
#include <map>
#include <optional>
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
    // The upgrade also lists the rows kept past their range (listRowsPastRange): a database
    // upgraded before it did is upgraded once more, and listed.
    hash.addData(QByteArrayLiteral("rows past range listed\n"));
    // And stores the card rows' gateway references in one form (CardUpgrade.cpp).
    hash.addData(QByteArrayLiteral("card references trimmed\n"));
    // Of control and format characters too.
    hash.addData(QByteArrayLiteral("card references trimmed of control and format characters\n"));
    for (const Table* t : tables)
        for (const QString& statement : connection.dialect().createTable(*t)) hash.addData((statement + QLatin1Char('\n')).toUtf8());
    // A database without the commit marks gets them through an upgrade.
    for (const QString& statement : connection.dialect().commitMarkStatements()) hash.addData((statement + QLatin1Char('\n')).toUtf8());
    return QString::fromLatin1(hash.result().toHex().left(32));
}

const QString kVersionTable = QStringLiteral("__schema");
// Its rows: the version of the declarations, the coordination version (Coordination.h) of
// the newest build that started on the database, and the database's identity (main database
// only).
const QString kVersionRow = QStringLiteral("version");
const QString kCoordinationRow = QStringLiteral("coordination");
const QString kIdentityRow = QStringLiteral("identity");

QString wantedVersion(const Connection& c, const QString& dataVersion, const QList<const Table*>& tables) {
    const QString version = versionOf(c, tables);
    return dataVersion.isEmpty() ? version : version + QLatin1Char('+') + dataVersion;
}

struct StoredVersions {
    QString version;       // empty: none recorded
    QString coordination;  // empty: none recorded
};

// Both versions the database records, in one read.
StoredVersions readStored(Connection& c) {
    c.open();
    StoredVersions out;
    if (!c.dialect().existingTables(c).contains(kVersionTable)) return out;
    Recordset rs = c.select(QStringLiteral("SELECT \"name\", \"value\" FROM %1 WHERE \"name\" IN (?, ?)").arg(q(kVersionTable)),
                            {kVersionRow, kCoordinationRow});
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        (rs.value(0).toString() == kVersionRow ? out.version : out.coordination) = rs.value(1).toString();
    return out;
}

// A build of a newer coordination version has started on the database: this build's locks
// would not meet that build's, so it goes no further and writes nothing. A recorded value that
// is not a whole number was written by no build this one knows, and counts as newer.
void refuseNewerCoordination(const Connection& c, const QString& recorded) {
    if (recorded.isEmpty()) return;
    bool whole = false;
    if (const int n = recorded.toInt(&whole); whole && n <= kCoordinationVersion) return;
    throw DbError::withPlainDescription(
        ErrorKind::NewerDatabase,
        QStringLiteral("Database: %1 (it records coordination version %2; this workstation's is %3). Nothing was changed.")
            .arg(c.spec().database, recorded)
            .arg(kCoordinationVersion));
}

// This workstation's share of the coordination lock, with the recorded version checked under
// it: a newer build raises the version only while nobody else holds the lock, so a version
// found acceptable here stays so for as long as the session lasts. A refused workstation
// lets go of its share.
void holdCoordinationChecked(Connection& c) {
    const faulthook::Uncounted setUp(c);
    if (!c.dialect().holdCoordination(c)) return;
    try {
        refuseNewerCoordination(c, readStored(c).coordination);
    } catch (...) {
        try {
            c.dialect().releaseCoordination(c);
        } catch (const DbError&) {
        }
        throw;
    }
}

// Holds the share on the main connection, and takes it again, with the same check, every
// time that connection opens again: the lock goes with a lost session.
void holdCoordination(Connection& c) {
    holdCoordinationChecked(c);
    c.setReopenCheck(holdCoordinationChecked);
}

// The exclusive coordination lock of a build that raises the recorded version, let go when
// the upgrade ends either way (after its transaction, whose end does not release it).
class RaiseLock {
public:
    // Refuses the raise, naming where they run, while other workstations hold their share:
    // they are of an older build, since a workstation takes its share only once the recorded
    // version is one it accepts, and this build's own is not recorded yet.
    explicit RaiseLock(Connection& c) : c_(c) {
        if (c.dialect().tryRaiseCoordination(c)) return;
        QStringList places = c.dialect().coordinationHolders(c);
        // A holder that ended meanwhile: try once more.
        if (places.isEmpty() && c.dialect().tryRaiseCoordination(c)) return;
        if (places.isEmpty()) places << QStringLiteral("an address the server does not show");
        throw DbError(ErrorKind::Schema, QStringLiteral("Workstations of an older version of the program are still running on the database "
                                                        "%1, at %2. Close the program on every workstation and update them all before any "
                                                        "starts again. Nothing was changed.")
                                             .arg(c.spec().database, places.join(QStringLiteral(", "))));
    }
    ~RaiseLock() {
        try {
            const faulthook::Uncounted control(c_);
            c_.dialect().endRaiseCoordination(c_);
        } catch (const DbError&) {
            // Refused inside a failed outer transaction: the lock ends with the session.
        }
    }
    RaiseLock(const RaiseLock&) = delete;
    RaiseLock& operator=(const RaiseLock&) = delete;

private:
    Connection& c_;
};

bool isCurrent(const StoredVersions& stored, const QString& wanted, bool mainDatabase) {
    return stored.version == wanted && (!mainDatabase || stored.coordination == QString::number(kCoordinationVersion));
}

// Records the version of the declarations and, on the main database, this build's
// coordination version; only these rows are replaced. Every database also gets what holds the
// marks of its commits (Dialect::nameTransaction). The main database is given its identity
// the first time, and keeps it ever after.
void writeVersions(Connection& c, const QString& version, bool mainDatabase) {
    c.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (\"name\" TEXT PRIMARY KEY, \"value\" TEXT)").arg(q(kVersionTable)));
    for (const QString& statement : c.dialect().commitMarkStatements()) c.exec(statement);
    if (mainDatabase)
        c.exec(QStringLiteral("INSERT INTO %1 (\"name\", \"value\") SELECT ?, ? WHERE NOT EXISTS (SELECT 1 FROM %1 WHERE \"name\" = ?)")
                   .arg(q(kVersionTable)),
               {kIdentityRow, QUuid::createUuid().toString(QUuid::WithoutBraces), kIdentityRow});
    QVariantList names{kVersionRow}, rows{kVersionRow, version};
    if (mainDatabase) {
        names << kCoordinationRow;
        rows << kCoordinationRow << QString::number(kCoordinationVersion);
    }
    const QStringList places(names.size(), QStringLiteral("?")), pairs(names.size(), QStringLiteral("(?, ?)"));
    c.exec(QStringLiteral("DELETE FROM %1 WHERE \"name\" IN (%2)").arg(q(kVersionTable), places.join(QStringLiteral(", "))), names);
    c.exec(QStringLiteral("INSERT INTO %1 (\"name\", \"value\") VALUES %2").arg(q(kVersionTable), pairs.join(QStringLiteral(", "))), rows);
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

// The 16- and 32-bit whole-number columns that the database holds without their range; the
// dialect also brings a range held in an earlier form to the present one.
void addWholeNumberRanges(Connection& c, const Table& t) {
    const QHash<QString, qint64> held = c.dialect().wholeNumberLimits(c, t);
    QList<Column> missing;
    for (const Column& col : t.columns)
        if ((col.type == ColType::Int16 || col.type == ColType::Int32) && !held.contains(col.name.toLower())) missing << col;
    c.dialect().addWholeNumberRanges(c, t, missing);
}

// The declared checks the table lacks, each added once every stored row meets it: a row that
// breaks one stops the upgrade, which an upgrade step must deal with first.
void addChecks(Connection& c, const Table& t) {
    if (t.checks.isEmpty()) return;
    const QSet<QString> held = c.dialect().heldChecks(c, t);
    for (const Check& check : t.checks) {
        if (held.contains(Dialect::checkName(t, check).toLower())) continue;
        if (c.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE NOT (%2)").arg(q(t.name), check.condition)).isValid())
            throw DbError(ErrorKind::Schema,
                          QStringLiteral("Rows of table %1 break its check %2 (%3)").arg(t.name, check.name, check.condition));
        c.dialect().addCheck(c, t, check);
    }
}

// Lists in the trace each row that an older build stored with a 16- or 32-bit number past
// its column's range (SQLite kept them; the range checks keep them too): table, key, column
// and value, so that they can be found and brought back. A later write that brings such a
// value into range is taken; one that leaves it past the range is refused.
void listRowsPastRange(Connection& c, const Table& t) {
    QStringList past, shown;
    for (const Column& col : t.columns)
        if (const auto range = wholeNumberRange(col.type)) {
            past << QStringLiteral("(typeof(%1) IN ('integer', 'real') AND %1 NOT BETWEEN %2 AND %3)")
                        .arg(q(col.name))
                        .arg(range->first)
                        .arg(range->second);
            shown << col.name;
        }
    if (past.isEmpty()) return;
    QStringList key = t.primaryKey;
    if (key.isEmpty()) key << QStringLiteral("rowid");
    QStringList selected;
    for (const QString& k : key) selected << (k == QLatin1String("rowid") ? k : q(k));
    for (const QString& s : shown) selected << q(s);
    Recordset rows = c.select(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(selected.join(QStringLiteral(", ")), q(t.name), past.join(QStringLiteral(" OR "))),
        {}, QString(), true);
    for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
        QStringList keyText;
        for (int k = 0; k < key.size(); ++k) {
            const Column* col = t.column(key.at(k));
            keyText << key.at(k) + QLatin1Char('=') + (col && col->secret ? trace::kSecretMark : rows.value(k).toString());
        }
        for (int s = 0; s < shown.size(); ++s) {
            const QVariant v = rows.value(int(key.size()) + s);
            const auto range = wholeNumberRange(t.column(shown.at(s))->type);
            if (v.isNull() || (v.toLongLong() >= range->first && v.toLongLong() <= range->second)) continue;
            trace::logInfo(QStringLiteral("Schema.cpp"), QStringLiteral("Kept past its column's range: table %1, %2, column %3, value %4")
                                                             .arg(t.name, keyText.join(QStringLiteral(", ")), shown.at(s), v.toString()));
        }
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
            addWholeNumberRanges(connection, *t);
            addChecks(connection, *t);
            if (connection.engine() == Engine::SQLite) listRowsPastRange(connection, *t);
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
// another start upgraded while this one waited for the lock is left as it is. The main
// database's coordination version is checked under the same lock, so a newer build that
// upgraded it meanwhile is seen.
bool upgradeUnderLock(Connection& connection, const Schema::Populate& populate, const QString& dataVersion,
                      bool whenStale, const QList<const Table*>& tables, bool mainDatabase = true) {
    connection.open();
    const QString wanted = wantedVersion(connection, dataVersion, tables);
    // Declared before the transaction, so that it lets go only after the transaction ended.
    std::optional<RaiseLock> raising;
    Transaction tx(connection, Transaction::Lock::Exclusive);
    connection.dialect().lockSchema(connection);
    const StoredVersions stored = readStored(connection);
    if (mainDatabase) refuseNewerCoordination(connection, stored.coordination);
    if (whenStale && isCurrent(stored, wanted, mainDatabase)) {
        tx.commit();
        if (mainDatabase) holdCoordination(connection);
        return false;
    }
    if (mainDatabase && stored.coordination != QString::number(kCoordinationVersion)) raising.emplace(connection);
    if (mainDatabase)
        for (const UpgradeStep& step : upgradeSteps()) step(connection);
    upgradeTables(connection, tables);
    if (populate) populate(connection);
    writeVersions(connection, wanted, mainDatabase);
    tx.commit();
    if (mainDatabase) holdCoordination(connection);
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

QString Schema::storedVersion(Connection& connection) { return readStored(connection).version; }

QString Schema::storedCoordination(Connection& connection) { return readStored(connection).coordination; }

QString Schema::storedIdentity(Connection& connection) {
    return connection.scalar(QStringLiteral("SELECT \"value\" FROM %1 WHERE \"name\" = ?").arg(q(kVersionTable)), {kIdentityRow})
        .toString();
}

bool Schema::ensureCurrent(Connection& connection, const Populate& populate, const QString& dataVersion) {
    const StoredVersions stored = readStored(connection);
    refuseNewerCoordination(connection, stored.coordination);
    if (isCurrent(stored, wantedVersion(connection, dataVersion, tables()), true)) {
        holdCoordination(connection);
        return false;
    }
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
