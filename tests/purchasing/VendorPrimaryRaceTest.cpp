// Two workstations ticking Primary for the same item at the same moment, on PostgreSQL:
// one save lands, the other is told that the item already has a primary, and the item keeps
// one primary vendor link (or supplier). Each workstation holds its transaction open until
// the other has written or waits for it, so without a guard in the database both would land.

#include "platform/data/Connection.h"
#include "platform/data/Connections.h"
#include "purchasing/SupplierTerms.h"
#include "purchasing/VendorLinks.h"
#include "support/DbFixture.h"
#include "support/Workstations.h"

#include <gtest/gtest.h>
#include <QStringList>

namespace {

const CustomerKey kRaceCustomer(QStringLiteral("RACE10"), QStringLiteral("EAST"), QStringLiteral("MAIN"));
const QString kRaceItem = QStringLiteral("P-RACE");
const QString kRaceCase = QStringLiteral("TESSARY_PRIMARY_RACE");

// What one workstation's save answers: "Saved" or "Refused".
QByteArray savePrimary(const QString& which, const QString& vendId) {
    if (which == QLatin1String("links")) {
        const purchasing::VendorLinkItem item{kRaceCustomer, kRaceItem, purchasing::kProductLink};
        data::Recordset links = purchasing::OpenVendorLinks(item);
        purchasing::VendorLinkValues values;
        values.vendId = vendId;
        values.primary = true;
        const auto saved = purchasing::SaveVendorLink(links, item, values, true, QStringLiteral("WS"));
        return saved == purchasing::VendorLinkSave::Saved ? "Saved" : "Refused";
    }
    purchasing::SupplierTermsRow row;
    row.productId = kRaceItem;
    row.suppId = vendId;
    row.primary = true;
    row.type = QStringLiteral("P");
    return purchasing::SaveSupplierTerms(row, true) == purchasing::SupplierTermsSave::Saved ? "Saved" : "Refused";
}

TEST(PrimaryRaceWorker, SavesAPrimaryWhenStartedAsAWorkstation) {
    const std::optional<testsupport::Workstation> w = testsupport::thisWorkstation();
    if (!w) return;
    QByteArray answer;
    testsupport::writeOverlapping(
        *w, [&] { answer = savePrimary(w->values.value(kRaceCase), w->number == 1 ? QStringLiteral("ALPHA") : QStringLiteral("BETA")); });
    w->writeResult(answer);
    data::ResetConnections();
}

TEST(PrimaryRaceTest, OfTwoWorkstationsTickingPrimaryAtOnceOneSavesAndTheOtherIsRefused) {
    if (!testsupport::pgServer()) {
        ASSERT_NE(qEnvironmentVariable("CI"), QStringLiteral("true")) << "CI runs this test on PostgreSQL";
        GTEST_SKIP() << "needs the PostgreSQL server of scripts/test.sh (TESSARY_TEST_PG)";
    }
    const std::pair<const char*, const char*> cases[] = {
        {"links", "SELECT COUNT(*) FROM \"ComponentVendors\" WHERE \"IsPrimary\" <> 0"},
        {"terms", "SELECT COUNT(*) FROM \"Finished Goods\" WHERE \"IsPrimary\" <> 0"},
    };
    for (const auto& [which, primaries] : cases) {
        SCOPED_TRACE(which);
        testsupport::TestDatabase db(data::Engine::PostgreSQL);
        EXPECT_EQ(testsupport::runTwoWorkstations(db, QStringLiteral("PrimaryRaceWorker.*"), {{kRaceCase, QLatin1String(which)}}),
                  QStringList({QStringLiteral("Refused"), QStringLiteral("Saved")}));
        EXPECT_EQ(data::MainConnection().scalar(QLatin1String(primaries)).toInt(), 1);
    }
}

}  // namespace
