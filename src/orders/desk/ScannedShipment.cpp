#include "orders/desk/ScannedShipment.h"

#include "database/ShipmentScanCode.h"
#include "orders/desk/ShippingTransaction.h"
#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/data/Recordset.h"

#include <QStringList>

namespace orders::desk {

namespace {

// The order's key and ship-to values when the ship sequence still has open lines.
data::Recordset openShipmentHeader(qint32 orderId, qint16 shipSeqNo) {
    QStringList columns;
    for (const QString& c : shipToColumns()) columns << QStringLiteral("h.") + data::q(c);
    return data::MainConnection().select(
        QStringLiteral("SELECT h.\"CustomerId\", h.\"Division\", h.\"Department\", %1 FROM \"Order Header\" h "
                       "WHERE h.\"OrderId\" = ? AND EXISTS (SELECT 1 FROM \"Order Detail\" d "
                       "WHERE d.\"CustomerId\" = h.\"CustomerId\" AND d.\"Division\" = h.\"Division\" "
                       "AND d.\"Department\" = h.\"Department\" AND d.\"OrderId\" = h.\"OrderId\" "
                       "AND COALESCE(d.\"ShipSeqNo\", 0) = ? "
                       "AND COALESCE(d.\"Status\", '') NOT IN ('CANC', 'REJ', 'SHIP', 'COMP')) "
                       "ORDER BY h.\"CustomerId\", h.\"Division\", h.\"Department\"")
            .arg(columns.join(QStringLiteral(", "))),
        {orderId, shipSeqNo}, QString(), true);
}

bool shippingSystemHolds(qint32 orderId) {
    return data::QelmConnection()
               .select(QStringLiteral("SELECT \"AutoId\" FROM \"Shipments\" WHERE \"OrderId\" = ? ORDER BY \"AutoId\""),
                       {orderId}, QString(), true)
               .count() > 0;
}

}  // namespace

ScanCheck CheckScannedShipment(const QString& code, ScanMode mode) {
    ScanCheck out;
    const database::ShipmentScanCode parsed = database::parseShipmentScanCode(code);
    out.orderPart = parsed.orderPart;
    if (!parsed.wellFormed) return out;
    if (!parsed.valid()) {
        out.outcome = ScanOutcome::InvalidOrder;
        return out;
    }
    out.orderId = *parsed.orderId;
    const data::Recordset header = openShipmentHeader(out.orderId, parsed.shipSeqNo);
    if (header.count() == 0) {
        out.outcome = ScanOutcome::NoOpenLines;
        return out;
    }
    if (shippingSystemHolds(out.orderId)) {
        out.outcome = ScanOutcome::AlreadyShipped;
        return out;
    }
    if (mode == ScanMode::LabelsOnly) {
        out.outcome = ScanOutcome::Checked;
        return out;
    }
    ShippingTransaction t;
    t.scanCode = code;
    t.shipTo = shipToOf(header);
    t.customer = CustomerKey(header.value(QStringLiteral("CustomerId")).toString(),
                             header.value(QStringLiteral("Division")).toString(),
                             header.value(QStringLiteral("Department")).toString());
    t.orderId = out.orderId;
    try {
        SendShippingTransaction(t);
    } catch (const data::DbError& e) {
        if (e.kind() != data::ErrorKind::DuplicateKey) throw;
        out.outcome = ScanOutcome::AlreadyPending;
        return out;
    }
    out.outcome = ScanOutcome::Closed;
    return out;
}

QString scanFailureMessage(ScanOutcome outcome) {
    switch (outcome) {
        case ScanOutcome::BadFormat: return QStringLiteral("Please Enter a Valid Order Number.");
        case ScanOutcome::InvalidOrder: return QStringLiteral("Invalid Order");
        case ScanOutcome::NoOpenLines:
            return QStringLiteral(
                "The Ship Sequence number you scanned does not exist in the system. Please check the order!");
        case ScanOutcome::AlreadyShipped: return QStringLiteral("Order has already been closed");
        case ScanOutcome::AlreadyPending: return kShipmentPendingMessage;
        case ScanOutcome::Closed:
        case ScanOutcome::Checked: break;
    }
    return QString();
}

}  // namespace orders::desk
