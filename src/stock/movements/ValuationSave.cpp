#include "stock/movements/ValuationSave.h"

#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/data/Procedures.h"
#include "platform/data/Transaction.h"
#include "stock/levels/SharedInventory.h"

#include <QVariant>

namespace stock::movements {
namespace {

namespace lv = ::stock::levels;

double layerAmount(const std::optional<Money>& m) { return m ? m->toDouble() : 0.0; }

// An edited value differs from the loaded one; an empty value on either side is no difference.
bool termChanged(const std::optional<Money>& edited, const std::optional<Money>& loaded) {
    return edited && loaded && *edited != *loaded;
}

// Writes the row's new quantity and terms, only while the stored layer holds what was loaded.
void writeLayer(const LayerRow& r, int qty, const std::optional<Money>& cost, const std::optional<Money>& sell, bool owned) {
    data::CallProcedure(QStringLiteral("proc_UpdateProductValuation"),
                        {{QStringLiteral("@pVALID"), r.valid},
                         {QStringLiteral("@pQty"), qty},
                         {QStringLiteral("@pCost"), layerAmount(cost)},
                         {QStringLiteral("@pSell"), layerAmount(sell)},
                         {QStringLiteral("@pVKOwned"), owned},
                         {QStringLiteral("@pOldQty"), r.loadedQty},
                         {QStringLiteral("@pOldCost"), layerAmount(r.loadedCost)},
                         {QStringLiteral("@pOldSell"), layerAmount(r.loadedSell)},
                         {QStringLiteral("@pOldVKOwned"), r.loadedOwned}});
}

void history(const ValuationEntry& e, const LayerRow& r, const QDateTime& now, int qty, const std::optional<Money>& cost,
             const std::optional<Money>& sell, bool owned) {
    lv::InsertProductValuationHistory(e.userId, now, qty, layerAmount(cost), layerAmount(sell), kValuationReason, r.valid, 0, 0, owned);
}

void saveRow(const ValuationEntry& e, const LayerRow& r, const QDateTime& now) {
    const int qty = *r.qty;
    if (r.isNew) {
        lv::InsertProductValuation(e.key, e.productId, qty, layerAmount(r.cost), layerAmount(r.sell), 0, 0, e.userId,
                                   kValuationReason, now, r.owned);
        return;
    }
    const bool qtyChanged = qty != r.loadedQty;
    if (termChanged(r.cost, r.loadedCost) || termChanged(r.sell, r.loadedSell) || r.owned != r.loadedOwned) {
        // Closed at the old terms, reopened at the new ones with the old layer's date.
        if (qtyChanged) history(e, r, now, qty - r.loadedQty, r.loadedCost, r.loadedSell, r.loadedOwned);
        history(e, r, now, -qty, r.loadedCost, r.loadedSell, r.loadedOwned);
        lv::InsertProductValuation(e.key, e.productId, qty, layerAmount(r.cost ? r.cost : r.loadedCost),
                                   layerAmount(r.sell ? r.sell : r.loadedSell), 0, 0, e.userId, kValuationReason, r.valDate,
                                   r.owned);
        writeLayer(r, 0, r.loadedCost, r.loadedSell, r.loadedOwned);
    } else if (qtyChanged) {
        history(e, r, now, qty - r.loadedQty, r.loadedCost, r.loadedSell, r.loadedOwned);
        writeLayer(r, qty, r.loadedCost, r.loadedSell, r.loadedOwned);
    }
}

}  // namespace

LayerTotals layerTotals(const QList<LayerRow>& rows) {
    LayerTotals t;
    for (const LayerRow& r : rows) {
        const qint64 qty = r.qty.value_or(0);
        t.qty += qty;
        t.cost += r.cost.value_or(Money()) * std::int64_t(qty);
    }
    return t;
}

qint64 productLocationQty(const CustomerKey& key, const QString& productId) {
    data::Recordset rows = data::CallProcedurePositional(QStringLiteral("proc_SelectProductLocationQty"),
                                                         {key.customerId, key.division, key.department, productId})
                               .rows;
    if (rows.isEmpty()) return 0;
    rows.moveFirst();
    return rows.value(0).toLongLong();
}

ValuationOutcome saveValuations(const ValuationEntry& e) {
    for (const LayerRow& r : e.rows) {
        if (!r.qty || !r.cost || (r.isNew && !r.sell))
            return {ValuationResult::Refused, r.isNew ? QStringLiteral("A new layer needs its Qty, Cost and Sell.")
                                                     : QStringLiteral("Every layer needs its Qty and Cost.")};
        if (*r.qty < 0) return {ValuationResult::Refused, QStringLiteral("Qty must be a positive number")};
    }
    const qint64 total = layerTotals(e.rows).qty;
    try {
        data::Transaction tx(data::MainConnection());
        // Stock may have moved since the window loaded: the layers must match it now.
        if (productLocationQty(e.key, e.productId) != total) {
            tx.commit();  // nothing written: a caller's transaction goes on
            return {ValuationResult::Mismatch, kValuationMismatch};
        }
        const QDateTime now = QDateTime::currentDateTime();
        for (const LayerRow& r : e.rows) saveRow(e, r, now);
        lv::UpdateCPIPriceBasedOnValuations(e.key, e.productId);
        tx.commit();
    } catch (const data::DbError& err) {
        if (err.kind() == data::ErrorKind::CommitUnknown) return {ValuationResult::Unknown, err.description()};
        return {ValuationResult::Failed, err.description()};
    } catch (const std::exception& err) {
        return {ValuationResult::Failed, QString::fromUtf8(err.what())};
    }
    return {ValuationResult::Saved, QString()};
}

}  // namespace stock::movements
