#pragma once
// Changing the stage of order lines from the line grid, in the order editor's working set:
// the stages the grid's pop-up offers, the multi-line change with its refusals and the
// shipment question, and the line-status history rows it adds.
//
//   orders::core::ChangeLineStatus(set, "SHIP", grid->selectedPositions(), flags, askShipDate);
//
// The change is all-or-nothing: a failure part-way puts the working set back as it was.

#include "orders/core/OrderTypeFlags.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace data {
class Recordset;
}

namespace orders::core {

class OrderWorkingSet;

// The ship-date prompt's results (program-wide, as the prompt leaves them).
struct ShipDatePromptState {
    QString NewShipDate;  // "MM/dd/yyyy" as entered; empty when none
    bool ShipDateEditCancelled = false;
    // `EnteredShipDate`: the date the caller's ship-date prompt last accepted, as typed;
    // empty while none is accepted and after Cancel.
    QString EnteredShipDate;
};
ShipDatePromptState& shipDatePrompt();

// The customer's stages (Seq order) that ValidStatus lets the order type offer.
QStringList OfferedStages(OrderWorkingSet& set, const OrderTypeFlags& flags);

// Shows the ship-date prompt; its answer is in shipDatePrompt().
using ShipDateAsker = std::function<void()>;

// Puts the lines at the given positions (or the current line when none) into stage status.
// Refused lines say why and stay unchanged; the others get the stage, today's StatusDate,
// the ship date entered in this change (shipping stages only), ShipQty and a history row.
void ChangeLineStatus(OrderWorkingSet& set, const QString& status, const QList<int>& selected,
                      const OrderTypeFlags& flags, const ShipDateAsker& askShipDate);

// The stage on the current line. shipDate is the date entered in this change (or none).
void ApplyLineStatus(OrderWorkingSet& set, const QString& status, const QString& shipDate);
void AddLineStatusHistoryRow(OrderWorkingSet& set, int seqNo, const QString& oldStatus, const QString& newStatus);

// "Line Item # 3 has been closed and CANNOT be updated."
QString lineClosedMessage(const QVariant& seqNo);
// The line's stage is closed, or it has been billed.
bool isLineClosedOrBilled(const data::Recordset& lines);

}  // namespace orders::core
