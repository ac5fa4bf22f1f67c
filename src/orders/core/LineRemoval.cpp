#include "orders/core/LineRemoval.h"

#include "common/OrderStages.h"
#include "orders/core/LineStatusChange.h"
#include "orders/core/OrderTypeFlags.h"
#include "orders/core/OrderWorkingSet.h"
#include "platform/data/DbError.h"
#include "platform/types/Values.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Prompter.h"

namespace orders::core {

bool DeleteWorkingLine(OrderWorkingSet& set, const OrderTypeFlags& flags) {
    data::Recordset& lines = set.lines();
    if (lines.isEmpty() || lines.bof() || lines.eof()) {
        ui::msg(QStringLiteral("Nothing to Delete!"));
        return false;
    }
    const QVariant seqNo = lines.value(QStringLiteral("SeqNo"));
    if (isLineClosedOrBilled(lines)) {
        ui::msg(lineClosedMessage(seqNo));
        return false;
    }
    ui::NormalCursor normal;
    if (set.loadedLines().contains(seqNo.toInt()) &&
        !ui::Prompter::instance().question(QStringLiteral("Line Item # %1 is stored with this order.\r\nDelete it when the "
                                                          "order is saved?")
                                               .arg(seqNo.toInt())))
        return false;
    WorkingSetEdit edit(set);
    try {
        const int shipSeqNo = NullToZero(lines.value(QStringLiteral("ShipSeqNo"))).toInt();
        if (shipSeqNo > 0 && flags.AutoReroute && !ConfirmCancelShipment(shipSeqNo, lines)) return false;
        set.removeCurrentLine();
        edit.commit();
        return true;
    } catch (const data::DbError& e) {
        ui::msg(QStringLiteral("Unable to delete record.\r\nError Number %1\r\n%2").arg(e.number()).arg(e.description()));
        return false;
    }
}

bool DeleteWorkingBox(OrderWorkingSet& set) {
    data::Recordset& boxes = set.boxes();
    if (boxes.isEmpty() || boxes.bof() || boxes.eof()) return false;
    const int boxId = boxes.value(QStringLiteral("BoxId")).toInt();
    ui::NormalCursor normal;
    if (set.loadedBoxes().contains(boxId) &&
        !ui::Prompter::instance().question(
            QStringLiteral("Box %1 is stored with this order.\r\nDelete it when the order is saved?").arg(boxId)))
        return false;
    boxes.remove();
    return true;
}
}  // namespace orders::core
