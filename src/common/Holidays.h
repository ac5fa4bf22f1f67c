#pragma once
// National holidays by fixed rules, the holiday file and the holiday table held in memory.
// Every routine writes its entry and exit to the error trace under "DateFuncs"; a failure
// is logged and shown as "Error: n. text" titled with the routine's name, and the routine
// leaves with an empty result.
//
// Holiday file: one holiday per line, ended by CR LF: the date as "yyyy Mmm dd" (English
// month abbreviations), the separator character 0, the name. Names hold no comma.

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

class QIODevice;

namespace common::DateFuncs {

// Weekdays, as everywhere in the date routines.
enum DayOfWeek { Sunday = 1, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

// Directions of FindHoliday.
enum EnumBusinessDatesFindHolidayDirection {
    FindHolidayExact = 0,       // the holiday on the date
    FindHolidayOnOrAfter = 2,   // the first holiday on or after the date
    FindHolidayOnOrBefore = 4,  // the last holiday on or before the date
};

inline constexpr char HolidaySeparator = '\0';

struct Holiday {
    QDate date;
    QString name;
};

// Saturday moves to the Friday before, Sunday to the Monday after; other days stay.
QDate HolidayDateFixed(const QDate& datDay);

// As common::NthDayOfMonth, traced.
std::optional<QDate> NthDayOfMonth(int intMonth, int intYear, int intOccurrence, int eDayOfWeek);

// The last weekday eDayOfWeek of the month. A weekday outside 1 to 7 is a failure.
std::optional<QDate> LastDayOfWeekInMonth(int intMonth, int intYear, int eDayOfWeek);

// Writes the holidays of the years intYearFrom to intYearTo, both included, replacing the
// file; an empty file when intYearFrom > intYearTo. The file is readable by its owner
// only. False after a failure (shown), after which no further line is written.
bool MakeHolidayFile(const QString& strFile, int intYearFrom, int intYearTo);

// Appends one line to an open holiday file. False after a failure (shown).
bool HolidayTblWrite(const QDate& datHolidayDate, const QString& strHolidayName, QIODevice& intFileHandle);

// Reads a holiday file into the holiday table, replacing it. A file that cannot be opened
// leaves the table as it was; a bad line ends the reading, and the table then holds the
// lines read before it. False after a failure (shown).
bool LoadHolidayFile(const QString& strFile);

// The number (from 1) of the table entry found for datIn in direction eDirection, or 0.
// Relies on the table being in ascending date order.
int FindHoliday(int eDirection, const QDate& datIn);

// The holiday table: entry n is HolidayTable()[n - 1]; HolidayCount() entries.
const QList<Holiday>& HolidayTable();
int HolidayCount();

// Loads the holidays observed in a year: writes a private holiday file in a temporary
// folder for the year and the next one (so that New Year's Day of the next year, when it
// is observed on December 31, is found too), loads it and removes the file. After it,
// FindHoliday(FindHolidayExact, d) is above 0 for every day d of the year observed as a
// national holiday. False after a failure (shown).
bool loadNationalHolidays(int year);

}  // namespace common::DateFuncs
