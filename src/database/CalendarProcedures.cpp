// Business days over the business calendar: a date is a working day unless "Calendar"
// holds it.
//
// proc_AddBusinessDays (pStartDate, @pDays, out @pEndDate): the date that lies @pDays
// working days after the start date. The start date itself never counts, whether it is a
// working day or not: 1 is the next working day after it, 5 the fifth. 0 gives the start
// date unchanged; a negative number counts back (-1 is the last working day before the
// start date). A time of day on the start date is dropped; the end date is a plain date.
// A Null start date or number of days gives a Null end date.

#include "platform/data/Connection.h"
#include "platform/data/DbError.h"
#include "platform/data/Procedures.h"
#include "platform/data/Recordset.h"

#include <QDate>
#include <QDateTime>
#include <QSet>
#include <cstdlib>

namespace {

using namespace data;

const QDate kFirstDate(100, 1, 1);
const QDate kLastDate(9999, 12, 31);

// The non-working dates from first to last, both included (first <= last).
QSet<QDate> nonWorkingDates(Connection& db, const QDate& first, const QDate& last) {
    Recordset rows = db.select(QStringLiteral("SELECT %1 FROM %2 WHERE %1 >= ? AND %1 <= ?")
                                   .arg(q(QStringLiteral("dDate")), q(QStringLiteral("Calendar"))),
                               {first, last}, QString(), true);
    QSet<QDate> dates;
    for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
        const QVariant v = rows.value(0);
        const QDate d = v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
        if (d.isValid()) dates.insert(d);
    }
    return dates;
}

// Walks from start, one day at a time in the direction of days, counting working days,
// and reads the calendar a stretch at a time so that a long run of non-working days
// costs a few more reads, never one per day.
QDate addBusinessDays(Connection& db, const QDate& start, qint64 days) {
    if (days == 0) return start;
    const int step = days > 0 ? 1 : -1;
    qint64 remaining = std::abs(days);
    const qint64 stretch = qMax<qint64>(31, remaining * 2);
    QDate d = start;
    while (true) {
        // The next stretch of dates beyond d, clipped to the dates the calendar can hold.
        QDate from = d.addDays(step);
        QDate to = d.addDays(step * stretch);
        if (step < 0) std::swap(from, to);
        from = qMax(from, kFirstDate);
        to = qMin(to, kLastDate);
        if (from > to)
            throw DbError(ErrorKind::Parameter,
                          QStringLiteral("Procedure proc_AddBusinessDays: %1 business days from %2 lie outside the "
                                         "range of dates.")
                              .arg(days)
                              .arg(start.toString(Qt::ISODate)));
        const QSet<QDate> closed = nonWorkingDates(db, from, to);
        for (d = d.addDays(step); d >= from && d <= to; d = d.addDays(step)) {
            if (!closed.contains(d) && --remaining == 0) return d;
        }
        d = d.addDays(-step);  // the last date looked at
    }
}

const ProcedureRegistration addBusinessDaysProc({
    QStringLiteral("proc_AddBusinessDays"),
    {in(QStringLiteral("pStartDate"), ColType::DateTime), in(QStringLiteral("@pDays"), ColType::Int32),
     out(QStringLiteral("@pEndDate"), ColType::Date)},
    [](ProcContext& ctx) {
        const QVariant start = ctx.in(QStringLiteral("pStartDate"));
        const QVariant days = ctx.in(QStringLiteral("@pDays"));
        if (start.isNull() || days.isNull()) {
            ctx.setOut(QStringLiteral("@pEndDate"), QVariant(QMetaType::fromType<QDate>()));
            return;
        }
        const QDate startDate = start.toDateTime().date();
        if (startDate < kFirstDate || startDate > kLastDate)
            throw DbError(ErrorKind::Parameter,
                          QStringLiteral("Procedure proc_AddBusinessDays: the start date %1 lies outside the range of "
                                         "dates.")
                              .arg(startDate.toString(Qt::ISODate)));
        ctx.setOut(QStringLiteral("@pEndDate"), addBusinessDays(ctx.db(), startDate, days.toLongLong()));
    },
});

}  // namespace
