// The order header procedures.
//
// proc_InsertOrder (customer key, out @pOrderId, 128 header values): adds the order and
// hands back its new number; nOrderId is set to the same number.
// proc_UpdateOrder (customer key, @pOrderId, the same 128 values, @pLastTimestamp):
// rewrites the order when its stored row version still equals @pLastTimestamp (a Null
// version matches any); otherwise, or when the order is gone, nothing is written and the
// concurrency error is raised (CheckLastTimeStamp).
// proc_UpdateOrdersToClosed (customer key, @pOrderId): closes ("CLSD") an order that has
// lines when every line's status is "CANC" or an end stage of the customer's status
// definitions; any other order is left unchanged.
// proc_SelectIsCustomerUsingValuations (customer key): one row with ProductValuation for
// each of the customer's accounts (none for an unknown key).
// proc_InsertPendingOrdersCPIPriceAdj (@pOrderID, customer key): records the order as
// waiting for a valuation price adjustment; an order recorded already stays as it is.
// NextOrder (customer key, out @pOrderId): the provisional number of a new order of the
// customer. Order numbers come from the identity of [Order Header] alone, the source
// proc_InsertOrder takes them from: this is the number that identity gives next unless
// another order is inserted first, and the header's insert fixes the number for good, so
// an imported order and one saved by the editor never share a number.

#include "database/OrderColumns.h"
#include "database/OrderProcedureSupport.h"
#include "platform/data/Connection.h"
#include "platform/data/Procedures.h"
#include "platform/types/CustomerKey.h"

#include <QDateTime>

namespace {

using namespace data;
using namespace database;

const QString kHeader = QStringLiteral("Order Header");

QStringList headerInsertColumns() {
    return customerKeyAnd(namesOf(orderHeaderValueColumns()));
}

QList<ProcParam> headerParams(ProcParam orderId, bool withVersion) {
    QList<ProcParam> params = customerKeyParams();
    params << orderId << paramsFor(orderHeaderValueColumns());
    if (withVersion) params << in(QStringLiteral("@pLastTimestamp"), ColType::Int32);
    return params;
}

void insertOrder(ProcContext& ctx) {
    static StatementText insert([](const Connection& c) { return insertText(c, kHeader, headerInsertColumns()); });
    static StatementText stamp([](const Connection&) {
        return QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %3 = ?")
            .arg(q(kHeader), q(QStringLiteral("nOrderId")), q(QStringLiteral("OrderId")));
    });
    static RowInputs inputs(customerKeyAnd({}), orderHeaderValueColumns());
    Connection& db = ctx.db();
    const ExecResult r = db.exec(insert.on(db), inputs.of(ctx));
    const int orderId = r.lastInsertId.toInt();
    db.exec(stamp.on(db), {orderId});
    ctx.setOut(QStringLiteral("@pOrderId"), orderId);
}

// CheckLastTimeStamp, the header's concurrency check: made by the update itself, which
// writes only while the stored row version still equals @pLastTimestamp. No row written
// means another user or process changed the header (or removed the order) since it was read.
void CheckLastTimeStamp(const ExecResult& written, int orderId) {
    if (written.rowsAffected == 0)
        refuseStale(QStringLiteral("The order header has been modified by another user or process. Order: %1").arg(orderId));
}

void updateOrder(ProcContext& ctx) {
    static StatementText update([](const Connection&) {
        return versionedUpdateText(kHeader, namesOf(orderHeaderValueColumns()),
                                   customerKeyAnd({QStringLiteral("OrderId")}));
    });
    static RowInputs inputs({}, orderHeaderValueColumns(),
                            customerKeyAnd({QStringLiteral("@pOrderId"), QStringLiteral("@pLastTimestamp")}));
    Connection& db = ctx.db();
    CheckLastTimeStamp(db.exec(update.on(db), inputs.of(ctx)), ctx.in(QStringLiteral("@pOrderId")).toInt());
}

void updateOrdersToClosed(ProcContext& ctx) {
    // Texts compare in upper case: a function's result has no case-blind collation.
    static StatementText close([](const Connection&) {
        const QString lines = QStringLiteral(
            "FROM \"Order Detail\" d WHERE d.\"CustomerId\" = \"Order Header\".\"CustomerId\" "
            "AND d.\"Division\" = \"Order Header\".\"Division\" AND d.\"Department\" = \"Order Header\".\"Department\" "
            "AND d.\"OrderId\" = \"Order Header\".\"OrderId\"");
        return (QStringLiteral(
                   "UPDATE \"Order Header\" SET \"OrdStatus\" = 'CLSD' WHERE ") + CustomerKey::where() + QStringLiteral(" AND \"OrderId\" = ? AND UPPER(COALESCE(\"OrdStatus\", '')) <> 'CLSD' "
                   "AND EXISTS (SELECT 1 %1) "
                   "AND NOT EXISTS (SELECT 1 %1 AND UPPER(COALESCE(d.\"Status\", '')) <> 'CANC' AND NOT EXISTS ("
                   "SELECT 1 FROM \"Status Definitions\" s WHERE s.\"CustomerId\" = d.\"CustomerId\" "
                   "AND s.\"Division\" = d.\"Division\" AND s.\"Department\" = d.\"Department\" "
                   "AND s.\"Stage\" = d.\"Status\" AND s.\"EndStatus\" <> 0))"))
            .arg(lines);
    });
    Connection& db = ctx.db();
    db.exec(close.on(db), customerKeyInputs(ctx) << ctx.in(QStringLiteral("@pOrderId")));
}

void selectIsCustomerUsingValuations(ProcContext& ctx) {
    ctx.setRows(ctx.db().select(QStringLiteral("SELECT \"ProductValuation\" FROM \"Customer Identification\" "
                                               "WHERE ") + CustomerKey::where() + QStringLiteral(" "
                                               "ORDER BY \"AutoId\""),
                                customerKeyInputs(ctx), QString(), true));
}

void insertPendingPriceAdjustment(ProcContext& ctx) {
    ctx.db().exec(QStringLiteral("INSERT INTO \"PendingOrdersCPIPriceAdj\" (\"CustomerId\", \"Division\", \"Department\", "
                                 "\"OrderID\", \"cDateTime\") VALUES (?, ?, ?, ?, ?) ON CONFLICT DO NOTHING"),
                  customerKeyInputs(ctx) << ctx.in(QStringLiteral("@pOrderID")) << QDateTime::currentDateTime());
}

void nextOrder(ProcContext& ctx) {
    // The step is bound, so that the statement is prepared once and kept (an import asks
    // for a number before every order).
    const QVariant next = ctx.db().scalar(
        QStringLiteral("SELECT COALESCE(MAX(\"OrderId\"), 0) + ? FROM \"Order Header\""), {1});
    ctx.setOut(QStringLiteral("@pOrderId"), next.toInt());
}

const ProcedureRegistration insertOrderProc(
    {QStringLiteral("proc_InsertOrder"), headerParams(out(QStringLiteral("@pOrderId"), ColType::Int32), false),
     insertOrder});
const ProcedureRegistration updateOrderProc(
    {QStringLiteral("proc_UpdateOrder"), headerParams(in(QStringLiteral("@pOrderId"), ColType::Int32), true),
     updateOrder});
const ProcedureRegistration updateOrdersToClosedProc(
    {QStringLiteral("proc_UpdateOrdersToClosed"),
     customerKeyParams() << in(QStringLiteral("@pOrderId"), ColType::Int32), updateOrdersToClosed});
const ProcedureRegistration selectIsCustomerUsingValuationsProc(
    {QStringLiteral("proc_SelectIsCustomerUsingValuations"), customerKeyParams(), selectIsCustomerUsingValuations});
const ProcedureRegistration insertPendingPriceAdjustmentProc(
    {QStringLiteral("proc_InsertPendingOrdersCPIPriceAdj"),
     QList<ProcParam>{in(QStringLiteral("@pOrderID"), ColType::Int32)} << customerKeyParams(),
     insertPendingPriceAdjustment});
const ProcedureRegistration nextOrderProc(
    {QStringLiteral("NextOrder"), customerKeyParams() << out(QStringLiteral("@pOrderId"), ColType::Int32), nextOrder});

}  // namespace
