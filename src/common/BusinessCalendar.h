#pragma once
// The business calendar table "Calendar": one row per date that is not a working day.
// Every row holds a whole date; a date has at most one row.

#include <QDate>
#include <QList>
#include <optional>

namespace data {
class Connection;
}

namespace common {

class BusinessCalendar {
public:
    // Every non-working date of every year, in ascending order.
    static QList<QDate> nonWorkingDates();

    // Switches one date between working and non-working: a date without a row gets one,
    // a date with a row loses it. True when the date is now a non-working day.
    static bool toggleDate(const QDate& date);

    // Adds a row for each of the dates that has none yet, all in one transaction, and
    // returns how many were added. Dates already present are left as they are.
    static int addDates(const QList<QDate>& dates);
    static int addDates(data::Connection& db, const QList<QDate>& dates);

    // Adds the weekends and national holidays of `years` years from `firstYear` on, as the
    // calendar window's two buttons add one year's; returns how many dates were added.
    static int addWeekendsAndHolidays(data::Connection& db, int firstYear, int years);

    // The Saturdays and Sundays of a year.
    static QList<QDate> weekendsOf(int year);

    // The days of a year observed as national holidays, December 31 included when the next
    // New Year's Day is observed on it. Nothing when the holiday rules failed (they have
    // shown why).
    static std::optional<QList<QDate>> nationalHolidaysOf(int year);
};

}  // namespace common
