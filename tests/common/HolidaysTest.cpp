// Holiday rules against the published observance rules (computed here with the standard
// library's calendar), the holiday file's exact lines, the table read back, lookups, and
// the failures: missing file, bad line part-way, failed write, bad weekday.

#include "common/Holidays.h"
#include "platform/trace/Trace.h"
#include "support/ScriptedPrompter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <gtest/gtest.h>

using namespace testsupport;
using namespace common::DateFuncs;
namespace chr = std::chrono;

namespace {

QDate toQDate(const chr::year_month_day& ymd) {
    return QDate(static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
}

// Federal observance: a Saturday holiday is observed on the Friday before, a Sunday one on
// the Monday after.
QDate observed(const chr::year_month_day& ymd) {
    const chr::sys_days day{ymd};
    const chr::weekday wd{day};
    if (wd == chr::Saturday) return toQDate(day - chr::days{1});
    if (wd == chr::Sunday) return toQDate(day + chr::days{1});
    return toQDate(ymd);
}

QDate nth(int y, chr::month m, chr::weekday wd, unsigned n) {
    return toQDate(chr::year_month_day{chr::year{y} / m / wd[n]});
}

QDate last(int y, chr::month m, chr::weekday wd) {
    return toQDate(chr::year_month_day{chr::year{y} / m / wd[chr::last]});
}

// The published definitions, in the order the file holds them.
QList<Holiday> published(int y) {
    const chr::year yy{y};
    const QDate thanksgiving = nth(y, chr::November, chr::Thursday, 4);
    return {
        {observed(yy / chr::January / 1), "New Year's Day"},
        {nth(y, chr::January, chr::Monday, 3), "MLK Day"},
        {nth(y, chr::February, chr::Monday, 3), "President's Day"},
        {last(y, chr::May, chr::Monday), "Memorial Day"},
        {observed(yy / chr::July / 4), "Independence Day"},
        {nth(y, chr::September, chr::Monday, 1), "Labor Day"},
        {nth(y, chr::October, chr::Monday, 2), "Columbus Day"},
        {observed(yy / chr::November / 11), "Veteran's Day"},
        {thanksgiving, "Thanksgiving"},
        {thanksgiving.addDays(1), "Day After Thanksgiving"},
        {observed(yy / chr::December / 25), "Christmas"},
    };
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

class HolidaysTest : public ::testing::Test {
protected:
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    void load2004() {
        ASSERT_TRUE(MakeHolidayFile(path("hol.txt"), 2004, 2004));
        ASSERT_TRUE(LoadHolidayFile(path("hol.txt")));
    }
    QTemporaryDir dir;
};

TEST_F(HolidaysTest, FileFor2004HoldsTheseLines) {
    ASSERT_TRUE(MakeHolidayFile(path("hol.txt"), 2004, 2004));
    const QByteArray expected = QByteArray("2004 Jan 01\0New Year's Day\r\n", 28) +
                                QByteArray("2004 Jan 19\0MLK Day\r\n", 21) +
                                QByteArray("2004 Feb 16\0President's Day\r\n", 29) +
                                QByteArray("2004 May 31\0Memorial Day\r\n", 26) +
                                QByteArray("2004 Jul 05\0Independence Day\r\n", 30) +
                                QByteArray("2004 Sep 06\0Labor Day\r\n", 23) +
                                QByteArray("2004 Oct 11\0Columbus Day\r\n", 26) +
                                QByteArray("2004 Nov 11\0Veteran's Day\r\n", 27) +
                                QByteArray("2004 Nov 25\0Thanksgiving\r\n", 26) +
                                QByteArray("2004 Nov 26\0Day After Thanksgiving\r\n", 36) +
                                QByteArray("2004 Dec 24\0Christmas\r\n", 23);
    EXPECT_EQ(readAll(path("hol.txt")), expected);
    // Private to its owner.
    EXPECT_EQ(QFile(path("hol.txt")).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // New Year's Day 2005 is a Saturday: observed on the last day of 2004.
    ASSERT_TRUE(MakeHolidayFile(path("hol.txt"), 2005, 2005));
    EXPECT_TRUE(readAll(path("hol.txt")).startsWith(QByteArray("2004 Dec 31\0New Year's Day\r\n", 28)));
    EXPECT_TRUE(prompter().messages().isEmpty());
}

TEST_F(HolidaysTest, RangeOfYearsMatchesThePublishedRules) {
    ASSERT_TRUE(MakeHolidayFile(path("hol.txt"), 1950, 2100));
    ASSERT_TRUE(LoadHolidayFile(path("hol.txt")));
    QList<Holiday> expected;
    for (int y = 1950; y <= 2100; ++y) expected += published(y);
    ASSERT_EQ(HolidayCount(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].date.toString(Qt::ISODate).toStdString() + ' ' + expected[i].name.toStdString());
        EXPECT_EQ(HolidayTable()[i].date, expected[i].date);
        EXPECT_EQ(HolidayTable()[i].name, expected[i].name);
        if (i > 0) {
            EXPECT_LT(HolidayTable()[i - 1].date, HolidayTable()[i].date);
        }
    }
    EXPECT_TRUE(prompter().messages().isEmpty());
}

TEST_F(HolidaysTest, LastDayOfWeekInMonthMatchesTheCalendar) {
    for (int y : {2004, 2009, 2100})
        for (unsigned m = 1; m <= 12; ++m)
            for (unsigned wd = 0; wd < 7; ++wd)
                EXPECT_EQ(LastDayOfWeekInMonth(static_cast<int>(m), y, static_cast<int>(wd) + 1),
                          last(y, chr::month{m}, chr::weekday{wd}))
                    << y << '/' << m << " weekday " << wd + 1;
    EXPECT_TRUE(prompter().messages().isEmpty());
}

TEST_F(HolidaysTest, BadWeekdayEndsTheSearchWithAMessage) {
    EXPECT_EQ(LastDayOfWeekInMonth(5, 2004, 0), std::nullopt);
    EXPECT_EQ(LastDayOfWeekInMonth(5, 2004, 8), std::nullopt);
    ASSERT_EQ(prompter().shown().size(), 2);
    for (const Shown& s : prompter().shown()) {
        EXPECT_EQ(s.text, "Error: 5. Invalid procedure call or argument");
        EXPECT_EQ(s.title, "LastDayOfWeekInMonth");
    }
}

TEST_F(HolidaysTest, FindHolidayIn2004) {
    load2004();
    struct Case {
        int direction;
        QDate date;
        int expected;
    };
    const Case cases[] = {
        {FindHolidayExact, QDate(2004, 1, 19), 2},       {FindHolidayExact, QDate(2004, 1, 20), 0},
        {FindHolidayOnOrAfter, QDate(2004, 1, 20), 3},   {FindHolidayOnOrBefore, QDate(2004, 1, 20), 2},
        {FindHolidayOnOrBefore, QDate(2003, 12, 31), 0}, {FindHolidayOnOrAfter, QDate(2004, 12, 25), 0},
        {FindHolidayExact, QDate(2004, 1, 1), 1},        {FindHolidayExact, QDate(2004, 12, 24), 11},
        {FindHolidayOnOrBefore, QDate(2005, 6, 1), 11},  {FindHolidayOnOrAfter, QDate(2003, 6, 1), 1},
        {1, QDate(2004, 1, 19), 0}, {3, QDate(2004, 1, 19), 0}, {5, QDate(2004, 1, 19), 0}, {-1, QDate(2004, 1, 19), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindHoliday(c.direction, c.date), c.expected)
            << c.direction << ' ' << c.date.toString(Qt::ISODate).toStdString();
}

TEST_F(HolidaysTest, EmptyFileGivesAnEmptyTable) {
    load2004();
    ASSERT_TRUE(MakeHolidayFile(path("hol.txt"), 2005, 2004));
    EXPECT_TRUE(readAll(path("hol.txt")).isEmpty());
    ASSERT_TRUE(LoadHolidayFile(path("hol.txt")));
    EXPECT_EQ(HolidayCount(), 0);
    for (int direction : {FindHolidayExact, FindHolidayOnOrAfter, FindHolidayOnOrBefore})
        EXPECT_EQ(FindHoliday(direction, QDate(2004, 1, 19)), 0);
}

TEST_F(HolidaysTest, MissingFileLeavesTheTableAndIsTraced) {
    load2004();
    EXPECT_FALSE(LoadHolidayFile(path("none.txt")));
    EXPECT_EQ(HolidayCount(), 11);
    EXPECT_EQ(FindHoliday(FindHolidayExact, QDate(2004, 1, 19)), 2);
    ASSERT_EQ(prompter().shown().size(), 1);
    EXPECT_EQ(prompter().shown()[0].text, "Error: 53. File not found");
    EXPECT_EQ(prompter().shown()[0].title, "LoadHolidayFile");
    EXPECT_TRUE(readAll(trace::logFilePath()).contains("DateFuncs Sub LoadHolidayFile: Error: 53. File not found"));
}

TEST_F(HolidaysTest, BadLinePartWayLeavesTheLinesRead) {
    load2004();
    writeFile(path("bad.txt"), QByteArray("2004 Jan 01\0New Year's Day\r\n", 28) +
                                   QByteArray("2004 jan 19\0MLK Day, observed\n", 31) +
                                   QByteArray("2004 Fub 16\0President's Day\r\n", 29) +
                                   QByteArray("2004 May 31\0Memorial Day\r\n", 26));
    EXPECT_FALSE(LoadHolidayFile(path("bad.txt")));
    ASSERT_EQ(HolidayCount(), 2);
    EXPECT_EQ(HolidayTable()[1].date, QDate(2004, 1, 19));
    EXPECT_EQ(HolidayTable()[1].name, "MLK Day");  // the name ends at a comma
    EXPECT_EQ(FindHoliday(FindHolidayOnOrBefore, QDate(2004, 12, 31)), 2);
    EXPECT_EQ(FindHoliday(FindHolidayOnOrAfter, QDate(2004, 2, 1)), 0);
    ASSERT_EQ(prompter().shown().size(), 1);
    EXPECT_EQ(prompter().shown()[0].text, "Error: 13. Type mismatch");
    EXPECT_EQ(prompter().shown()[0].title, "LoadHolidayFile");
}

TEST_F(HolidaysTest, WriteFailures) {
    EXPECT_FALSE(MakeHolidayFile(path("no/such/folder/hol.txt"), 2004, 2004));
    if (QFile::exists(QStringLiteral("/dev/full"))) {
        QFile full(QStringLiteral("/dev/full"));
        ASSERT_TRUE(full.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        EXPECT_FALSE(HolidayTblWrite(QDate(2004, 1, 1), QStringLiteral("New Year's Day"), full));
    }
    ASSERT_GE(prompter().shown().size(), 1);
    EXPECT_EQ(prompter().shown()[0].text, "Error: 76. Path not found");
    EXPECT_EQ(prompter().shown()[0].title, "MakeHolidayFile");
    if (prompter().shown().size() > 1) {
        EXPECT_EQ(prompter().shown()[1].text, "Error: 61. Disk full: the file '/dev/full' could not be written");
        EXPECT_EQ(prompter().shown()[1].title, "HolidayTblWrite");
    }
}

// Every day of a year that the published rules observe as a holiday, and no other.
QList<QDate> observedIn(int year) {
    QList<QDate> days;
    for (int y = year; y <= year + 1; ++y)
        for (const Holiday& h : published(y))
            if (h.date.year() == year) days << h.date;
    return days;
}

TEST_F(HolidaysTest, NationalHolidaysOfAYearIncludeAnObservedDecember31) {
    const QByteArray savedTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", dir.path().toUtf8());
    for (int year : {2004, 2005, 2010, 2011, 2021, 2022}) {
        SCOPED_TRACE(year);
        ASSERT_TRUE(loadNationalHolidays(year));
        QList<QDate> found;
        for (QDate d(year, 1, 1); d.year() == year; d = d.addDays(1))
            if (FindHoliday(FindHolidayExact, d) > 0) found << d;
        EXPECT_EQ(found, observedIn(year));
    }
    qputenv("TMPDIR", savedTmp);
    // New Year's Day 2005 and 2011 fall on Saturdays; 2022 too.
    EXPECT_EQ(observedIn(2004).last(), QDate(2004, 12, 31));
    EXPECT_EQ(observedIn(2021).last(), QDate(2021, 12, 31));
    // The holiday file went to a private temporary folder and is gone.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    EXPECT_TRUE(prompter().messages().isEmpty());
}

}  // namespace
