#pragma once
// The order desk's filter rule (SetOrderFilter) as a plain function: the texts of the filter
// boxes and the current customer key in, the parameters of proc_SelectOrders out, or the
// message of the first invalid date and no parameters at all (the desk then reads nothing).

#include "platform/types/CustomerKey.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

namespace orders::desk {

// What the filter boxes hold: texts as shown (the dates as masked, "__/__/____" when
// empty) and the values of the three combos.
struct OrderFilterBoxes {
    QString orderId;
    QString ordTyp;
    QString ordStatus;
    QString startDate = QStringLiteral("__/__/____");
    QString endDate = QStringLiteral("__/__/____");
    QString reqFirst;
    QString reqLast;
    QString shName1;
    QString shName2;
    QString pubId;
    QString pubStatus;
};

struct OrderListParameters {
    // Empty when the filter is valid; otherwise "Start date is not valid." or "End date is
    // not valid." and no parameters.
    QString message;
    // Parameter names and values, the customer key first.
    QList<QPair<QString, QVariant>> values;
    bool valid() const { return message.isEmpty(); }
};

// The customer key (blank-padded as held) first, then the dates (a date value, or the text
// "1/1/1900" for an empty box), the order number, type and status trimmed, the names and
// product without apostrophes and trimmed, and the line status trimmed.
OrderListParameters SetOrderFilter(const CustomerKey& customer, const OrderFilterBoxes& boxes);

// The parameter names of proc_SelectOrders in their declared order.
QStringList orderListParameterNames();

}  // namespace orders::desk
