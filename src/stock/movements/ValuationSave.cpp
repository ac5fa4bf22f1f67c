#include "stock/movements/ValuationSave.h"

#include "database/OnHand.h"
#include "platform/data/Connection.h"
#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/data/Procedures.h"
#include "platform/data/Transaction.h"
#include "platform/types/DateText.h"
#include "platform/types/MoneyValue.h"
#include "stock/levels/SharedInventory.h"

#include <QHash>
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
        // Closed at the old terms, reopened at the new ones with the old layer's date and its
        // place in the order the layers are taken.
        if (qtyChanged) history(e, r, now, qty - r.loadedQty, r.loadedCost, r.loadedSell, r.loadedOwned);
        history(e, r, now, -qty, r.loadedCost, r.loadedSell, r.loadedOwned);
        lv::InsertProductValuation(e.key, e.productId, qty, layerAmount(r.cost ? r.cost : r.loadedCost),
                                   layerAmount(r.sell ? r.sell : r.loadedSell), 0, 0, e.userId, kValuationReason, r.valDate, r.owned,
                                   r.valid);
        writeLayer(r, 0, r.loadedCost, r.loadedSell, r.loadedOwned);
    } else if (qtyChanged) {
        history(e, r, now, qty - r.loadedQty, r.loadedCost, r.loadedSell, r.loadedOwned);
        writeLayer(r, qty, r.loadedCost, r.loadedSell, r.loadedOwned);
    }
}

// A stored layer as read inside the save.
struct StoredLayer {
    int qty = 0;
    Money cost, sell;
    bool owned = false;
    QString userId;
    QDateTime valDate;
};

// Who last changed the layer and when, from its newest history row; empty when it has none.
QString lastChangeOf(data::Connection& c, int valid) {
    data::Recordset h = c.select(QStringLiteral("SELECT \"UserId\", \"AdjDate\" FROM \"ProductValuationHistory\" WHERE \"VALID\" = ? "
                                                "ORDER BY \"AutoId\" DESC LIMIT 1"),
                                 {valid}, QString(), true);
    if (h.isEmpty()) return QString();
    h.moveFirst();
    return QStringLiteral(", last changed by %1 on %2")
        .arg(h.value(QStringLiteral("UserId")).toString().trimmed(), types::general(h.value(QStringLiteral("AdjDate")).toDateTime()));
}

QString termsText(int qty, Money cost, Money sell, bool owned) {
    return QStringLiteral("Qty %1 at cost %2, sell %3%4")
        .arg(qty)
        .arg(cost.toString(), sell.toString(), owned ? QStringLiteral(", owned") : QString());
}

// What another workstation changed in the product's layers since the window read them, one
// line per layer; empty when the stored layers are those the window loaded. Read under the
// product's writer lock, which the adjustments and this save take; a receipt's new layer
// comes with its stock, so that the location check sees either both or neither.
QStringList layerChanges(data::Connection& c, const ValuationEntry& e) {
    data::Recordset rows = c.select(QStringLiteral("SELECT \"VALID\", \"Qty\", \"Cost\", \"Sell\", \"VKOwned\", \"UserId\", \"ValDate\" "
                                                   "FROM \"ProductValuations\" WHERE ") +
                                        CustomerKey::where() + QStringLiteral(" AND \"ProductIdentifier\" = ? ORDER BY \"VALID\""),
                                    e.key.values() << e.productId.trimmed(), QString(), true);
    QHash<int, StoredLayer> stored;
    QList<int> order;
    for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
        const int valid = rows.value(QStringLiteral("VALID")).toInt();
        stored.insert(valid,
                      {rows.value(QStringLiteral("Qty")).toInt(), moneyOfValue(rows.value(QStringLiteral("Cost"))),
                       moneyOfValue(rows.value(QStringLiteral("Sell"))), rows.value(QStringLiteral("VKOwned")).toBool(),
                       rows.value(QStringLiteral("UserId")).toString().trimmed(), rows.value(QStringLiteral("ValDate")).toDateTime()});
        order << valid;
    }
    QStringList changes;
    QList<int> known;
    for (const LayerRow& r : e.rows) {
        if (r.isNew) continue;
        known << r.valid;
        const auto it = stored.constFind(r.valid);
        const Money loadedCost = r.loadedCost.value_or(Money()), loadedSell = r.loadedSell.value_or(Money());
        if (it == stored.cend()) {
            changes << QStringLiteral("Layer %1 is no longer stored.").arg(r.valid);
        } else if (it->qty != r.loadedQty || it->cost != loadedCost || it->sell != loadedSell || it->owned != r.loadedOwned) {
            changes << QStringLiteral("Layer %1 was %2 and is now %3%4.")
                           .arg(QString::number(r.valid), termsText(r.loadedQty, loadedCost, loadedSell, r.loadedOwned),
                                termsText(it->qty, it->cost, it->sell, it->owned), lastChangeOf(c, r.valid));
        }
    }
    for (int valid : order) {
        if (known.contains(valid)) continue;
        const StoredLayer& l = stored[valid];
        changes << QStringLiteral("Layer %1 was added: %2, by %3 on %4.")
                       .arg(QString::number(valid), termsText(l.qty, l.cost, l.sell, l.owned), l.userId, types::general(l.valDate));
    }
    return changes;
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
        data::Connection& c = data::MainConnection();
        data::Transaction tx(c);
        // Decided on what is stored now: under the product's writer lock, the layers must
        // still be those the window loaded (else another user's fix of the same layers
        // would be made twice), and the stock must match the edited layers.
        database::lockProductStock(c, e.key, e.productId);
        if (const QStringList changes = layerChanges(c, e); !changes.isEmpty()) {
            tx.commit();  // nothing written: a caller's transaction goes on
            return {ValuationResult::Changed, kLayersChangedElsewhere.arg(e.productId.trimmed()) + QStringLiteral("\r\n\r\n") +
                                                  changes.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n\r\n") + kLayersShownAgain};
        }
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
