#pragma once
// The cost layers of products and components: each a quantity of one item bought at one
// unit cost and sell price. Only customers whose ProductValuation flag is on keep layers.
// A decrease consumes the open layers first in, first out, in the order they were received
// (receivedOrder below, never ValDate: the wall clock repeats an hour in autumn), one
// history row per layer it touches, and never takes a layer below zero: what it cannot
// take stays a shortfall that the cost-layer window shows. An increase without a
// purchase-order line adds a layer at the quantity-weighted average cost and sell of the
// open layers (zero when none is open). Every amount is exact (Money, whole numbers),
// rounded once at the end, half to even.

#include "platform/types/CustomerKey.h"
#include "platform/types/Money.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace data {
class Connection;
}

namespace database {

// The tables of one kind of layer.
struct LayerKind {
    QString layers;   // "ProductValuations"
    QString history;  // "ProductValuationHistory"
    QString item;     // the item column: "ProductIdentifier"
};
const LayerKind& productLayers();
const LayerKind& componentLayers();

// Whether the customer keeps cost layers (its account's ProductValuation flag).
bool keepsLayers(data::Connection& c, const CustomerKey& key);

struct NewLayer {
    int qty = 0;
    Money cost;
    Money sell;
    int refId = 0;  // the purchase order's PurchaseId, 0 for none
    int seqNo = 0;  // its line, 0 for none
    QString userId;
    QString reasonCode;
    QDateTime valDate;
    bool owned = false;
    int placeOf = 0;  // the VALID of the layer this one reopens, whose place it takes; 0 for none
};

// A layer's place in the order received, as SQL over the layer table (`alias` its alias):
// its ValOrder, which a reopened layer takes over from the layer it reopens, else its own
// VALID, which grows with every layer added. receivedOrder adds VALID after it, so the
// order is total.
QString receivedPlace(const QString& alias = QString());
QString receivedOrder(const QString& alias = QString());

// Adds one layer; returns its VALID.
int insertLayer(data::Connection& c, const LayerKind& kind, const CustomerKey& key, const QString& item, const NewLayer& layer);

struct HistoryRow {
    QString userId;
    QDateTime adjDate;
    int qty = 0;
    Money cost;
    Money sell;
    QString reasonCode;
    int valId = 0;
    int refId = 0;
    int seqNo = 0;
    bool owned = false;
};
void insertLayerHistory(data::Connection& c, const LayerKind& kind, const HistoryRow& row);

// Applies a signed change to the item's layers (see above). With a purchase-order line
// (refId, seqNo), an increase takes that line's VKCost, VKSell and VKOwned.
void adjustLayers(data::Connection& c, const LayerKind& kind, const CustomerKey& key, const QString& item, int adj,
                  const QString& userId, const QString& reasonCode, int refId, int seqNo,
                  const QDateTime& now = QDateTime::currentDateTime());

// The open layers (Qty > 0) of an item: Σ Qty, Σ Qty × Cost and Σ Qty × Sell, or those of
// them that `sums` names (the others stay zero).
struct LayerTotals {
    qint64 qty = 0;
    Money cost;
    Money sell;
};
enum LayerSum : unsigned { SumQty = 1, SumCost = 2, SumSell = 4, SumAll = 7 };
LayerTotals openLayerTotals(data::Connection& c, const LayerKind& kind, const CustomerKey& key, const QString& item,
                            unsigned sums = SumAll);

// total / qty, rounded half to even to Money's four places; zero when qty is 0.
Money averageOf(Money total, qint64 qty);

}  // namespace database
