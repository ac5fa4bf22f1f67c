#pragma once
// New ship sequence numbers for the distribution locations of an order's unrouted lines:
// a line takes part when its Qty is above 0, its ShipSeqNo is 0 and its
// DistributionLocationID is above 0 (missing values count 0). Nothing calls these yet;
// the order editor offers them.

#include "platform/data/Recordset.h"

#include <QList>
#include <utility>

namespace orders::editor {

// Each location, in the order it is first met among the working lines, with the number
// it gets: currentLastShipSeqNo + 1, + 2, ... A location met again keeps its first number.
QList<std::pair<int, qint32>> GetNewDistribLocsAndSeqNos(const data::Recordset& lines, qint32 currentLastShipSeqNo);

// The last number GetNewDistribLocsAndSeqNos hands out for the same lines and start: the
// start plus the number of distinct locations taking part.
qint16 GetNewShipSeqNosByLocation(const data::Recordset& lines, qint16 lastShipSeqNo);

}  // namespace orders::editor
