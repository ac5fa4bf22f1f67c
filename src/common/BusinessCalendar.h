#pragma once
// The business calendar table "Calendar": one row per date that is not a working day.
// Every row holds a whole date; a date has at most one row.

#include <QDate>
#include <QList>
#include <optional>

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

    // The Saturdays and Sundays of a year.
    static QList<QDate> weekendsOf(int year);

    // The days of a year observed as national holidays, December 31 included when the next
    // New Year's Day is observed on it. Nothing when the holiday rules failed (they have
    // shown why).
    static std::optional<QList<QDate>> nationalHolidaysOf(int year);
};

}  // namespace common
