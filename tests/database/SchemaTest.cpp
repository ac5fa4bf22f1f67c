// The declared tables: a database upgraded from an older layout ends up like a fresh one,
// on both engines, and the keys and defaults the windows rely on hold.

#include "database/Seed.h"
#include "platform/data/Connections.h"
#include "platform/data/Coordination.h"
#include "platform/data/Dialect.h"
#include "platform/data/FaultHook.h"
#include "platform/data/Transaction.h"
#include "support/DbFixture.h"
#include "support/FaultSweep.h"

#include <gtest/gtest.h>
#include <QDate>
#include <QMap>
#include <QRegularExpression>
#include <functional>
#include <optional>

using namespace data;

namespace {

// What the catalogue says of one table: each column with its stored type, and the indexes.
struct TableShape {
    QMap<QString, QString> columns;  // lower-cased name -> type
    QStringList indexes;
    QHash<QString, int> textLimits;  // lower-cased column -> size the database enforces
    QHash<QString, qint64> wholeNumberLimits;  // lower-cased column -> largest value it takes
    QStringList checks;                        // the declared checks' constraints, lower-cased
};

// "name:type" of every column, for readable comparisons.
std::string describe(const QMap<QString, QString>& columns) {
    QStringList out;
    for (auto it = columns.begin(); it != columns.end(); ++it) out << it.key() + QLatin1Char(':') + it.value();
    return out.join(QLatin1Char(' ')).toStdString();
}

TableShape shapeOf(Connection& c, const QString& table) {
    TableShape s;
    if (c.engine() == Engine::SQLite) {
        Recordset cols = c.select(QStringLiteral("SELECT name, type FROM pragma_table_info(?)"), {table});
        for (cols.moveFirst(); !cols.eof(); cols.moveNext())
            s.columns.insert(cols.value(0).toString().toLower(), cols.value(1).toString().toUpper());
        Recordset ix = c.select(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = ? "
                                               "AND name NOT LIKE 'sqlite_autoindex%'"),
                                {table});
        for (ix.moveFirst(); !ix.eof(); ix.moveNext()) s.indexes << ix.value(0).toString();
        const QString sql = c.scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"), {table}).toString();
        static const QRegularExpression named(QStringLiteral("CONSTRAINT \"([^\"]*)\" CHECK"));
        for (auto it = named.globalMatch(sql); it.hasNext();)
            if (const QString name = it.next().captured(1); !name.endsWith(QLatin1String("__range"))) s.checks << name.toLower();
    } else {
        Recordset cols = c.select(QStringLiteral("SELECT column_name, udt_name FROM information_schema.columns "
                                                 "WHERE table_schema = current_schema() AND table_name = ?"),
                                  {table});
        for (cols.moveFirst(); !cols.eof(); cols.moveNext())
            s.columns.insert(cols.value(0).toString().toLower(), cols.value(1).toString());
        Recordset ix = c.select(QStringLiteral("SELECT indexname FROM pg_indexes WHERE schemaname = current_schema() "
                                               "AND tablename = ? AND indexname NOT LIKE '%_pkey'"),
                                {table});
        for (ix.moveFirst(); !ix.eof(); ix.moveNext()) s.indexes << ix.value(0).toString();
        // The length checks the server names "<table>_<column>_check" are not declared ones.
        Recordset checks = c.select(QStringLiteral("SELECT conname FROM pg_constraint WHERE conrelid = to_regclass(?)::oid AND "
                                                   "contype = 'c' AND conname NOT LIKE '%\\_check'"),
                                    {q(table)});
        for (checks.moveFirst(); !checks.eof(); checks.moveNext()) s.checks << checks.value(0).toString().toLower();
    }
    s.indexes.sort();
    s.checks.sort();
    s.textLimits = c.dialect().textLimits(c, *Schema::table(table));
    s.wholeNumberLimits = c.dialect().wholeNumberLimits(c, *Schema::table(table));
    return s;
}

// A whole-number column's range check on SQLite: its name, the column, the range.
const QRegularExpression& rangeCheck() {
    static const QRegularExpression range(
        QStringLiteral(" CONSTRAINT (\"(?:[^\"]|\"\")*__range\") CHECK \\((\"(?:[^\"]|\"\")*\") BETWEEN (-?\\d+) AND (\\d+) OR "
                       "typeof\\(\\2\\) IN \\('text', 'blob'\\)\\)"));
    return range;
}

// A statement of a table as builds wrote it before whole-number columns had a range on SQLite.
QString withoutRanges(QString statement) { return statement.remove(rangeCheck()); }

// A statement with its range checks as the first builds that had them wrote them: the type
// asked before the range.
QString withEarlierRanges(QString statement) {
    return statement.replace(rangeCheck(),
                             QStringLiteral(" CONSTRAINT \\1 CHECK (typeof(\\2) IN ('text', 'blob') OR \\2 BETWEEN \\3 AND \\4)"));
}

// The statement SQLite keeps for a table.
QString tableStatement(Connection& c, const QString& table) {
    return c.scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"), {table}).toString();
}

// The earlier layout of a table: its key columns and the first other column, with half the
// text sizes and without the further keys and indexes that came with the later columns.
Table olderLayout(const Table& t) {
    Table old = t;
    old.columns.clear();
    old.uniques.clear();
    old.indexes.clear();
    old.checks.clear();
    bool otherKept = false;
    for (const Column& c : t.columns) {
        const bool key = t.primaryKey.contains(c.name, Qt::CaseInsensitive);
        Column narrower = c;  // an older version held shorter text
        if (c.type == ColType::Text && c.size > 1) narrower.size = c.size / 2;
        if (key || !otherKept) old.columns << narrower;
        if (!key) otherKept = true;
    }
    return old;
}

const QString kIndex = QStringLiteral("Security__ix0");

// A database of an older layout: another version recorded and an index missing, which an
// upgrade puts back.
void makeStale(Connection& c) {
    c.exec(QStringLiteral("UPDATE \"__schema\" SET \"value\" = 'older' WHERE \"name\" = 'version'"));
    c.exec(QStringLiteral("DROP INDEX %1").arg(q(kIndex)));
}

// Records the coordination version a build wrote, or none.
void recordCoordination(Connection& c, const std::optional<QString>& value) {
    c.exec(QStringLiteral("DELETE FROM \"__schema\" WHERE \"name\" = 'coordination'"));
    if (value) c.exec(QStringLiteral("INSERT INTO \"__schema\" (\"name\", \"value\") VALUES ('coordination', ?)"), {*value});
}

QVariant recordedCoordination(Connection& c) {
    return c.scalar(QStringLiteral("SELECT \"value\" FROM \"__schema\" WHERE \"name\" = 'coordination'"));
}

class SchemaTest : public testsupport::DbTest {
protected:
    // The shapes of every declared table in this test's fresh database and in a database
    // upgraded from older layouts: every other table exists with fewer columns and without
    // its further indexes, the rest are missing altogether.
    void compareWithUpgraded(QMap<QString, TableShape>& fresh, QMap<QString, TableShape>& upgraded) {
        {
            auto c = db().otherConnection();
            for (const Table* t : Schema::tables()) fresh.insert(t->name, shapeOf(*c, t->name));
        }
        testsupport::TestDatabase older(engine(), false);
        auto c = older.otherConnection();
        int n = 0;
        for (const Table* t : Schema::tables())
            if (n++ % 2 == 0)
                for (const QString& s : c->dialect().createTable(olderLayout(*t))) c->exec(withoutRanges(s));
        Schema::upgrade(*c);
        Schema::upgrade(*c);  // a second run changes nothing
        for (const Table* t : Schema::tables()) upgraded.insert(t->name, shapeOf(*c, t->name));
    }
};

TEST_P(SchemaTest, UpgradeFromOlderLayoutGivesTheColumnsOfAFreshDatabase) {
    QMap<QString, TableShape> fresh, upgraded;
    compareWithUpgraded(fresh, upgraded);
    for (const Table* t : Schema::tables()) {
        SCOPED_TRACE(t->name.toStdString());
        EXPECT_EQ(fresh.value(t->name).columns.size(), t->columns.size());
        EXPECT_EQ(describe(upgraded.value(t->name).columns), describe(fresh.value(t->name).columns));
    }
}

// Schema::upgrade adds no index or unique key to a table that already exists.
TEST_P(SchemaTest, UpgradeFromOlderLayoutGivesTheIndexesOfAFreshDatabase) {
    QMap<QString, TableShape> fresh, upgraded;
    compareWithUpgraded(fresh, upgraded);
    for (const Table* t : Schema::tables()) {
        SCOPED_TRACE(t->name.toStdString());
        EXPECT_EQ(upgraded.value(t->name).indexes.join(QLatin1Char(' ')).toStdString(),
                  fresh.value(t->name).indexes.join(QLatin1Char(' ')).toStdString());
    }
}

TEST_P(SchemaTest, UpgradeFromOlderLayoutGivesTheTextSizesOfAFreshDatabase) {
    QMap<QString, TableShape> fresh, upgraded;
    compareWithUpgraded(fresh, upgraded);
    for (const Table* t : Schema::tables()) {
        SCOPED_TRACE(t->name.toStdString());
        EXPECT_EQ(upgraded.value(t->name).textLimits, fresh.value(t->name).textLimits);
    }
}

TEST_P(SchemaTest, UpgradeFromOlderLayoutGivesTheWholeNumberRangesOfAFreshDatabase) {
    QMap<QString, TableShape> fresh, upgraded;
    compareWithUpgraded(fresh, upgraded);
    for (const Table* t : Schema::tables()) {
        SCOPED_TRACE(t->name.toStdString());
        for (const Column& col : t->columns)
            if (col.type == ColType::Int16 || col.type == ColType::Int32)
                EXPECT_EQ(fresh.value(t->name).wholeNumberLimits.value(col.name.toLower()), col.type == ColType::Int16 ? 32767 : 2147483647)
                    << col.name.toStdString();
        EXPECT_EQ(upgraded.value(t->name).wholeNumberLimits, fresh.value(t->name).wholeNumberLimits);
    }
}

// Every declared check is held by a fresh database and added by an upgrade.
TEST_P(SchemaTest, UpgradeFromOlderLayoutGivesTheChecksOfAFreshDatabase) {
    QMap<QString, TableShape> fresh, upgraded;
    compareWithUpgraded(fresh, upgraded);
    int declared = 0;
    for (const Table* t : Schema::tables()) {
        SCOPED_TRACE(t->name.toStdString());
        QStringList names;
        for (const Check& check : t->checks) names << (t->name + QStringLiteral("__") + check.name).toLower();
        names.sort();
        declared += int(names.size());
        EXPECT_EQ(fresh.value(t->name).checks, names);
        EXPECT_EQ(upgraded.value(t->name).checks, names);
    }
    EXPECT_GT(declared, 0);
}

// A database of a build that held whole numbers without their range: the upgrade gives the
// columns their range and keeps every row as it was (one stored past the range too), with its
// identity and indexes. Later writes past the range are refused; the identity goes on.
TEST_P(SchemaTest, AnUpgradeGivesWholeNumbersTheirRangeAndKeepsEveryRow) {
    if (engine() != Engine::SQLite) GTEST_SKIP() << "the server's column types hold the range";
    testsupport::TestDatabase older(engine(), false);
    auto c = older.otherConnection();
    for (const Table* t : Schema::tables())
        for (const QString& s : c->dialect().createTable(*t)) c->exec(withoutRanges(s));
    const QString add = QStringLiteral(
        "INSERT INTO \"Adjustments\" (\"CustomerId\", \"Division\", \"Department\", \"PubId\", "
        "\"Type\", \"Qty\", \"Comment\") VALUES ('C', 'D', 'E', 'P', 'P', ?, 'a, (b)')");
    for (const QVariant& qty : {QVariant(5), QVariant(qint64{3000000000}), QVariant()}) c->exec(add, {qty});
    c->exec(QStringLiteral("UPDATE \"Adjustments\" SET \"Comment\" = 'changed' WHERE \"Qty\" = 5"));
    const QString rows = QStringLiteral(
        "SELECT group_concat(rowid || ':' || \"AutoId\" || ':' || quote(\"Qty\") || ':' || "
        "\"Comment\", ' ') FROM \"Adjustments\"");
    const QString parts = QStringLiteral(
        "SELECT group_concat(type || ' ' || name, ', ') FROM (SELECT type, name FROM sqlite_master "
        "WHERE tbl_name = 'Adjustments' ORDER BY type, name)");
    const QString rowsBefore = c->scalar(rows).toString(), partsBefore = c->scalar(parts).toString();
    ASSERT_TRUE(rowsBefore.contains(QLatin1String(":3000000000:"))) << rowsBefore.toStdString();

    Schema::upgrade(*c);
    EXPECT_EQ(c->scalar(rows).toString().toStdString(), rowsBefore.toStdString());
    EXPECT_EQ(c->scalar(parts).toString().toStdString(), partsBefore.toStdString());
    const struct {
        const char* what;
        QString statement;
        QVariantList params;
    } refused[] = {
        {"bound", add, {qint64{2147483648}}},
        {"computed", QStringLiteral("UPDATE \"Adjustments\" SET \"Qty\" = \"Qty\" + 2147483643 WHERE \"Qty\" = 5"), {}},
        {"16-bit", QStringLiteral("INSERT INTO \"ProductStatus\" (\"Code\") VALUES (-32769)"), {}},
    };
    for (const auto& k : refused) {
        SCOPED_TRACE(k.what);
        try {
            c->exec(k.statement, k.params);
            ADD_FAILURE() << "not refused";
        } catch (const DbError& e) {
            EXPECT_EQ(e.kind(), ErrorKind::NumericOverflow) << e.detail().toStdString();
        }
    }
    EXPECT_EQ(c->scalar(rows).toString().toStdString(), rowsBefore.toStdString());
    c->exec(add, {2147483647});
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT \"AutoId\" FROM \"Adjustments\" WHERE \"Qty\" = 2147483647")).toInt(), 4);
}

// A database whose range checks ask the type first, as the first builds with them wrote them:
// the upgrade writes every table's statement as a fresh database has it, and keeps the rows.
// A value past the range is still refused as out of range.
TEST_P(SchemaTest, AnUpgradeWritesEarlierRangeChecksAsAFreshDatabaseHasThem) {
    if (engine() != Engine::SQLite) GTEST_SKIP() << "the server's column types hold the range";
    testsupport::TestDatabase older(engine(), false);
    auto c = older.otherConnection();
    int earlier = 0;
    for (const Table* t : Schema::tables())
        for (const QString& s : c->dialect().createTable(*t)) {
            const QString e = withEarlierRanges(s);
            earlier += e != s;
            c->exec(e);
        }
    ASSERT_GT(earlier, 0);
    const QString add = QStringLiteral(
        "INSERT INTO \"Adjustments\" (\"CustomerId\", \"Division\", \"Department\", \"PubId\", \"Type\", \"Qty\") "
        "VALUES ('C', 'D', 'E', 'P', 'P', ?)");
    c->exec(add, {-2147483648LL});

    Schema::upgrade(*c);
    auto fresh = db().otherConnection();
    for (const Table* t : Schema::tables())
        EXPECT_EQ(tableStatement(*c, t->name).toStdString(), tableStatement(*fresh, t->name).toStdString());
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT group_concat(\"Qty\") FROM \"Adjustments\"")).toString(), QStringLiteral("-2147483648"));
    try {
        c->exec(add, {2147483648LL});
        ADD_FAILURE() << "not refused";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), ErrorKind::NumericOverflow) << e.detail().toStdString();
    }
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM \"Adjustments\"")).toInt(), 1);
}

// A widened column takes its new width on a database made with the older, narrower one.
TEST_P(SchemaTest, AWidenedTextColumnTakesItsNewWidth) {
    testsupport::TestDatabase older(engine(), false);
    auto c = older.otherConnection();
    Table narrow = *Schema::table(QStringLiteral("Security"));
    narrow.columns[narrow.columnIndex(QStringLiteral("UserName"))].size = 20;
    for (const QString& s : c->dialect().createTable(narrow)) c->exec(s);
    const QString add = QStringLiteral("INSERT INTO \"Security\" (\"UserId\", \"UserName\") VALUES (?, ?)");
    EXPECT_THROW(c->exec(add, {QStringLiteral("A"), QString(50, QLatin1Char('n'))}), DbError);

    EXPECT_TRUE(Schema::ensureCurrent(*c));
    c->exec(add, {QStringLiteral("A"), QString(50, QLatin1Char('n'))});
    EXPECT_THROW(c->exec(add, {QStringLiteral("B"), QString(51, QLatin1Char('n'))}), DbError);
}

// The version: a current database is left alone; one that carries another version is
// upgraded and then carries this one.
TEST_P(SchemaTest, OnlyADatabaseOfAnotherVersionIsUpgraded) {
    Connection& c = MainConnection();
    EXPECT_EQ(Schema::storedVersion(c), Schema::version(c));
    EXPECT_FALSE(Schema::ensureCurrent(c));

    makeStale(c);
    EXPECT_TRUE(Schema::ensureCurrent(c));
    EXPECT_EQ(Schema::storedVersion(c), Schema::version(c));
    EXPECT_TRUE(shapeOf(c, QStringLiteral("Security")).indexes.contains(QStringLiteral("Security__ix0")));

    // The rows the caller adds belong to the version too.
    int populated = 0;
    auto populate = [&populated](Connection&) { ++populated; };
    EXPECT_TRUE(Schema::ensureCurrent(c, populate, QStringLiteral("rows 1")));
    EXPECT_FALSE(Schema::ensureCurrent(c, populate, QStringLiteral("rows 1")));
    EXPECT_TRUE(Schema::ensureCurrent(c, populate, QStringLiteral("rows 2")));
    EXPECT_EQ(populated, 2);
}

// A database on which a build of a newer coordination version started is refused by the
// quick check at start and under the upgrade's lock alike, and left exactly as it was, even
// where an upgrade was due.
TEST_P(SchemaTest, ADatabaseOfANewerCoordinationVersionIsRefusedAndLeftAsItWas) {
    Connection& c = MainConnection();
    makeStale(c);
    for (const QString& recorded : {QString::number(kCoordinationVersion + 1), QStringLiteral("not a number")}) {
        SCOPED_TRACE(recorded.toStdString());
        recordCoordination(c, recorded);
        const QString before = testsupport::databaseSnapshot(c, {QStringLiteral("__schema")});
        const std::pair<const char*, std::function<void()>> runs[] = {
            {"ensureCurrent", [&] { Schema::ensureCurrent(c, database::seedBaseData, database::baseDataVersion()); }},
            {"upgrade", [&] { Schema::upgrade(c); }},
        };
        for (const auto& [name, run] : runs) {
            SCOPED_TRACE(name);
            try {
                run();
                ADD_FAILURE() << "started";
            } catch (const DbError& e) {
                EXPECT_EQ(e.kind(), ErrorKind::NewerDatabase);
                EXPECT_EQ(e.number(), 948);
                EXPECT_TRUE(e.description().startsWith(
                    QStringLiteral("The database is used by a newer version of the program. This workstation must be updated")))
                    << e.description().toStdString();
                EXPECT_TRUE(e.description().contains(recorded)) << e.description().toStdString();
            }
            EXPECT_FALSE(c.inTransaction());
            EXPECT_EQ(testsupport::databaseSnapshot(c, {QStringLiteral("__schema")}).toStdString(), before.toStdString());
            EXPECT_FALSE(shapeOf(c, QStringLiteral("Security")).indexes.contains(kIndex));
        }
    }
}

// A database that records this build's coordination version, an older one or none starts;
// the upgrade then records this build's.
TEST_P(SchemaTest, AnEqualCoordinationVersionStartsAndALowerOrMissingOneIsRaised) {
    struct Case {
        const char* name;
        std::optional<QString> recorded;
        bool upgrades;
    };
    const Case cases[] = {
        {"equal", QString::number(kCoordinationVersion), false},
        {"lower", QString::number(kCoordinationVersion - 1), true},
        {"none", std::nullopt, true},
    };
    Connection& c = MainConnection();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        recordCoordination(c, k.recorded);
        EXPECT_EQ(Schema::ensureCurrent(c), k.upgrades);
        EXPECT_EQ(recordedCoordination(c).toString().toStdString(), std::to_string(kCoordinationVersion));
        EXPECT_EQ(Schema::storedVersion(c), Schema::version(c));
    }
}

// The database's identity is written once: by the preparation, or by the first upgrade that
// finds none, and kept by every later one.
TEST_P(SchemaTest, TheDatabasesIdentityIsWrittenOnceAndKept) {
    Connection& c = MainConnection();
    const QString prepared = Schema::storedIdentity(c);
    EXPECT_EQ(prepared.size(), 36);
    makeStale(c);
    EXPECT_TRUE(Schema::ensureCurrent(c));
    EXPECT_EQ(Schema::storedIdentity(c), prepared);
    c.exec(QStringLiteral("DELETE FROM \"__schema\" WHERE \"name\" = 'identity'"));
    makeStale(c);
    EXPECT_TRUE(Schema::ensureCurrent(c));
    const QString given = Schema::storedIdentity(c);
    EXPECT_EQ(given.size(), 36);
    EXPECT_NE(given, prepared);
    Schema::upgrade(c);
    EXPECT_EQ(Schema::storedIdentity(c), given);
}

// The upgrade records the declarations' version and the coordination version with its other
// changes, all or nothing: a failure at either write leaves the database as it was.
TEST_P(SchemaTest, TheVersionsAreRecordedWithTheUpgradeAllOrNothing) {
    Connection& c = MainConnection();
    makeStale(c);
    recordCoordination(c, std::nullopt);
    const QString before = testsupport::databaseSnapshot(c, {QStringLiteral("__schema")});
    int statements = 0;
    {
        Transaction counting(c);
        resetStatementCount(c);
        Schema::ensureCurrent(c);
        statements = statementsExecuted(c);
        counting.rollback();
    }
    // The last two statements replace the version rows.
    const std::pair<int, const char*> writes[] = {{statements - 1, "DELETE FROM \"__schema\""}, {statements, "INSERT INTO \"__schema\""}};
    for (const auto& [n, statement] : writes) {
        SCOPED_TRACE(statement);
        failStatement(c, n);
        try {
            Schema::ensureCurrent(c);
            ADD_FAILURE() << "no failure";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.statement().startsWith(QLatin1String(statement))) << e.statement().toStdString();
        }
        clearFault(c);
        EXPECT_EQ(testsupport::databaseSnapshot(c, {QStringLiteral("__schema")}).toStdString(), before.toStdString());
        EXPECT_FALSE(shapeOf(c, QStringLiteral("Security")).indexes.contains(kIndex));
    }
    EXPECT_TRUE(Schema::ensureCurrent(c));
    EXPECT_EQ(recordedCoordination(c).toString().toStdString(), std::to_string(kCoordinationVersion));
}

// PostgreSQL: a running workstation holds its share of the coordination lock and takes it
// again, with a fresh check of the recorded version, once its lost connection is opened again:
// a build that would raise the version meanwhile is refused, and after a newer build has
// raised it the workstation runs nothing more, neither a read nor a write.
TEST_P(SchemaTest, AWorkstationTakesItsShareAgainAfterAReconnectAndStopsUnderANewerVersion) {
    if (engine() == Engine::SQLite) GTEST_SKIP() << "an embedded database has no server to drop the connection";
    Connection& c = MainConnection();
    EXPECT_FALSE(Schema::ensureCurrent(c));
    auto other = db().otherConnection();
    auto dropServerSide = [&] {
        const QVariant pid = c.scalar(QStringLiteral("SELECT pg_backend_pid()"));
        ASSERT_TRUE(other->scalar(QStringLiteral("SELECT pg_terminate_backend(?, 60000)"), {pid}).toBool());
    };
    dropServerSide();
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT 7")).toInt(), 7);

    // The build that recorded the number below this one's is still running here.
    recordCoordination(*other, QString::number(kCoordinationVersion - 1));
    try {
        Schema::ensureCurrent(*other);
        ADD_FAILURE() << "raised while a workstation of an older build runs";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), ErrorKind::Schema);
        EXPECT_TRUE(
            e.description().startsWith(QStringLiteral("Workstations of an older version of the program are still running on the database")))
            << e.description().toStdString();
        EXPECT_TRUE(e.description().contains(QStringLiteral(", at 127.0.0.1. "))) << e.description().toStdString();
    }
    EXPECT_EQ(recordedCoordination(*other).toString().toStdString(), std::to_string(kCoordinationVersion - 1));

    recordCoordination(*other, QString::number(kCoordinationVersion + 1));
    dropServerSide();
    const QString before = testsupport::databaseSnapshot(*other);
    const std::pair<const char*, std::function<void()>> works[] = {
        {"read", [&] { c.scalar(QStringLiteral("SELECT 7")); }},
        {"write",
         [&] {
             c.insert(QStringLiteral("Security"), {{QStringLiteral("UserId"), QStringLiteral("LATE")}});
         }},
    };
    for (const auto& [name, work] : works) {
        SCOPED_TRACE(name);
        try {
            work();
            ADD_FAILURE() << "ran under a newer version";
        } catch (const DbError& e) {
            EXPECT_EQ(e.kind(), ErrorKind::NewerDatabase) << e.description().toStdString();
        }
    }
    EXPECT_EQ(testsupport::databaseSnapshot(*other).toStdString(), before.toStdString());
}

TEST_P(SchemaTest, SecurityHoldsEveryRightAndListsNewUsers) {
    const Table* security = Schema::table(QStringLiteral("Security"));
    ASSERT_NE(security, nullptr);
    int rights = 0;
    for (const Column& c : security->columns) rights += c.type == ColType::Bool;
    EXPECT_EQ(rights, 66);  // Scanner, the 54 rights of the user editor, 11 set by no window
    for (const char* right : {"ProcessBackorders", "ViewVendor", "CCProcessing", "CustomerList", "ManualShip",
                              "OrderOverride", "PrintProductBOMs", "ProductLocationsUpdate", "ProductStatus",
                              "ProductValuationMaint", "QuickQtyChange", "SystemSec", "OrderStatusUpdate"}) {
        const Column* c = security->column(QString::fromLatin1(right));
        ASSERT_NE(c, nullptr) << right;
        EXPECT_EQ(c->type, ColType::Bool) << right;
    }

    Connection& c = MainConnection();
    const QString hash = QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$") + QString(22, QLatin1Char('s')) +
                         QLatin1Char('$') + QString(43, QLatin1Char('h'));
    c.insert(QStringLiteral("Security"), {{QStringLiteral("UserId"), QStringLiteral("JDOE")},
                                          {QStringLiteral("UserName"), QStringLiteral("Jane Doe")},
                                          {QStringLiteral("Password"), hash}});
    Recordset rs = c.select(QStringLiteral("SELECT * FROM \"Security\" WHERE \"UserId\" = ?"), {QStringLiteral("jdoe")});
    ASSERT_EQ(rs.count(), 1);
    EXPECT_EQ(rs.value(QStringLiteral("Status")).toString(), QStringLiteral("ACTIVE"));
    EXPECT_EQ(rs.value(QStringLiteral("Password")).toString(), hash);
    EXPECT_EQ(rs.value(QStringLiteral("CustomerList")), QVariant(false));
    EXPECT_EQ(rs.value(QStringLiteral("Scanner")), QVariant(false));

    // A user id is at most five characters.
    EXPECT_THROW(c.insert(QStringLiteral("Security"), {{QStringLiteral("UserId"), QStringLiteral("TOOLONG")}}), DbError);
}

struct DuplicateCase {
    const char* table;
    QVariantHash first;
    QVariantHash second;  // same key as the first
};

TEST_P(SchemaTest, KeysRefuseSecondRowOfTheSameKey) {
    const QDate day(2004, 7, 5);
    const DuplicateCase cases[] = {
        {"Calendar", {{"dDate", day}}, {{"dDate", day}}},
        {"Security", {{"UserId", "AB"}}, {{"UserId", "ab"}}},
        {"Customer Identification",
         {{"CustomerId", "KM1000"}, {"Division", ""}, {"Department", ""}, {"Name", "First"}},
         {{"CustomerId", "KM1000 "}, {"Division", "          "}, {"Department", ""}, {"Name", "Second"}}},
        {"Status Definitions",
         {{"CustomerId", "KM1000"}, {"Division", ""}, {"Department", ""}, {"Stage", "PRNT"}, {"Seq", 1}},
         {{"CustomerId", "KM1000"}, {"Division", ""}, {"Department", ""}, {"Stage", "prnt"}, {"Seq", 2}}},
        {"ComponentVendors",
         {{"CustomerId", "ALLCUST"}, {"Division", ""}, {"Department", ""}, {"ComponentId", "C1"}, {"Type", "C"},
          {"VendId", "V1"}, {"Price", 2.5}},
         {{"CustomerId", "ALLCUST"}, {"Division", ""}, {"Department", ""}, {"ComponentId", "C1"}, {"Type", "C"},
          {"VendId", "V1"}, {"Price", 3.0}}},
        {"SiteOption", {{"Name", "Email.DisplayColor"}}, {{"Name", "email.displaycolor"}}},
    };
    Connection& c = MainConnection();
    for (const DuplicateCase& k : cases) {
        SCOPED_TRACE(k.table);
        const QString table = QString::fromLatin1(k.table);
        c.exec(QStringLiteral("DELETE FROM %1").arg(q(table)));
        c.insert(table, k.first);
        try {
            c.insert(table, k.second);
            ADD_FAILURE() << "second row accepted";
        } catch (const DbError& e) {
            EXPECT_EQ(e.kind(), ErrorKind::DuplicateKey) << e.description().toStdString();
        }
    }
}

TEST_P(SchemaTest, AccountsAndHistoryRowsGetTheirNumbers) {
    Connection& c = MainConnection();
    const QVariant a = c.insert(QStringLiteral("Customer Identification"),
                                {{QStringLiteral("CustomerId"), QStringLiteral("A1")}, {QStringLiteral("Division"), QStringLiteral("")},
                                 {QStringLiteral("Department"), QStringLiteral("")}, {QStringLiteral("Name"), QStringLiteral("A")}});
    const QVariant b = c.insert(QStringLiteral("Customer Identification"),
                                {{QStringLiteral("CustomerId"), QStringLiteral("A1")}, {QStringLiteral("Division"), QStringLiteral("EAST")},
                                 {QStringLiteral("Department"), QStringLiteral("")}, {QStringLiteral("Name"), QStringLiteral("B")}});
    ASSERT_TRUE(a.isValid());
    EXPECT_GT(b.toInt(), a.toInt());
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT \"Inactive\" FROM \"Customer Identification\" WHERE \"AutoId\" = ?"), {a}).toInt(), 0);

    // An order-level change leaves the line number empty.
    const QVariant h = c.insert(QStringLiteral("Order Modify History"),
                                {{QStringLiteral("CustomerId"), QStringLiteral("A1")}, {QStringLiteral("Division"), QStringLiteral("")},
                                 {QStringLiteral("Department"), QStringLiteral("")}, {QStringLiteral("OrderID"), 7},
                                 {QStringLiteral("ModifyDte"), QDate(2004, 1, 2)}, {QStringLiteral("Comments"), QString(500, QLatin1Char('x'))}});
    ASSERT_TRUE(h.isValid());
    EXPECT_TRUE(c.scalar(QStringLiteral("SELECT \"SeqNo\" FROM \"Order Modify History\" WHERE \"AutoId\" = ?"), {h}).isNull());
}

TEST_P(SchemaTest, SeedAddsOnlyWhatIsAbsent) {
    Connection& c = MainConnection();
    auto count = [&](const QString& sql) { return c.scalar(sql).toInt(); };
    const QString generic = QStringLiteral(
        "SELECT COUNT(*) FROM \"Status Definitions\" WHERE \"CustomerId\" = 'GENERIC' AND \"Division\" = 'GEN' "
        "AND \"Department\" = 'GEN'");
    const QString options = QStringLiteral("SELECT COUNT(*) FROM \"SiteOption\"");

    database::seedBaseData(c);
    const int stages = count(generic);
    EXPECT_EQ(stages, 14);
    EXPECT_EQ(count(options), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"Status Definitions\" WHERE \"EndStatus\" <> 0 AND "
                                   "\"Stage\" IN ('SHIP', 'COMP', 'CANC', 'UNAV', 'REJ', 'PACK', 'TRNS')")),
              7);

    // A second run adds nothing and leaves changed rows alone; a removed row comes back.
    c.exec(QStringLiteral("UPDATE \"Status Definitions\" SET \"Description\" = 'Ours' WHERE \"Stage\" = 'REC'"));
    c.exec(QStringLiteral("DELETE FROM \"Status Definitions\" WHERE \"Stage\" = 'HOLD'"));
    database::seedBaseData(c);
    database::seedBaseData(c);
    EXPECT_EQ(count(generic), stages);
    EXPECT_EQ(count(options), 2);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT \"Description\" FROM \"Status Definitions\" WHERE \"Stage\" = 'REC'")).toString(),
              QStringLiteral("Ours"));
}

TESSARY_ENGINES(SchemaTest);

}  // namespace
