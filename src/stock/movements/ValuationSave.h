#pragma once
// The save of the cost-layer window, without widgets: the layers of one product as loaded
// and as edited are turned into layer operations with the reason "VADJ" (new layers,
// layers closed and reopened at new terms, quantity history rows), the edited layers are
// written back only where they still hold what was loaded, and the product's price is
// refreshed from its layers, all in one transaction. The save is decided on what is stored
// under the product's writer lock: layers that another user changed or added since the
// window loaded them refuse it whole.

#include "platform/types/CustomerKey.h"
#include "platform/types/Money.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace stock::movements {

inline const QString kValuationMismatch = QStringLiteral("Product Location Qty must match Product Valuation Qty");
inline const QString kValuationReason = QStringLiteral("VADJ");
inline const QString kLayersChangedElsewhere =
    QStringLiteral("The cost layers of %1 were changed by another user since this window read them. Nothing was saved.");
inline const QString kLayersShownAgain = QStringLiteral("The window now shows the layers as they are stored; make your changes again.");

// One layer row of the window. A stored row carries its loaded values; a row added in the
// grid carries none (isNew), whatever its values are.
struct LayerRow {
    bool isNew = false;
    int valid = 0;
    QDateTime valDate;
    int loadedQty = 0;
    std::optional<Money> loadedCost, loadedSell;
    bool loadedOwned = false;
    // As edited; empty where the cell is empty.
    std::optional<int> qty;
    std::optional<Money> cost, sell;
    bool owned = false;
};

struct ValuationEntry {
    CustomerKey key;
    QString userId;
    QString productId;
    QList<LayerRow> rows;
};

// The sum of the rows' quantities and of quantity x cost (empty cells count 0).
struct LayerTotals {
    qint64 qty = 0;
    Money cost;
};
LayerTotals layerTotals(const QList<LayerRow>& rows);

// The product's quantity over all its places.
qint64 productLocationQty(const CustomerKey& key, const QString& productId);

enum class ValuationResult {
    Saved,
    Mismatch,  // the layers do not add up to the location quantity: nothing written
    Changed,   // the stored layers are no longer those loaded: nothing written, the message says what changed
    Refused,   // a row lacks a value the save needs: nothing written
    Failed,    // a write failed: rolled back, the message says why
    Unknown,   // the commit's answer was lost: perhaps written, the message says so
};

struct ValuationOutcome {
    ValuationResult result = ValuationResult::Saved;
    QString message;
};

ValuationOutcome saveValuations(const ValuationEntry& entry);

}  // namespace stock::movements
