#include "stock/levels/LocationCount.h"

#include "common/UserRights.h"
#include "database/OnHand.h"
#include "platform/data/Connection.h"
#include "platform/data/Connections.h"
#include "platform/data/Transaction.h"
#include "stock/levels/SharedInventory.h"

#include <QDateTime>

namespace stock::levels {

std::optional<QString> saveLocationCount(const LocationCount& c) {
    if (!UserHasRight(kLocationsRight)) return QStringLiteral("You do NOT have the rights to access this screen!");
    if (c.counted < 0) return kCountNotWhole;
    data::Connection& db = data::MainConnection();
    data::Transaction tx(db);
    database::lockStock(db, c.key, {c.productId}, {c.stockroom});
    // Stock counted into a place whose stockroom or location was deleted meanwhile is refused.
    if (c.counted > c.previous)
        if (std::optional<QString> gone = database::missingPlace(db, c.key, c.stockroom, c.location)) {
            tx.commit();  // nothing written: a caller's transaction goes on
            return gone;
        }
    const int changed =
        db.exec(QStringLiteral("UPDATE \"Product Locations\" SET \"Qty\" = ? WHERE ") + CustomerKey::where() +
                    QStringLiteral(" AND \"ProductIdentifier\" = ? AND \"Type\" = 'P' AND \"Stockroom\" = ? "
                                   "AND \"LocInStockroom\" = ? AND COALESCE(\"Qty\", 0) = ?"),
                QVariantList{c.counted} + c.key.values() +
                    QVariantList{c.productId.trimmed(), c.stockroom.trimmed(), c.location.trimmed(), c.previous})
            .rowsAffected;
    if (changed != 1) {
        tx.commit();  // nothing written: a caller's transaction goes on
        return kCountChangedElsewhere;
    }
    const QDateTime now = QDateTime::currentDateTime();
    InsertAdjustments(c.key, now.date(), now.time().toString(QStringLiteral("HH:mm:ss")), c.userId, c.counted, c.productId,
                      QStringLiteral("P"), c.stockroom.trimmed(), c.location.trimmed(), kCountReason, QString(), c.previous, 0);
    tx.commit();
    return std::nullopt;
}

}  // namespace stock::levels
