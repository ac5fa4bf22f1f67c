// The order history procedures, each taking the customer key and @pOrderId first.
//
// proc_InsertOrderModHistory (@pSeqNo, @pcDateTime, @pOrdDte, @pModifyDte, @pUserId,
// @pReasonId, @pComments): a changed modify date of the order (SeqNo 0) or of a line.
// proc_InsertOrderLineStatHist (@pSeqNo, @pOldStatus, @pStatusDate, @pStatusTime,
// @pUserId, @pNewStatus, @pWorkdays): a changed line status.
// proc_InsertOrderTypeHist (@pOrdDte, @pOldType, @pNewType, @pcDateTime, @pUserId) and
// proc_InsertDiscrepancyHist (@pdDate, @pUserId, @pOnOff): changes of the order's type
// and of its discrepancy flag.
// proc_SelectOrderLineStatHist (@pSeqNo): the line's status changes, oldest first, with
// OldStatus, StatusDate, StatusTime, EmpId, NewStatus and Workdays: the business days
// from the line's previous change (the order date for the first) to this one.

#include "database/OrderColumns.h"
#include "database/OrderProcedureSupport.h"
#include "platform/data/Connection.h"
#include "platform/data/Procedures.h"
#include "platform/data/Recordset.h"
#include "platform/types/CustomerKey.h"

#include <QDate>
#include <QDateTime>
#include <QSet>

namespace {

using namespace data;
using namespace database;

QList<ProcParam> historyKeyAndOrder(const QList<ProcParam>& more) {
    return customerKeyParams() << in(QStringLiteral("@pOrderId"), ColType::Int32) << more;
}

// Inserts one row: the customer key and order number, then the named inputs into the
// columns of the same position.
void insertHistoryRow(ProcContext& ctx, const QString& table, const QString& orderColumn, const QStringList& params,
               const QStringList& columns) {
    QVariantList values = customerKeyInputs(ctx) << ctx.in(QStringLiteral("@pOrderId"));
    for (const QString& p : params) values << ctx.in(p);
    Connection& db = ctx.db();
    db.exec(insertText(db, table, customerKeyAnd(QStringList{orderColumn} + columns)), values);
}

const ProcedureRegistration insertModHistoryProc({
    QStringLiteral("proc_InsertOrderModHistory"),
    historyKeyAndOrder({in(QStringLiteral("@pSeqNo"), ColType::Int32), in(QStringLiteral("@pcDateTime"), ColType::DateTime),
                 in(QStringLiteral("@pOrdDte"), ColType::Date), in(QStringLiteral("@pModifyDte"), ColType::Date),
                 in(QStringLiteral("@pUserId"), ColType::Text, 10), in(QStringLiteral("@pReasonId"), ColType::Int32),
                 in(QStringLiteral("@pComments"), ColType::LongText)}),
    [](ProcContext& ctx) {
        insertHistoryRow(ctx, QStringLiteral("Order Modify History"), QStringLiteral("OrderID"),
                  {QStringLiteral("@pSeqNo"), QStringLiteral("@pcDateTime"), QStringLiteral("@pOrdDte"),
                   QStringLiteral("@pModifyDte"), QStringLiteral("@pUserId"), QStringLiteral("@pReasonId"),
                   QStringLiteral("@pComments")},
                  {QStringLiteral("SeqNo"), QStringLiteral("cDateTime"), QStringLiteral("OrdDte"),
                   QStringLiteral("ModifyDte"), QStringLiteral("userID"), QStringLiteral("ReasonId"),
                   QStringLiteral("Comments")});
    },
});

const ProcedureRegistration insertLineStatHistProc({
    QStringLiteral("proc_InsertOrderLineStatHist"),
    historyKeyAndOrder({in(QStringLiteral("@pSeqNo"), ColType::Int32), in(QStringLiteral("@pOldStatus"), ColType::Text, 4),
                 in(QStringLiteral("@pStatusDate"), ColType::Date), in(QStringLiteral("@pStatusTime"), ColType::Text, 11),
                 in(QStringLiteral("@pUserId"), ColType::Text, 5), in(QStringLiteral("@pNewStatus"), ColType::Text, 4),
                 in(QStringLiteral("@pWorkdays"), ColType::Int32)}),
    [](ProcContext& ctx) {
        insertHistoryRow(ctx, QStringLiteral("Order Status History"), QStringLiteral("OrderId"),
                  {QStringLiteral("@pSeqNo"), QStringLiteral("@pOldStatus"), QStringLiteral("@pStatusDate"),
                   QStringLiteral("@pStatusTime"), QStringLiteral("@pUserId"), QStringLiteral("@pNewStatus"),
                   QStringLiteral("@pWorkdays")},
                  {QStringLiteral("SeqNo"), QStringLiteral("OldStatus"), QStringLiteral("StatusDte"),
                   QStringLiteral("StatusTi"), QStringLiteral("EmpId"), QStringLiteral("NewStatus"),
                   QStringLiteral("Workdays")});
    },
});

const ProcedureRegistration insertTypeHistProc({
    QStringLiteral("proc_InsertOrderTypeHist"),
    historyKeyAndOrder({in(QStringLiteral("@pOrdDte"), ColType::Date), in(QStringLiteral("@pOldType"), ColType::Text, 2),
                 in(QStringLiteral("@pNewType"), ColType::Text, 2), in(QStringLiteral("@pcDateTime"), ColType::DateTime),
                 in(QStringLiteral("@pUserId"), ColType::Text, 5)}),
    [](ProcContext& ctx) {
        insertHistoryRow(ctx, QStringLiteral("Order Type History"), QStringLiteral("OrderId"),
                  {QStringLiteral("@pOrdDte"), QStringLiteral("@pOldType"), QStringLiteral("@pNewType"),
                   QStringLiteral("@pcDateTime"), QStringLiteral("@pUserId")},
                  {QStringLiteral("OrdDte"), QStringLiteral("OldType"), QStringLiteral("NewType"),
                   QStringLiteral("cDateTime"), QStringLiteral("UserId")});
    },
});

const ProcedureRegistration insertDiscrepancyHistProc({
    QStringLiteral("proc_InsertDiscrepancyHist"),
    historyKeyAndOrder({in(QStringLiteral("@pdDate"), ColType::DateTime), in(QStringLiteral("@pUserId"), ColType::Text, 5),
                 in(QStringLiteral("@pOnOff"), ColType::Bool)}),
    [](ProcContext& ctx) {
        insertHistoryRow(ctx, QStringLiteral("Discrepancy History"), QStringLiteral("OrderId"),
                  {QStringLiteral("@pdDate"), QStringLiteral("@pUserId"), QStringLiteral("@pOnOff")},
                  {QStringLiteral("dDate"), QStringLiteral("UserId"), QStringLiteral("OnOff")});
    },
});

QDate dateOf(const QVariant& v) { return v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate(); }

// The business days after `from` up to and including `to`: the dates the calendar does
// not hold as non-working.
int businessDays(const QDate& from, const QDate& to, const QSet<QDate>& closed) {
    int n = 0;
    for (QDate d = from.addDays(1); d <= to; d = d.addDays(1))
        if (!closed.contains(d)) ++n;
    return n;
}

QSet<QDate> closedDates(Connection& db, const QDate& first, const QDate& last) {
    QSet<QDate> dates;
    if (!first.isValid() || !last.isValid() || first > last) return dates;
    Recordset rows = db.select(QStringLiteral("SELECT \"dDate\" FROM \"Calendar\" WHERE \"dDate\" >= ? AND \"dDate\" <= ?"),
                               {first, last}, QString(), true);
    for (rows.moveFirst(); !rows.eof(); rows.moveNext()) dates.insert(dateOf(rows.value(0)));
    return dates;
}

void selectLineStatHist(ProcContext& ctx) {
    Connection& db = ctx.db();
    const QVariantList key = customerKeyInputs(ctx) << ctx.in(QStringLiteral("@pOrderId"));
    Recordset rows = db.select(
        QStringLiteral("SELECT \"OldStatus\", \"StatusDte\", \"StatusTi\", \"EmpId\", \"NewStatus\" FROM \"Order Status "
                       "History\" WHERE ") + CustomerKey::where() + QStringLiteral(" AND \"OrderId\" = ? "
                       "AND \"SeqNo\" = ? ORDER BY \"StatusDte\", \"AutoId\""),
        key + QVariantList{ctx.in(QStringLiteral("@pSeqNo"))}, QString(), true);
    QDate previous = dateOf(db.scalar(QStringLiteral("SELECT \"OrdDte\" FROM \"Order Header\" WHERE ") + CustomerKey::where() + QStringLiteral(" AND \"OrderId\" = ?"),
                                      key));
    QDate last;
    for (rows.moveFirst(); !rows.eof(); rows.moveNext()) last = qMax(last, dateOf(rows.value(1)));
    const QSet<QDate> closed = closedDates(db, previous.isValid() ? previous : last, last);
    Recordset out = Recordset::detached({{QStringLiteral("OldStatus"), ColType::Text, 4},
                                         {QStringLiteral("StatusDate"), ColType::Date},
                                         {QStringLiteral("StatusTime"), ColType::Text, 11},
                                         {QStringLiteral("EmpId"), ColType::Text, 5},
                                         {QStringLiteral("NewStatus"), ColType::Text, 4},
                                         {QStringLiteral("Workdays"), ColType::Int32}});
    for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
        const QDate changed = dateOf(rows.value(1));
        const int workdays = previous.isValid() && changed.isValid() ? businessDays(previous, changed, closed) : 0;
        out.appendRow({rows.value(0), rows.value(1), rows.value(2), rows.value(3), rows.value(4), workdays});
        if (changed.isValid()) previous = changed;
    }
    ctx.setRows(out);
}

const ProcedureRegistration selectLineStatHistProc({
    QStringLiteral("proc_SelectOrderLineStatHist"),
    historyKeyAndOrder({in(QStringLiteral("@pSeqNo"), ColType::Int32)}),
    selectLineStatHist,
});

}  // namespace
