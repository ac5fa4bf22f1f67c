#include "database/ShipmentScanCode.h"

namespace database {
namespace {

bool allDigits(const QString& text) {
    if (text.isEmpty()) return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

}  // namespace

ShipmentScanCode parseShipmentScanCode(const QString& code) {
    ShipmentScanCode out;
    const qsizetype dash = code.indexOf(QLatin1Char('-'));
    out.wellFormed = !code.isEmpty() && dash >= 0 && code.contains(QLatin1String("VK"), Qt::CaseInsensitive);
    if (!out.wellFormed) return out;
    out.orderPart = dash < 3 ? QString() : code.mid(2, dash - 2);
    if (allDigits(out.orderPart) && out.orderPart.size() <= 9) out.orderId = out.orderPart.toInt();
    const QString seq = code.mid(dash + 1);
    if (allDigits(seq)) {
        bool ok = false;
        const int n = seq.size() <= 5 ? seq.toInt(&ok) : 0;
        out.shipSeqInRange = ok && n <= 32767;
        out.shipSeqNo = out.shipSeqInRange ? qint16(n) : qint16(0);
    }
    return out;
}

QString shipmentScanCode(qint32 orderId, int shipSeqNo) { return QStringLiteral("VK%1-%2").arg(orderId).arg(shipSeqNo); }

}  // namespace database
