#pragma once
// The order form of an order: the whole-order document, titled by
// its order type and carrying the customer's status legend in three pieces. Returns true
// when it printed (it then stands for the order's own lists of the ship sequences made so
// far, and the order is marked printed once no list of it is left); reports and throws as
// the pick and pack list does.

#include "platform/types/OrderRef.h"

#include <QString>
#include <QStringList>

namespace orders::documents {

bool PrintOrderForm(const OrderRef& Order, const QString& OrdTyp, const QString& FormNote, bool EmailErrors,
                    const QString& ErrorRecipient);

// "STAGE->Description   " for every status stage of the customer, in stage order.
QString statusLegend(const CustomerKey& customer);
// The legend's three pieces of at most 250 characters (characters 1-250, 251-500, 501-750).
QStringList legendPieces(const QString& legend);

}  // namespace orders::documents
