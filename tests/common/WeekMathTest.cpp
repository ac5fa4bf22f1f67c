// Week arithmetic: the weekday-of-month rule, whole weeks between dates, and week numbers
// checked against the C library's own week count over two centuries.

#include "common/Holidays.h"
#include "common/WeekMath.h"
#include "support/ScriptedPrompter.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <ctime>

using namespace testsupport;

namespace {

struct NthCase {
    int month, year, occurrence, dayOfWeek;
    QDate expected;  // invalid: no value
};

const NthCase kNthCases[] = {
    {1, 2004, 1, 7, QDate(2004, 1, 3)},
    {2, 2004, 5, 1, QDate(2004, 2, 29)},
    {2, 2005, 5, 1, QDate()},  // February 2005 has four Sundays
    {1, 2004, 1, 0, QDate()},
    {1, 2004, 1, 8, QDate()},
    {1, 2004, 0, 2, QDate()},
    {1, 2004, -1, 2, QDate()},
    {13, 2004, 1, 7, QDate(2005, 1, 1)},  // the month test applies from the second occurrence on
    {13, 2004, 2, 7, QDate()},
    {0, 2004, 1, 1, QDate(2003, 12, 7)},
    {11, 2004, 4, 5, QDate(2004, 11, 25)},
    {5, 2004, 5, 2, QDate(2004, 5, 31)},
    {5, 2009, 5, 2, QDate()},  // May 2009 has four Mondays
};

TEST(WeekMath, NthDayOfMonthCases) {
    for (const NthCase& c : kNthCases) {
        SCOPED_TRACE(testing::Message() << c.month << '/' << c.year << " #" << c.occurrence << " day " << c.dayOfWeek);
        const std::optional<QDate> expected = c.expected.isValid() ? std::optional(c.expected) : std::nullopt;
        EXPECT_EQ(common::NthDayOfMonth(c.month, c.year, c.occurrence, c.dayOfWeek), expected);
        EXPECT_EQ(common::DateFuncs::NthDayOfMonth(c.month, c.year, c.occurrence, c.dayOfWeek), expected);
    }
    EXPECT_TRUE(prompter().messages().isEmpty());
}

TEST(WeekMath, FirstOccurrenceAlwaysExists) {
    for (int month = 1; month <= 12; ++month)
        for (int day = 1; day <= 7; ++day) {
            const std::optional<QDate> d = common::NthDayOfMonth(month, 2021, 1, day);
            ASSERT_TRUE(d.has_value());
            EXPECT_EQ(d->month(), month);
            EXPECT_LE(d->day(), 7);
            EXPECT_EQ(d->dayOfWeek() % 7 + 1, day);
        }
}

TEST(WeekMath, NthDayOfMonthFailuresShowTheirMessage) {
    EXPECT_EQ(common::NthDayOfMonth(1, 50, 1, 1), std::nullopt);
    EXPECT_EQ(common::NthDayOfMonth(1, 2004, 5000, 1), std::nullopt);  // day offset beyond 16 bits
    ASSERT_EQ(prompter().shown().size(), 2);
    EXPECT_EQ(prompter().shown()[0].text, "Error: 5. Invalid procedure call or argument");
    EXPECT_EQ(prompter().shown()[0].title, "NthDayOfMonth");
    EXPECT_EQ(prompter().shown()[1].text, "Error: 6. Overflow");
    EXPECT_EQ(prompter().shown()[1].title, "NthDayOfMonth");
}

TEST(WeekMath, DiffWeeksTruncatesTowardZero) {
    const QDate jan1(2004, 1, 1);
    EXPECT_EQ(common::DiffWeeks(jan1, QDate(2004, 1, 14)), 1);
    EXPECT_EQ(common::DiffWeeks(jan1, QDate(2004, 1, 15)), 2);
    EXPECT_EQ(common::DiffWeeks(QDate(2004, 1, 10), jan1), -1);
    EXPECT_EQ(common::DiffWeeks(jan1, jan1), 0);
    // The time of day counts: 13 days 23 hours is still one week.
    EXPECT_EQ(common::DiffWeeks(QDateTime(jan1, QTime(12, 0)), QDateTime(QDate(2004, 1, 15), QTime(11, 59))), 1);
    EXPECT_EQ(common::DiffWeeks(QDateTime(jan1, QTime(12, 0)), QDateTime(QDate(2004, 1, 15), QTime(12, 0))), 2);
    EXPECT_TRUE(prompter().messages().isEmpty());
}

TEST(WeekMath, DiffWeeksBeyondSixteenBitsShowsOverflow) {
    EXPECT_EQ(common::DiffWeeks(QDate(1900, 1, 1), QDate(2600, 1, 1)), 0);
    EXPECT_EQ(common::DiffWeeks(QDate(2600, 1, 1), QDate(1900, 1, 1)), 0);
    ASSERT_EQ(prompter().shown().size(), 2);
    EXPECT_EQ(prompter().shown()[0].text, "Error: 6. Overflow");
    EXPECT_EQ(prompter().shown()[0].title, "DiffWeeks");
}

TEST(WeekMath, WeekOfYearCases) {
    const std::pair<QDate, int> cases[] = {
        {QDate(2004, 1, 1), 1},   {QDate(2004, 1, 3), 1},   {QDate(2004, 1, 4), 2},
        {QDate(2004, 12, 31), 53}, {QDate(2005, 1, 1), 1},  {QDate(2006, 1, 1), 1},
        {QDate(2006, 1, 8), 2},   {QDate(2000, 12, 31), 54}, {QDate(2000, 1, 1), 1},
        {QDate(2001, 1, 3), 1},   {QDate(2001, 1, 10), 2},
    };
    for (const auto& [date, week] : cases) {
        SCOPED_TRACE(date.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(common::WeekOfYear(date), week);
        EXPECT_EQ(common::WeekOfYear(QDateTime(date, QTime(23, 59, 59, 999))), week);
    }
}

// The week number by the C library: %U counts weeks from the year's first Sunday, the
// days before it being week 0. Here the January days before the first Sunday are week 1,
// so a year that does not begin on a Sunday numbers one higher.
int referenceWeek(const std::tm& day) {
    char text[8] = {};
    std::strftime(text, sizeof text, "%U", &day);
    const int jan1Weekday = ((day.tm_wday - day.tm_yday) % 7 + 7) % 7;
    return std::atoi(text) + (jan1Weekday == 0 ? 0 : 1);
}

TEST(WeekMath, WeekOfYearMatchesTheCLibraryOverTwoCenturies) {
    std::tm start = {};
    start.tm_year = 1901 - 1900;
    start.tm_mday = 1;
    start.tm_hour = 12;
    const std::time_t first = timegm(&start);
    int checked = 0;
    for (std::time_t t = first;; t += 86400) {
        std::tm day = {};
        gmtime_r(&t, &day);
        if (day.tm_year + 1900 > 2100) break;
        const QDate date(day.tm_year + 1900, day.tm_mon + 1, day.tm_mday);
        const int expected = referenceWeek(day);
        ASSERT_EQ(common::WeekOfYear(date), expected) << date.toString(Qt::ISODate).toStdString();
        ASSERT_EQ(common::WeekOfYear(QDateTime(date, QTime(17, 45))), expected) << date.toString(Qt::ISODate).toStdString();
        ++checked;
    }
    EXPECT_EQ(checked, 73049);
    EXPECT_TRUE(prompter().messages().isEmpty());
}

}  // namespace
