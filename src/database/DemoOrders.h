#pragma once
// The demo's stored orders for one customer: orders over the last four months with lines
// in every stage of the order road, boxes and each line's status history, generated from a
// fixed seed against a base date, so every new database shows the same orders at the same
// distance from its first start.

#include "platform/types/CustomerKey.h"

#include <QDate>
#include <QString>

namespace data {
class Connection;
}

namespace database::demo {

struct DemoShipTo {
    QString name;
    QString address;
    QString city;
    QString state;
    QString postal;
};

// Writes `count` orders of the customer (its catalogue is there already); `seed` makes
// the customer's orders differ from another's. Order numbers come from the table.
void insertDemoOrders(data::Connection& c, const CustomerKey& key, const DemoShipTo& shipTo, const QDate& base,
                      int count, unsigned seed);

}  // namespace database::demo
