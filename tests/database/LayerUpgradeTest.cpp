// The upgrade of the cost layers of a build that took them in the order of their dates:
// every layer is kept and taken in the order it had, and a layer received after the upgrade
// comes after all of them; the upgrade is all or nothing.

#include "database/CostLayers.h"
#include "platform/data/Connections.h"
#include "platform/data/Dialect.h"
#include "platform/data/FaultHook.h"
#include "platform/data/Schema.h"
#include "platform/data/Transaction.h"
#include "platform/types/MoneyValue.h"
#include "support/DbFixture.h"
#include "support/FaultSweep.h"

#include <gtest/gtest.h>

using namespace data;

namespace {

class LayerUpgradeTest : public testsupport::DbTest {};

const CustomerKey kKey{QStringLiteral("LAY100"), QString(), QString()};
const QString kItem = QStringLiteral("WIDGET-7");

// A layer of one unit as the earlier build stored it.
void addLayer(Connection& c, const QVariant& valDate, const char* cost) {
    c.insert(QStringLiteral("ProductValuations"), {{QStringLiteral("CustomerId"), kKey.customerId},
                                                   {QStringLiteral("Division"), kKey.division},
                                                   {QStringLiteral("Department"), kKey.department},
                                                   {QStringLiteral("ProductIdentifier"), kItem},
                                                   {QStringLiteral("ValDate"), valDate},
                                                   {QStringLiteral("Qty"), 1},
                                                   {QStringLiteral("Cost"), QVariant::fromValue(*Money::parse(QLatin1String(cost)))}});
}

TEST_P(LayerUpgradeTest, StoredLayersKeepTheirOrderAndLaterOnesComeAfter) {
    testsupport::TestDatabase older(engine(), false);
    auto c = older.otherConnection();
    Table layers = *Schema::table(QStringLiteral("ProductValuations"));
    layers.columns.removeIf([](const Column& col) { return col.name == QLatin1String("ValOrder"); });
    for (const QString& s : c->dialect().createTable(layers)) c->exec(s);
    // Added in this order, taken by date: the undated one, then January, then March.
    addLayer(*c, QDateTime(QDate(2024, 3, 1), QTime(9, 0)), "3.0050");
    addLayer(*c, QDateTime(QDate(2024, 1, 1), QTime(9, 0)), "1.2550");
    addLayer(*c, QVariant(), "0.5050");

    const QStringList table{QStringLiteral("ProductValuations")};
    const QString before = testsupport::databaseSnapshot(*c, table);
    const QString lastWriteText = QStringLiteral("UPDATE \"ProductValuations\" SET \"ValOrder\"");
    const int lastWrite = testsupport::lastStatementStartingWith(*c, [&] { Schema::upgrade(*c); }, lastWriteText);
    ASSERT_GT(lastWrite, 0);
    for (int n = 1; n <= lastWrite; ++n) {
        SCOPED_TRACE(n);
        failStatement(*c, n);
        EXPECT_THROW(Schema::upgrade(*c), DbError);
        clearFault(*c);
        EXPECT_EQ(testsupport::databaseSnapshot(*c, table).toStdString(), before.toStdString());
        EXPECT_FALSE(c->dialect().existingColumns(*c, table[0]).contains(QStringLiteral("ValOrder"), Qt::CaseInsensitive));
    }

    Schema::upgrade(*c);
    Schema::upgrade(*c);  // a second run changes nothing
    c->insert(QStringLiteral("Customer Identification"), {{QStringLiteral("CustomerId"), kKey.customerId},
                                                          {QStringLiteral("Division"), kKey.division},
                                                          {QStringLiteral("Department"), kKey.department},
                                                          {QStringLiteral("ProductValuation"), 1}});
    database::NewLayer received;
    received.qty = 1;
    received.cost = *Money::parse(QStringLiteral("12.0050"));
    received.valDate = QDateTime(QDate(2023, 6, 1), QTime(9, 0));  // a clock set far back
    database::insertLayer(*c, database::productLayers(), kKey, kItem, received);
    QStringList taken;
    for (int i = 0; i < 4; ++i) {
        database::adjustLayers(*c, database::productLayers(), kKey, kItem, -1, QStringLiteral("ADMIN"), QStringLiteral("ADJ"), 0, 0);
        taken << moneyOfValue(c->scalar(QStringLiteral("SELECT \"Cost\" FROM \"ProductValuationHistory\" WHERE \"AutoId\" = "
                                                       "(SELECT MAX(\"AutoId\") FROM \"ProductValuationHistory\")")))
                     .toString();
    }
    EXPECT_EQ(taken, (QStringList{"0.5050", "1.2550", "3.0050", "12.0050"}));
}

TESSARY_ENGINES(LayerUpgradeTest);

}  // namespace
