#pragma once
// One order as it travels from the desk through the editor, the save, routing, the documents
// and the mail: the key of its customer and its number. Whoever holds one works on that
// order of that customer and never looks the customer up again.

#include "platform/types/CustomerKey.h"

#include <QtGlobal>

struct OrderRef {
    CustomerKey customer;
    qint32 orderId = 0;  // 0 for an order not saved yet

    // "Order 12 of ACME / EAST / SALES" for messages and logs.
    QString display() const { return QStringLiteral("Order %1 of %2").arg(orderId).arg(customer.display()); }

    friend bool operator==(const OrderRef& a, const OrderRef& b) {
        return a.orderId == b.orderId && a.customer == b.customer;
    }
    friend bool operator!=(const OrderRef& a, const OrderRef& b) { return !(a == b); }
};
