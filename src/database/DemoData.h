#pragma once
// The demo data set of a new database: a few active customers and one inactive one; three
// of them with a catalogue, stock, price tiers, charges and about two hundred orders in
// every stage of the order road, dated back from `base` (the first start's day). The same
// base gives the same data. Rows already present are left alone, so it can run again.

#include "platform/types/CustomerKey.h"

#include <QDate>

namespace data {
class Connection;
}

namespace database {

void seedDemoData(data::Connection& connection, const QDate& base = QDate::currentDate());

}  // namespace database

namespace database::demo {
// The demo's back office for one customer, on top of its stock world: a year of ledger
// history for its stocked products (receipts, adjustments, transfers and a count), a
// second vendor with an open and a closed purchase order dated back from `base`, card
// sales for its orders shipped in the last month, and three distance-learning orders. The shipments of the shipping system's
// database follow the demo orders that shipped, so the shipment summary has them too.

void insertDemoBackOffice(data::Connection& c, const CustomerKey& key, const QDate& base);

// Writes one shipment per shipped order and ship sequence of the main database's demo
// orders into the shipping system's database, unless it holds shipments already.
void seedDemoShipments(data::Connection& shipping, data::Connection& main);

}  // namespace database::demo
