// The order line and shipment box procedures.
//
// proc_InsertOrderDetail (customer key, @pOrderId, the line's 63 values with one unused
// blank value before @pDistributionLocationID): adds the line.
// proc_UpdateOrderDetail (customer key, @pOrderId, the same values without the blank,
// @pLastTimestamp): rewrites the line of the key, order and SeqNo when its stored row
// version still equals @pLastTimestamp (Null matches any); otherwise nothing is written
// and the concurrency error names the order and the line.
// proc_SelectOrderDetails (customer key, @pOrderId): the order's lines by SeqNo with the
// columns of the editor's working lines; OHQty is the product's on-hand quantity.
// proc_InsertOrderShippingDetail2 (customer key, @pOrderId, 11 box values): adds the box;
// a box without a BoxId gets 1 + the highest stored one.
// proc_UpdateOrderShippingDetail (the same, @pLastTimestamp): rewrites the box of the key,
// order and BoxId, compared by row version like the lines.
// proc_SelectShipDetails (customer key, @pOrderId): the order's boxes by BoxId.

#include "database/OrderColumns.h"
#include "database/OrderLock.h"
#include "database/OrderProcedureSupport.h"
#include "platform/data/Connection.h"
#include "platform/data/Procedures.h"
#include "platform/types/CustomerKey.h"

namespace {

using namespace data;
using namespace database;

const QString kLineDetail = QStringLiteral("Order Detail");
const QString kBoxes = QStringLiteral("Order Shipping Detail");

ProcParam orderIdParam() { return in(QStringLiteral("@pOrderId"), ColType::Int32); }
ProcParam versionParam() { return in(QStringLiteral("@pLastTimestamp"), ColType::Int32); }

QList<ProcParam> orderLineProceduresKeyAndOrder() { return customerKeyParams() << orderIdParam(); }

// Every column but the row's own key part (SeqNo, BoxId), which the update finds it by.
QList<Column> withoutFirst(const QList<Column>& columns) { return columns.mid(1); }

void insertOrderDetail(ProcContext& ctx) {
    lockOrderOfProcedure(ctx);
    static StatementText insert([](const Connection& c) {
        return insertText(c, kLineDetail, customerKeyAnd({QStringLiteral("OrderId")}) + namesOf(orderDetailValueColumns()));
    });
    static RowInputs inputs(customerKeyAnd({QStringLiteral("@pOrderId")}), orderDetailValueColumns());
    Connection& db = ctx.db();
    db.exec(insert.on(db), inputs.of(ctx));
}

void updateOrderDetail(ProcContext& ctx) {
    lockOrderOfProcedure(ctx);
    static StatementText update([](const Connection&) {
        return versionedUpdateText(kLineDetail, namesOf(withoutFirst(orderDetailValueColumns())),
                                   customerKeyAnd({QStringLiteral("OrderId"), QStringLiteral("SeqNo")}));
    });
    static RowInputs inputs({}, withoutFirst(orderDetailValueColumns()),
                            customerKeyAnd({QStringLiteral("@pOrderId"), QStringLiteral("@pSeqNo"),
                                            QStringLiteral("@pLastTimestamp")}));
    Connection& db = ctx.db();
    if (db.exec(update.on(db), inputs.of(ctx)).rowsAffected == 0)
        refuseStale(QStringLiteral("Unable to update the following order detail because it was modified by another "
                                   "user or process. Please reopen the order and reapply your changes.\r\n\r\n"
                                   "Order: %1, Seq No: %2")
                        .arg(ctx.in(QStringLiteral("@pOrderId")).toInt())
                        .arg(ctx.in(QStringLiteral("@pSeqNo")).toInt()));
}

// The product's on-hand quantity: the Qty of its on-hand row in Product Locations.
QString onHandExpression() {
    if (!Schema::table(QStringLiteral("Product Locations"))) return QStringLiteral("CAST(NULL AS INTEGER)");
    return QStringLiteral(
        "(SELECT pl.\"Qty\" FROM \"Product Locations\" pl WHERE pl.\"CustomerId\" = d.\"CustomerId\" "
        "AND pl.\"Division\" = d.\"Division\" AND pl.\"Department\" = d.\"Department\" "
        "AND pl.\"ProductIdentifier\" = d.\"PubId\" AND pl.\"Stockroom\" = '' "
        "AND pl.\"LocInStockroom\" = 'TOLVANE ONHAND' AND pl.\"Type\" = 'P')");
}

QString selectOrderDetailsText() {
    QStringList columns;
    // The working lines hold DistBilledDate before PrintBilledDate.
    for (const Column& c : orderDetailValueColumns()) {
        if (c.name == QLatin1String("DistBilledDate")) continue;
        if (c.name == QLatin1String("PrintBilledDate")) columns << QStringLiteral("d.\"DistBilledDate\"");
        if (c.name == QLatin1String("DistributionLocationID")) columns << QStringLiteral("d.\"LastTimestamp\"");
        columns << QStringLiteral("d.") + q(c.name);
        if (c.name == QLatin1String("TabDist"))
            columns << QStringLiteral("CAST(NULL AS VARCHAR(30)) AS \"Location\"")
                    << onHandExpression() + QStringLiteral(" AS \"OHQty\"");
    }
    return (QStringLiteral("SELECT %1 FROM \"Order Detail\" d WHERE ") + CustomerKey::where("d") + QStringLiteral(" AND d.\"OrderId\" = ? ORDER BY d.\"SeqNo\""))
        .arg(columns.join(QStringLiteral(", ")));
}

void selectOrderDetails(ProcContext& ctx) {
    static StatementText select([](const Connection&) { return selectOrderDetailsText(); });
    Connection& db = ctx.db();
    ctx.setRows(db.select(select.on(db), orderKeyInputs(ctx), kLineDetail, true));
}

QList<ProcParam> orderDetailInsertParams() {
    QList<ProcParam> params = orderLineProceduresKeyAndOrder() << paramsFor(orderDetailValueColumns());
    params.insert(params.size() - 1, in(QStringLiteral("@pBlank"), ColType::Text, 1));
    return params;
}

void insertShippingDetail(ProcContext& ctx) {
    lockOrderOfProcedure(ctx);
    static StatementText insert([](const Connection& c) {
        return insertText(c, kBoxes, customerKeyAnd({QStringLiteral("OrderId")}) + namesOf(shippingDetailValueColumns()));
    });
    static RowInputs inputs(customerKeyAnd({QStringLiteral("@pOrderId")}), shippingDetailValueColumns());
    Connection& db = ctx.db();
    QVariantList values = inputs.of(ctx);
    QVariant& boxId = values[4];
    if (boxId.isNull())
        boxId = db.scalar(QStringLiteral("SELECT COALESCE(MAX(\"BoxId\"), 0) + 1 FROM \"Order Shipping Detail\" "
                                         "WHERE ") + CustomerKey::where() + QStringLiteral(" "
                                         "AND \"OrderId\" = ?"),
                          orderKeyInputs(ctx));
    db.exec(insert.on(db), values);
}

void updateShippingDetail(ProcContext& ctx) {
    lockOrderOfProcedure(ctx);
    static StatementText update([](const Connection&) {
        return versionedUpdateText(kBoxes, namesOf(withoutFirst(shippingDetailValueColumns())),
                                   customerKeyAnd({QStringLiteral("OrderId"), QStringLiteral("BoxId")}));
    });
    static RowInputs inputs({}, withoutFirst(shippingDetailValueColumns()),
                            customerKeyAnd({QStringLiteral("@pOrderId"), QStringLiteral("@pBoxId"),
                                            QStringLiteral("@pLastTimestamp")}));
    Connection& db = ctx.db();
    if (db.exec(update.on(db), inputs.of(ctx)).rowsAffected == 0)
        refuseStale(QStringLiteral("Unable to update the following shipment box because it was modified by another "
                                   "user or process. Please reopen the order and reapply your changes.\r\n\r\n"
                                   "Order: %1, Box Id: %2")
                        .arg(ctx.in(QStringLiteral("@pOrderId")).toInt())
                        .arg(ctx.in(QStringLiteral("@pBoxId")).toInt()));
}

void selectShipDetails(ProcContext& ctx) {
    ctx.setRows(ctx.db().select(
        QStringLiteral("SELECT \"BoxId\", \"ShipSeqNo\", \"Weight\", \"TrackingNo\", \"Courier\", \"ShipCharge\", "
                       "\"AccountNumber\", \"TrackingEnd\", \"Qty\", \"MSN\", \"ShipDate\", \"ShipTime\", \"RatedCharge\", "
                       "\"LastTimestamp\" FROM \"Order Shipping Detail\" WHERE ") + CustomerKey::where() + QStringLiteral(" AND \"OrderId\" = ? ORDER BY \"BoxId\""),
        orderKeyInputs(ctx), kBoxes, true));
}

const ProcedureRegistration insertOrderDetailProc(
    {QStringLiteral("proc_InsertOrderDetail"), orderDetailInsertParams(), insertOrderDetail});
const ProcedureRegistration updateOrderDetailProc({QStringLiteral("proc_UpdateOrderDetail"),
                                                   orderLineProceduresKeyAndOrder()
                                                       << paramsFor(orderDetailValueColumns()) << versionParam(),
                                                   updateOrderDetail});
const ProcedureRegistration selectOrderDetailsProc({QStringLiteral("proc_SelectOrderDetails"), orderLineProceduresKeyAndOrder(),
                                                    selectOrderDetails});
const ProcedureRegistration insertShippingDetailProc({QStringLiteral("proc_InsertOrderShippingDetail2"),
                                                      orderLineProceduresKeyAndOrder() << paramsFor(shippingDetailValueColumns()),
                                                      insertShippingDetail});
const ProcedureRegistration updateShippingDetailProc({QStringLiteral("proc_UpdateOrderShippingDetail"),
                                                      orderLineProceduresKeyAndOrder()
                                                          << paramsFor(shippingDetailValueColumns()) << versionParam(),
                                                      updateShippingDetail});
const ProcedureRegistration selectShipDetailsProc({QStringLiteral("proc_SelectShipDetails"), orderLineProceduresKeyAndOrder(),
                                                   selectShipDetails});

}  // namespace
