// The value and SQL text helpers, case by case: Null, Empty, text, numbers and dates.

#include "common/Values.h"
#include "platform/types/Money.h"

#include <QDate>
#include <QDateTime>
#include <QSqlField>
#include <gtest/gtest.h>

namespace {

const QVariant Empty;
const QVariant Null = NullValue();
// A NULL column as Qt's SQL drivers hand it over: a typed, null QVariant.
const QVariant NullText = QSqlField(QStringLiteral("c"), QMetaType::fromType<QString>()).value();
QVariant text(const char* s) { return QString::fromLatin1(s); }
const QString kZeroLed = QStringLiteral("  ") + QChar(0) + QStringLiteral("abc");

struct BoolCase {
    const char* name;
    QVariant value;
    bool expected;
};

struct TextCase {
    const char* name;
    QVariant value;
    QString expected;
};

void expectText(const std::vector<TextCase>& cases, QString (*fn)(const QVariant&)) {
    for (const TextCase& c : cases) EXPECT_EQ(fn(c.value), c.expected) << c.name;
}

}  // namespace

TEST(Values, NullAndEmptyRepresentation) {
    EXPECT_TRUE(IsNullValue(Null));
    EXPECT_FALSE(IsEmptyValue(Null));
    EXPECT_TRUE(IsEmptyValue(Empty));
    EXPECT_FALSE(IsNullValue(Empty));
    EXPECT_TRUE(IsNullValue(NullText));
    EXPECT_FALSE(IsNullValue(QString()));  // a null QString is the empty text, not Null
    EXPECT_FALSE(IsNullValue(0));
}

TEST(Values, IsBlank) {
    const std::vector<BoolCase> cases = {
        {"Null", Null, true},
        {"typed NULL column", NullText, true},
        {"Empty", Empty, true},
        {"empty text", text(""), true},
        {"blanks only", text("   "), true},
        {"starts with character 0", QString(QChar(0)) + QStringLiteral("abc"), true},
        {"character 0 after blanks", kZeroLed, true},
        {"lone tab", text("\t"), false},
        {"number 0", 0, false},
        {"False", false, false},
        {"a date", QDate(2004, 1, 31), false},
        {"letter inside blanks", text("  a  "), false},
        {"character 0 after a letter", QStringLiteral("a") + QChar(0), false},
    };
    for (const BoolCase& c : cases) EXPECT_EQ(IsBlank(c.value), c.expected) << c.name;
}

TEST(Values, PadField) {
    struct Case {
        const char* name;
        QVariant value;
        int width;
        QString expected;
    };
    const std::vector<Case> cases = {
        {"short text padded", text("ABC"), 5, QStringLiteral("ABC  ")},
        {"long text cut", text("ABCDEFG"), 5, QStringLiteral("ABCDE")},
        {"Null gives blanks", Null, 4, QStringLiteral("    ")},
        {"empty text width 0", text(""), 0, QString()},
        {"blank width negative", text("  "), -3, QString()},
        {"text width 0 unchanged", text("ABC"), 0, QStringLiteral("ABC")},
        {"leading blanks kept", text("  AB"), 5, QStringLiteral("  AB ")},
        {"number width 0 unchanged", 42, 0, QStringLiteral("42")},
    };
    for (const Case& c : cases) EXPECT_EQ(PadField(c.value, c.width), c.expected) << c.name;
    EXPECT_THROW(PadField(42, 5), ConversionError);
    EXPECT_THROW(PadField(2.5, 3), ConversionError);
    EXPECT_THROW(PadField(QDate(2004, 1, 31), 12), ConversionError);
}

TEST(Values, NullToZeroAndBlankToZero) {
    EXPECT_EQ(NullToZero(Null), QVariant(0));
    EXPECT_EQ(NullToZero(NullText), QVariant(0));
    EXPECT_EQ(NullToZero(text("")), text(""));
    EXPECT_TRUE(IsEmptyValue(NullToZero(Empty)));
    EXPECT_EQ(NullToZero(7), QVariant(7));

    EXPECT_EQ(BlankToZero(text("   ")), QVariant(0));
    EXPECT_EQ(BlankToZero(Null), QVariant(0));
    EXPECT_EQ(BlankToZero(Empty), QVariant(0));
    EXPECT_EQ(BlankToZero(text("")), QVariant(0));
    EXPECT_EQ(BlankToZero(text("5")), text("5"));
    const QVariant zeroLed = QString(QChar(0)) + QStringLiteral("x");
    EXPECT_EQ(BlankToZero(zeroLed), zeroLed);  // not blank to this function
    EXPECT_EQ(BlankToZero(text("\t")), text("\t"));
}

TEST(Values, NullToText) {
    expectText({{"blanks around abc", text("  abc  "), QStringLiteral("abc")},
                {"Null", Null, QString()},
                {"Empty", Empty, QString()},
                {"zero-led", kZeroLed, QString()},
                {"tab kept", text("\tabc "), QStringLiteral("\tabc")},
                {"whole number", 12, QStringLiteral("12")},
                {"decimal, C digits", 3.5, QStringLiteral("3.5")},
                {"money without trailing zeros", QVariant::fromValue(Money::fromRaw(123400)), QStringLiteral("12.34")},
                {"date month first", QDate(2004, 1, 31), QStringLiteral("01/31/2004")},
                {"Boolean", true, QStringLiteral("True")}},
               NullToText);
}

TEST(Values, IntToText) {
    expectText({{"Null", Null, QStringLiteral("0")},
                {"Empty", Empty, QStringLiteral("0")},
                {"empty text", text(""), QStringLiteral("0")},
                {"text 12", text("12"), QStringLiteral("12")},
                {"text with blanks", text(" -7 "), QStringLiteral("-7")},
                {"2.5 to even", 2.5, QStringLiteral("2")},
                {"3.5 to even", 3.5, QStringLiteral("4")},
                {"-2.5 to even", -2.5, QStringLiteral("-2")},
                {"text 2.5", text("2.5"), QStringLiteral("2")},
                {"2.6 up", 2.6, QStringLiteral("3")},
                {"upper limit", 32767, QStringLiteral("32767")},
                {"lower limit", -32768, QStringLiteral("-32768")},
                {"-32768.5 to even", -32768.5, QStringLiteral("-32768")},
                {"True", true, QStringLiteral("-1")},
                {"money 7.5", QVariant::fromValue(Money::fromRaw(75000)), QStringLiteral("8")}},
               IntToText);
    for (const QVariant& bad : {QVariant(40000), QVariant(32767.5), QVariant(-32769), text("abc"), text("40000"),
                                text("1x"), QVariant(QDate(2004, 1, 31))})
        EXPECT_THROW(IntToText(bad), ConversionError) << valueText(bad).toStdString();
    try {
        IntToText(text("abc"));
    } catch (const ConversionError& e) {
        EXPECT_STREQ(e.what(), "Type mismatch: \"abc\" is not a number");
    }
}

TEST(Values, ToDateOrNull) {
    EXPECT_TRUE(IsNullValue(ToDateOrNull(Null)));
    EXPECT_TRUE(IsNullValue(ToDateOrNull(Empty)));
    EXPECT_TRUE(IsNullValue(ToDateOrNull(text("   "))));
    EXPECT_EQ(ToDateOrNull(text("01/31/2004")), QVariant(QDate(2004, 1, 31)));
    EXPECT_EQ(ToDateOrNull(text(" 1/5/2004 ")), QVariant(QDate(2004, 1, 5)));
    EXPECT_EQ(ToDateOrNull(QDate(2004, 2, 29)), QVariant(QDate(2004, 2, 29)));
    EXPECT_EQ(ToDateOrNull(text("01/31/2004 3:15:00 PM")), QVariant(QDateTime(QDate(2004, 1, 31), QTime(15, 15))));
    for (const QVariant& bad : {text("31/01/2004"), text("02/30/2004"), text("abc"), text("__/__/____"), QVariant(5)})
        EXPECT_THROW(ToDateOrNull(bad), ConversionError) << valueText(bad).toStdString();
}

TEST(Values, ToSqlText) {
    expectText({{"Null", Null, QStringLiteral("Null")},
                {"Empty", Empty, QStringLiteral("Null")},
                {"empty text", text(""), QString()},
                {"blanks around 3.5", text("  3.5 "), QStringLiteral("3.5")},
                {"number", -12, QStringLiteral("-12")}},
               ToSqlText);
}

TEST(Values, SqlText) {
    expectText({{"apostrophe doubled", text("O'Brien"), QStringLiteral("O''Brien")},
                {"double quote to backquote", text("6\" pipe"), QStringLiteral("6` pipe")},
                {"backquotes never doubled", text("'\"'"), QStringLiteral("''`''")},
                {"nothing trimmed", text(" a "), QStringLiteral(" a ")},
                {"Null gives one blank", Null, QStringLiteral(" ")},
                {"empty text", text(""), QString()},
                {"Empty", Empty, QString()}},
               SqlText);
}

TEST(Values, SqlDateOrNull) {
    expectText({{"empty mask", text("__/__/____"), QStringLiteral("Null")},
                {"Null", Null, QStringLiteral("Null")},
                {"date text", text("01/31/2004"), QStringLiteral("'01/31/2004'")},
                {"empty text", text(""), QStringLiteral("''")},
                {"blanks", text("   "), QStringLiteral("''")},
                {"mask with blank", text("__/__/____ "), QStringLiteral("'__/__/____'")},
                {"a date value", QDate(2004, 1, 31), QStringLiteral("'01/31/2004'")}},
               SqlDateOrNull);
}
