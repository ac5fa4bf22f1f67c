#include "reports/orders/Performance.h"

#include "platform/data/Connections.h"
#include "platform/types/DateText.h"
#include "platform/types/Money.h"

#include <QHash>
#include <algorithm>

namespace reports::orders {

namespace {

const QString kNotRejected = QStringLiteral("(\"OrdStatus\" IS NULL OR \"OrdStatus\" NOT IN ('REJ', 'CANC'))");

// "?, ?, ?" for the selected types, and the type codes bound to them.
QString typeMarks(const QStringList& types) {
    QStringList marks;
    for (qsizetype i = 0; i < types.size(); ++i) marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

// The position of each selected code (the database compares codes without regard to case).
QHash<QString, int> typePositions(const QStringList& types) {
    QHash<QString, int> pos;
    for (int i = 0; i < types.size(); ++i)
        if (!pos.contains(types[i].trimmed().toUpper())) pos.insert(types[i].trimmed().toUpper(), i);
    return pos;
}

QDateTime performanceDayStart(const QDate& d) { return QDateTime(d, QTime(0, 0)); }

report::DataTable lateListTable() {
    report::DataTable t;
    t.names = {QStringLiteral("OrderType"), QStringLiteral("OrderId"),     QStringLiteral("DateRec"),
               QStringLiteral("DateShip"),  QStringLiteral("OrderStatus"), QStringLiteral("DueDate"),
               QStringLiteral("DaysLate"),  QStringLiteral("Comment")};
    t.types = {data::ColType::Text, data::ColType::Int32, data::ColType::DateTime, data::ColType::Text,
               data::ColType::Text, data::ColType::DateTime, data::ColType::Int32,   data::ColType::Text};
    return t;
}

QVariant orNull(const QVariant& v) {
    if (v.isNull()) return QVariant();
    if (v.userType() == QMetaType::QString && v.toString().trimmed().isEmpty()) return QVariant();
    return v;
}

// The rows of a late list, bucketed by the selected type they belong to, in statement order.
report::DataTable lateList(const PerformanceCriteria& c, const QString& where, const QVariantList& whereParams,
                           const QString& orderBy, bool open, const WorkingDays& days) {
    report::DataTable t = lateListTable();
    if (c.orderTypes.isEmpty()) return t;
    QVariantList params = c.key.values();
    for (const QString& type : c.orderTypes) params << type.trimmed();
    params << whereParams;
    const data::Recordset rs = data::OpenReadOnlyRecordset(
        QStringLiteral("SELECT \"OrdTyp\", \"OrderId\", \"OrdDte\", \"ActualDte\", \"OrdStatus\", \"DueDte\", \"Tolvcomm\" "
                       "FROM \"Order Header\" WHERE ") +
            CustomerKey::where() + QStringLiteral(" AND \"OrdTyp\" IN (") + typeMarks(c.orderTypes) + QStringLiteral(") AND ") + where +
            QStringLiteral(" AND ") + kNotRejected + QStringLiteral(" ORDER BY ") + orderBy + QStringLiteral(", \"OrderId\""),
        QString(), params);
    const QHash<QString, int> pos = typePositions(c.orderTypes);
    std::vector<std::vector<QVariantList>> buckets(size_t(c.orderTypes.size()));
    const QDateTime endDay = performanceDayStart(c.end);
    for (int r = 0; r < rs.count(); ++r) {
        const QString type = rs.valueAt(r, 0).toString().trimmed();
        const QDateTime due = rs.valueAt(r, 5).toDateTime();
        const QDateTime shipped = rs.valueAt(r, 3).toDateTime();
        if (!open && shipped.date() <= due.date()) continue;  // shipped on its due date: on time
        int late = 0;
        if (open) late = due.isValid() ? days.elapsed(due, endDay) : 0;
        else late = days.elapsed(due, shipped);
        const QString comment = rs.valueAt(r, 6).toString().left(30);
        QVariantList row{type,
                         rs.valueAt(r, 1).toInt(),
                         orNull(rs.valueAt(r, 2)),
                         open ? QVariant(QStringLiteral("OPEN")) : QVariant(shipped.date().toString(QStringLiteral("MM/dd/yyyy"))),
                         orNull(rs.valueAt(r, 4)),
                         orNull(rs.valueAt(r, 5)),
                         late,
                         comment.trimmed().isEmpty() ? QVariant() : QVariant(comment)};
        buckets[size_t(pos.value(type.toUpper()))].push_back(std::move(row));
    }
    for (auto& b : buckets)
        for (auto& row : b) t.rows.push_back(std::move(row));
    return t;
}

}  // namespace

WorkingDays::WorkingDays(std::vector<QDate> holidays) : holidays_(std::move(holidays)) {
    std::sort(holidays_.begin(), holidays_.end());
}

WorkingDays WorkingDays::load() {
    const data::Recordset rs = data::OpenReadOnlyRecordset(QStringLiteral("SELECT \"dDate\" FROM \"Calendar\""));
    std::vector<QDate> dates;
    dates.reserve(size_t(rs.count()));
    for (int r = 0; r < rs.count(); ++r) {
        const QDate d = rs.valueAt(r, 0).toDate();
        if (d.isValid()) dates.push_back(d);
    }
    return WorkingDays(std::move(dates));
}

int WorkingDays::elapsed(const QDate& from, const QDate& to) const {
    const int whole = int(from.daysTo(to));
    if (to < from) return whole;
    const auto lo = std::lower_bound(holidays_.begin(), holidays_.end(), from);
    const auto hi = std::upper_bound(holidays_.begin(), holidays_.end(), to);
    return whole - int(hi - lo);
}

int ElapsedWorkingDays(const QDate& from, const QDate& to) { return WorkingDays::load().elapsed(from, to); }

QString percentText(int part, int whole) {
    // Hundredths of a percent, a half rounded up, as the "#0.00" format shows them.
    const qint64 h = whole > 0 && part >= 0 ? (20000 * qint64(part) + whole) / (2 * qint64(whole)) : 0;
    return QStringLiteral("%1.%2%").arg(h / 100).arg(h % 100, 2, 10, QLatin1Char('0'));
}

report::DataTable buildOnTimeSummary(const PerformanceCriteria& c, const WorkingDays& days) {
    report::DataTable t;
    t.names = {QStringLiteral("OrdTyp"),          QStringLiteral("TotOrds"),         QStringLiteral("OrdOnTime"),
               QStringLiteral("PerOrdOnTime"),    QStringLiteral("ReqOrdOnTime"),    QStringLiteral("PerReqOrdOnTime"),
               QStringLiteral("TrnTime"),         QStringLiteral("TotOrdsDue")};
    t.types = {data::ColType::Text,  data::ColType::Int32, data::ColType::Int32, data::ColType::Text,
               data::ColType::Int32, data::ColType::Text,  data::ColType::Int32, data::ColType::Int32};
    if (c.orderTypes.isEmpty()) return t;
    struct Counts {
        int shipped = 0, due = 0, onTime = 0, reqOnTime = 0, turned = 0;
        qint64 turnaround = 0;
    };
    std::vector<Counts> counts(size_t(c.orderTypes.size()));
    QVariantList params = c.key.values();
    for (const QString& type : c.orderTypes) params << type.trimmed();
    params << performanceDayStart(c.start) << types::endOfDay(c.end);
    const data::Recordset rs = data::OpenReadOnlyRecordset(
        QStringLiteral("SELECT \"OrdTyp\", \"OrdDte\", \"DueDte\", \"ReqDueDte\", \"ActualDte\" FROM \"Order Header\" WHERE ") +
            CustomerKey::where() + QStringLiteral(" AND \"OrdTyp\" IN (") + typeMarks(c.orderTypes) +
            QStringLiteral(") AND \"DueDte\" >= ? AND \"DueDte\" <= ? AND ") + kNotRejected,
        QString(), params);
    const QHash<QString, int> pos = typePositions(c.orderTypes);
    for (int r = 0; r < rs.count(); ++r) {
        Counts& n = counts[size_t(pos.value(rs.valueAt(r, 0).toString().trimmed().toUpper()))];
        ++n.due;
        const QDateTime shipped = rs.valueAt(r, 4).toDateTime();
        if (!shipped.isValid()) continue;
        ++n.shipped;
        const QDate shipDay = shipped.date();
        if (shipDay <= rs.valueAt(r, 2).toDateTime().date()) ++n.onTime;
        const QDateTime requested = rs.valueAt(r, 3).toDateTime();
        if (requested.isValid() && shipDay <= requested.date()) ++n.reqOnTime;
        const QDateTime entered = rs.valueAt(r, 1).toDateTime();
        if (entered.isValid()) {
            n.turnaround += days.elapsed(entered, shipped);
            ++n.turned;
        }
    }
    for (int i = 0; i < c.orderTypes.size(); ++i) {
        // A code selected twice shows the same figures twice.
        const Counts& s = counts[size_t(pos.value(c.orderTypes[i].trimmed().toUpper()))];
        const int trn = s.turned ? int(roundHalfEven(double(s.turnaround) / double(s.turned), 0)) : 0;
        t.rows.push_back({c.orderTypes[i].trimmed(), s.shipped, s.onTime, percentText(s.onTime, s.due), s.reqOnTime,
                          percentText(s.reqOnTime, s.due), trn, s.due});
    }
    return t;
}

report::DataTable BuildOpenLateList(const PerformanceCriteria& c, const WorkingDays& days) {
    return lateList(c, QStringLiteral("\"OrdDte\" <= ? AND \"ActualDte\" IS NULL"), {types::endOfDay(c.end)},
                    QStringLiteral("\"OrdDte\" NULLS LAST"), true, days);
}

report::DataTable BuildClosedLateList(const PerformanceCriteria& c, const WorkingDays& days) {
    return lateList(c, QStringLiteral("\"DueDte\" >= ? AND \"DueDte\" <= ? AND \"ActualDte\" > \"DueDte\""),
                    {performanceDayStart(c.start), types::endOfDay(c.end)}, QStringLiteral("\"DueDte\" NULLS LAST"), false, days);
}

PerformanceResults& performanceResults() {
    static PerformanceResults results;
    return results;
}

}  // namespace reports::orders
