#pragma once
// The shared values of the purchase-order windows, set just before the next window opens:
// `PurchaseOrderEditMode` (list to editor: "A" add, "E" edit, "C" copy) with the list's data
// control `PurchaseListData`, `PurchaseLineEditMode` ("A", "E", "." idle),
// `PurchaseLineLastSeq` (the highest line number, as text) and `PurchaseLineFlag` (a regular
// line of the order has been received) from the editor to the line editor.

#include "platform/controls/DataControl.h"

#include <QPointer>
#include <QString>

namespace purchasing {

struct PurchasingHandOver {
    QString PurchaseOrderEditMode;
    QPointer<controls::DataControl> PurchaseListData;
    QString PurchaseLineEditMode;
    QString PurchaseLineLastSeq;
    bool PurchaseLineFlag = false;
};

// The one set of values, cleared with the session.
PurchasingHandOver& purchasingHandOver();

}  // namespace purchasing
