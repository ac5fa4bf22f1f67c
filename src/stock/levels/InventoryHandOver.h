#pragma once
// Hand-over values of the stock analysis windows and the editors they open (the older
// adjustment editor of stock movements, the supplier terms of purchasing): the editor's
// mode and its answer. Cleared by Session::reset.

#include <QString>

namespace stock {

struct InventoryHandOver {
    // The older adjustment editor: "A", "E" (product), "CA", "CE" (component), "." idle.
    QString AdjustmentEditMode = QStringLiteral(".");
    // True after the editor's Cancel, false after a Save that wrote.
    bool AdjustmentEditCancelled = false;
    // The supplier-terms editor: "A", "E", "CA", "CE", "." idle.
    QString FinishedGoodsEditMode = QStringLiteral(".");
};

InventoryHandOver& inventoryHandOver();

}  // namespace stock
