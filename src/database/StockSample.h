#pragma once
// A sample of one customer's stock world, on top of a key's catalogue: a stocked product
// lying at three places (the on-hand place and two stockroom locations), with its
// modality's two contacts, a product marked InMarcom, an open purchase order for the
// product (a partly received line and a spread item) beside a closed one, and, for a
// customer that keeps cost layers, three layers that add up to the product's stock. The
// tests' stock fixture and the first-start demo data both build on it.

#include "platform/types/CustomerKey.h"

#include <QString>

namespace data {
class Connection;
}

namespace database::stocksample {

inline const QString kPlacedProduct = QStringLiteral("STK-500");  // stocked ("S")
inline const QString kMarcomProduct = QStringLiteral("MC-600");   // stocked, InMarcom
inline const QString kModality = QStringLiteral("STKM");
inline const QString kContact1 = QStringLiteral("stock.lead@example.com");
inline const QString kContact2 = QStringLiteral("stock.buyer@example.com");
inline const QString kStockroom = QStringLiteral("WH1");
inline const QString kLocationA = QStringLiteral("AISLE-01-SHELF-A-BIN-0001");  // 25 characters
inline const QString kLocationB = QStringLiteral("B-02");
inline constexpr int kOnHand = 100;     // the on-hand place
inline constexpr int kAtA = 40;         // kStockroom / kLocationA
inline constexpr int kAtB = 10;         // kStockroom / kLocationB
inline constexpr int kBreakPt = 150;    // the product is at its break point with all 150
inline constexpr int kMaxOH = 400;
inline constexpr int kOrdered = 200;    // the open line
inline constexpr int kReceived = 50;
inline const QString kVendId = QStringLiteral("PAPERMILL");

struct StockWorld {
    int vendorId = 0;
    int openPurchaseId = 0;    // its line 1 buys kPlacedProduct, line 2 is a spread item
    int closedPurchaseId = 0;  // one fully received line of kPlacedProduct
};

// Writes the world for the key (whose catalogue rows it adds), and sets the customer's
// ProductValuation flag to keepsLayers, adding the layers when it is on. The vendor is
// shared: a second key reuses it.
StockWorld seedStockWorld(data::Connection& c, const CustomerKey& key, bool keepsLayers);

}  // namespace database::stocksample
