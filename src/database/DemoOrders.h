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

// The impression components of the demo's kits: each kit line's bill of materials counts
// perKit of each, times the line's quantity.
struct DemoImpression {
    const char* componentId;
    const char* description;
    int perKit;
};
inline constexpr DemoImpression kDemoImpressions[] = {
    {"IMP100", "Impression, 8.5 x 11, black", 120}, {"IMP101", "Impression, 11 x 17, black", 16},
    {"IMP102", "Impression, 8.5 x 11, colour", 24}, {"IMP103", "Impression, 11 x 17, colour", 8},
    {"IMP104", "Impression, KAJ, colour", 4},       {"IMP105", "Impression, KAJ, black", 6},
    {"IMP106", "Impression, 8.5 x 5.5, black", 30},
};

// Writes `count` orders of the customer (its catalogue is there already); `seed` makes
// the customer's orders differ from another's. Order numbers come from the table.
void insertDemoOrders(data::Connection& c, const CustomerKey& key, const DemoShipTo& shipTo, const QDate& base,
                      int count, unsigned seed);

// Gives a product added to the catalogue after the orders a usage: a finished line of it in
// every third of the customer's shipped orders (by number), shipped with the order, so its
// usage shows over the months those orders span.
void addDemoUsage(data::Connection& c, const CustomerKey& key, const QString& productId);

}  // namespace database::demo
