#pragma once
// The shared values of the purchase-order windows, set just before the next window opens:
// `PurchaseOrderEditMode` (list to editor: "A" add, "E" edit, "C" copy) with the list's data
// control `PurchaseListData`, `PurchaseLineEditMode` ("A", "E", "." idle),
// `PurchaseLineLastSeq` (the highest line number, as text) and `PurchaseLineFlag` (a regular
// line of the order has been received) from the editor to the line editor.
//
// The vendor-link windows: `ProductVendorData` and `ComponentVendorData`, data controls
// standing on the product (column ProductIdentifier) or the component (column ComponentId)
// whose links are kept; the link list's data control and the picker's vendor rows, which the
// link editor writes into and reads the chosen vendor from; and the customer the link list
// was opened for (`VendorLinkCustomer`), under which its picker and editor add and save. The edit modes of the link
// editors and of the supplier terms are kept with the other edit modes, under their own
// names, in Session::instance().codeLists() ("ProductVendorEditMode",
// "ComponentVendorEditMode", "FinishedGoodsEditMode"), so windows of earlier subsystems can
// set them.

#include "platform/controls/DataControl.h"
#include "platform/types/CustomerKey.h"

#include <QPointer>
#include <QString>

namespace purchasing {

struct PurchasingHandOver {
    QString PurchaseOrderEditMode;
    QPointer<controls::DataControl> PurchaseListData;
    QString PurchaseLineEditMode;
    QString PurchaseLineLastSeq;
    bool PurchaseLineFlag = false;

    QPointer<QObject> ProductVendorData;
    QPointer<QObject> ComponentVendorData;
    QPointer<controls::DataControl> VendorLinkListData;
    QPointer<controls::DataControl> VendorPickerData;
    CustomerKey VendorLinkCustomer;
};

// The one set of values, cleared with the session.
PurchasingHandOver& purchasingHandOver();

}  // namespace purchasing
