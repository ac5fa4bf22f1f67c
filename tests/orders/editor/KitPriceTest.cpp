// The demo catalogue's kit: its bill of materials rolls up to the kit's own price whichever
// way the line gets it, from the line editor's BOM or from Atch All BOM.

#include "common/Session.h"
#include "components/BomModule.h"
#include "database/DemoData.h"
#include "database/OrderSample.h"
#include "database/Seed.h"
#include "orders/core/LineBoms.h"
#include "orders/core/OrderTypeFlags.h"
#include "orders/core/OrderWorkingSet.h"
#include "platform/data/Connections.h"
#include "platform/types/Money.h"
#include "support/DbFixture.h"

#include <gtest/gtest.h>

namespace {

class KitPriceTest : public testsupport::DbTest {};

TEST_P(KitPriceTest, AKitLineAttachedEitherWayHasTheKitsPrice) {
    data::Connection& c = data::MainConnection();
    database::seedBaseData(c);
    database::seedDemoData(c, QDate(2026, 3, 18));
    const CustomerKey key(QStringLiteral("KM1000"), QString(), QString());
    Session::instance().setCurrentCustomer(key, Session::Refresh::ByCaller);
    const QString kit = database::sample::kDemandProduct;
    const Money kitPrice = *Money::parse(QStringLiteral("45.00"));

    // The line editor's way: the catalogue rows copied onto the line, then rolled up.
    QList<QVariantHash> rows;
    ASSERT_EQ(components::CopyBOM(rows, kit, kit), 0) << components::BomModuleText.toStdString();
    EXPECT_EQ(components::RollUpBOM(rows, kit), kitPrice);

    // Atch All BOM: every kit line of the order gets its rows and the rolled-up price.
    orders::core::OrderWorkingSet set(key);
    data::Recordset& lines = set.lines();
    lines.addNew();
    lines.setValue(QStringLiteral("SeqNo"), 1);
    lines.setValue(QStringLiteral("PubId"), kit);
    lines.setValue(QStringLiteral("PubRev"), QStringLiteral("A"));
    lines.setValue(QStringLiteral("Status"), QStringLiteral("ENTR"));
    lines.setValue(QStringLiteral("SplitType"), QStringLiteral("D"));
    lines.setValue(QStringLiteral("HasBOM"), false);
    lines.setValue(QStringLiteral("AutoAttach"), false);
    lines.setValue(QStringLiteral("Qty"), 1);
    lines.update();
    EXPECT_TRUE(orders::core::AttachAllLineBoms(set, orders::core::OrderTypeFlags{}).isEmpty());
    lines.moveFirst();
    EXPECT_EQ(lines.value(QStringLiteral("Price")).value<Money>(), kitPrice);
}

}  // namespace

TESSARY_ENGINES(KitPriceTest);
