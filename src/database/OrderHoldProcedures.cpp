// The order-level procedures of routing, each on one order (customer key, @pOrderId).
//
// An order waits while one of its lines has not yet reached stock: a line in "REC",
// "BACK", "DMND" or "NEW", or in one of the customer's production stages. An order that may
// ship partially ("ShipPartial") never waits as a whole.
//
// proc_HoldOrderDetail: while the order waits, its lines in "STK" go on "HOLD": they keep
// the stock routing gave them, but nothing ships before the whole order can.
// proc_ReleaseOrderDetail: once the order no longer waits, the lines that routing put on
// "HOLD" go back to "STK"; a hold set by hand stays. Every status change of both writes a
// status-history row by "AUTO".
// proc_SetDiscrepancy: sets the order's discrepancy flag (Problem) when a line that is not
// cancelled orders a product missing from the customer's catalogue or more than the
// product's MaxOrder (when that is above 0); the flag is only ever set here, never cleared,
// and setting it writes a discrepancy-history row by "AUTO".
// proc_SelectBackOrderFlagByOrderID (@pOrderID): one row with BackOrderFlag 1 when the order
// has a line in "BACK" and may not ship partially (its lines wait for the back-order run),
// else 0; no row for an order the key does not hold.
// proc_GroupDistributionLocations: every distribution location of the order's open lines
// that ship from one (DistributionLocationID above 0, quantity above 0, no ship sequence
// yet, status "REC", "HOLD" or "STK") gets a ship sequence of its own, numbered on from the
// highest the order has used, so each location gets its own pick and pack list; a list left
// to print clears the order's printed mark.
// proc_RerouteByDistributionLocation: lines grouped to a distribution location ship from
// that location, not from the firm's stock: the ones still in "REC" or "HOLD" go to "STK".

#include "database/LineStatus.h"
#include "database/OnHand.h"
#include "database/OrderColumns.h"
#include "database/OrderLock.h"
#include "database/OrderProcedureSupport.h"
#include "database/PrintedMark.h"
#include "platform/data/Connection.h"
#include "platform/data/Procedures.h"
#include "platform/data/Transaction.h"
#include "platform/types/CustomerKey.h"

#include <QDateTime>
#include <optional>

namespace {

using namespace data;
using namespace database;

const QString kHoldOfOrder =
    CustomerKey::where() + QStringLiteral(" AND \"OrderId\" = ?");

CustomerKey holdKey(const ProcContext& ctx) {
    return {ctx.in(QStringLiteral("@pCustomerId")).toString(), ctx.in(QStringLiteral("@pDivision")).toString(),
            ctx.in(QStringLiteral("@pDepartment")).toString()};
}

int orderIdOf(const ProcContext& ctx) { return ctx.in(QStringLiteral("@pOrderId")).toInt(); }

// Whether the order may ship partially; nothing when the key holds no such order.
std::optional<bool> shipsPartially(ProcContext& ctx) {
    Recordset header = ctx.db().select(
        QStringLiteral("SELECT \"ShipPartial\" FROM \"Order Header\" WHERE ") + kHoldOfOrder, orderKeyInputs(ctx), QString(), true);
    if (header.isEmpty()) return std::nullopt;
    header.moveFirst();
    return header.value(0).toInt() != 0;
}

bool orderWaits(ProcContext& ctx) {
    if (shipsPartially(ctx).value_or(true)) return false;
    static const QString sql = QStringLiteral(
        "SELECT 1 FROM \"Order Detail\" d WHERE ") + CustomerKey::where("d") + QStringLiteral(" "
        "AND d.\"OrderId\" = ? AND (d.\"Status\" IN ('REC', 'BACK', 'DMND', 'NEW') OR d.\"Status\" IN ("
        "SELECT s.\"Stage\" FROM \"Status Definitions\" s WHERE s.\"CustomerId\" = d.\"CustomerId\" "
        "AND s.\"Division\" = d.\"Division\" AND s.\"Department\" = d.\"Department\" AND s.\"InProduction\" <> 0)) "
        "LIMIT 1");
    return ctx.db().scalar(sql, orderKeyInputs(ctx)).isValid();
}

// Moves every line of the order in status `from` to status `to`, in SeqNo order, each with
// its status-history row, from the status and quantity it was read with (a line another
// workstation moved meanwhile is left alone). A release (`lockStock`) takes the products'
// stock lock first. `more` narrows the lines further.
void moveLines(ProcContext& ctx, const QStringList& from, const QString& to, const QString& more = QString(), bool lockStock = false) {
    QStringList marks;
    for (int i = 0; i < from.size(); ++i) marks << QStringLiteral("?");
    QVariantList params = orderKeyInputs(ctx);
    for (const QString& s : from) params << s;
    Transaction whole(ctx.db());  // joins the caller's transaction when one is open
    lockOrderOfProcedure(ctx);
    Recordset lines = ctx.db().select(QStringLiteral("SELECT \"SeqNo\", \"Status\", \"Qty\", \"PubId\" FROM \"Order Detail\" WHERE %1 AND "
                                                     "\"Status\" IN (%2)%3 ORDER BY \"SeqNo\"")
                                          .arg(kHoldOfOrder, marks.join(QStringLiteral(", ")), more),
                                      params, QString(), true);
    const CustomerKey key = holdKey(ctx);
    if (lockStock && !lines.isEmpty()) {
        QStringList products;
        for (lines.moveFirst(); !lines.eof(); lines.moveNext()) products << lines.value(3).toString();
        lockProductsStock(ctx.db(), key, products);
    }
    for (lines.moveFirst(); !lines.eof(); lines.moveNext())
        changeLineStatus(ctx.db(), key, orderIdOf(ctx), lines.value(0).toInt(), lines.value(1).toString(), lines.value(2), to);
    whole.commit();
}

void holdOrderDetail(ProcContext& ctx) {
    if (orderWaits(ctx)) moveLines(ctx, {QStringLiteral("STK")}, QStringLiteral("HOLD"));
}

// Only the holds that routing made: the line's latest status change put it on "HOLD" by
// "AUTO". A hold a clerk set stays until a clerk lifts it.
const QString kHeldByRouting = QStringLiteral(
    " AND EXISTS (SELECT 1 FROM \"Order Status History\" h WHERE h.\"CustomerId\" = \"Order Detail\".\"CustomerId\" "
    "AND h.\"Division\" = \"Order Detail\".\"Division\" AND h.\"Department\" = \"Order Detail\".\"Department\" "
    "AND h.\"OrderId\" = \"Order Detail\".\"OrderId\" AND h.\"SeqNo\" = \"Order Detail\".\"SeqNo\" "
    "AND h.\"NewStatus\" = 'HOLD' AND h.\"EmpId\" = 'AUTO' AND h.\"AutoId\" = (SELECT MAX(l.\"AutoId\") FROM "
    "\"Order Status History\" l WHERE l.\"CustomerId\" = h.\"CustomerId\" AND l.\"Division\" = h.\"Division\" "
    "AND l.\"Department\" = h.\"Department\" AND l.\"OrderId\" = h.\"OrderId\" AND l.\"SeqNo\" = h.\"SeqNo\"))");

void releaseOrderDetail(ProcContext& ctx) {
    if (shipsPartially(ctx).has_value() && !orderWaits(ctx))
        moveLines(ctx, {QStringLiteral("HOLD")}, QStringLiteral("STK"), kHeldByRouting, true);
}

void setDiscrepancy(ProcContext& ctx) {
    static const QString faulty = QStringLiteral(
        "SELECT 1 FROM \"Order Detail\" d WHERE ") + CustomerKey::where("d") + QStringLiteral(" "
        "AND d.\"OrderId\" = ? AND COALESCE(d.\"Status\", '') <> 'CANC' AND ("
        "NOT EXISTS (SELECT 1 FROM \"Customer Product Identification\" p WHERE p.\"CustomerId\" = d.\"CustomerId\" "
        "AND p.\"Division\" = d.\"Division\" AND p.\"Department\" = d.\"Department\" AND p.\"ProductIdentifier\" = d.\"PubId\") "
        "OR EXISTS (SELECT 1 FROM \"Customer Product Identification\" p WHERE p.\"CustomerId\" = d.\"CustomerId\" "
        "AND p.\"Division\" = d.\"Division\" AND p.\"Department\" = d.\"Department\" AND p.\"ProductIdentifier\" = d.\"PubId\" "
        "AND COALESCE(p.\"MaxOrder\", 0) > 0 AND d.\"Qty\" > p.\"MaxOrder\")) LIMIT 1");
    Connection& db = ctx.db();
    if (!db.scalar(faulty, orderKeyInputs(ctx)).isValid()) return;
    Transaction whole(db);
    const auto set = db.exec(QStringLiteral("UPDATE \"Order Header\" SET \"Problem\" = 1 WHERE ") + kHoldOfOrder +
                                 QStringLiteral(" AND \"Problem\" = 0"),
                             orderKeyInputs(ctx));
    if (set.rowsAffected == 0) {
        // Flagged already: nothing written, and the caller's transaction goes on.
        whole.commit();
        return;
    }
    CallProcedurePositional(QStringLiteral("proc_InsertDiscrepancyHist"),
                            orderKeyInputs(ctx) << QDateTime::currentDateTime() << kAutoUser << true, db);
    whole.commit();
}

void selectBackOrderFlag(ProcContext& ctx) {
    static const QString sql = QStringLiteral(
        "SELECT CASE WHEN h.\"ShipPartial\" = 0 AND EXISTS (SELECT 1 FROM \"Order Detail\" d "
        "WHERE d.\"CustomerId\" = h.\"CustomerId\" AND d.\"Division\" = h.\"Division\" "
        "AND d.\"Department\" = h.\"Department\" AND d.\"OrderId\" = h.\"OrderId\" AND d.\"Status\" = 'BACK') "
        "THEN 1 ELSE 0 END AS \"BackOrderFlag\" FROM \"Order Header\" h "
        "WHERE ") + CustomerKey::where("h") + QStringLiteral(" AND h.\"OrderId\" = ?");
    ctx.setRows(ctx.db().select(sql, customerKeyInputs(ctx) << ctx.in(QStringLiteral("@pOrderID")), QString(), true));
}

const QString kGroupable = QStringLiteral(
    " AND COALESCE(\"DistributionLocationID\", 0) > 0 AND COALESCE(\"ShipSeqNo\", 0) = 0 AND \"Qty\" > 0 "
    "AND \"Status\" IN ('REC', 'HOLD', 'STK')");

void groupDistributionLocations(ProcContext& ctx) {
    Connection& db = ctx.db();
    const QVariantList order = orderKeyInputs(ctx);
    Recordset locations = db.select(QStringLiteral("SELECT DISTINCT \"DistributionLocationID\" FROM \"Order Detail\" "
                                                   "WHERE ") + kHoldOfOrder + kGroupable +
                                        QStringLiteral(" ORDER BY \"DistributionLocationID\""),
                                    order, QString(), true);
    if (locations.isEmpty()) return;
    Transaction whole(db);
    lockOrderOfProcedure(ctx);
    int last = db.scalar(QStringLiteral("SELECT COALESCE(MAX(\"ShipSeqNo\"), 0) FROM \"Order Detail\" WHERE ") + kHoldOfOrder,
                         order)
                   .toInt();
    last = qMax(last, db.scalar(QStringLiteral("SELECT COALESCE(\"LastShipSeqNo\", 0) FROM \"Order Header\" WHERE ") +
                                    kHoldOfOrder,
                                order)
                          .toInt());
    for (locations.moveFirst(); !locations.eof(); locations.moveNext()) {
        db.exec(QStringLiteral("UPDATE \"Order Detail\" SET \"ShipSeqNo\" = ? WHERE ") + kHoldOfOrder + kGroupable +
                    QStringLiteral(" AND \"DistributionLocationID\" = ?"),
                QVariantList{++last} + order + QVariantList{locations.value(0)});
    }
    db.exec(QStringLiteral("UPDATE \"Order Header\" SET \"LastShipSeqNo\" = ? WHERE ") + kHoldOfOrder, QVariantList{last} + order);
    unmarkWhenListLeft(db, order);
    whole.commit();
}

void rerouteByDistributionLocation(ProcContext& ctx) {
    moveLines(ctx, {QStringLiteral("REC"), QStringLiteral("HOLD")}, QStringLiteral("STK"),
              QStringLiteral(" AND COALESCE(\"DistributionLocationID\", 0) > 0 AND COALESCE(\"ShipSeqNo\", 0) > 0"));
}

const ProcedureRegistration holdOrderDetailProc({QStringLiteral("proc_HoldOrderDetail"), orderKeyParams(), holdOrderDetail});
const ProcedureRegistration releaseOrderDetailProc(
    {QStringLiteral("proc_ReleaseOrderDetail"), orderKeyParams(), releaseOrderDetail});
const ProcedureRegistration setDiscrepancyProc({QStringLiteral("proc_SetDiscrepancy"), orderKeyParams(), setDiscrepancy});
const ProcedureRegistration selectBackOrderFlagProc({
    QStringLiteral("proc_SelectBackOrderFlagByOrderID"),
    customerKeyParams() << in(QStringLiteral("@pOrderID"), ColType::Int32),
    selectBackOrderFlag,
});
const ProcedureRegistration groupDistributionLocationsProc(
    {QStringLiteral("proc_GroupDistributionLocations"), orderKeyParams(), groupDistributionLocations});
const ProcedureRegistration rerouteByDistributionLocationProc(
    {QStringLiteral("proc_RerouteByDistributionLocation"), orderKeyParams(), rerouteByDistributionLocation});

}  // namespace
