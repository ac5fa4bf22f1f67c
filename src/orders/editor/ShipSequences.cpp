#include "orders/editor/ShipSequences.h"

#include "platform/types/Values.h"

namespace orders::editor {

namespace {

// The distribution locations of the lines that take part, each once, in the order met.
QList<int> newLocations(const data::Recordset& lines) {
    QList<int> locations;
    const int qty = lines.fieldIndex(QStringLiteral("Qty"));
    const int seq = lines.fieldIndex(QStringLiteral("ShipSeqNo"));
    const int location = lines.fieldIndex(QStringLiteral("DistributionLocationID"));
    if (qty < 0 || location < 0) return locations;
    for (int i = 0; i < lines.count(); ++i) {
        const int id = NullToZero(lines.valueAt(i, location)).toInt();
        if (NullToZero(lines.valueAt(i, qty)).toDouble() <= 0 || id <= 0) continue;
        if (seq >= 0 && NullToZero(lines.valueAt(i, seq)).toInt() != 0) continue;
        if (!locations.contains(id)) locations << id;
    }
    return locations;
}

}  // namespace

QList<std::pair<int, qint32>> GetNewDistribLocsAndSeqNos(const data::Recordset& lines, qint32 currentLastShipSeqNo) {
    QList<std::pair<int, qint32>> numbers;
    qint32 last = currentLastShipSeqNo;
    for (int location : newLocations(lines)) numbers.append({location, ++last});
    return numbers;
}

qint16 GetNewShipSeqNosByLocation(const data::Recordset& lines, qint16 lastShipSeqNo) {
    return static_cast<qint16>(lastShipSeqNo + newLocations(lines).size());
}

}  // namespace orders::editor
