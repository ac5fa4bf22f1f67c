// Two workstations proposing a reorder of the same product at the same moment, on
// PostgreSQL: one proposal is added, the other finds it, and the product has one open
// reorder. Each workstation holds its transaction open until the other has written or waits
// for it, so without a guard in the database both would add one.

#include "platform/data/Connection.h"
#include "platform/data/Connections.h"
#include "platform/types/Money.h"
#include "stock/movements/ReorderRecords.h"
#include "support/DbFixture.h"
#include "support/Workstations.h"

#include <gtest/gtest.h>
#include <QStringList>

namespace {

const CustomerKey kReorderRaceCustomer(QStringLiteral("RACE20"), QString(), QString());
const QString kReorderRaceProduct = QStringLiteral("P-REORDER");

TEST(ReorderRaceWorker, ProposesAReorderWhenStartedAsAWorkstation) {
    const std::optional<testsupport::Workstation> w = testsupport::thisWorkstation();
    if (!w) return;
    stock::movements::Proposal proposal = stock::movements::Proposal::NoProduct;
    testsupport::writeOverlapping(
        *w, [&] { proposal = stock::movements::proposeReorder(kReorderRaceCustomer, kReorderRaceProduct, 400, 150); });
    w->writeResult(proposal == stock::movements::Proposal::Added         ? "Added"
                   : proposal == stock::movements::Proposal::AlreadyOpen ? "AlreadyOpen"
                                                                         : "Other");
    data::ResetConnections();
}

TEST(ReorderRaceTest, OfTwoWorkstationsProposingAtOnceOneAddsTheReorder) {
    if (!testsupport::pgServer()) {
        ASSERT_NE(qEnvironmentVariable("CI"), QStringLiteral("true")) << "CI runs this test on PostgreSQL";
        GTEST_SKIP() << "needs the PostgreSQL server of scripts/test.sh (TESSARY_TEST_PG)";
    }
    testsupport::TestDatabase db(data::Engine::PostgreSQL);
    data::MainConnection().insert(QStringLiteral("Customer Product Identification"),
                                  {{QStringLiteral("CustomerId"), kReorderRaceCustomer.customerId},
                                   {QStringLiteral("Division"), kReorderRaceCustomer.division},
                                   {QStringLiteral("Department"), kReorderRaceCustomer.department},
                                   {QStringLiteral("ProductIdentifier"), kReorderRaceProduct},
                                   {QStringLiteral("RolledUpCost"), QVariant::fromValue(Money::fromWhole(2))}});
    EXPECT_EQ(testsupport::runTwoWorkstations(db, QStringLiteral("ReorderRaceWorker.*")),
              QStringList({QStringLiteral("Added"), QStringLiteral("AlreadyOpen")}));
    EXPECT_EQ(data::MainConnection()
                  .scalar(QStringLiteral("SELECT COUNT(*) FROM \"ReOrders\" WHERE \"PubId\" = ?"), {kReorderRaceProduct})
                  .toInt(),
              1);
}

}  // namespace
