// Money is read as money wherever a statement reads it: a money column read through a join or
// under another name, on both engines, and on PostgreSQL a decimal the statement computes (a
// sum of money) exactly, never through a double.

#include "platform/data/Connections.h"
#include "platform/data/FaultHook.h"
#include "platform/data/Schema.h"
#include "platform/types/Money.h"
#include "platform/types/MoneyValue.h"
#include "platform/types/Values.h"
#include "support/DbFixture.h"

#include <gtest/gtest.h>
#include <functional>

using namespace data;

namespace {

TableDeclaration moneyItems({QStringLiteral("FixtureMoneyItems"),
                             {int32(QStringLiteral("RowNo"), false), text(QStringLiteral("Label"), 10)},
                             {QStringLiteral("RowNo")}});
TableDeclaration moneyPrices({QStringLiteral("FixtureMoneyPrices"),
                              {int32(QStringLiteral("RowNo"), false), money(QStringLiteral("Amount"))},
                              {QStringLiteral("RowNo")}});

class MoneyReadsTest : public testsupport::DbTest {
protected:
    // 3.1650, 12.5000, Null, 1000.0000 and 262.5300: their sum is 1278.1950.
    static void addRows() {
        Connection& c = MainConnection();
        const char* amounts[] = {"3.1650", "12.5000", nullptr, "1000.0000", "262.5300"};
        for (int i = 0; i < 5; ++i) {
            c.insert(QStringLiteral("FixtureMoneyItems"), {{"RowNo", i + 1}, {"Label", QStringLiteral("row %1").arg(i + 1)}});
            c.insert(
                QStringLiteral("FixtureMoneyPrices"),
                {{"RowNo", i + 1}, {"Amount", amounts[i] ? QVariant::fromValue(*Money::parse(QLatin1String(amounts[i]))) : QVariant()}});
        }
    }
};

TEST_P(MoneyReadsTest, AMoneyColumnReadThroughAJoinOrRenamedIsMoney) {
    addRows();
    Connection& c = MainConnection();
    const QString join = QStringLiteral(
        "FROM \"FixtureMoneyItems\" i JOIN \"FixtureMoneyPrices\" p ON p.\"RowNo\" = i.\"RowNo\" "
        "WHERE i.\"Label\" <> ? ORDER BY i.\"RowNo\" %1");
    for (const char* column : {"p.\"Amount\"", "p.\"Amount\" AS \"Cost\"", "p.\"Amount\" AS \"Label\""}) {
        for (const bool descending : {false, true}) {
            const QString sql = QStringLiteral("SELECT %1, i.\"RowNo\" ").arg(QLatin1String(column)) +
                                join.arg(descending ? QStringLiteral("DESC") : QStringLiteral("ASC"));
            const std::pair<const char*, std::function<Recordset()>> reads[] = {
                {"whole", [&] { return c.select(sql, {QStringLiteral("x")}, QString(), true); }},
                {"in stages", [&] { return c.selectStaged(sql, {QStringLiteral("x")}, 1); }},
            };
            for (const auto& [how, open] : reads) {
                SCOPED_TRACE(std::string(column) + (descending ? ", in reverse, " : ", ") + how);
                Recordset rs = open();
                EXPECT_EQ(int(rs.field(0).type), int(ColType::Money));
                QStringList read;
                for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
                    const QVariant v = rs.value(0);
                    read << (v.isNull()                             ? QStringLiteral("Null")
                             : v.userType() == qMetaTypeId<Money>() ? v.value<Money>().toString(2)
                                                                    : v.toString());
                }
                EXPECT_EQ(read.join(QLatin1Char(' ')).toStdString(),
                          descending ? "262.53 1000.00 Null 12.50 3.16" : "3.16 12.50 Null 1000.00 262.53");
            }
        }
    }
}

// A sum of money and a computed amount: the same amount on both engines; on PostgreSQL read
// exactly, also where a double could not hold it.
TEST_P(MoneyReadsTest, ASumOfMoneyIsReadAsItsAmount) {
    addRows();
    Connection& c = MainConnection();
    const QVariant sum = c.scalar(QStringLiteral("SELECT SUM(\"Amount\") FROM \"FixtureMoneyPrices\""));
    EXPECT_EQ(moneyOfValue(sum).toString().toStdString(), "1278.1950");
    if (c.engine() != Engine::PostgreSQL) return;
    EXPECT_EQ(sum.userType(), qMetaTypeId<Money>());
    const Recordset big =
        c.select(QStringLiteral("SELECT \"Amount\" + 12345678901000 AS \"Big\", COUNT(*) AS \"Rows\", "
                                "AVG(\"RowNo\") AS \"Mean\" FROM \"FixtureMoneyPrices\" WHERE \"RowNo\" = 1 "
                                "GROUP BY \"Amount\""));
    ASSERT_EQ(big.count(), 1);
    EXPECT_EQ(big.valueAt(0, 0).value<Money>().toString().toStdString(), "12345678901003.1650");
    EXPECT_EQ(big.valueAt(0, 1).toLongLong(), 1);
    EXPECT_EQ(big.valueAt(0, 2).toLongLong(), 1) << "a whole decimal reads as a whole number";
}

// A stored value that is no number where money is read is an error that names it, never
// $0.00: a text in a SQLite money column (also empty), and on PostgreSQL a decimal that is no
// finite number (a money column cannot hold one).
TEST_P(MoneyReadsTest, AStoredValueThatIsNoNumberIsAnErrorNamingIt) {
    Connection& c = MainConnection();
    QList<std::pair<QString, QString>> reads;  // the statement, and the value it must name
    if (c.engine() == Engine::SQLite) {
        for (const char* stored : {"abc", ""}) {
            const int row = int(reads.size()) + 1;
            c.exec(QStringLiteral("INSERT INTO \"FixtureMoneyPrices\" (\"RowNo\", \"Amount\") VALUES (%1, '%2')")
                       .arg(row)
                       .arg(QLatin1String(stored)));
            reads.append(
                {QStringLiteral("SELECT \"Amount\" FROM \"FixtureMoneyPrices\" WHERE \"RowNo\" = %1").arg(row), QLatin1String(stored)});
        }
    } else {
        for (const char* stored : {"Infinity", "-Infinity", "NaN"})
            reads.append({QStringLiteral("SELECT CAST('%1' AS NUMERIC) AS \"Amount\"").arg(QLatin1String(stored)), QLatin1String(stored)});
    }
    for (const auto& [sql, stored] : reads) {
        SCOPED_TRACE(sql.toStdString());
        const std::pair<const char*, std::function<QVariant()>> ways[] = {
            {"whole", [&] { return c.select(sql, {}, QString(), true).valueAt(0, 0); }},
            {"in stages", [&] { return c.selectStaged(sql, {}, 1).valueAt(0, 0); }},
            {"one value", [&] { return c.scalar(sql); }},
        };
        for (const auto& [how, read] : ways) {
            SCOPED_TRACE(how);
            try {
                const QVariant v = read();
                ADD_FAILURE() << "read as " << v.typeName() << " " << valueText(v).toStdString();
            } catch (const ConversionError& e) {
                EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QLatin1Char('"') + stored + QLatin1Char('"'))) << e.what();
            }
        }
    }
}

// The connection of process locks reads no table: taking, asking after and letting go of a
// lock never reads the catalog's column names, which every other connection reads once.
TEST_P(MoneyReadsTest, TheConnectionOfProcessLocksReadsNoCatalog) {
    if (MainConnection().engine() != Engine::PostgreSQL) GTEST_SKIP() << "SQLite's locks are bytes of the file";
    ResetConnections();
    const int before = catalogReads();
    ASSERT_TRUE(TakeProcessLock(QStringLiteral("catalog test")));
    EXPECT_TRUE(ProcessLockHeldHere(QStringLiteral("catalog test")));
    ReleaseProcessLock(QStringLiteral("catalog test"));
    EXPECT_FALSE(ProcessLockHeldHere(QStringLiteral("catalog test")));
    EXPECT_EQ(catalogReads(), before);
    MainConnection().scalar(QStringLiteral("SELECT COUNT(*) FROM \"FixtureMoneyItems\""));
    EXPECT_GT(catalogReads(), before) << "the main connection reads it before its first select";
}

TESSARY_ENGINES(MoneyReadsTest);

}  // namespace
