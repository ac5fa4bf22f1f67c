#pragma once
// The tree editor in order-line mode: the line's rows taken out of the order editor's
// working set, and written back into it whole. Nothing reaches the database here; the
// order editor's own save stores what is written back.

#include "components/BomTreeSet.h"

#include <QString>

namespace orders::core {
class OrderWorkingSet;
}

namespace components {

// The order line whose bill of materials is edited.
struct OrderBomLine {
    qint32 seqNo = 0;
    QString productId;  // the line's product: the top of the tree
    QString orderType;  // the order's type (for the shipment question)
};

// The width of the order rows' Comments.
inline constexpr int kOrderBomCommentWidth = 120;

// Replaces the working set with the order editor's rows of the line (SeqNo), in their order.
void loadOrderBom(BomTreeSet& set, const orders::core::OrderWorkingSet& order, qint32 seqNo);

// Writes the working set back as the line's rows: with automatic rerouting, a line in a
// shipment whose price would change asks first (No: false, nothing changed). The new rows
// are built first and swapped in whole; the line's HasBOM follows, and its Price becomes
// the rolled-up total when AutoAttach is False. All-or-nothing: a failure (thrown) leaves
// the order editor's working set as it was. `rolledUp` receives the total.
bool saveOrderBom(BomTreeSet& set, orders::core::OrderWorkingSet& order, const OrderBomLine& line, Money* rolledUp = nullptr);

// The message for a comment longer than the order rows hold; empty when every comment fits.
QString overlongCommentMessage(const BomTreeSet& set);

// "The following error occurred while attemping to update the Order BOM.  " and the error.
QString orderSaveMessage(int number, const QString& description);

}  // namespace components
