#pragma once
// The demo data set of a new database: a few active customers and one inactive one; three
// of them with a catalogue, stock, price tiers, charges and about two hundred orders in
// every stage of the order road, dated back from `base` (the first start's day). The same
// base gives the same data. Rows already present are left alone, so it can run again.

#include <QDate>

namespace data {
class Connection;
}

namespace database {

void seedDemoData(data::Connection& connection, const QDate& base = QDate::currentDate());

}  // namespace database
