#pragma once
// The demo data set of a new database: a few active customers and one inactive one; three
// of them with a catalogue, stock, price tiers, charges and about two hundred orders in
// every stage of the order road, dated back from `base` (the first start's day). The same
// base gives the same data. Rows already present are left alone, so it can run again.

#include "platform/types/CustomerKey.h"

#include <QDate>
#include <QList>
#include <QVariantHash>

namespace data {
class Connection;
}

namespace database {

void seedDemoData(data::Connection& connection, const QDate& base = QDate::currentDate());

}  // namespace database

namespace database::demo {
// A demo row's values with the customer key added; an amount given as text as Money.
QVariantHash backOfficeKeyed(const CustomerKey& key, QVariantHash values);
QVariant backOfficeMoney(const char* amount);

// The demo's back office for one customer, on top of its stock world: a year of ledger
// history for its stocked products (receipts, adjustments, transfers and a count), a
// second vendor with an open and a closed purchase order dated back from `base`, card
// sales for its orders shipped in the last month, and three distance-learning orders. The shipments of the shipping system's
// database follow the demo orders that shipped, so the shipment summary has them too.

void insertDemoBackOffice(data::Connection& c, const CustomerKey& key, const QDate& base);

// The customer's distribution charge ranges under its own charge code, which all its
// products carry; its stocked products in the stock modality, whose contacts hear of
// receipts; and the impression components its kits' lines count.
void seedDemoBilling(data::Connection& c, const CustomerKey& key);

// Makes the customer's stock ledger explain what lies at each of its places: stock the
// ledger has not seen gets an opening receipt before the history, and a place holding less
// than its ledger says gets a count two days before `base`.
void reconcileDemoLedger(data::Connection& c, const CustomerKey& key, const QDate& base);

// Turns the customer's cost layers on and gives each product in stock layers for all of
// it, sold at its catalogue price.
void keepDemoLayers(data::Connection& c, const CustomerKey& key, const QDate& base);

// The units of measure the customer's products, components and purchase lines name, each
// with its description ("Each" for "EA"), so the windows that require a unit find them.
void seedDemoUnits(data::Connection& c, const CustomerKey& key);

// Numbers the purchase orders of the given ids as the purchasing save numbers a new one,
// from the numbering's counter for the order's entry day.
void numberDemoPurchaseOrders(data::Connection& c, const QList<int>& purchaseIds);

// Writes one shipment per shipped order and ship sequence of the main database's demo
// orders into the shipping system's database, unless it holds shipments already.
void seedDemoShipments(data::Connection& shipping, data::Connection& main);

}  // namespace database::demo
