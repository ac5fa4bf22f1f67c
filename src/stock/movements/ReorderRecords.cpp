#include "stock/movements/ReorderRecords.h"

#include "common/WeekMath.h"
#include "database/StockQueries.h"
#include "platform/data/Connection.h"
#include "platform/data/Connections.h"
#include "platform/data/Transaction.h"
#include "platform/types/MoneyValue.h"
#include "platform/types/Values.h"

namespace stock::movements {
namespace {

const QString kReorderProduct = CustomerKey::where() + QStringLiteral(" AND \"PubId\" = ?");

}  // namespace

data::Recordset reorderCandidates(const CustomerKey& key) { return database::stuff4(data::MainConnection(), key, true); }

data::Recordset unreceivedReorders(const CustomerKey& key, const QString& productId) {
    return data::MainConnection().select(QStringLiteral("SELECT * FROM \"ReOrders\" WHERE ") + kReorderProduct +
                                             QStringLiteral(" AND \"Received\" = 0 ORDER BY \"AutoId\""),
                                         key.values() + QVariantList{productId}, QStringLiteral("ReOrders"));
}

bool isReleased(const QVariant& released) { return !IsNullValue(released) && released.isValid() && released.toInt() != 0; }

std::optional<Money> reorderUnitCost(const CustomerKey& key, const QString& productId) {
    data::Recordset rows = data::MainConnection().select(
        QStringLiteral("SELECT \"RolledUpCost\" FROM \"Customer Product Identification\" WHERE ") + CustomerKey::where() +
            QStringLiteral(" AND \"ProductIdentifier\" = ?"),
        key.values() + QVariantList{productId}, QString(), true);
    if (rows.isEmpty()) return std::nullopt;
    rows.moveFirst();
    const QVariant cost = rows.value(0);
    if (IsNullValue(cost) || !cost.isValid()) return Money();
    return moneyOfValue(cost);
}

Money reorderDollars(qint64 qty, Money unitCost) { return (unitCost * std::int64_t(qty)).rounded(2); }

Proposal proposeReorder(const CustomerKey& key, const QString& productId, const QVariant& maxOH, const QVariant& onHand) {
    if (IsNullValue(maxOH) || !maxOH.isValid()) return Proposal::NoMaximum;
    const qint64 have = IsNullValue(onHand) || !onHand.isValid() ? 0 : onHand.toLongLong();
    const std::optional<Money> cost = reorderUnitCost(key, productId);
    if (!cost) return Proposal::NoProduct;
    const qint64 qty = maxOH.toLongLong() - have;
    const QVariantList product = key.values() + QVariantList{productId};
    // One open reorder per product: a second workstation proposing at the same moment waits
    // here until this insert is committed, then finds it.
    data::Transaction transaction;
    transaction.lockWriters(QStringLiteral("ReOrders open"));
    const int added =
        data::MainConnection()
            .exec(QStringLiteral("INSERT INTO \"ReOrders\" (\"CustomerId\", \"Division\", \"Department\", \"PubId\", \"Released\", "
                                 "\"Qty\", \"Dollars\", \"Received\") SELECT ?, ?, ?, ?, 0, ?, ?, 0 WHERE NOT EXISTS "
                                 "(SELECT 1 FROM \"ReOrders\" WHERE ") +
                      kReorderProduct +
                      QStringLiteral(" AND (\"Released\" = 0 OR \"Released\" IS NULL) "
                                     "AND (\"Received\" = 0 OR \"Received\" IS NULL))"),
                  product + QVariantList{qty, QVariant::fromValue(reorderDollars(qty, *cost))} + product)
            .rowsAffected;
    transaction.commit();
    return added > 0 ? Proposal::Added : Proposal::AlreadyOpen;
}

QString noMaximumMessage(const QString& productId) {
    return QStringLiteral("Product %1 has no Max OH: no reorder was proposed for it.").arg(productId.trimmed());
}

QString usageReportFrom(UsagePeriod period, const QDate& today) {
    if (period == UsagePeriod::Weekly) return QString::number(common::WeekOfYear(today));
    const QDate from = usageSpanStart(period, today);
    return QStringLiteral("%1/%2/%3").arg(from.month()).arg(from.day()).arg(from.year());
}

QString usageReportTo(const QDate& today) { return today.toString(QStringLiteral("MM/dd/yyyy")); }

QString usageReportPeriod(UsagePeriod period) {
    switch (period) {
        case UsagePeriod::Weekly: return QStringLiteral("WEEKLY");
        case UsagePeriod::Monthly: return QStringLiteral("MONTHLY");
        case UsagePeriod::Quarterly: break;
    }
    return QStringLiteral("QUARTERLY");
}

}  // namespace stock::movements
