#pragma once
// Counting in weeks. Weekdays are numbered 1 Sunday to 7 Saturday; weeks run Sunday to
// Saturday, week 1 being the week that ends on the first Saturday of January.
// These routines write nothing to the error trace; a failure shows "Error: n. text"
// titled with the routine's name.

#include <QDate>
#include <QDateTime>
#include <optional>

namespace common {

// The occurrence-th weekday dayOfWeek (1 to 7) of a month. A month outside 1 to 12 counts
// on from the year (13 is January of the next year). Nothing when dayOfWeek is outside
// 1 to 7, occurrence is below 1, or the occurrence falls outside the month (checked only
// from the second occurrence on). A failure (a date outside years 100 to 9999, an
// occurrence beyond the 16-bit day offset) shows its message and gives nothing.
std::optional<QDate> NthDayOfMonth(int month, int year, int occurrence, int dayOfWeek);

// Whole weeks from first to second, time of day included, truncated toward zero;
// negative when second comes first. Beyond the 16-bit range: the message, then 0.
int DiffWeeks(const QDateTime& first, const QDateTime& second);
int DiffWeeks(const QDate& first, const QDate& second);

// The week number of a date, 1 to 54. The days of a year's last week keep that year's
// numbering even when the week ends in January. The time of day does not count.
int WeekOfYear(const QDate& date);
int WeekOfYear(const QDateTime& date);

// Shared calculations of the date routines. They throw RoutineError on a failure.
namespace datecalc {

// 1 Sunday .. 7 Saturday.
int weekday(const QDate& d);
// The first day of a month; month counts on from the year. Years 100 to 9999 only.
QDate firstOfMonth(int month, int year);
// d plus days; a result outside years 100 to 9999 overflows.
QDate addDays(const QDate& d, qint64 days);
// The weekday-of-month rule without messages.
std::optional<QDate> nthDayOfMonth(int month, int year, int occurrence, int dayOfWeek);

}  // namespace datecalc
}  // namespace common
