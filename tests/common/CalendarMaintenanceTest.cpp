// The business calendar window as a user meets it: opened by name inside the main
// window's area, dates double-clicked, years scrolled, the Add buttons clicked, and the
// "Calendar" table read back.

#include "common/CalendarMaintenance.h"
#include "common/Session.h"
#include "common/YearCalendar.h"
#include "platform/data/Connections.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/WindowRegistry.h"
#include "support/DbFixture.h"
#include "support/Drive.h"
#include "support/ScriptedPrompter.h"
#include "support/WindowRef.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <gtest/gtest.h>

using namespace testsupport;
using common::YearCalendar;
using data::Recordset;

namespace {

class CalendarMaintenanceTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        common::calendarHandOver() = {};
        // The window needs the Calendar right.
        data::MainConnection().insert(QStringLiteral("Security"),
                                      {{QStringLiteral("UserId"), QStringLiteral("CAL")}, {QStringLiteral("Calendar"), true}});
        Session::instance().setCurrentUserId(QStringLiteral("CAL"));
        frame.setCentralWidget(mdi);
        ui::WindowRegistry::setMdiArea(mdi);
        frame.show();
    }
    void TearDown() override {
        mdi->closeAllSubWindows();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Session::instance().reset();
        DbTest::TearDown();
    }

    WindowRef<QWidget> open() {
        WindowRef<QWidget> w = ui::WindowRegistry::open(QStringLiteral("CalendarMaintenance"));
        settle();
        return w;
    }
    static YearCalendar* calendar(QWidget* w) { return child<YearCalendar>(w, QStringLiteral("TDBCalendar1")); }

    // Scrolls with the year buttons, as the user does, until the year is shown.
    static void scrollTo(QWidget* w, int year) {
        YearCalendar* cal = calendar(w);
        while (cal->yearShown() != year)
            click(w, cal->yearShown() < year ? QStringLiteral("cmdNextYear") : QStringLiteral("cmdPreviousYear"));
    }
    static void doubleClick(QWidget* w, const QDate& d) {
        YearCalendar* cal = calendar(w);
        const QRect r = cal->dateRect(d);
        ASSERT_FALSE(r.isEmpty()) << "date not shown";
        QTest::mouseDClick(cal->daysView(), Qt::LeftButton, {}, r.center());
        settle();
    }

    static QList<QDate> rows(const QDate& from, const QDate& to) {
        Recordset r = data::MainConnection().select(
            QStringLiteral("SELECT \"dDate\" FROM \"Calendar\" WHERE \"dDate\" >= ? AND \"dDate\" <= ? ORDER BY 1"),
            {from, to});
        QList<QDate> out;
        for (r.moveFirst(); !r.eof(); r.moveNext()) out << r.value(0).toDate();
        return out;
    }
    static QList<QDate> rowsOfYear(int y) { return rows(QDate(y, 1, 1), QDate(y, 12, 31)); }

    QMainWindow frame;
    QMdiArea* mdi = new QMdiArea;
};



TEST_P(CalendarMaintenanceTest, OpensWithTheStoredDatesMarkedOnToday) {
    data::MainConnection().insert(QStringLiteral("Calendar"), {{QStringLiteral("dDate"), QDate(2019, 12, 25)}});
    auto w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Calendar Maintenance"));
    YearCalendar* cal = calendar(w);
    EXPECT_EQ(cal->value(), QDate::currentDate());
    EXPECT_EQ(cal->marks(), QSet<QDate>{QDate(2019, 12, 25)});
    EXPECT_FALSE(ui::isBusy());
    // Opening again brings the same window to the front.
    EXPECT_EQ(ui::WindowRegistry::open(QStringLiteral("CalendarMaintenance")), w);
    EXPECT_EQ(mdi->subWindowList().size(), 1);
}

TEST_P(CalendarMaintenanceTest, DoubleClickTogglesOneDate) {
    auto w = open();
    scrollTo(w, 2031);
    YearCalendar* cal = calendar(w);
    EXPECT_EQ(cal->value(), QDate(2031, 1, 1)) << "scrolling moves the date to January 1";

    doubleClick(w, QDate(2031, 7, 4));
    EXPECT_EQ(rowsOfYear(2031), QList<QDate>{QDate(2031, 7, 4)});
    EXPECT_TRUE(cal->isMarked(QDate(2031, 7, 4)));
    EXPECT_EQ(cal->value(), QDate(2031, 7, 4));

    doubleClick(w, QDate(2031, 7, 4));
    EXPECT_TRUE(rowsOfYear(2031).isEmpty());
    EXPECT_FALSE(cal->isMarked(QDate(2031, 7, 4)));
    EXPECT_TRUE(prompter().messages().isEmpty());
}

TEST_P(CalendarMaintenanceTest, DoubleClickOnADateAnotherWorkstationAddedRemovesIt) {
    auto w = open();
    scrollTo(w, 2031);
    db().otherConnection()->insert(QStringLiteral("Calendar"), {{QStringLiteral("dDate"), QDate(2031, 3, 3)}});
    doubleClick(w, QDate(2031, 3, 3));
    EXPECT_TRUE(rowsOfYear(2031).isEmpty());
    EXPECT_FALSE(calendar(w)->isMarked(QDate(2031, 3, 3)));
}

TEST_P(CalendarMaintenanceTest, AddWeekendsAddsTheYearsSaturdaysAndSundaysOnce) {
    struct Case {
        int year;
        int weekendDays;
    };
    // 104 in most years; 105 when the year begins on a Saturday or Sunday or is a leap
    // year beginning on a Friday; 106 for a leap year beginning on a Saturday.
    const Case cases[] = {{2003, 104}, {2005, 105}, {2006, 105}, {2016, 105}, {2000, 106}};
    auto w = open();
    for (const Case& c : cases) {
        scrollTo(w, c.year);
        click(w, QStringLiteral("cmdAddWeekends"));
        const QList<QDate> added = rowsOfYear(c.year);
        EXPECT_EQ(added.size(), c.weekendDays) << c.year;
        for (const QDate& d : added) EXPECT_GE(d.dayOfWeek(), Qt::Saturday) << d.toString(Qt::ISODate).toStdString();

        click(w, QStringLiteral("cmdAddWeekends"));
        EXPECT_EQ(rowsOfYear(c.year).size(), c.weekendDays) << "a second run adds nothing";
    }
    EXPECT_TRUE(rows(QDate(1999, 12, 31), QDate(1999, 12, 31)).isEmpty());
    EXPECT_TRUE(prompter().messages().isEmpty());
    EXPECT_FALSE(ui::isBusy());

    // The window shows the year it added, with the new dates marked.
    YearCalendar* cal = calendar(w);
    EXPECT_EQ(cal->value(), QDate(2000, 1, 1));
    EXPECT_TRUE(cal->isMarked(QDate(2000, 12, 31)));
    EXPECT_TRUE(common::calendarHandOver().CalendarBusy);
    EXPECT_EQ(common::calendarHandOver().CalendarSavedDate, QDate(2000, 1, 1));
}

TEST_P(CalendarMaintenanceTest, AddWeekendsKeepsADateAlreadyStoredAndActsOnTheCurrentDatesYear) {
    auto w = open();
    scrollTo(w, 2003);
    doubleClick(w, QDate(2003, 3, 8));  // a Saturday, now stored; also the current date
    scrollTo(w, 2004);
    scrollTo(w, 2003);                  // the current date is January 1, 2003 again
    click(w, QStringLiteral("cmdAddWeekends"));
    EXPECT_EQ(rowsOfYear(2003).size(), 104);
    EXPECT_TRUE(rowsOfYear(2004).isEmpty());
}

TEST_P(CalendarMaintenanceTest, AddNationalHolidaysAddsTheYearsObservedHolidays) {
    auto w = open();
    scrollTo(w, 2021);
    doubleClick(w, QDate(2021, 7, 5));  // Independence Day observed, stored beforehand
    click(w, QStringLiteral("cmdAddNationalHolidays"));
    // New Year's Day 2022 falls on a Saturday: it is observed on Friday, December 31, 2021.
    const QList<QDate> holidays2021 = {{2021, 1, 1},   {2021, 1, 18},  {2021, 2, 15}, {2021, 5, 31},
                                       {2021, 7, 5},   {2021, 9, 6},   {2021, 10, 11}, {2021, 11, 11},
                                       {2021, 11, 25}, {2021, 11, 26}, {2021, 12, 24}, {2021, 12, 31}};
    EXPECT_EQ(rowsOfYear(2021), holidays2021);
    EXPECT_EQ(calendar(w)->marks().size(), holidays2021.size());
    EXPECT_EQ(calendar(w)->value(), QDate(2021, 7, 5)) << "the window returns to the date it showed";

    // 2022: its New Year's Day is observed in 2021, so January has only its MLK Day.
    scrollTo(w, 2022);
    click(w, QStringLiteral("cmdAddNationalHolidays"));
    const QList<QDate> holidays2022 = {{2022, 1, 17}, {2022, 2, 21}, {2022, 5, 30},  {2022, 7, 4},   {2022, 9, 5},
                                       {2022, 10, 10}, {2022, 11, 11}, {2022, 11, 24}, {2022, 11, 25}, {2022, 12, 26}};
    EXPECT_EQ(rowsOfYear(2022), holidays2022);
    EXPECT_EQ(rowsOfYear(2021), holidays2021);

    click(w, QStringLiteral("cmdAddNationalHolidays"));
    EXPECT_EQ(rowsOfYear(2022), holidays2022) << "a second run adds nothing";
    EXPECT_TRUE(prompter().messages().isEmpty());
    EXPECT_FALSE(ui::isBusy());
}

TEST_P(CalendarMaintenanceTest, SavedDateHoldsUntilCloseThenTodayAgain) {
    auto w = open();
    scrollTo(w, 2016);
    click(w, QStringLiteral("cmdAddWeekends"));

    // Another child window comes and goes: returning to the calendar keeps the saved date.
    auto* other = mdi->addSubWindow(new QWidget);
    other->show();
    mdi->setActiveSubWindow(other);
    calendar(w)->setValue(QDate(2017, 5, 5));
    mdi->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(w->parentWidget()));
    settle();
    EXPECT_EQ(calendar(w)->value(), QDate(2016, 1, 1));

    click(w, QStringLiteral("cmdClose"));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(ui::IsFormLoaded(QStringLiteral("CalendarMaintenance")));
    EXPECT_FALSE(common::calendarHandOver().CalendarBusy);
    EXPECT_EQ(calendar(open())->value(), QDate::currentDate());
}

TESSARY_ENGINES(CalendarMaintenanceTest);

}  // namespace
