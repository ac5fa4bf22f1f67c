#pragma once
// The text forms of dates that people see: month first, whatever the machine's locale.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

namespace types {

// The empty masked date box.
inline const QString kEmptyMask = QStringLiteral("__/__/____");

// "MM/DD/YYYY"; the empty text for an invalid date.
QString mdy(const QDate& d);
// "MM/DD/YYYY HH:MM:SS AM" style general date: the date alone when the time is midnight.
QString general(const QDateTime& dt);
// Reads "MM/DD/YYYY", "M/D/YYYY", "M/D/YY" (20xx below 30, else 19xx), "YYYY-MM-DD";
// nothing for blanks, the empty mask or an impossible date.
std::optional<QDate> parseDate(const QString& text);
// As parseDate, with an optional time part ("01/31/2004 3:15:00 PM", "2004-01-31 15:15:00").
std::optional<QDateTime> parseDateTime(const QString& text);

// The last moment of a day to the millisecond, as the stores keep date-times: a period
// through a day is bounded by `<=` this. (The start of the next day would leave the dates
// the stores can hold when the day is 9999-12-31.)
QDateTime endOfDay(const QDate& d);

// Called first thing in main: with TZ unset the C library checks the zone file on every
// local-time conversion (a system call per date read); naming the same file once keeps the
// zone loaded. A zone changed while the program runs is seen at its next start.
void keepLocalZoneLoaded();

}  // namespace types
