#include "common/WeekMath.h"

#include "common/RoutineError.h"

#include <limits>

namespace common {
namespace datecalc {
namespace {

constexpr int kFirstYear = 100;
constexpr int kLastYear = 9999;
constexpr qint64 kMsecsPerDay = 86400000;

bool inRange(const QDate& d) { return d.isValid() && d.year() >= kFirstYear && d.year() <= kLastYear; }

}  // namespace

int weekday(const QDate& d) { return d.dayOfWeek() % 7 + 1; }

QDate firstOfMonth(int month, int year) {
    // Months beyond 1..12 carry into the year, as date-serial arithmetic does.
    const qint64 months = static_cast<qint64>(year) * 12 + (month - 1);
    const qint64 y = months >= 0 ? months / 12 : -((-months + 11) / 12);
    const int m = static_cast<int>(months - y * 12) + 1;
    if (y < kFirstYear || y > kLastYear) throw RoutineError::invalidCall();
    return QDate(static_cast<int>(y), m, 1);
}

QDate addDays(const QDate& d, qint64 days) {
    if (days > 4000000 || days < -4000000) throw RoutineError::overflow();
    const QDate r = d.addDays(days);
    if (!inRange(r)) throw RoutineError::overflow();
    return r;
}

std::optional<QDate> nthDayOfMonth(int month, int year, int occurrence, int dayOfWeek) {
    QDate d = firstOfMonth(month, year);
    if (dayOfWeek < 1 || dayOfWeek > 7 || occurrence < 1) return std::nullopt;
    const int w = weekday(d);
    if (w != dayOfWeek) d = addDays(d, w < dayOfWeek ? dayOfWeek - w : dayOfWeek + 7 - w);
    if (occurrence > 1) {
        // The day offset is a 16-bit whole number.
        const qint64 offset = (static_cast<qint64>(occurrence) - 1) * 7;
        if (offset > std::numeric_limits<qint16>::max()) throw RoutineError::overflow();
        d = addDays(d, offset);
        if (d.month() != month) return std::nullopt;
    }
    return d;
}

}  // namespace datecalc

std::optional<QDate> NthDayOfMonth(int month, int year, int occurrence, int dayOfWeek) {
    try {
        return datecalc::nthDayOfMonth(month, year, occurrence, dayOfWeek);
    } catch (const RoutineError& e) {
        showRoutineError(QStringLiteral("NthDayOfMonth"), e);
        return std::nullopt;
    }
}

int DiffWeeks(const QDateTime& first, const QDateTime& second) {
    // Wall-clock date and time of each value, so the time zone plays no part.
    const qint64 msecs = first.date().daysTo(second.date()) * datecalc::kMsecsPerDay +
                         (second.time().msecsSinceStartOfDay() - first.time().msecsSinceStartOfDay());
    const qint64 weeks = msecs / (7 * datecalc::kMsecsPerDay);
    if (weeks > std::numeric_limits<qint16>::max() || weeks < std::numeric_limits<qint16>::min()) {
        showRoutineError(QStringLiteral("DiffWeeks"), RoutineError::overflow());
        return 0;
    }
    return static_cast<int>(weeks);
}

int DiffWeeks(const QDate& first, const QDate& second) {
    return DiffWeeks(QDateTime(first, QTime(0, 0), Qt::UTC), QDateTime(second, QTime(0, 0), Qt::UTC));
}

int WeekOfYear(const QDateTime& date) {
    const std::optional<QDate> firstSaturday = NthDayOfMonth(1, date.date().year(), 1, 7);
    const QDate saturday = date.date().addDays(7 - datecalc::weekday(date.date()));
    const QDateTime first(firstSaturday.value_or(QDate()), QTime(0, 0), Qt::UTC);
    return DiffWeeks(first, QDateTime(saturday, date.time(), Qt::UTC)) + 1;
}

int WeekOfYear(const QDate& date) { return WeekOfYear(QDateTime(date, QTime(0, 0), Qt::UTC)); }

}  // namespace common
