#pragma once
// The code printed for one shipment of an order: "VK", the order number, "-" and the ship
// sequence number ("VK123-2"). The scanner window reads it; the shipping transaction keys
// its rows by the order and ship sequence it names.

#include <QString>
#include <QtGlobal>
#include <optional>

namespace database {

struct ShipmentScanCode {
    // The code holds "VK" and "-" (any letter case).
    bool wellFormed = false;
    // From the third character up to the first "-"; empty when that "-" is among the
    // first three characters.
    QString orderPart;
    // The order part when it is 1 to 9 digits (so always a 32-bit number).
    std::optional<qint32> orderId;
    // After the first "-": its digits, or 0 when it is empty or not digits alone.
    qint16 shipSeqNo = 0;
    // False when the sequence is digits beyond the 16-bit range.
    bool shipSeqInRange = true;

    bool valid() const { return wellFormed && orderId.has_value() && shipSeqInRange; }
};

ShipmentScanCode parseShipmentScanCode(const QString& code);

// The code of one shipment: "VK123-2".
QString shipmentScanCode(qint32 orderId, int shipSeqNo);

}  // namespace database
