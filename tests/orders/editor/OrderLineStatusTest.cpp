// The line-status tests: closed statuses, the statuses an order type allows, and the walks
// over the working lines that leave the cursor where the form state relies on it.

#include "orders/core/OrderLineStatus.h"
#include "orders/core/OrderWorkingSet.h"

#include "database/OrderSample.h"
#include "support/OrderFixture.h"

#include <gtest/gtest.h>

using namespace orders::core;

namespace {

TEST(OrderLineStatusTest, ClosedStatusesAndTheStatusesATypeAllows) {
    EXPECT_TRUE(IsClosedStatus(" pack"));
    EXPECT_TRUE(IsClosedStatus("REJ "));
    EXPECT_FALSE(IsClosedStatus("HOLD"));
    EXPECT_FALSE(IsClosedStatus(""));
    struct Case {
        const char* status;
        bool autoShip;
        bool autoReroute;
        bool valid;
    };
    const Case cases[] = {
        {"ship", true, false, false}, {"ship", false, true, true},  {" TRNS", true, false, false},
        {"DMND", false, true, false}, {"dmnd", false, false, true}, {"HOLD", true, true, false},
        {"ENTR", true, true, true},   {"REC", true, true, true},    {"BACK", true, true, true},
        {"PROD", true, true, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ValidStatus(c.status, c.autoShip, c.autoReroute), c.valid)
            << c.status << " autoShip " << c.autoShip << " autoReroute " << c.autoReroute;
}

class OrderLineWalkTest : public testsupport::OrderTest {
protected:
    // A new order's working lines with these statuses.
    std::unique_ptr<OrderWorkingSet> withLines(const QStringList& statuses) {
        auto set = OrderWorkingSet::open(kModeAdd, orderKey(), 0);
        int seq = 0;
        for (const QString& s : statuses) {
            set->lines().addNew();
            set->lines().setValue("SeqNo", ++seq);
            setField(set->lines(), "Status", s);
        }
        return set;
    }
};

TEST_P(OrderLineWalkTest, AllLinesPackedStopsAtTheFirstOtherLine) {
    auto none = withLines({});
    EXPECT_FALSE(AllLinesPacked(none->lines()));
    auto mixed = withLines({"PACK", "ENTR", "PACK"});
    EXPECT_FALSE(AllLinesPacked(mixed->lines()));
    EXPECT_EQ(mixed->lines().position(), 1);
    auto packed = withLines({"PACK", "PACK "});
    EXPECT_TRUE(AllLinesPacked(packed->lines()));
    EXPECT_TRUE(packed->lines().eof());
    EXPECT_FALSE(AllLinesPacked(withLines({"pack"})->lines()));
}

TEST_P(OrderLineWalkTest, AnyLineInEndStageAsksTheCustomersStages) {
    EXPECT_FALSE(AnyLineInEndStage(withLines({})->lines(), orderKey()));
    auto set = withLines({"STK", QStringLiteral(" ") + database::sample::kEndStage, "HOLD"});
    EXPECT_TRUE(AnyLineInEndStage(set->lines(), orderKey()));
    EXPECT_EQ(set->lines().position(), 1);
    auto open = withLines({"STK", "HOLD"});
    EXPECT_FALSE(AnyLineInEndStage(open->lines(), orderKey()));
    EXPECT_TRUE(open->lines().eof());
    // Another customer's end stage is no end stage of this order.
    EXPECT_FALSE(AnyLineInEndStage(withLines({database::sample::kEndStage})->lines(),
                                   CustomerKey(QStringLiteral("OTHER"), QString(), QString())));
}

}  // namespace

TESSARY_ENGINES(OrderLineWalkTest);
