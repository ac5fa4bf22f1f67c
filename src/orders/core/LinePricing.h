#pragma once
// Pricing of one order line: the price-tier price of the product, revision and quantity
// being edited, the product's rolled-up cost, and the roll-up of the line's own working
// bill of materials.
//
// The tier ranking is kept in two forms that must agree: one query that ranks the tiers
// in SQL (what the line editor uses), and the same ranking in C++ over the unranked rows
// (bestTierPrice), which the tests hold against each other.

#include "platform/types/CustomerKey.h"
#include "platform/types/MoneyMath.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

namespace data {
class Connection;
class Recordset;
}  // namespace data

namespace orders::core {

// The line being priced, as edited.
struct TierRequest {
    CustomerKey key;       // the order's customer
    QString productId;     // PubId
    QString revision;      // PubRev
    qint64 quantity = 0;   // Qty
    QVariant orderUserId;  // the order header's UserID (Null: no user)
};

// One row of the tier join before ranking: a catalogue row of the product with one tier
// that applies to everyone, to one of the user's groups or to the user (or with none).
struct TierCandidate {
    Money catalogPrice;
    QString revision;                 // the catalogue row's RevisionNumber
    std::optional<Money> tierPrice;   // none: no tier, or a tier without a price
    std::optional<qint64> qtyStart;
    std::optional<qint64> qtyEnd;
    int entityType = -1;              // -1: no tier
    qint64 entityId = 0;
    std::optional<qint64> groupId;    // the joined group of the user
    qint64 tierId = 0;                // 0: no tier
    qint64 productRowId = 0;          // the catalogue row's ProductId
};

// The tier price by the SQL ranking; 0 when the catalogue has no row of the product.
Money GetTierPrice(data::Connection& c, const TierRequest& request);

// The unranked rows of the same join.
QList<TierCandidate> tierCandidates(data::Connection& c, const TierRequest& request);

// The C++ ranking: the revision's rows first, then tiers whose window starts at or below the
// quantity, then those whose window ends at or above it, then the user's own tier, then a
// group's, then the lowest start (no tier lowest), then the tier's and the catalogue row's
// numbers. The price of the first row (the tier's, else the catalogue row's); 0 for none.
Money bestTierPrice(const TierRequest& request, const QList<TierCandidate>& candidates);

// The customer's catalogue row of a product (every column, read-only); no row when the
// catalogue lacks the product.
data::Recordset catalogueRow(data::Connection& c, const CustomerKey& key, const QString& productId);

// RolledUpCost of the customer's catalogue row of the product; 0 when there is none.
Money GetRolledUpCost(data::Connection& c, const CustomerKey& key, const QString& productId);

// A roll-up of a line's working bill of materials: the amount, or the sub-product met again
// below itself (then the amount is not to be used).
struct BomRollUp {
    Money amount;
    QString cycleProduct;
    bool ok() const { return cycleProduct.isEmpty(); }
};

// Rolls the price (ExtPrice) or the cost (ExtCost) of a product up within the working BOM
// rows of one line (SeqNo): a sub-product row ("P") whose OverridePrice is False adds the
// roll-up of its component times its Quantity; every other row adds its own amount. Walks its
// own cursor; writes nothing back. A sub-product that contains itself, directly or further
// down, stops the walk and is named in the result.
BomRollUp RollUpLineBOMPrice(const data::Recordset& bomRows, int seqNo, const QString& productId);
BomRollUp RollUpLineBOMCost(const data::Recordset& bomRows, int seqNo, const QString& productId);

// The message shown when a roll-up meets a product that contains itself.
QString bomCycleMessage(const QString& product);

}  // namespace orders::core
