#include "common/BusinessCalendar.h"

#include "common/Holidays.h"
#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/data/Transaction.h"

#include <QSet>
#include <algorithm>
#include <functional>

namespace common {
namespace {

const QString kTable = QStringLiteral("Calendar");
const QString kDate = QStringLiteral("dDate");

QDate dateOf(const QVariant& v) { return v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate(); }

QList<QDate> datesBetween(data::Connection& db, const QDate& first, const QDate& last) {
    data::Recordset rows = db.select(QStringLiteral("SELECT %1 FROM %2 WHERE %1 >= ? AND %1 <= ? ORDER BY %1")
                                         .arg(data::q(kDate), data::q(kTable)),
                                     {first, last}, QString(), true);
    QList<QDate> out;
    for (rows.moveFirst(); !rows.eof(); rows.moveNext()) out << dateOf(rows.value(0));
    return out;
}

QList<QDate> daysOf(int year, const std::function<bool(const QDate&)>& wanted) {
    QList<QDate> out;
    for (QDate d(year, 1, 1); d.year() == year; d = d.addDays(1))
        if (wanted(d)) out << d;
    return out;
}

}  // namespace

QList<QDate> BusinessCalendar::nonWorkingDates() {
    data::Recordset rows = data::MainConnection().select(
        QStringLiteral("SELECT %1 FROM %2 ORDER BY %1").arg(data::q(kDate), data::q(kTable)), {}, QString(), true);
    QList<QDate> out;
    for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
        const QDate d = dateOf(rows.value(0));
        if (d.isValid()) out << d;
    }
    return out;
}

bool BusinessCalendar::toggleDate(const QDate& date) {
    data::Connection& db = data::MainConnection();
    const QString where = QStringLiteral(" FROM %1 WHERE %2 = ?").arg(data::q(kTable), data::q(kDate));
    try {
        data::Transaction tx(db);
        const bool present = db.scalar(QStringLiteral("SELECT COUNT(*)") + where, {date}).toInt() > 0;
        if (present)
            db.exec(QStringLiteral("DELETE") + where, {date});
        else
            db.insert(kTable, {{kDate, date}});
        tx.commit();
        return !present;
    } catch (const data::DbError& e) {
        // Another workstation added the same date between the lookup and the insert: the
        // date is non-working either way.
        if (e.kind() == data::ErrorKind::DuplicateKey) return true;
        throw;
    }
}

int BusinessCalendar::addDates(const QList<QDate>& dates) { return addDates(data::MainConnection(), dates); }

int BusinessCalendar::addDates(data::Connection& db, const QList<QDate>& dates) {
    if (dates.isEmpty()) return 0;
    const auto [lo, hi] = std::minmax_element(dates.cbegin(), dates.cend());
    data::Transaction tx(db);
    const QList<QDate> existing = datesBetween(db, *lo, *hi);
    QSet<QDate> present(existing.cbegin(), existing.cend());
    int added = 0;
    for (const QDate& d : dates) {
        if (present.contains(d)) continue;
        db.insert(kTable, {{kDate, d}});
        present.insert(d);
        ++added;
    }
    tx.commit();
    return added;
}

QList<QDate> BusinessCalendar::weekendsOf(int year) {
    return daysOf(year, [](const QDate& d) { return d.dayOfWeek() >= Qt::Saturday; });
}

std::optional<QList<QDate>> BusinessCalendar::nationalHolidaysOf(int year) {
    if (!DateFuncs::loadNationalHolidays(year)) return std::nullopt;
    return daysOf(year, [](const QDate& d) { return DateFuncs::FindHoliday(DateFuncs::FindHolidayExact, d) > 0; });
}

int BusinessCalendar::addWeekendsAndHolidays(data::Connection& db, int firstYear, int years) {
    QList<QDate> dates;
    for (int year = firstYear; year < firstYear + years; ++year) {
        dates << weekendsOf(year);
        if (const auto holidays = nationalHolidaysOf(year)) dates << *holidays;
    }
    return addDates(db, dates);
}

}  // namespace common
