// Distribution charges: the worked examples, the range rules case by case, and a month of
// shipments priced by the export and by an independent walk written here from the rules,
// one look-up at a time, that must agree on every line.

#include "BillingFixture.h"

#include "billing/BillingRun.h"
#include "billing/BillingSelection.h"
#include "billing/DistributionBillingLines.h"
#include "billing/DistributionCharges.h"
#include "platform/data/Connections.h"
#include "platform/types/MoneyValue.h"
#include "platform/types/Values.h"

#include <QHash>
#include <cmath>

using namespace billingtest;
using billing::ChargeRanges;

namespace {

class DistributionChargeTest : public BillingTest {
protected:
    // The worked example's ranges for order type "DS" and code "SHIP", and products A and B
    // of that code.
    void addExampleWorld() {
        addExampleRanges(QStringLiteral("DS"), QStringLiteral("SHIP"));
        for (const char* pub : {"A", "B"}) addProduct(QLatin1String(pub), {{QStringLiteral("DistChargeCode"), QStringLiteral("SHIP")}});
    }
    // One "DS" order shipped at once: its lines of code "SHIP", by product and quantity.
    void addShipment(const QDateTime& when, const QList<std::pair<const char*, int>>& lines) {
        const int order = addOrder(QStringLiteral("DS"));
        int seq = 0;
        for (const auto& [pub, qty] : lines)
            addLine(order, ++seq, QLatin1String(pub), QStringLiteral("SHIP"), when, {{QStringLiteral("SDQty"), qty}});
    }
    // The distribution lines built from the "DS" lines shipped in March 2024.
    static data::Recordset marchLines() {
        data::Recordset selected = billing::selectDistributionLines(
            billingCustomer(), billing::ShipPeriod::ofDays(QDate(2024, 3, 1), QDate(2024, 3, 31)), {QStringLiteral("DS")});
        return billing::BuildDistributionBillingLines(billingCustomer(), selected);
    }
    // The customer's ranges of the rule cases (order type "DS"; "XX" has none).
    void addCaseRanges() {
        addExampleRanges(QStringLiteral("DS"), QStringLiteral("SHIP"));
        addRange(QStringLiteral("DS"), QStringLiteral("TWO"), QStringLiteral("B"), 1, 100, 25.00);
        addRange(QStringLiteral("DS"), QStringLiteral("TWO"), QStringLiteral("B"), 101, 250, 40.00);
        addRange(QStringLiteral("DS"), QString(), QStringLiteral("B"), 1, 50, 10.00);
        addRange(QStringLiteral("DS"), QString(), QStringLiteral("E"), 2, 100, 0.50);
        addRange(QStringLiteral("DS"), QString(), QStringLiteral("E"), 101, 1000, 0.25);
        addRange(QStringLiteral("DS"), QStringLiteral("NOB"), QStringLiteral("E"), 1, 200, 0.20);
        addRange(QStringLiteral("DS"), QStringLiteral("LOW"), QStringLiteral("B"), 1, 100, 25.00);
        addRange(QStringLiteral("DS"), QStringLiteral("LOW"), QStringLiteral("E"), 101, 150, 0.30);
        addRange(QStringLiteral("DS"), QStringLiteral("BIG"), QStringLiteral("B"), 1, 250, 30.00);
        // A percent row and a block row without the minimum flag are never read.
        addRange(QStringLiteral("DS"), QStringLiteral("SHIP"), QStringLiteral("P"), 3, 100000, 0.5);
        data::MainConnection().exec(
            QStringLiteral("INSERT INTO \"Distrib Charges\" (\"CustomerId\", \"Division\", \"Department\", \"OrderType\", "
                           "\"DistChargeCode\", \"RangeType\", \"StartQty\", \"EndQty\", \"Amount\", \"MinimumAmount\") "
                           "VALUES (?, ?, ?, 'DS', 'SHIP', 'B', 4, 100000, 999, 0)"),
            {billingCustomer().customerId, billingCustomer().division, billingCustomer().department});
    }
};

TEST_P(DistributionChargeTest, RangeRulesCaseByCase) {
    addCaseRanges();
    ChargeRanges ranges;
    ranges.load(billingCustomer());
    struct Case {
        const char* type;
        const char* code;
        int quantity;
        double charge;  // the whole shipment's charge
        const char* why;
    };
    const Case cases[] = {
        {"DS", "SHIP", 600, 81.02, "worked example: block, a used-up range and the last one"},
        {"DS", "SHIP", 300, 45.02, "worked example: ends in the first each-unit range"},
        {"DS", "SHIP", 80, 25.00, "worked example: inside the block"},
        {"DS", "SHIP", 100, 25.00, "the block's end quantity is inside it"},
        {"DS", "SHIP", 101, 25.12, "one unit past the block"},
        {"DS", "SHIP", 500, 65.02, "ends on an each-unit range's end: packaging once"},
        {"DS", "SHIP", 3000, 250.00, "default each-unit rows; units past their last range bear no charge"},
        {"ds", "ship ", 300, 45.02, "order type and code compare as the database does"},
        {"DS", "TWO", 50, 40.00, "two block rows: the largest end quantity is taken"},
        {"DS", "NOB", 80, 16.00, "default block, the code's own each-unit rows"},
        {"DS", "NOB", 300, 85.00, "the code's rows do not hold the quantity: default rows"},
        {"DS", "LOW", 300, 75.00, "own block, default each-unit rows from the covered quantity"},
        {"DS", "BIG", 300, 42.50, "a default range wholly below the block adds nothing"},
        {"DS", " ", 20, 10.00, "no code: the default block"},
        {"XX", "SHIP", 500, 0.00, "no range at all"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ranges.shipmentCharge(QLatin1String(c.type), QLatin1String(c.code), c.quantity).toString(),
                  Money::fromDouble(c.charge).toString())
            << c.why;
    // A shipment of no units is charged its block, undivided: each of its lines (of no units)
    // bears nothing.
    EXPECT_EQ(ranges.shipmentCharge(QStringLiteral("DS"), QStringLiteral("SHIP"), 0).toString(), QStringLiteral("25.0000"));
    EXPECT_EQ(billing::shipmentShare(*Money::parse(QStringLiteral("25.00")), 0, 0).toString(), QStringLiteral("0.0000"));
}

TEST_P(DistributionChargeTest, WorkedExamplesSpreadOverTheLinesByQuantity) {
    addExampleWorld();
    addShipment(at(2024, 3, 4, 10), {{"A", 120}, {"B", 480}});
    addShipment(at(2024, 3, 5, 9), {{"A", 30}, {"B", 50}});
    data::Recordset lines = marchLines();
    ASSERT_EQ(lines.count(), 4);
    const char* fees[] = {"16.2040", "64.8160", "9.3750", "15.6250"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(lines.valueAt(i, lines.fieldIndex(QStringLiteral("DistributionFee"))).value<Money>().toString(), QLatin1String(fees[i]))
            << i;
}

// An amount as a line holds it: Money to four places, anything else marked as binary.
QString heldAmount(const QVariant& v) {
    if (v.metaType() == QMetaType::fromType<Money>()) return v.value<Money>().toString();
    return QStringLiteral("binary %1").arg(v.toDouble(), 0, 'g', 17);
}

// A shipment's charge is made exactly, and a line's fee is the charge times its quantity
// over the shipment's, rounded once to ten-thousandths, half to even: by the builder and by
// the calculation run again over the lines it built.
TEST_P(DistributionChargeTest, FeesAreExactSharesOfTheShipmentsCharge) {
    addRange(QStringLiteral("DS"), QStringLiteral("TEN"), QStringLiteral("B"), 1, 100, 10.00);
    addRange(QStringLiteral("DS"), QStringLiteral("HALF"), QStringLiteral("E"), 1, 100, 2.0250);
    addRange(QStringLiteral("DS"), QStringLiteral("PACK"), QStringLiteral("E"), 1, 100, 0.3350, 2.0250);
    addRange(QStringLiteral("DS"), QStringLiteral("TIE"), QStringLiteral("B"), 1, 100, 20.0250);
    const struct {
        const char* code;
        int first, second;  // the quantities of the shipment's two lines
        const char* fees[2];
        const char* why;
    } cases[] = {
        {"TEN", 1, 2, {"3.3333", "6.6667"}, "a 10.00 block over three units"},
        {"HALF", 1, 2, {"2.0250", "4.0500"}, "3 x 2.0250 = 6.0750"},
        {"PACK", 1, 2, {"1.0100", "2.0200"}, "3 x 0.3350 = 1.0050, packaging 2.0250 once: 3.0300"},
        {"TIE", 1, 3, {"5.0062", "15.0188"}, "20.0250 over four units: a half goes to the even neighbour"},
    };
    int day = 1;
    for (const auto& c : cases) {
        const QString a = QLatin1String(c.code) + QStringLiteral("-A"), b = QLatin1String(c.code) + QStringLiteral("-B");
        for (const QString& pub : {a, b}) addProduct(pub, {{QStringLiteral("DistChargeCode"), QLatin1String(c.code)}});
        const int order = addOrder(QStringLiteral("DS"));
        addLine(order, 1, a, QStringLiteral("SHIP"), at(2024, 3, ++day, 10), {{QStringLiteral("SDQty"), c.first}});
        addLine(order, 2, b, QStringLiteral("SHIP"), at(2024, 3, day, 10), {{QStringLiteral("SDQty"), c.second}});
    }
    data::Recordset lines = marchLines();
    ASSERT_EQ(lines.count(), 8);
    const int fFee = lines.fieldIndex(QStringLiteral("DistributionFee"));
    for (int run = 0; run < 2; ++run) {
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(heldAmount(lines.valueAt(i, fFee)), QLatin1String(cases[i / 2].fees[i % 2]))
                << cases[i / 2].why << (run == 0 ? " (built)" : " (calculated again)");
        billing::CalcDistributionCharges(lines, billingCustomer());
    }
}

// A shipment of 2,200,000,000 units, whether on two products' lines or folded into one line
// of one product: its quantity is past the block and past every each-unit range, so it is
// charged the block's 25.00, spread over its lines by quantity.
TEST_P(DistributionChargeTest, AShipmentPast32BitsIsChargedAsTheRulesGive) {
    addExampleWorld();
    addShipment(at(2024, 3, 4, 10), {{"A", 1200000000}, {"B", 1000000000}});
    addShipment(at(2024, 3, 5, 9), {{"A", 1200000000}, {"A", 1000000000}});
    data::Recordset lines = marchLines();
    ASSERT_EQ(lines.count(), 3);
    const int fQty = lines.fieldIndex(QStringLiteral("SDQty")), fFee = lines.fieldIndex(QStringLiteral("DistributionFee"));
    // 25.00 x 12 / 22 = 13.63636..., 25.00 x 10 / 22 = 11.36363...
    const struct {
        qint64 qty;
        const char* fee;
    } expected[] = {{1200000000, "13.6364"}, {1000000000, "11.3636"}, {2200000000LL, "25.0000"}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(lines.valueAt(i, fQty).toLongLong(), expected[i].qty) << i;
        EXPECT_EQ(lines.valueAt(i, fFee).value<Money>().toString(), QLatin1String(expected[i].fee)) << i;
    }
}

// The charge of a shipment as the rules describe it, one SQL look-up at a time.
double ruleCharge(const QString& type, const QString& code, qint64 quantity) {
    const CustomerKey k = billingCustomer();
    auto lookup = [&](const QString& tail, const QVariantList& more) {
        return data::MainConnection().select(
            QStringLiteral("SELECT \"EndQty\", \"Amount\", \"pAmount\" FROM \"Distrib Charges\" WHERE \"CustomerId\" = ? "
                           "AND \"Division\" = ? AND \"Department\" = ? AND \"OrderType\" = ? AND ") + tail,
            QVariantList{k.customerId, k.division, k.department, type} + more, QString(), true);
    };
    auto money = [](const QVariant& v) { return moneyOfValue(v).toDouble(); };
    double block = 0, each = 0, pack = 0;
    qint64 covered = 0, remaining = quantity;
    data::Recordset b = lookup(QStringLiteral("\"DistChargeCode\" = ? AND \"EndQty\" >= ? AND \"RangeType\" = 'B' AND "
                                              "\"MinimumAmount\" = 1 ORDER BY \"EndQty\""),
                               {code, quantity});
    if (b.isEmpty())
        b = lookup(QStringLiteral("\"DistChargeCode\" = ? AND \"RangeType\" = 'B' AND \"MinimumAmount\" = 1 ORDER BY \"EndQty\""),
                   {code});
    if (b.isEmpty())
        b = lookup(QStringLiteral("\"DistChargeCode\" = '' AND \"RangeType\" = 'B' AND \"MinimumAmount\" = 1 ORDER BY \"EndQty\""),
                   {});
    if (!b.isEmpty()) {
        b.moveLast();
        block = money(b.value(1));
        covered = qint64(b.value(0).toDouble());
        remaining = quantity - covered;
    }
    if (remaining >= 1) {
        const data::Recordset test = lookup(
            QStringLiteral("\"DistChargeCode\" = ? AND \"RangeType\" = 'E' AND \"StartQty\" <= ? AND \"EndQty\" >= ?"),
            {code, quantity, quantity});
        data::Recordset rows =
            test.isEmpty() ? lookup(QStringLiteral("\"DistChargeCode\" = '' AND \"RangeType\" = 'E' ORDER BY \"EndQty\""), {})
                           : lookup(QStringLiteral("\"DistChargeCode\" = ? AND \"RangeType\" = 'E' ORDER BY \"EndQty\""), {code});
        for (rows.moveFirst(); !rows.eof() && remaining > 0; rows.moveNext()) {
            const qint64 units = qint64(rows.value(0).toDouble()) - covered;
            const bool packaging = !rows.value(2).isNull();
            if (units >= remaining) {
                each += double(remaining) * money(rows.value(1));
                if (packaging) pack += money(rows.value(2));
                break;
            }
            each += double(units) * money(rows.value(1));
            if (packaging) pack += double(units) * money(rows.value(2));
            remaining -= units;
            covered = quantity - remaining;
        }
    }
    return block + each + pack;
}

// A range ending at 10,000,000,000 (an "and up" range) is read whole: an each-unit range
// of that end prices the units past the block, and a block of that end covers the shipment.
TEST_P(DistributionChargeTest, ARangeEndingPast32BitsIsChargedAsTheRulesGive) {
    const double andUp = 10000000000.0;
    addRange(QStringLiteral("DS"), QStringLiteral("EACH"), QStringLiteral("B"), 1, 100, 25.00);
    addRange(QStringLiteral("DS"), QStringLiteral("EACH"), QStringLiteral("E"), 101, andUp, 0.10);
    addRange(QStringLiteral("DS"), QStringLiteral("BLK"), QStringLiteral("B"), 1, andUp, 25.00);
    addRange(QStringLiteral("DS"), QStringLiteral("BLK"), QStringLiteral("E"), 101, 500, 0.10);
    ChargeRanges ranges;
    ranges.load(billingCustomer());
    const struct {
        const char* code;
        double charge;  // block 25.00, then 200 units at 0.10 when the block ends at 100
    } cases[] = {{"EACH", 45.00}, {"BLK", 25.00}};
    for (const auto& c : cases) {
        EXPECT_EQ(ranges.shipmentCharge(QStringLiteral("DS"), QLatin1String(c.code), 300).toString(),
                  Money::fromDouble(c.charge).toString())
            << c.code;
        EXPECT_NEAR(ruleCharge(QStringLiteral("DS"), QLatin1String(c.code), 300), c.charge, 1e-9) << c.code;
    }
    // An end past the whole numbers that can be typed (stored by an older build) is refused,
    // never read as another number.
    addRange(QStringLiteral("DS"), QStringLiteral("HUGE"), QStringLiteral("B"), 1, 1e20, 25.00);
    ranges.load(billingCustomer());
    EXPECT_THROW(ranges.shipmentCharge(QStringLiteral("DS"), QStringLiteral("HUGE"), 300), ConversionError);
}

TEST_P(DistributionChargeTest, AMonthAgreesWithTheRulesOnEveryLine) {
    addCaseRanges();
    const char* codes[] = {"SHIP", "NOB", "LOW", nullptr};
    for (int p = 0; p < 8; ++p) {
        QVariantHash extra;
        if (codes[p % 4]) extra.insert(QStringLiteral("DistChargeCode"), QLatin1String(codes[p % 4]));
        addProduct(QStringLiteral("P%1").arg(p), extra);
    }
    quint32 seed = 47;
    auto next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 16) % quint32(n));
    };
    for (int o = 0; o < 30; ++o) {
        const int order = addOrder(QStringLiteral("DS"));
        int seq = 0;
        for (int s = 0, shipments = 1 + next(3); s < shipments; ++s) {
            const QDateTime when = at(2024, 3, 1 + next(28), 8 + s * 3, next(60));
            for (int l = 0, n = 1 + next(4); l < n; ++l)
                addLine(order, ++seq, QStringLiteral("P%1").arg(next(8)), QStringLiteral("SHIP"), when,
                        {{QStringLiteral("SDQty"), next(5) == 0 ? 0 : next(700)}});
        }
    }
    data::Recordset lines = marchLines();
    ASSERT_GT(lines.count(), 60);
    const int fOrder = lines.fieldIndex(QStringLiteral("OrderId")), fShip = lines.fieldIndex(QStringLiteral("ShipDte")),
              fQty = lines.fieldIndex(QStringLiteral("SDQty")), fCode = lines.fieldIndex(QStringLiteral("DistChargeCode")),
              fFee = lines.fieldIndex(QStringLiteral("DistributionFee"));
    int groups = 0;
    for (int first = 0; first < lines.count();) {
        int end = first;
        qint64 quantity = 0;
        double fees = 0;
        while (end < lines.count() && lines.valueAt(end, fOrder) == lines.valueAt(first, fOrder) &&
               lines.valueAt(end, fShip) == lines.valueAt(first, fShip)) {
            quantity += lines.valueAt(end, fQty).toInt();
            fees += lines.valueAt(end, fFee).toDouble();
            ++end;
        }
        const QString code = lines.valueAt(end - 1, fCode).toString().trimmed();
        const double charge = ruleCharge(QStringLiteral("DS"), code, quantity);
        // Each fee is its share rounded once to ten-thousandths, so the fees of a group are
        // within half a ten-thousandth a line of its charge.
        for (int i = first; i < end; ++i) {
            const double expected = quantity == 0 ? 0.0 : lines.valueAt(i, fQty).toInt() * charge / double(quantity);
            EXPECT_NEAR(lines.valueAt(i, fFee).toDouble(), expected, 0.00005 + 1e-9) << "line " << i;
        }
        if (quantity != 0) {
            EXPECT_NEAR(fees, charge, 0.00005 * (end - first) + 1e-9) << "group at line " << first;
        }
        ++groups;
        first = end;
    }
    EXPECT_GT(groups, 30);
}

TESSARY_ENGINES(DistributionChargeTest);

}  // namespace
