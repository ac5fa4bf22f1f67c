#pragma once
// The order lines' own bills of materials in the order editor's working set: giving open lines their product's catalogue BOM, clearing
// chosen lines' BOMs and rolling each line's price and cost up from its rows.

#include "orders/core/OrderTypeFlags.h"
#include "platform/types/Money.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace orders::core {

class OrderWorkingSet;

// Gives every open line without BOM (only "D" lines when the type checks BOMs) the
// catalogue BOM of its product. Returns the messages of products whose BOM contains itself.
QStringList AttachProductBOMs(OrderWorkingSet& set, const OrderTypeFlags& flags);

// A stored order as it opens: its stored BOM rows came with the working set; rows of lines
// without a BOM go and every open line without a BOM gets its product's catalogue BOM, as
// AttachProductBOMs (whose messages it returns).
QStringList LoadOrderBOM(OrderWorkingSet& set, const OrderTypeFlags& flags);

// The rolled-up unit price (cost) of a product within the BOM rows of line seqNo: each
// taking-part product row is priced at its own level's roll-up (the price only where its
// OverridePrice is false) and stored so; 0 when the line has no rows. Throws when a product
// lies below itself.
Money RollUpBOMPrice(OrderWorkingSet& set, qint32 seqNo, const QString& productId);
Money RollUpBOMCost(OrderWorkingSet& set, qint32 seqNo, const QString& productId);

// Sets Price and Cost of every line with HasBOM true and AutoAttach false from its rows.
// A line with a BOM but no rows keeps its price and cost; a line whose BOM contains itself
// keeps them (and its rows stay as they were) and is named in the returned messages.
QStringList RollUpOrderLineBoms(OrderWorkingSet& set);

// Clears the BOM of the lines at the given positions (or the current line); closed or billed
// lines keep theirs and say so. All-or-nothing.
void ClearLineBoms(OrderWorkingSet& set, const QList<int>& selected);

// The "Atch All BOM" button: attach, then roll up, all-or-nothing; messages as above.
QStringList AttachAllLineBoms(OrderWorkingSet& set, const OrderTypeFlags& flags);

}  // namespace orders::core
