// The procedures of the manual close of a shipment.
//
// proc_InsertQELMShippingTransaction (21 values by position: scan code, the nine ship-to
// values, shipment total, carrier, service, ship date, process date, source, user id,
// customer key, order number): leaves one manual shipping transaction for the shipping
// system, keyed by the order and the ship sequence the scan code names. A second one for the
// same shipment is refused by the table's unique key (DuplicateKey). Runs on the caller's
// connection: the shipping system's.
//
// proc_SelectOpenOrderShipments (customer key, @pOrderId): one row per ship sequence (1 and
// up) of the order that still has open lines (any status but CANC, REJ, SHIP and COMP):
// ShipSeqNo, OrderNo (the shipment's scan code), the order's ship-to values and OrderId.

#include "database/OrderProcedureSupport.h"
#include "database/ShipmentScanCode.h"
#include "platform/types/CustomerKey.h"

#include <QStringList>

namespace {

using namespace data;
using database::insertText;
using database::orderKeyInputs;
using database::orderKeyParams;

const QStringList kShipTo = {QStringLiteral("ShName1"), QStringLiteral("ShName2"), QStringLiteral("ShAddr1"),
                             QStringLiteral("ShAddr2"), QStringLiteral("ShCity"),  QStringLiteral("ShStprov"),
                             QStringLiteral("ShPostal"), QStringLiteral("ShPhone"), QStringLiteral("ShCtry")};

// The transaction's columns after the scan code and the ship-to values, in call order.
const QStringList kTail = {QStringLiteral("ShipmentTotal"), QStringLiteral("Carrier"),   QStringLiteral("Service"),
                           QStringLiteral("ShipDate"),      QStringLiteral("ProcessDate"), QStringLiteral("Source"),
                           QStringLiteral("UserId"),        QStringLiteral("CustomerId"), QStringLiteral("Division"),
                           QStringLiteral("Department"),    QStringLiteral("OrderId")};

QList<ProcParam> transactionParams() {
    QList<ProcParam> p{in(QStringLiteral("@pScanCode"), ColType::Text, 20)};
    const int sizes[] = {128, 128, 100, 100, 64, 25, 50, 20, 20};
    for (int i = 0; i < kShipTo.size(); ++i) p << in(QStringLiteral("@p") + kShipTo.at(i), ColType::Text, sizes[i]);
    p << in(QStringLiteral("@pShipmentTotal"), ColType::Money) << in(QStringLiteral("@pCarrier"), ColType::Text, 10)
      << in(QStringLiteral("@pService"), ColType::Text, 10) << in(QStringLiteral("@pShipDate"), ColType::DateTime)
      << in(QStringLiteral("@pProcessDate"), ColType::DateTime) << in(QStringLiteral("@pSource"), ColType::Text, 10)
      << in(QStringLiteral("@pUserId"), ColType::Text, 10) << in(QStringLiteral("@pCustomerId"), ColType::Text, 7)
      << in(QStringLiteral("@pDivision"), ColType::Text, 10) << in(QStringLiteral("@pDepartment"), ColType::Text, 10)
      << in(QStringLiteral("@pOrderId"), ColType::Int32);
    return p;
}

void insertShippingTransaction(ProcContext& ctx) {
    const QString code = ctx.in(QStringLiteral("@pScanCode")).toString();
    const database::ShipmentScanCode parsed = database::parseShipmentScanCode(code);
    if (!parsed.valid())
        throw DbError(ErrorKind::Parameter, QStringLiteral("\"%1\" is not the code of a shipment.").arg(code));
    QStringList columns{QStringLiteral("ScanCode")};
    QVariantList values{code};
    for (const QString& c : kShipTo + kTail) {
        columns << c;
        values << ctx.in(QStringLiteral("@p") + c);
    }
    columns << QStringLiteral("ShipSeqNo");
    values << parsed.shipSeqNo;
    ctx.db().exec(insertText(ctx.db(), QStringLiteral("Manual Shipping Transactions"), columns), values);
}

void selectOpenOrderShipments(ProcContext& ctx) {
    QStringList shipTo;
    for (const QString& c : kShipTo) shipTo << QStringLiteral("h.") + q(c);
    const Recordset open = ctx.db().select(
        (QStringLiteral("SELECT DISTINCT d.\"ShipSeqNo\", %1, h.\"OrderId\" FROM \"Order Header\" h "
                       "JOIN \"Order Detail\" d ON d.\"CustomerId\" = h.\"CustomerId\" AND d.\"Division\" = h.\"Division\" "
                       "AND d.\"Department\" = h.\"Department\" AND d.\"OrderId\" = h.\"OrderId\" "
                       "WHERE ") + CustomerKey::where("h") + QStringLiteral(" AND h.\"OrderId\" = ? "
                       "AND d.\"ShipSeqNo\" > 0 AND COALESCE(d.\"Status\", '') NOT IN ('CANC', 'REJ', 'SHIP', 'COMP') "
                       "ORDER BY d.\"ShipSeqNo\""))
            .arg(shipTo.join(QStringLiteral(", "))),
        orderKeyInputs(ctx), QString(), true);
    QList<FieldInfo> fields{{QStringLiteral("ShipSeqNo"), ColType::Int32}, {QStringLiteral("OrderNo"), ColType::Text}};
    for (const QString& c : kShipTo) fields << FieldInfo{c, ColType::Text};
    fields << FieldInfo{QStringLiteral("OrderId"), ColType::Int32};
    Recordset rows = Recordset::detached(fields);
    for (int i = 0; i < open.count(); ++i) {
        const int seq = open.valueAt(i, 0).toInt();
        const int orderId = open.valueAt(i, kShipTo.size() + 1).toInt();
        QVariantList row{seq, database::shipmentScanCode(orderId, seq)};
        for (int c = 0; c < kShipTo.size(); ++c) row << open.valueAt(i, c + 1);
        row << orderId;
        rows.appendRow(row);
    }
    ctx.setRows(rows);
}

const ProcedureRegistration insertShippingTransactionProc(
    {QStringLiteral("proc_InsertQELMShippingTransaction"), transactionParams(), insertShippingTransaction});
const ProcedureRegistration selectOpenOrderShipmentsProc(
    {QStringLiteral("proc_SelectOpenOrderShipments"), orderKeyParams(), selectOpenOrderShipments});

}  // namespace
