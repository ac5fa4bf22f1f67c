// The lines the print and distribution exports select and build: the period covers the
// whole end day, an order shipped in several boxes bills each line once with its first
// box's courier, print lines carry their impressions and prices, distribution lines fold
// and count as their order type says.

#include "BillingFixture.h"

#include "billing/BillingRun.h"
#include "billing/BillingSelection.h"
#include "billing/DistributionBillingLines.h"
#include "billing/PrintBillingLines.h"
#include "platform/types/Money.h"
#include "support/ScriptedPrompter.h"

using namespace billingtest;
using testsupport::prompter;

namespace {

class BillingLinesTest : public BillingTest {
protected:
    const billing::ShipPeriod march = billing::ShipPeriod::ofDays(QDate(2024, 3, 1), QDate(2024, 3, 31));
    static QVariant field(const data::Recordset& rs, int row, const char* name) {
        return rs.valueAt(row, rs.fieldIndex(QLatin1String(name)));
    }
    static QList<int> column(const data::Recordset& rs, const char* name) {
        QList<int> out;
        for (int r = 0; r < rs.count(); ++r) out << field(rs, r, name).toInt();
        return out;
    }
};

TEST_P(BillingLinesTest, ThePeriodCoversTheWholeEndDayInBothExports) {
    const int order = addOrder(QStringLiteral("DS"));
    addLine(order, 1, QStringLiteral("A"), QStringLiteral("SHIP"), at(2024, 2, 29, 23, 59));
    addLine(order, 2, QStringLiteral("A"), QStringLiteral("SHIP"), at(2024, 3, 1));
    addLine(order, 3, QStringLiteral("A"), QStringLiteral("SHIP"), at(2024, 3, 31, 18));
    addLine(order, 4, QStringLiteral("A"), QStringLiteral("SHIP"), at(2024, 4, 1));
    const QList<int> both{2, 3};
    EXPECT_EQ(column(billing::selectPrintLines(billingCustomer(), march, {QStringLiteral("DS")}), "SeqNo"), both);
    EXPECT_EQ(column(billing::selectDistributionLines(billingCustomer(), march, {QStringLiteral("DS")}), "SeqNo"), both);
}

TEST_P(BillingLinesTest, EachExportSelectsItsOwnLines) {
    const int order = addOrder(QStringLiteral("DS")), other = addOrder(QStringLiteral("PR"));
    const QDateTime day = at(2024, 3, 10, 9);
    addLine(order, 1, QStringLiteral("A"), QStringLiteral("COMP"), day);
    addLine(order, 2, QStringLiteral("A"), QStringLiteral("SHIP"), day, {{QStringLiteral("SplitType"), QStringLiteral("S")}});
    addLine(order, 3, QStringLiteral("A"), QStringLiteral("SHIP"), day, {{QStringLiteral("SplitType"), QStringLiteral("O")}});
    addLine(order, 4, QStringLiteral("A"), QStringLiteral("SHIP"), day, {{QStringLiteral("PrintBilledDate"), day}});
    addLine(order, 5, QStringLiteral("A"), QStringLiteral("SHIP"), day, {{QStringLiteral("DistBilledDate"), day}});
    addLine(order, 6, QStringLiteral("A"), QStringLiteral("OPEN"), day);
    addLine(other, 1, QStringLiteral("A"), QStringLiteral("SHIP"), day);
    EXPECT_EQ(column(billing::selectPrintLines(billingCustomer(), march, {QStringLiteral("DS")}), "SeqNo"), (QList<int>{1, 3, 5}));
    EXPECT_EQ(column(billing::selectDistributionLines(billingCustomer(), march, {QStringLiteral("DS")}), "SeqNo"),
              (QList<int>{2, 3, 4}));
    EXPECT_EQ(billing::selectPrintLines(billingCustomer(), march, {QStringLiteral("DS"), QStringLiteral("PR")}).count(), 4);
    // No type chosen: nothing.
    EXPECT_EQ(billing::selectPrintLines(billingCustomer(), march, {}).count(), 0);
}

TEST_P(BillingLinesTest, AnOrderShippedInSeveralBoxesBillsEachLineOnce) {
    addExampleRanges(QStringLiteral("DS"), QStringLiteral("SHIP"));
    addProduct(QStringLiteral("A"), {{QStringLiteral("DistChargeCode"), QStringLiteral("SHIP")}});
    addProduct(QStringLiteral("B"), {{QStringLiteral("DistChargeCode"), QStringLiteral("SHIP")}});
    const int order = addOrder(QStringLiteral("DS"));
    addBox(order, 2, QStringLiteral("FEDEX"));
    addBox(order, 1, QStringLiteral("UPS"));
    addBox(order, 3, QStringLiteral("DHL"));
    addLine(order, 1, QStringLiteral("A"), QStringLiteral("SHIP"), at(2024, 3, 4, 10), {{QStringLiteral("SDQty"), 50}});
    addLine(order, 2, QStringLiteral("B"), QStringLiteral("SHIP"), at(2024, 3, 4, 10), {{QStringLiteral("SDQty"), 30}});
    data::Recordset selected = billing::selectDistributionLines(billingCustomer(), march, {QStringLiteral("DS")});
    ASSERT_EQ(selected.count(), 2);
    data::Recordset lines = billing::BuildDistributionBillingLines(billingCustomer(), selected);
    ASSERT_EQ(lines.count(), 2);
    EXPECT_EQ(field(lines, 0, "SDQty").toInt(), 50);
    EXPECT_EQ(field(lines, 1, "SDQty").toInt(), 30);
    EXPECT_EQ(field(lines, 0, "Courier").toString(), QStringLiteral("UPS"));
    // 80 units stay inside the block: the lines share 25.00 once.
    EXPECT_NEAR(field(lines, 0, "DistributionFee").toDouble() + field(lines, 1, "DistributionFee").toDouble(), 25.0, 1e-9);
}

TEST_P(BillingLinesTest, PrintLinesCarryPricesImpressionsAndTheirTexts) {
    addProduct(QStringLiteral("A"), {{QStringLiteral("Modality"), QStringLiteral("  ")},
                                     {QStringLiteral("AccountNumber"), QStringLiteral("0012345")},
                                     {QStringLiteral("BillType"), QStringLiteral("PB")}});
    const QString longName = QString(45, QLatin1Char('N'));
    const int order = addOrder(QStringLiteral("DS"), {{QStringLiteral("Dept"), QStringLiteral("  007")},
                                                      {QStringLiteral("ShName1"), QStringLiteral("  ") + longName}});
    addLine(order, 1, QStringLiteral("A"), QStringLiteral("SHIP"), at(2024, 3, 4, 14, 5),
            {{QStringLiteral("Qty"), 3}, {QStringLiteral("Price"), 1.25}});
    addLine(order, 2, QStringLiteral("B"), QStringLiteral("COMP"), at(2024, 3, 5), {{QStringLiteral("Qty"), 4}});
    addImpression(order, 1, QStringLiteral("IMP100"), 2.5);
    addImpression(order, 1, QStringLiteral("IMP100"), 9);  // a second row of one component: the first counts
    addImpression(order, 1, QStringLiteral("IMP103"), QVariant());
    addImpression(order, 1, QStringLiteral("imp105"), 3.5);
    addImpression(order, 1, QStringLiteral("COVER"), 7);
    addImpression(order, 2, QStringLiteral("IMP106"), 12);
    data::Recordset selected = billing::selectPrintLines(billingCustomer(), march, {QStringLiteral("DS")});
    std::optional<data::Recordset> lines = billing::BuildPrintBillingLines(billingCustomer(), selected);
    ASSERT_TRUE(lines.has_value());
    EXPECT_FALSE(selected.isOpen());
    ASSERT_EQ(lines->count(), 2);
    EXPECT_EQ(lines->fieldCount(), 25);
    EXPECT_DOUBLE_EQ(field(*lines, 0, "ExtPrice").toDouble(), 3.75);
    EXPECT_EQ(field(*lines, 1, "Price").toDouble(), 0.0);
    EXPECT_EQ(field(*lines, 1, "ExtPrice").toDouble(), 0.0);
    EXPECT_EQ(field(*lines, 0, "Dept").toString(), QStringLiteral("  007"));
    EXPECT_EQ(field(*lines, 0, "ShName1").toString(), longName.left(40));
    EXPECT_TRUE(field(*lines, 0, "ShName2").isNull());
    EXPECT_EQ(field(*lines, 0, "Modality").toString(), QString());
    EXPECT_EQ(field(*lines, 1, "AccountNumber").toString(), QString());
    EXPECT_EQ(field(*lines, 0, "Requestor").toString(), QStringLiteral("Ann Lee"));
    EXPECT_EQ(field(*lines, 0, "ShipDte").toDateTime(), at(2024, 3, 4, 14, 5));
    const char* impressions[] = {"8_5_x_11BWImp", "11_x_17BWImp", "8_5_x_11ColImp", "11_x_17ColImp",
                                 "KAJColImp",     "KAJBWImp",     "8_5_x_5_5BWImp"};
    const int first[] = {2, 0, 0, 0, 0, 4, 0}, second[] = {0, 0, 0, 0, 0, 0, 12};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(field(*lines, 0, impressions[i]).toInt(), first[i]) << impressions[i];
        EXPECT_EQ(field(*lines, 1, impressions[i]).toInt(), second[i]) << impressions[i];
        // The single look-up of one component agrees with the counts read for the export.
        EXPECT_EQ(billing::GetLineComponentQty(billingCustomer(), QLatin1String(billing::kImpressionCodes[i]), QString::number(order),
                                               QStringLiteral("1")),
                  first[i]);
    }
    EXPECT_TRUE(prompter().messages().isEmpty());
}

// The extended price is the stored price times the quantity, made exactly, never a binary
// product beside the amount.
TEST_P(BillingLinesTest, PrintExtendedPriceIsMadeExactly) {
    const struct {
        int qty;
        const char* price;
        const char* extended;
    } cases[] = {{3, "2.0250", "6.0750"}, {3, "0.3350", "1.0050"}, {7, "2.0350", "14.2450"}, {10, "2.0005", "20.0050"}};
    const int order = addOrder(QStringLiteral("DS"));
    int seq = 0;
    for (const auto& c : cases)
        addLine(order, ++seq, QStringLiteral("A"), QStringLiteral("SHIP"), at(2024, 3, 4),
                {{QStringLiteral("Qty"), c.qty}, {QStringLiteral("Price"), QVariant::fromValue(*Money::parse(QLatin1String(c.price)))}});
    data::Recordset selected = billing::selectPrintLines(billingCustomer(), march, {QStringLiteral("DS")});
    std::optional<data::Recordset> lines = billing::BuildPrintBillingLines(billingCustomer(), selected);
    ASSERT_TRUE(lines.has_value());
    ASSERT_EQ(lines->count(), 4);
    for (int i = 0; i < 4; ++i) {
        const QVariant v = field(*lines, i, "ExtPrice");
        ASSERT_EQ(v.metaType(), QMetaType::fromType<Money>()) << "binary " << QString::number(v.toDouble(), 'g', 17).toStdString();
        EXPECT_EQ(v.value<Money>().toString(), QLatin1String(cases[i].extended)) << cases[i].price;
    }
}

// An impression count past 32 bits (the bill of materials keeps it as a stored decimal)
// is billed whole, by the export and by the single look-up alike.
TEST_P(BillingLinesTest, AnImpressionCountPast32BitsIsBilledWhole) {
    const int order = addOrder(QStringLiteral("DS"));
    addLine(order, 1, QStringLiteral("A"), QStringLiteral("SHIP"), at(2024, 3, 4, 14, 5), {{QStringLiteral("Qty"), 1}});
    addImpression(order, 1, QStringLiteral("IMP100"), 3000000000.0);
    data::Recordset selected = billing::selectPrintLines(billingCustomer(), march, {QStringLiteral("DS")});
    std::optional<data::Recordset> lines = billing::BuildPrintBillingLines(billingCustomer(), selected);
    ASSERT_TRUE(lines.has_value());
    ASSERT_EQ(lines->count(), 1);
    EXPECT_EQ(field(*lines, 0, "8_5_x_11BWImp").toLongLong(), 3000000000LL);
    EXPECT_EQ(billing::GetLineComponentQty(billingCustomer(), QStringLiteral("IMP100"), QString::number(order), QStringLiteral("1")),
              3000000000LL);
}

TEST_P(BillingLinesTest, PrintBuilderSaysWhenNoLineIsMadeToOrderOrOnRelease) {
    data::Recordset none = billing::selectPrintLines(billingCustomer(), march, {QStringLiteral("DS")});
    auto empty = billing::BuildPrintBillingLines(billingCustomer(), none);
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->isEmpty());
    EXPECT_TRUE(none.isOpen());
    // Split type "S" (or none) is never a print line.
    data::Recordset input = data::Recordset::detached(billing::printLineFields() << data::FieldInfo{QStringLiteral("SplitType"), data::ColType::Text, 1}
                                                                                 << data::FieldInfo{QStringLiteral("SeqNo"), data::ColType::Int32}
                                                                                 << data::FieldInfo{QStringLiteral("PubDescription"), data::ColType::Text, 65}
                                                                                 << data::FieldInfo{QStringLiteral("ShipDate"), data::ColType::DateTime});
    QVariantList row;
    for (int i = 0; i < input.fieldCount(); ++i) row << QVariant();
    row[0] = 1;
    row[25] = QStringLiteral("S");
    input.appendRow(row);
    row[25] = QVariant();
    input.appendRow(row);
    auto built = billing::BuildPrintBillingLines(billingCustomer(), input);
    ASSERT_TRUE(built.has_value());
    EXPECT_TRUE(built->isEmpty());
    EXPECT_EQ(prompter().messages(), (QStringList{QStringLiteral("No Print records to process!"),
                                                  QStringLiteral("No Print records to process!")}));
}

TEST_P(BillingLinesTest, PrintBuilderNamesTheLineThatFailedAndKeepsNoLines) {
    const int order = addOrder(QStringLiteral("DS"));
    addLine(order, 1, QStringLiteral("A"), QStringLiteral("SHIP"), at(2024, 3, 4));
    addLine(order, 7, QStringLiteral("B"), QStringLiteral("SHIP"), at(2024, 3, 5));
    data::Recordset selected = billing::selectPrintLines(billingCustomer(), march, {QStringLiteral("DS")});
    // A ship date that is no date fails the second line.
    data::Recordset broken = data::Recordset::detached([&] {
        QList<data::FieldInfo> f;
        for (int i = 0; i < selected.fieldCount(); ++i) f << selected.field(i);
        f[selected.fieldIndex(QStringLiteral("ShipDate"))].type = data::ColType::Text;
        return f;
    }());
    for (int r = 0; r < selected.count(); ++r) {
        QVariantList values;
        for (int c = 0; c < selected.fieldCount(); ++c) values << selected.valueAt(r, c);
        const int ship = selected.fieldIndex(QStringLiteral("ShipDate"));
        if (values[ship].typeId() == QMetaType::QDateTime)
            values[ship] = values[ship].toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (r == 1) values[selected.fieldIndex(QStringLiteral("ShipDate"))] = QStringLiteral("soon");
        broken.appendRow(values);
    }
    EXPECT_FALSE(billing::BuildPrintBillingLines(billingCustomer(), broken).has_value());
    EXPECT_TRUE(broken.isOpen());
    ASSERT_EQ(prompter().messages().size(), 1);
    EXPECT_TRUE(prompter().lastMessage().startsWith(
        QStringLiteral("The following error occurred while attemping to Process the Print Billing Records. "
                       "The error causing the problem was %1 Sequence number 7.\r\n\r\nError: ")
            .arg(order)))
        << prompter().lastMessage().toStdString();
}

TEST_P(BillingLinesTest, DistributionLinesFoldAndCount) {
    addProduct(QStringLiteral("A"), {{QStringLiteral("DistChargeCode"), QStringLiteral("SHIP")}});
    const int order = addOrder(QStringLiteral("DS")), pd = addOrder(QStringLiteral("PD"));
    addBox(order, 1, QStringLiteral("UPS"));
    const QDateTime t = at(2024, 3, 4, 10);
    // A, A, A fold into one line; B stays; A again after B stays apart; A at another time too.
    addLine(order, 1, QStringLiteral("A"), QStringLiteral("SHIP"), t, {{QStringLiteral("SDQty"), 2}});
    addLine(order, 2, QStringLiteral("A "), QStringLiteral("SHIP"), t, {{QStringLiteral("SDQty"), 3}});
    addLine(order, 3, QStringLiteral("A"), QStringLiteral("SHIP"), t, {{QStringLiteral("SDQty"), 5}});
    addLine(order, 4, QStringLiteral("B"), QStringLiteral("SHIP"), t, {{QStringLiteral("SDQty"), QVariant()}});
    addLine(order, 5, QStringLiteral("A"), QStringLiteral("SHIP"), t.addSecs(3600), {{QStringLiteral("SDQty"), 4}});
    // "PD" lines count their items; a Null item counts 0.
    addLine(pd, 1, QStringLiteral("A"), QStringLiteral("SHIP"), t,
            {{QStringLiteral("Masters"), 2}, {QStringLiteral("FullBks"), 1}, {QStringLiteral("UpdateNo"), 0},
             {QStringLiteral("Proof"), true}, {QStringLiteral("MicroFiche"), false}, {QStringLiteral("SDQty"), 99}});
    addLine(pd, 2, QStringLiteral("B"), QStringLiteral("SHIP"), t,
            {{QStringLiteral("FullBks"), 5}, {QStringLiteral("Proof"), true}});
    data::Recordset selected =
        billing::selectDistributionLines(billingCustomer(), march, {QStringLiteral("DS"), QStringLiteral("PD")});
    data::Recordset lines = billing::BuildDistributionBillingLines(billingCustomer(), selected);
    EXPECT_FALSE(selected.isOpen());
    EXPECT_EQ(column(lines, "SDQty"), (QList<int>{10, 0, 4, 4, 6}));
    EXPECT_EQ(field(lines, 0, "Courier").toString(), QStringLiteral("UPS"));
    EXPECT_EQ(field(lines, 0, "DistChargeCode").toString(), QStringLiteral("SHIP"));
    EXPECT_EQ(field(lines, 1, "DistChargeCode").toString(), QStringLiteral(" "));
    EXPECT_EQ(field(lines, 1, "AccountNumber").toString(), QString());
    EXPECT_EQ(lines.fieldCount(), 19);
    // An empty selection gives an empty line set, without a message.
    data::Recordset none = billing::selectDistributionLines(billingCustomer(), march, {QStringLiteral("XX")});
    EXPECT_TRUE(billing::BuildDistributionBillingLines(billingCustomer(), none).isEmpty());
    EXPECT_TRUE(none.isOpen());
    EXPECT_TRUE(prompter().messages().isEmpty());
}

TEST(BillingWholeNumbers, HalvesGoToTheEvenNeighbour) {
    const std::pair<QVariant, int> cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {2.4999, 2}, {QVariant(), 0}, {7, 7}};
    for (const auto& [value, expected] : cases) EXPECT_EQ(billing::wholeNumber(value), expected) << value.toString().toStdString();
}

TESSARY_ENGINES(BillingLinesTest);

}  // namespace
