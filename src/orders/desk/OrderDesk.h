#pragma once
// How other windows reach the order desk (`OrderMaint`, the current customer's order list)
// without knowing its controls. Every call does nothing when the desk is not open.
//
//   // after picking an order elsewhere (the search, a manual close, a saved new order):
//   orders::desk::showOrderOnDesk(orderId);
//   // after changing an order the desk lists:
//   orders::desk::requeryOrderDesk();
//   // a window that works on the desk's current order reads its row:
//   if (controls::DataControl* list = orders::desk::deskOrderList()) ... list->value("OrderId") ...
//
// A change of the current customer reaches the desk by itself (it is a CustomerRows
// window): make the customer current through the Customer menu's refresh first, then call
// showOrderOnDesk.

#include <QString>

namespace controls {
class DataControl;
}

namespace orders::desk {

inline const QString kOrderMaintWindow = QStringLiteral("OrderMaint");

// True when the order desk is open.
bool isOrderDeskOpen();

// The desk's order list (`datOrders`, one row per order of the current customer, the
// columns of proc_SelectOrders); its current row is the desk's current order. nullptr when
// the desk is not open. Readers must not move it.
controls::DataControl* deskOrderList();

// Sets the desk's filter to that one order: `txtOrderId` to the number, both date boxes to
// "__/__/____", the three combos and the five name and product boxes to the empty text.
// Then reads the current customer's row again (labels, lists, button rules) and re-runs
// the list, which shows just that order when it belongs to the current customer.
void showOrderOnDesk(qint32 orderId);

// Re-runs the desk's list with its filter as it stands and keeps it on the order it stood
// on when that order is still listed.
void requeryOrderDesk();

}  // namespace orders::desk
