#include "stock/movements/LegacyAdjustment.h"

#include "common/NamedCustomers.h"
#include "database/OnHand.h"
#include "platform/data/Connection.h"
#include "platform/data/Connections.h"
#include "platform/data/Transaction.h"
#include "stock/levels/BreakPoint.h"
#include "stock/levels/SharedInventory.h"
#include "stock/movements/StockMovements.h"

#include <QDateTime>

namespace stock::movements {
namespace {

// The customer whose added stock is announced twice by this editor.
const QString& kTwiceAnnounced = common::kLegacyAdjustmentNoticeCustomer;

// Refused because a place would fall below zero or does not exist.
struct BelowZero {};

// Refused because stock would go into a place whose stockroom or location was deleted meanwhile.
struct PlaceGone {
    QString message;
};

// Adds `change` to one place of the item, creating the place when it is missing; never takes
// it below zero, and puts nothing into a place of a stockroom or location that no longer
// exists (read under the stockroom's lock). Returns the place's quantity after the change.
int changePlace(data::Connection& c, const LegacyAdjustmentEntry& e, const QString& type, const QString& stockroom, const QString& location,
                int change) {
    if (change > 0)
        if (std::optional<QString> gone = database::missingPlace(c, e.key, stockroom, location)) throw PlaceGone{*gone};
    const int after = database::addToPlace(c, e.key, e.itemId, stockroom, location, change, type);
    if (after < 0) throw BelowZero{};  // the caller's transaction is rolled back
    return after;
}

QString placeStockroom(const QString& stockroom, const QString& location) { return stockroomToWrite(stockroom, location); }

LegacyOutcome legacyRefusal(const QString& message, const QString& focus = QString(), bool closes = false) {
    LegacyOutcome o;
    o.message = message;
    o.focus = focus;
    o.closes = closes;
    return o;
}

QString textOrEmpty(const QString& v) { return v.isNull() ? QStringLiteral("") : v.trimmed(); }

// Locks the ledger row being edited and checks that it still holds the quantity and place
// the editor loaded; one guarded statement, so another workstation's edit of the row
// waits for this one or is seen by it.
bool ledgerRowAsLoaded(data::Connection& c, const LoadedLedgerRow& old) {
    return c.exec(QStringLiteral("UPDATE \"Adjustments\" SET \"Qty\" = \"Qty\" WHERE \"AutoId\" = ? AND \"Qty\" = ? "
                                 "AND COALESCE(\"Stockroom\", '') = ? AND COALESCE(\"LocInStockroom\", '') = ?"),
                  {old.autoId, old.qty, textOrEmpty(old.stockroom), textOrEmpty(old.location)})
               .rowsAffected == 1;
}

// What the ledger row holds now, for the user told that another user changed it.
QString ledgerRowNow(data::Connection& c, qint64 autoId) {
    data::Recordset row = c.select(QStringLiteral("SELECT \"Qty\", \"Stockroom\", \"LocInStockroom\" FROM \"Adjustments\" "
                                                  "WHERE \"AutoId\" = ?"),
                                   {autoId}, QString(), true);
    if (row.isEmpty()) return QStringLiteral("It no longer exists.");
    row.moveFirst();
    const QString place = QStringLiteral("%1 %2")
                              .arg(row.value(QStringLiteral("Stockroom")).toString().trimmed(),
                                   row.value(QStringLiteral("LocInStockroom")).toString().trimmed())
                              .trimmed();
    return QStringLiteral("It now holds %1 at %2.").arg(row.value(QStringLiteral("Qty")).toLongLong()).arg(place);
}

}  // namespace

bool isComponentMode(const QString& mode) { return mode.startsWith(QLatin1Char('C')); }
bool isAddMode(const QString& mode) { return mode == QLatin1String("A") || mode == QLatin1String("CA"); }

LegacyOutcome postLegacyAdjustment(const LegacyAdjustmentEntry& e) {
    const std::optional<int> typed = wholeQuantity(e.quantity);
    if (!typed || *typed == 0) return legacyRefusal(kQuantityRequired, QStringLiteral("txtQty"));
    const int qty = *typed;
    if (e.reasonCode.trimmed().isEmpty()) return legacyRefusal(kReasonRequired, QStringLiteral("cboReason"));
    if (e.stockroom.trimmed().isEmpty()) return legacyRefusal(kStockroomRequired, QStringLiteral("cboStockroom"));
    if (e.location.trimmed().isEmpty()) return legacyRefusal(kLocationRequired, QStringLiteral("cboLocation"));
    const bool component = isComponentMode(e.mode);
    const bool adding = isAddMode(e.mode);
    if (!adding && !e.loaded) return legacyRefusal(kLedgerRowChanged, QString(), true);
    const QString type = component ? QStringLiteral("C") : QStringLiteral("P");
    const QString item = e.itemId.trimmed();
    data::Connection& c = data::MainConnection();

    if (!component) {
        const QVariant sdType = c.scalar(QStringLiteral("SELECT \"SDType\" FROM \"Customer Product Identification\" WHERE ") + CustomerKey::where() +
                                             QStringLiteral(" AND \"ProductIdentifier\" = ?"),
                                         e.key.values() << item);
        if (!sdType.isValid())
            return legacyRefusal(QStringLiteral("The product %1 is not in the catalogue. Nothing was saved.").arg(item), QStringLiteral("txtPubId"));
        if (sdType.toString().trimmed() == QLatin1String("D")) return legacyRefusal(kDemandItem, QString(), true);
    }

    const QString location = e.location.trimmed();
    const QString stockroom = placeStockroom(e.stockroom, e.location);
    const QDateTime now = QDateTime::currentDateTime();
    LegacyOutcome out;
    stock::levels::UnsentNotices unsent = std::make_shared<QStringList>();
    try {
        data::Transaction tx(c);
        // The product's stock and the stockrooms of the places this posting changes.
        QStringList stockrooms{stockroom};
        if (!adding && e.loaded) stockrooms << placeStockroom(e.loaded->stockroom, e.loaded->location);
        database::lockStock(c, e.key, component ? QStringList() : QStringList{item}, stockrooms);
        const bool wasAtBreakPoint = !component && stock::levels::IsAtBreakPoint(item, e.key);
        // The ledger row's old quantity is the quantity of the place it names, before its change.
        if (adding) {
            const qint64 oldQty = qint64{changePlace(c, e, type, stockroom, location, qty)} - qty;
            out.autoId =
                c.insert(QStringLiteral("Adjustments"), {{QStringLiteral("CustomerId"), e.key.customerId},
                                                         {QStringLiteral("Division"), e.key.division},
                                                         {QStringLiteral("Department"), e.key.department},
                                                         {QStringLiteral("AdjDate"), now.date()},
                                                         {QStringLiteral("AdjTime"), now.time().toString(QStringLiteral("HH:mm:ss"))},
                                                         {QStringLiteral("UserId"), e.userId.trimmed()},
                                                         {QStringLiteral("Qty"), qty},
                                                         {QStringLiteral("ReasonCode"), e.reasonCode.trimmed()},
                                                         {QStringLiteral("Comment"), e.comment},
                                                         {QStringLiteral("PubId"), item},
                                                         {QStringLiteral("Type"), type},
                                                         {QStringLiteral("Stockroom"), e.stockroom.trimmed()},
                                                         {QStringLiteral("LocInStockroom"), location},
                                                         {QStringLiteral("oldQty"), stock::levels::ledgerOldQty(oldQty)}})
                    .toLongLong();
        } else {
            const LoadedLedgerRow& old = *e.loaded;
            // The old posting is taken back from what the row holds now, never from what the
            // editor read: a row another user changed meanwhile refuses the edit.
            if (!ledgerRowAsLoaded(c, old)) {
                LegacyOutcome changed =
                    legacyRefusal(kLedgerRowChanged + QStringLiteral("\r\n\r\n") + ledgerRowNow(c, old.autoId), QString(), true);
                tx.rollback();
                changed.autoId = old.autoId;
                changed.reread = true;
                return changed;
            }
            // The old posting leaves the place it was made at and the new one goes to the place
            // named now; at an unchanged place that is one change, typed - loaded. Each place is
            // refused only when it would end below zero.
            const QString oldStockroom = placeStockroom(old.stockroom, old.location);
            const QString oldLocation = old.location.trimmed();
            int after = 0;
            if (oldStockroom.compare(stockroom, Qt::CaseInsensitive) == 0 && oldLocation.compare(location, Qt::CaseInsensitive) == 0) {
                after = changePlace(c, e, type, stockroom, location, qty - old.qty);
            } else {
                changePlace(c, e, type, oldStockroom, oldLocation, -old.qty);
                after = changePlace(c, e, type, stockroom, location, qty);
            }
            const int changed =
                c.exec(QStringLiteral("UPDATE \"Adjustments\" SET \"Qty\" = ?, \"ReasonCode\" = ?, \"Comment\" = ?, \"Stockroom\" = ?, "
                                      "\"LocInStockroom\" = ?, \"oldQty\" = ? WHERE \"AutoId\" = ? AND \"Qty\" = ?"),
                       {qty, e.reasonCode.trimmed(), e.comment, e.stockroom.trimmed(), location,
                        stock::levels::ledgerOldQty(qint64{after} - qty), old.autoId, old.qty})
                    .rowsAffected;
            if (changed != 1) {
                tx.rollback();
                return legacyRefusal(kLedgerRowChanged, QString(), true);
            }
            out.autoId = old.autoId;
        }
        const QString stampTable = component ? QStringLiteral("Component Definition") : QStringLiteral("Customer Product Identification");
        const QString idColumn = component ? QStringLiteral("ComponentId") : QStringLiteral("ProductIdentifier");
        c.exec((QStringLiteral("UPDATE \"%1\" SET \"LastAdjustment\" = ?, \"DateChanged\" = ? WHERE ") + CustomerKey::where() +
                QStringLiteral(" AND \"%2\" = ?"))
                   .arg(stampTable, idColumn),
               QVariantList{now.date(), now.date()} + e.key.values() + QVariantList{item});
        if (!component) unsent = stock::levels::CheckBreakPoint(item, wasAtBreakPoint, e.stockroom, e.location, e.key);
        tx.commit();
    } catch (const BelowZero&) {
        return legacyRefusal(kNegativeBalance, QString(), true);
    } catch (const PlaceGone& gone) {
        return legacyRefusal(gone.message, QStringLiteral("cboStockroom"));
    }
    out.saved = true;
    out.closes = true;

    // Added stock of a product is announced; an edit announces only what it added.
    const int announced = adding ? qty : qty - e.loaded->qty;
    QStringList notSent = *unsent;
    if (!component && announced > 0) notSent << announceReceivedStock(e.key, item, announced, {kTwiceAnnounced});
    if (const std::optional<Notice> warning = unsentNoticeWarning(QStringLiteral("adjustment"), notSent)) out.message = warning->message;
    return out;
}

}  // namespace stock::movements
