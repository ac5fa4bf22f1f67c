// Amounts shown to a number of places: rounded from the amount half to even, as money rounds,
// under the format's sections, literals and grouping, in the boxes and grids that show them.

#include "platform/controls/BoundInputs.h"
#include "platform/controls/DataControl.h"
#include "platform/controls/DataGrid.h"
#include "platform/controls/FieldText.h"
#include "platform/controls/WorkField.h"
#include "platform/types/Money.h"
#include "platform/types/Values.h"

#include <gtest/gtest.h>
#include <QWidget>

using namespace controls;

namespace {

QVariant amount(const char* text) { return QVariant::fromValue(*Money::parse(QString::fromLatin1(text))); }

TEST(FieldText, AmountsAreRoundedAsMoneyRoundsUnderTheirFormat) {
    const QString money = QStringLiteral("$#,##0.00");
    const QString accounting = QStringLiteral("$#,##0.00;($#,##0.00);nil;none");
    const struct {
        const char* amount;
        QString format;
        const char* shown;
    } cases[] = {
        // Half cents go to the even cent, whatever a binary double of them would give.
        {"3.00", money, "$3.00"},
        {"3.1650", money, "$3.16"},
        {"13.00", money, "$13.00"},
        {"13.7150", money, "$13.72"},
        {"18.7150", money, "$18.72"},
        {"2.6750", money, "$2.68"},
        {"2.6650", money, "$2.66"},
        {"-3.1650", money, "-$3.16"},
        {"-13.7150", money, "-$13.72"},
        {"-13.7150", accounting, "($13.72)"},
        // An amount that rounds to no cent shows as zero, under the zero section when there is one.
        {"-0.0040", money, "$0.00"},
        {"0.0040", accounting, "nil"},
        {"0.0150", accounting, "$0.02"},
        // Groups of thousands, also where rounding carries into a new group.
        {"999.9950", money, "$1,000.00"},
        {"1234567.8950", money, "$1,234,567.90"},
        {"-1234567.8850", accounting, "($1,234,567.88)"},
        {"1234567.8850", QStringLiteral("0.00"), "1234567.88"},
        // Optional places, whole numbers and more places than an amount keeps.
        {"3.1255", QStringLiteral("$#,##0.00#"), "$3.126"},
        {"3.1200", QStringLiteral("$#,##0.00#"), "$3.12"},
        {"12.5000", QStringLiteral("0"), "12"},
        {"13.5000", QStringLiteral("#,##0"), "14"},
        {"1.2345", QStringLiteral("0.000000"), "1.234500"},
    };
    for (const auto& c : cases) {
        const Money m = *Money::parse(QString::fromLatin1(c.amount));
        EXPECT_EQ(formatNumber(m, c.format).toStdString(), c.shown) << c.amount << " under " << c.format.toStdString();
        // A number read from a money column is the same amount.
        EXPECT_EQ(formatNumberValue(m.toDouble(), c.format, true).toStdString(), c.shown) << c.amount;
    }
    EXPECT_EQ(formatNumberValue(QVariant(), accounting, true), QStringLiteral("none"));
    EXPECT_EQ(formatMoney(*Money::parse(QStringLiteral("13.7150"))), QStringLiteral("$13.72"));
    EXPECT_EQ(formatMoney(*Money::parse(QStringLiteral("-1234.5650"))), QStringLiteral("-$1,234.56"));
}

// A number that is no Money (a double column, a value a statement computes) is rounded once from
// the decimal it stands for (its 15 significant digits), half to even: 13.715 and 2.675 lie just
// below their half cents as doubles, so do the binary products 3 x 1.005 and 5 x 0.715, and
// 1.01499 is no half cent at all.
TEST(FieldText, NumbersRoundFromTheirDecimalFormAsMoneyRounds) {
    const QString money = QStringLiteral("$#,##0.00");
    const struct {
        double number;
        QString format;
        const char* shown;
    } cases[] = {
        {13.715, money, "$13.72"},
        {2.675, money, "$2.68"},
        {3.165, money, "$3.16"},
        {-2.675, money, "-$2.68"},
        {1.01499, money, "$1.01"},
        {3 * 1.005, money, "$3.02"},
        {5 * 0.715, money, "$3.58"},
        {-(3 * 1.005), money, "-$3.02"},
        {0.1 + 0.2, QStringLiteral("0.0000000000000000"), "0.3000000000000000"},
        {1e20, money, "$100,000,000,000,000,000,000.00"},
        {999.995, money, "$1,000.00"},
        {-0.004, money, "$0.00"},
        {1e-7, QStringLiteral("0.00"), "0.00"},
        {12.5, QStringLiteral("0"), "12"},
        {13.5, QStringLiteral("#,##0"), "14"},
        {3.1255, QStringLiteral("$#,##0.00#"), "$3.126"},
        {1278.195, QStringLiteral("0.00"), "1278.20"},
        {2.5, QStringLiteral("0.000000"), "2.500000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.number) + " under " + c.format.toStdString());
        EXPECT_EQ(formatNumber(c.number, c.format).toStdString(), c.shown);
        // The same when the grid's column holds money.
        EXPECT_EQ(GridModel::formatValue(c.number, c.format, true).toStdString(), c.shown);
    }
    EXPECT_EQ(GridModel::formatValue(1.01499, QStringLiteral("Currency")), QStringLiteral("$1.01"));
}

TEST(FieldText, BoxesAndGridsShowAnAmountRoundedAsMoneyRounds) {
    DataControl dc;
    dc.setWorkingLayout({workField(QStringLiteral("Total"), data::ColType::Money)}, 1);
    QWidget w;
    auto* total = new NumberInput(&w);
    total->setDisplayFormat(QStringLiteral("$#,##0.00"));
    total->bind(&dc, QStringLiteral("Total"));
    for (const auto& [stored, shown] :
         {std::pair{"3.1650", "$3.16"}, std::pair{"13.7150", "$13.72"}, std::pair{"1234.5650", "$1,234.56"}}) {
        dc.setValue(QStringLiteral("Total"), amount(stored));
        total->loadFromField();
        EXPECT_EQ(total->text().toStdString(), shown);
        EXPECT_EQ(GridModel::formatValue(amount(stored), QStringLiteral("$#,##0.00")).toStdString(), shown);
        // A money column read as a number shows the same.
        EXPECT_EQ(GridModel::formatValue(amount(stored).value<Money>().toDouble(), QStringLiteral("$#,##0.00"), true).toStdString(), shown);
    }
    EXPECT_EQ(GridModel::formatValue(amount("-13.7150"), QStringLiteral("Currency")), QStringLiteral("($13.72)"));
    // An unbound money box given a number.
    auto* typed = new NumberInput(&w);
    typed->setNumberType(data::ColType::Money);
    typed->setDisplayFormat(QStringLiteral("$#,##0.00"));
    typed->setValue(13.715);
    EXPECT_EQ(typed->text(), QStringLiteral("$13.72"));
}

// A stored number's text is plain decimal, its 15 significant digits as SQLite prints them,
// and the reader takes that text back as the same number: saving it unchanged stores it
// unchanged.
TEST(FieldText, AStoredNumberShowsInPlainDecimalAndReadsBackAsItself) {
    const struct {
        double stored;
        const char* shown;
    } cases[] = {{0.0001, "0.0001"},
                 {0.00005, "0.00005"},
                 {-0.00005, "-0.00005"},
                 {1e-10, "0.0000000001"},
                 {1e15, "1000000000000000"},
                 {1e20, "100000000000000000000"},
                 {123456789012345678.0, "123456789012346000"},
                 {2.5, "2.5"},
                 {0.1 + 0.2, "0.3"},
                 {-0.0, "0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        const QString shown = valueText(QVariant(c.stored));
        EXPECT_EQ(shown, QLatin1String(c.shown));
        const TypedNumber read = readTypedNumber(shown, data::ColType::Double);
        ASSERT_FALSE(read.refused()) << read.refusal.toStdString();
        EXPECT_EQ(valueText(read.value), shown);
    }
}

// The reader reads every digit typed or refuses the text: no double rounds a typed number into
// another one, whatever the column's kind.
TEST(FieldText, TheReaderRefusesDigitsItCannotKeep) {
    const struct {
        const char* typed;
        data::ColType type;
        const char* refusal;  // empty: taken as `taken`
        const char* taken;
    } cases[] = {
        {"1.0000000000000001", data::ColType::Int32, "\"1.0000000000000001\" is not a whole number.", ""},
        {"1.0000000000000001", data::ColType::Int64, "\"1.0000000000000001\" is not a whole number.", ""},
        {"9007199254740993", data::ColType::Int64, "The value must be between -9007199254740992 and 9007199254740992!", ""},
        {"99999999999999999999", data::ColType::Int64, "The value must be between -9007199254740992 and 9007199254740992!", ""},
        {"9007199254740992", data::ColType::Int64, "", "9007199254740992"},
        {"-12.000", data::ColType::Int16, "", "-12"},
        {"+7", data::ColType::Int32, "", "7"},
        {"1234567890123456", data::ColType::Double, "\"1234567890123456\" has more digits than a number here can keep (15 at most).", ""},
        {"0.30000000000000004", data::ColType::Double, "\"0.30000000000000004\" has more digits than a number here can keep (15 at most).",
         ""},
        {"123456789012345", data::ColType::Double, "", "123456789012345"},
        {"1,000,000,000,000,000", data::ColType::Double, "", "1000000000000000"},
        {"-000.50", data::ColType::Double, "", "-0.5"},
        {".5", data::ColType::Double, "", "0.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " as kind " + std::to_string(int(c.type)));
        const TypedNumber read = readTypedNumber(QString::fromLatin1(c.typed), c.type);
        EXPECT_EQ(read.refusal, QLatin1String(c.refusal));
        if (!*c.refusal) EXPECT_EQ(valueText(read.value), QLatin1String(c.taken));
    }
}

}  // namespace
