#include "orders/core/LinePricing.h"

#include "common/Values.h"
#include "platform/data/Connection.h"
#include "platform/data/Recordset.h"
#include "platform/types/CustomerKey.h"

#include <QSet>
#include <algorithm>
#include <tuple>

namespace orders::core {
namespace {

using data::q;

// The join of the product's catalogue rows with the user's groups and the tiers that apply
// to everyone, to one of those groups or to the user. Bound: user, user, key, product.
const QString kTierJoin = QStringLiteral(
    "FROM \"Customer Product Identification\" p "
    "LEFT JOIN \"Security_UserGroup\" g ON g.\"UserID\" = ? "
    "LEFT JOIN \"PriceTier\" t ON t.\"ProductID\" = p.\"ProductId\" AND ("
    "(t.\"EntityType\" = 0 AND t.\"EntityId\" = 0) OR "
    "(t.\"EntityType\" = 1 AND t.\"EntityId\" = g.\"GroupID\") OR "
    "(t.\"EntityType\" = 2 AND t.\"EntityId\" = ?)) "
    "WHERE ") + CustomerKey::where("p") + QStringLiteral(" AND p.\"ProductIdentifier\" = ? ");

// The ranking of the same rows. Bound: revision, quantity, quantity, user.
const QString kTierRanking = QStringLiteral(
    "ORDER BY CASE WHEN COALESCE(p.\"RevisionNumber\", '') = ? THEN 1 ELSE 0 END DESC, "
    "CASE WHEN t.\"QtyStart\" <= ? THEN 1 ELSE 0 END DESC, "
    "CASE WHEN t.\"QtyEnd\" >= ? THEN 1 ELSE 0 END DESC, "
    "CASE WHEN t.\"EntityType\" = 2 AND t.\"EntityId\" = ? THEN 1 ELSE 0 END DESC, "
    "CASE WHEN t.\"EntityType\" = 1 AND t.\"EntityId\" = g.\"GroupID\" THEN 1 ELSE 0 END DESC, "
    "t.\"QtyStart\" NULLS FIRST, t.\"TierId\" NULLS FIRST, p.\"ProductId\", g.\"GroupID\" NULLS FIRST");

QVariant userParam(const TierRequest& r) {
    return IsBlank(r.orderUserId) ? QVariant(QMetaType::fromType<int>()) : QVariant(r.orderUserId.toInt());
}

QVariantList joinParams(const TierRequest& r) {
    return {userParam(r), userParam(r), r.key.customerId, r.key.division, r.key.department, r.productId.trimmed()};
}

std::optional<qint64> optionalWhole(const QVariant& v) {
    if (IsBlank(v)) return std::nullopt;
    return v.toLongLong();
}

Money moneyIn(const data::Recordset& rs, const char* name) {
    return moneyOrZero(data::Connection::fromStorage(rs.value(QLatin1String(name)), data::ColType::Money));
}

// One row of a line's working bill of materials.
struct BomRow {
    QString product;
    QString component;
    bool subProduct = false;
    bool overridden = true;
    Money quantity;
    Money ext;
};

QList<BomRow> lineBomRows(const data::Recordset& bomRows, int seqNo, const char* amountField) {
    QList<BomRow> out;
    if (!bomRows.isOpen()) return out;
    data::Recordset walk = bomRows.clone();
    for (walk.moveFirst(); !walk.eof(); walk.moveNext()) {
        if (NullToZero(walk.value(QStringLiteral("SeqNo"))).toInt() != seqNo) continue;
        const QVariant override = walk.value(QStringLiteral("OverridePrice"));
        out << BomRow{NullToText(walk.value(QStringLiteral("ProductIdentifier"))),
                      NullToText(walk.value(QStringLiteral("ComponentId"))),
                      NullToText(walk.value(QStringLiteral("Type"))) == QLatin1String("P"),
                      IsBlank(override) || override.toInt() != 0,
                      moneyOrZero(walk.value(QStringLiteral("Quantity"))),
                      moneyOrZero(walk.value(QLatin1String(amountField)))};
    }
    return out;
}

// The roll-up of one product within the rows; `path` holds the products above it.
Money linePricingRollUp(const QList<BomRow>& rows, const QString& product, QSet<QString>& path, QString& cycle) {
    path.insert(product);
    Money total;
    for (const BomRow& row : rows) {
        if (!cycle.isEmpty()) break;
        if (row.product != product) continue;
        if (!row.subProduct || row.overridden) {
            total += row.ext;
            continue;
        }
        if (path.contains(row.component)) {
            cycle = row.component;
            break;
        }
        total += exactProduct(linePricingRollUp(rows, row.component, path, cycle), row.quantity);
    }
    path.remove(product);
    return total;
}

BomRollUp rollUpLine(const data::Recordset& bomRows, int seqNo, const QString& productId, const char* amountField) {
    const QList<BomRow> rows = lineBomRows(bomRows, seqNo, amountField);
    QSet<QString> path;
    BomRollUp out;
    out.amount = linePricingRollUp(rows, productId.trimmed(), path, out.cycleProduct);
    if (!out.ok()) out.amount = Money();
    return out;
}

}  // namespace

Money GetTierPrice(data::Connection& c, const TierRequest& request) {
    const QVariantList params = joinParams(request) + QVariantList{request.revision.trimmed(), request.quantity,
                                                                   request.quantity, userParam(request)};
    const data::Recordset rs = c.select(
        QStringLiteral("SELECT t.\"Price\" AS \"TierPrice\", p.\"Price\" AS \"CatalogPrice\" ") + kTierJoin + kTierRanking +
            QStringLiteral(" LIMIT 1"),
        params, QString(), true);
    if (rs.isEmpty()) return {};
    const QVariant tier = rs.value(QStringLiteral("TierPrice"));
    return IsBlank(tier) ? moneyIn(rs, "CatalogPrice") : moneyIn(rs, "TierPrice");
}

QList<TierCandidate> tierCandidates(data::Connection& c, const TierRequest& request) {
    const data::Recordset rs = c.select(
        QStringLiteral("SELECT p.\"Price\" AS \"CatalogPrice\", p.\"RevisionNumber\", p.\"ProductId\", g.\"GroupID\", "
                       "t.\"TierId\", t.\"EntityType\", t.\"EntityId\", t.\"QtyStart\", t.\"QtyEnd\", "
                       "t.\"Price\" AS \"TierPrice\" ") +
            kTierJoin,
        joinParams(request), QString(), true);
    QList<TierCandidate> out;
    data::Recordset walk = rs;
    for (walk.moveFirst(); !walk.eof(); walk.moveNext()) {
        TierCandidate t;
        t.catalogPrice = moneyIn(walk, "CatalogPrice");
        t.revision = NullToText(walk.value(QStringLiteral("RevisionNumber")));
        if (!IsBlank(walk.value(QStringLiteral("TierPrice")))) t.tierPrice = moneyIn(walk, "TierPrice");
        t.qtyStart = optionalWhole(walk.value(QStringLiteral("QtyStart")));
        t.qtyEnd = optionalWhole(walk.value(QStringLiteral("QtyEnd")));
        const std::optional<qint64> type = optionalWhole(walk.value(QStringLiteral("EntityType")));
        t.entityType = type ? int(*type) : -1;
        t.entityId = optionalWhole(walk.value(QStringLiteral("EntityId"))).value_or(0);
        t.groupId = optionalWhole(walk.value(QStringLiteral("GroupID")));
        t.tierId = optionalWhole(walk.value(QStringLiteral("TierId"))).value_or(0);
        t.productRowId = optionalWhole(walk.value(QStringLiteral("ProductId"))).value_or(0);
        out << t;
    }
    return out;
}

Money bestTierPrice(const TierRequest& request, const QList<TierCandidate>& candidates) {
    if (candidates.isEmpty()) return {};
    const std::optional<qint64> user = optionalWhole(request.orderUserId);
    const QString revision = request.revision.trimmed();
    auto rank = [&](const TierCandidate& t) {
        const bool revMatches = t.revision.compare(revision, Qt::CaseInsensitive) == 0;
        const bool overMin = t.qtyStart && *t.qtyStart <= request.quantity;
        const bool underMax = t.qtyEnd && *t.qtyEnd >= request.quantity;
        const bool userMatches = t.entityType == 2 && user && t.entityId == *user;
        const bool groupMatches = t.entityType == 1 && t.groupId && t.entityId == *t.groupId;
        // Ascending order of the tuple is the ranking: the flags negated, no start lowest.
        return std::make_tuple(!revMatches, !overMin, !underMax, !userMatches, !groupMatches, t.qtyStart.has_value(),
                               t.qtyStart.value_or(0), t.tierId, t.productRowId, t.groupId.has_value(),
                               t.groupId.value_or(0));
    };
    const auto best = std::min_element(candidates.begin(), candidates.end(),
                                       [&](const TierCandidate& a, const TierCandidate& b) { return rank(a) < rank(b); });
    return best->tierPrice.value_or(best->catalogPrice);
}

data::Recordset catalogueRow(data::Connection& c, const CustomerKey& key, const QString& productId) {
    return c.select(QStringLiteral("SELECT * FROM %1 WHERE ").arg(q(QStringLiteral("Customer Product Identification"))) +
                        CustomerKey::where() +
                        QStringLiteral(" AND %1 = ? ORDER BY %2")
                            .arg(q(QStringLiteral("ProductIdentifier")), q(QStringLiteral("ProductId"))),
                    key.values() << productId.trimmed(), QString(), true);
}

Money GetRolledUpCost(data::Connection& c, const CustomerKey& key, const QString& productId) {
    const data::Recordset rs = catalogueRow(c, key, productId);
    return rs.isEmpty() ? Money() : moneyIn(rs, "RolledUpCost");
}

BomRollUp RollUpLineBOMPrice(const data::Recordset& bomRows, int seqNo, const QString& productId) {
    return rollUpLine(bomRows, seqNo, productId, "ExtPrice");
}

BomRollUp RollUpLineBOMCost(const data::Recordset& bomRows, int seqNo, const QString& productId) {
    return rollUpLine(bomRows, seqNo, productId, "ExtCost");
}

QString bomCycleMessage(const QString& product) {
    return QStringLiteral("The bill of materials of %1 contains %1 itself, so its price and cost cannot be rolled up.")
        .arg(product.trimmed());
}

}  // namespace orders::core
