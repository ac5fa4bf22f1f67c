// A column takes its table's declared kind only when the driver says it reads that table's
// column; a value a statement computes under the name of one of the table's columns, or a
// union whose arms read different columns, is read as stored, on both engines.

#include "platform/data/Connections.h"
#include "platform/data/Schema.h"
#include "platform/types/Money.h"
#include "platform/types/MoneyValue.h"
#include "support/DbFixture.h"

#include <gtest/gtest.h>
#include <functional>

using namespace data;

namespace {

TableDeclaration aliasedItems({QStringLiteral("FixtureAliasedItems"),
                               {int32(QStringLiteral("RowNo"), false), text(QStringLiteral("Code"), 10), int16(QStringLiteral("Qty")),
                                money(QStringLiteral("Price"))},
                               {QStringLiteral("RowNo")}});

class ComputedColumnKindsTest : public testsupport::DbTest {};

// Rows 1 to 4 hold the prices Null, 2.00, 0.75 and 0.40 (and the quantity 7 each); each
// statement reads them in row order, then in reverse, whole and in stages.
TEST_P(ComputedColumnKindsTest, AComputedValueNamedAfterATableColumnIsReadAsStored) {
    Connection& c = MainConnection();
    const QList<QVariant> prices{QVariant(), QVariant::fromValue(Money::fromWhole(2)), QVariant::fromValue(Money::fromRaw(7500)),
                                 QVariant::fromValue(Money::fromRaw(4000))};
    for (int i = 0; i < prices.size(); ++i)
        c.insert(QStringLiteral("FixtureAliasedItems"), {{QStringLiteral("RowNo"), i + 1},
                                                         {QStringLiteral("Code"), QStringLiteral("P")},
                                                         {QStringLiteral("Qty"), 7},
                                                         {QStringLiteral("Price"), prices[i]}});
    const struct {
        const char* name;
        QString sql;  // %1: the order of the rows
    } statements[] = {
        {"a product named as the quantity",
         QStringLiteral(
             "SELECT \"Price\" * 1 AS \"Qty\", \"RowNo\" FROM \"FixtureAliasedItems\" WHERE \"Code\" = ? ORDER BY \"RowNo\" %1")},
        {"the price named as the quantity",
         QStringLiteral("SELECT \"Price\" AS \"Qty\", \"RowNo\" FROM \"FixtureAliasedItems\" WHERE \"Code\" = ? ORDER BY \"RowNo\" %1")},
        {"a union whose first arm reads the quantity",
         QStringLiteral("SELECT \"Qty\", \"RowNo\" FROM \"FixtureAliasedItems\" WHERE \"Code\" = ? AND \"RowNo\" < 0 UNION ALL "
                        "SELECT \"Price\", \"RowNo\" FROM \"FixtureAliasedItems\" WHERE \"Code\" = ? ORDER BY 2 %1")},
    };
    for (const auto& statement : statements) {
        for (const bool descending : {false, true}) {
            const QString sql = statement.sql.arg(descending ? QStringLiteral("DESC") : QStringLiteral("ASC"));
            const QVariantList params(sql.count(QLatin1Char('?')), QStringLiteral("P"));
            const std::pair<const char*, std::function<Recordset()>> reads[] = {
                {"whole", [&] { return c.select(sql, params, QString(), true); }},
                {"updatable", [&] { return c.select(sql, params); }},
                {"in stages", [&] { return c.selectStaged(sql, params, 1); }},
            };
            for (const auto& [how, open] : reads) {
                SCOPED_TRACE(std::string(statement.name) + (descending ? ", in reverse, " : ", ") + how);
                Recordset rs = open();
                ASSERT_EQ(rs.count(), prices.size());
                EXPECT_NE(int(rs.field(0).type), int(ColType::Int16));
                QStringList read;
                for (rs.moveFirst(); !rs.eof(); rs.moveNext())
                    read << (rs.value(0).isNull() ? QStringLiteral("Null") : moneyOfValue(rs.value(0)).toString(2));
                EXPECT_EQ(read.join(QLatin1Char(' ')).toStdString(), descending ? "0.40 0.75 2.00 Null" : "Null 2.00 0.75 0.40");
            }
        }
    }
    // The table's own columns keep their declared kinds.
    const Recordset plain = c.select(QStringLiteral("SELECT \"Qty\", \"Price\" FROM \"FixtureAliasedItems\" ORDER BY \"RowNo\""));
    EXPECT_EQ(int(plain.field(0).type), int(ColType::Int16));
    EXPECT_EQ(int(plain.field(1).type), int(ColType::Money));
    EXPECT_EQ(plain.field(1).tableColumn, 3);
    EXPECT_EQ(plain.valueAt(2, 1).value<Money>(), Money::fromRaw(7500));
}

TESSARY_ENGINES(ComputedColumnKindsTest);

}  // namespace
