#pragma once
// A sample of one customer's order world: two order types, stages, a catalogue of a stock
// product, a demand product with a two-level bill of materials and an obsolete product,
// stock on hand, price tiers of all three kinds, user categories, counties, distribution
// charges and stored orders with lines, boxes and BOM rows. The first-start demo data and
// the tests' order fixture both build on it, so the two never drift apart.

#include "platform/types/CustomerKey.h"

#include <QDate>
#include <QString>

namespace data {
class Connection;
}

namespace database::sample {

// Order types: kRerouteType reroutes automatically, ships from inventory automatically and
// is due kRerouteDays business days after the order date; kPlainType has none of that.
inline const QString kRerouteType = QStringLiteral("RR");
inline const QString kPlainType = QStringLiteral("PO");
inline constexpr int kRerouteDays = 3;

// Stages: production, end and e-mail stages among them.
inline const QString kProductionStage = QStringLiteral("PROD");
inline const QString kEndStage = QStringLiteral("SHIP");
inline const QString kEmailStage = QStringLiteral("STK");

// Products: stocked; made on demand from a bill of materials with a sub-product that has a
// bill of its own; obsolete (status 4).
inline const QString kStockProduct = QStringLiteral("BK-100");
inline const QString kDemandProduct = QStringLiteral("KIT-200");
inline const QString kSubProduct = QStringLiteral("SUB-210");
inline const QString kObsoleteProduct = QStringLiteral("OLD-300");
inline constexpr int kStockOnHand = 120;

// Price tiers of the stock product: everyone, a group and one user.
inline constexpr int kTierGroupId = 7;
inline constexpr int kTierUserId = 42;

// The customer's stockroom and a location in it.
inline const QString kStockroom = QStringLiteral("MAIN");
inline const QString kStockLocation = QStringLiteral("A-01-01");

// Writes the order types, stages, catalogue, stock, tiers, categories, counties, charges,
// requesters and contacts for the key (the shared reason lists are base rows). Does nothing when the key
// already has the stock product, so it may run again.
void seedCatalogue(data::Connection& c, const CustomerKey& key);

// Stores one order of kRerouteType on the key: line 1 the stock product in "STK" (10),
// line 2 the demand product in "DMND" (2) with its bill of materials as line BOM rows,
// line 3 the stock product on "HOLD" (5); two boxes. An order with status "CLSD" has its
// lines shipped instead. Returns the new OrderId (nOrderId equals it).
int insertOrder(data::Connection& c, const CustomerKey& key, const QDate& orderDate,
                const QString& ordStatus = QStringLiteral("OPEN"));

// Writes the demand product's two-level bill of materials as line BOM rows of the line.
void insertLineBom(data::Connection& c, const CustomerKey& key, int orderId, int seqNo);

// Adds a further active stock product (description in UTF-8) with its quantity on hand.
void addStockProduct(data::Connection& c, const CustomerKey& key, const QString& productId, const char* description,
                     const char* price, int onHand);

}  // namespace database::sample
