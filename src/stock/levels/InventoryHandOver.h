#pragma once
// Hand-over values between the stock analysis windows and the older adjustment editor of
// stock movements that they open: the editor's mode and its answer. Cleared by
// Session::reset. (The supplier terms' mode is kept with the other edit modes, in
// Session::instance().codeLists().)

#include <QString>

namespace stock::levels {

struct InventoryHandOver {
    // The older adjustment editor: "A", "E" (product), "CA", "CE" (component), "." idle.
    QString AdjustmentEditMode = QStringLiteral(".");
    // True after the editor's Cancel, false after a Save that wrote.
    bool AdjustmentEditCancelled = false;
};

InventoryHandOver& inventoryHandOver();

}  // namespace stock::levels
