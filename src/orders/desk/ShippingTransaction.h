#pragma once
// The manual shipping transaction: one call of proc_InsertQELMShippingTransaction on the
// shipping system's connection, with the 21 values by position. The scanner close and the
// close of one shipment both send it.
//
//   orders::desk::ShippingTransaction t{code, shipTo, Money(), order.customer, order.orderId};
//   orders::desk::SendShippingTransaction(t);   // DbError DuplicateKey: already closed manually

#include "platform/types/CustomerKey.h"
#include "platform/types/Money.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace data {
class Recordset;
}

namespace orders::desk {

// The ship-to columns of an order, in the transaction's order.
const QStringList& shipToColumns();

// The message for a shipment that already has a pending manual transaction.
inline const QString kShipmentPendingMessage = QStringLiteral("This shipment has already been closed.");

struct ShippingTransaction {
    QString scanCode;
    QVariantList shipTo;  // the nine ship-to values as read (Null allowed)
    Money total;
    CustomerKey customer; // the order's own customer key
    qint32 orderId = 0;
};

// The ship-to values of the current row of a recordset.
QVariantList shipToOf(const data::Recordset& row);

// Sends the transaction, stamped with the signed-in user and the present date and time.
// Ship-to values: Null becomes blank and a double quote a backquote; apostrophes stay.
// Sends nothing, throwing its DbError, when the main database cannot be reached or refuses
// this workstation (data::CheckMainConnection).
void SendShippingTransaction(const ShippingTransaction& transaction);

}  // namespace orders::desk
