// The value types: Money's reading, rounding and text, and the month-first date texts.

#include "platform/types/DateText.h"
#include "platform/types/Money.h"

#include <gtest/gtest.h>
#include <cstdint>
#include <stdexcept>

TEST(Money, Parse) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> raw;
    };
    const std::vector<Case> cases = {
        {"12.3456", 123456},
        {" -0.5 ", -5000},
        {"1,234.50", 12345000},
        {"$3.10", 31000},
        {"(2)", -20000},
        {"+7", 70000},
        {".25", 2500},
        {"5.", 50000},
        {"0.00005", 0},   // half to even: down to 0
        {"0.00015", 2},   // half to even: up to 2
        {"0.000051", 1},  // beyond half
        {"-0.00015", -2},
        {"1.99995", 20000},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"-", std::nullopt},
        {".", std::nullopt},
        {"1.2.3", std::nullopt},
        {"1e3", std::nullopt},
        {"abc", std::nullopt},
        {"\u0661\u0662", std::nullopt},  // digits of another script are not read as 0
        // A comma only between groups of three digits of the whole part.
        {"1,234,567.8", 12345678000},
        {"-1,000", -10000000},
        {"$1,234", 12340000},
        {"12,50", std::nullopt},
        {"1,2", std::nullopt},
        {"1234,567", std::nullopt},
        {"1,234,56", std::nullopt},
        {",123", std::nullopt},
        {"1,234.5,6", std::nullopt},
        {"1,,234", std::nullopt},
        // A first group of 0 groups nothing: a decimal comma, never a thousand.
        {"1,250", 12500000},
        {"0,125", std::nullopt},
        {"0,750", std::nullopt},
        {"-0,500", std::nullopt},
        {"00,125", std::nullopt},
        {"$0,125", std::nullopt},
        // The whole range of the type, and nothing beyond it.
        {"123456789012345", 1234567890123450000},
        {"922337203685477.5807", INT64_MAX},
        {"-922,337,203,685,477.5808", INT64_MIN},
        {"922337203685477.5808", std::nullopt},
        {"922337203685477.58075", std::nullopt},  // rounds up beyond the top
        {"-922337203685477.5809", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto m = Money::parse(QString::fromUtf8(c.text));
        ASSERT_EQ(m.has_value(), c.raw.has_value()) << c.text;
        if (m) {
            EXPECT_EQ(m->raw(), *c.raw) << c.text;
        }
    }
}

TEST(Money, FromDoubleRoundsHalfToEven) {
    struct Case {
        double value;
        std::int64_t raw;
    };
    const std::vector<Case> cases = {
        {12.34, 123400},
        {0.00025, 2},
        {0.00035, 4},
        {-0.00025, -2},
        {1.23456, 12346},
        {100000000.00006, 1000000000001},  // a large amount keeps its last place
        {100000000.00004, 1000000000000},
        {123456789.12345, 1234567891234},
    };
    for (const Case& c : cases) EXPECT_EQ(Money::fromDouble(c.value).raw(), c.raw) << c.value;
    EXPECT_THROW(Money::fromDouble(1e300), std::overflow_error);
    EXPECT_THROW(Money::fromDouble(std::nan("")), std::overflow_error);
}

TEST(Money, ToStringAndArithmetic) {
    struct Case {
        std::int64_t raw;
        int decimals;
        const char* text;
    };
    const std::vector<Case> cases = {
        {123400, 4, "12.3400"}, {123450, 3, "12.345"}, {123450, 2, "12.34"}, {123550, 2, "12.36"},
        {-123450, 2, "-12.34"}, {-1, 2, "0.00"},       {25000, 0, "2"},      {35000, 0, "4"},
        {5, 0, "0"},            {0, 4, "0.0000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Money::fromRaw(c.raw).toString(c.decimals), QString::fromLatin1(c.text)) << c.raw;
    EXPECT_EQ(Money::fromRaw(123400).toString(), QStringLiteral("12.3400"));
    EXPECT_EQ((Money::fromRaw(25) * 0.1).raw(), 2);  // 2.5 to even
    EXPECT_EQ((Money::fromRaw(35) * 0.1).raw(), 4);
    EXPECT_EQ((Money::fromWhole(10) / 3.0).raw(), 33333);
    EXPECT_THROW(Money::fromWhole(1) / 0.0, std::domain_error);
    EXPECT_DOUBLE_EQ(roundHalfEven(2.675, 2), 2.68);  // the decimal 2.675, not its binary neighbour
    EXPECT_DOUBLE_EQ(roundHalfEven(0.125, 2), 0.12);
    EXPECT_DOUBLE_EQ(roundHalfEven(1e300, 2), 1e300);
}

TEST(Money, ArithmeticRaisesOverflowInsteadOfWrapping) {
    const Money top = Money::fromRaw(INT64_MAX);
    const Money bottom = Money::fromRaw(INT64_MIN);
    const Money tick = Money::fromRaw(1);
    EXPECT_THROW(top + tick, OverflowError);
    EXPECT_THROW(bottom - tick, OverflowError);
    EXPECT_THROW(-bottom, OverflowError);
    EXPECT_THROW(top * std::int64_t{2}, OverflowError);
    EXPECT_THROW(bottom * std::int64_t{-1}, OverflowError);
    EXPECT_THROW(Money::fromWhole(922337203685478), OverflowError);
    EXPECT_THROW(Money::fromWhole(-922337203685478), OverflowError);
    EXPECT_THROW(Money::fromDouble(1e16), OverflowError);
    Money m = top;
    EXPECT_THROW(m += tick, OverflowError);
    EXPECT_EQ(m, top);  // unchanged by the failed addition
    try {
        (void)(top + tick);
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "A number is too large for the database to store or count.");
    }
    // Up to the ends, arithmetic is exact.
    EXPECT_EQ((top - top + bottom + top).raw(), -1);
    EXPECT_EQ(Money::fromWhole(922337203685477).raw(), 9223372036854770000);
    EXPECT_EQ((Money::fromWhole(-3) * std::int64_t{4}).raw(), -120000);
}

TEST(Money, TheEndsOfTheRangePrint) {
    const Money top = Money::fromRaw(INT64_MAX);
    const Money bottom = Money::fromRaw(INT64_MIN);
    EXPECT_EQ(bottom.toString(), QStringLiteral("-922337203685477.5808"));
    EXPECT_EQ(top.toString(), QStringLiteral("922337203685477.5807"));
    EXPECT_EQ(bottom.toString(2), QStringLiteral("-922337203685477.58"));
    EXPECT_EQ(bottom.toString(0), QStringLiteral("-922337203685478"));
    EXPECT_EQ(top.toString(0), QStringLiteral("922337203685478"));
    EXPECT_EQ(Money::parse(bottom.toString()), bottom);
    EXPECT_EQ(bottom.rounded(2).raw(), -9223372036854775800);
    EXPECT_THROW((void)top.rounded(0), OverflowError);  // 922337203685478 is beyond the type
}

TEST(DateText, ParseAndFormat) {
    struct Case {
        const char* text;
        QDate expected;  // invalid: not a date
    };
    const std::vector<Case> cases = {
        {"01/31/2004", QDate(2004, 1, 31)},
        {"1/5/2004", QDate(2004, 1, 5)},
        {" 2/29/2004 ", QDate(2004, 2, 29)},
        {"1/5/29", QDate(2029, 1, 5)},
        {"1/5/30", QDate(1930, 1, 5)},
        {"2004-01-31", QDate(2004, 1, 31)},
        {"12-31-2004", QDate(2004, 12, 31)},
        {"31/01/2004", QDate()},
        {"2/29/2005", QDate()},
        {"__/__/____", QDate()},
        {"", QDate()},
        {"01/31/04x", QDate()},
    };
    for (const Case& c : cases) {
        const auto d = types::parseDate(QString::fromLatin1(c.text));
        EXPECT_EQ(d.value_or(QDate()), c.expected) << c.text;
    }
    EXPECT_EQ(types::mdy(QDate(2004, 1, 5)), QStringLiteral("01/05/2004"));
    EXPECT_EQ(types::mdy(QDate()), QString());
    EXPECT_EQ(types::general(QDateTime(QDate(2004, 1, 31), QTime(15, 15))), QStringLiteral("01/31/2004 3:15:00 PM"));
    EXPECT_EQ(types::general(QDateTime(QDate(2004, 1, 31), QTime(0, 0))), QStringLiteral("01/31/2004"));
    EXPECT_EQ(types::parseDateTime(QStringLiteral("01/31/2004 3:15:00 pm")),
              QDateTime(QDate(2004, 1, 31), QTime(15, 15)));
    EXPECT_EQ(types::parseDateTime(QStringLiteral("2004-01-31 15:15:00")),
              QDateTime(QDate(2004, 1, 31), QTime(15, 15)));
    EXPECT_FALSE(types::parseDateTime(QStringLiteral("01/31/2004 25:00")));
}
