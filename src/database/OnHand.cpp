#include "database/OnHand.h"

#include "platform/data/Connection.h"
#include "platform/data/Dialect.h"

#include <stdexcept>

namespace database {
namespace {

using data::q;

const QString kLocations = QStringLiteral("Product Locations");
const QString kStockLockPrefix = QStringLiteral("stock/");
const QString kStockroomLockPrefix = QStringLiteral("stockroom/");

// The condition that picks one place of an item; binds key, item, type, stockroom, location.
QString placeCondition() {
    return CustomerKey::where() + QStringLiteral(" AND %1 = ? AND %2 = ? AND %3 = ? AND %4 = ?")
                                      .arg(q(QStringLiteral("ProductIdentifier")), q(QStringLiteral("Type")),
                                           q(QStringLiteral("Stockroom")), q(QStringLiteral("LocInStockroom")));
}

QVariantList placeParams(const CustomerKey& key, const QString& itemId, const QString& type, const QString& stockroom,
                         const QString& location) {
    // The on-hand place's stockroom is the empty text, never Null.
    const auto text = [](const QString& v) { return v.isNull() ? QStringLiteral("") : v.trimmed(); };
    return key.values() << itemId.trimmed() << type << text(stockroom) << text(location);
}

// Inserts a place of an item with the given quantity; on a row already there, does nothing
// or (addToExisting) adds the quantity to it. One statement either way.
QString upsertPlaceStatement(bool addToExisting) {
    const QString qtyColumn = q(QStringLiteral("Qty"));
    const QString onConflict =
        addToExisting ? QStringLiteral("ON CONFLICT (%1, %2, %3, %4, %5, %6, %7) DO UPDATE SET %8 = COALESCE(%9.%8, 0) + excluded.%8")
                            .arg(q(QStringLiteral("CustomerId")), q(QStringLiteral("Division")), q(QStringLiteral("Department")),
                                 q(QStringLiteral("ProductIdentifier")), q(QStringLiteral("Type")), q(QStringLiteral("Stockroom")),
                                 q(QStringLiteral("LocInStockroom")), qtyColumn, q(kLocations))
                      : QStringLiteral("ON CONFLICT DO NOTHING");
    return QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6, %7, %8, %9) VALUES (?, ?, ?, ?, ?, ?, ?, ?) %10")
        .arg(q(kLocations), q(QStringLiteral("CustomerId")), q(QStringLiteral("Division")), q(QStringLiteral("Department")),
             q(QStringLiteral("ProductIdentifier")), q(QStringLiteral("Type")), q(QStringLiteral("Stockroom")),
             q(QStringLiteral("LocInStockroom")), qtyColumn, onConflict);
}

}  // namespace

bool ensureOnHandRow(data::Connection& c, const CustomerKey& key, const QString& itemId, const QString& type) {
    return c.exec(upsertPlaceStatement(false), placeParams(key, itemId, type, QString(), kOnHandLocation) << 0).rowsAffected > 0;
}

bool ensureStockroomOnHandLocation(data::Connection& c, const CustomerKey& key, const QString& stockroom) {
    const QString sql = QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6, %7) VALUES (?, ?, ?, ?, ?, 1) ON CONFLICT DO NOTHING")
                            .arg(q(QStringLiteral("Stockroom Detail")), q(QStringLiteral("CustomerId")),
                                 q(QStringLiteral("Division")), q(QStringLiteral("Department")), q(QStringLiteral("Code")),
                                 q(QStringLiteral("Location")), q(QStringLiteral("Inventory")));
    return c.exec(sql, {key.customerId, key.division, key.department, stockroom.trimmed(), kOnHandLocation}).rowsAffected > 0;
}

int ensureStockInvariants(data::Connection& c, const CustomerKey& key) {
    const QVariantList keyValues{key.customerId, key.division, key.department};
    const QString keyWhere = QStringLiteral("%1 = ? AND %2 = ? AND %3 = ?")
                                 .arg(q(QStringLiteral("CustomerId")), q(QStringLiteral("Division")), q(QStringLiteral("Department")));
    const QString keyColumns = QStringLiteral("%1, %2, %3")
                                   .arg(q(QStringLiteral("CustomerId")), q(QStringLiteral("Division")), q(QStringLiteral("Department")));
    int added = 0;
    // Every product ("P") and component ("C") gets its on-hand row.
    const struct {
        QString table, idColumn, type;
    } items[] = {{QStringLiteral("Customer Product Identification"), QStringLiteral("ProductIdentifier"), kProductItem},
                 {QStringLiteral("Component Definition"), QStringLiteral("ComponentId"), kComponentItem}};
    for (const auto& item : items) {
        const QString sql =
            QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6, %7) SELECT DISTINCT %2, %8, ?, '', ?, 0 FROM %9 WHERE %10 "
                           "ON CONFLICT DO NOTHING")
                .arg(q(kLocations), keyColumns, q(QStringLiteral("ProductIdentifier")), q(QStringLiteral("Type")),
                     q(QStringLiteral("Stockroom")), q(QStringLiteral("LocInStockroom")), q(QStringLiteral("Qty")),
                     q(item.idColumn), q(item.table), keyWhere);
        added += c.exec(sql, QVariantList{item.type, kOnHandLocation} + keyValues).rowsAffected;
    }
    // Every stockroom gets its "TOLVANE ONHAND" location.
    const QString rooms =
        QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5) SELECT DISTINCT %2, %3, ?, 1 FROM %6 WHERE %7 ON CONFLICT DO NOTHING")
            .arg(q(QStringLiteral("Stockroom Detail")), keyColumns, q(QStringLiteral("Code")), q(QStringLiteral("Location")),
                 q(QStringLiteral("Inventory")), q(QStringLiteral("Stockrooms")), keyWhere);
    added += c.exec(rooms, QVariantList{kOnHandLocation} + keyValues).rowsAffected;
    return added;
}

std::optional<qint64> onHandQty(data::Connection& c, const CustomerKey& key, const QString& itemId, const QString& type) {
    const QVariant qty =
        c.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(q(QStringLiteral("Qty")), q(kLocations), placeCondition()),
                 placeParams(key, itemId, type, QString(), kOnHandLocation));
    if (!qty.isValid()) return std::nullopt;
    return qty.isNull() ? 0 : qty.toLongLong();
}

int adjustOnHand(data::Connection& c, const CustomerKey& key, const QString& itemId, int delta, const QString& type) {
    return addToPlace(c, key, itemId, QString(), kOnHandLocation, delta, type);
}

int addToPlace(data::Connection& c, const CustomerKey& key, const QString& itemId, const QString& stockroom, const QString& location,
               int delta, const QString& type) {
    const QVariantList place = placeParams(key, itemId, type, stockroom, location);
    const std::optional<QVariant> qty = c.dialect().writeReturning(
        c, upsertPlaceStatement(true), QVariantList(place) << delta, q(QStringLiteral("Qty")),
        QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(q(QStringLiteral("Qty")), q(kLocations), placeCondition()), place);
    if (!qty) throw data::DbError(data::ErrorKind::Statement, QStringLiteral("The stock of %1 was not written.").arg(itemId.trimmed()));
    return qty->toInt();
}

bool holdsProductStockLock(const data::Connection& c) {
    for (const QString& name : c.writerLocksHeld())
        if (name.startsWith(kStockLockPrefix)) return true;
    return false;
}

data::DbError placeBelowZero(const QString& itemId, const QString& stockroom, const QString& location) {
    const QString at = QStringLiteral("%1 %2").arg(stockroom, location).trimmed();
    return data::DbError(data::ErrorKind::Constraint,
                         QStringLiteral("Not enough of %1 at %2: the quantity would fall below zero.").arg(itemId, at));
}

void lockProductStock(data::Connection& c, const CustomerKey& key, const QString& productId) { lockProductsStock(c, key, {productId}); }

void lockProductsStock(data::Connection& c, const CustomerKey& key, const QStringList& productIds) { lockStock(c, key, productIds, {}); }

void lockStock(data::Connection& c, const CustomerKey& key, const QStringList& productIds, const QStringList& stockrooms) {
    if (!c.inTransaction()) throw std::logic_error("The stock of a product is locked inside a transaction only.");
    // The database folds the names as it compares the product key and the stockroom code, and
    // takes the locks in the order of what it locks; blanks around a value are no part of it.
    // A change of these names raises data::kCoordinationVersion (platform/data/Coordination.h):
    // a workstation of an older build would take other locks and hand out the same units, or
    // put stock into a stockroom being deleted.
    const QString keyPart = QStringLiteral("%1/%2/%3/").arg(key.customerId.trimmed(), key.division.trimmed(), key.department.trimmed());
    QStringList names;
    for (const QString& id : productIds) names << kStockLockPrefix + keyPart + id.trimmed();
    for (const QString& room : stockrooms)
        if (!room.trimmed().isEmpty()) names << kStockroomLockPrefix + keyPart + room.trimmed();
    if (names.isEmpty()) return;
    try {
        c.lockWriters(names);
    } catch (const data::DbError& e) {
        // The server ended the wait (a deadlock, the statement time-out): its words are not
        // for the user, and the caller's transaction stores nothing.
        if (e.kind() != data::ErrorKind::Concurrency && e.kind() != data::ErrorKind::Timeout) throw;
        throw data::DbError::nothingSaved(e.kind(), kStockBusyCause, e.statement(), e.detail());
    }
}

std::optional<QString> missingPlace(data::Connection& c, const CustomerKey& key, const QString& stockroom, const QString& location) {
    const QString room = stockroom.trimmed();
    if (room.isEmpty()) return std::nullopt;
    const QString where = CustomerKey::where(QStringLiteral("s")) + QStringLiteral(" AND s.%1 = ?").arg(q(QStringLiteral("Code")));
    const QString sql = QStringLiteral("SELECT (SELECT COUNT(*) FROM %1 d WHERE %2 AND d.%3 = ?) FROM %4 s WHERE %5")
                            .arg(q(QStringLiteral("Stockroom Detail")),
                                 CustomerKey::where(QStringLiteral("d")) + QStringLiteral(" AND d.%1 = ?").arg(q(QStringLiteral("Code"))),
                                 q(QStringLiteral("Location")), q(QStringLiteral("Stockrooms")), where);
    const QVariant locations = c.scalar(sql, key.values() << room << location.trimmed() << key.values() << room);
    if (!locations.isValid())
        return QStringLiteral("Stockroom %1 no longer exists: it was deleted meanwhile. Nothing was saved.").arg(room);
    if (locations.toInt() == 0)
        return QStringLiteral("Location %1 of Stockroom %2 no longer exists: it was deleted meanwhile. Nothing was saved.")
            .arg(location.trimmed(), room);
    return std::nullopt;
}

}  // namespace database
