#pragma once
// The reorder records (ReOrders) of the reorder review, without widgets: the candidate
// products, a product's records not yet received, the proposal of an open record, and the
// dates the usage chart is asked for.

#include "platform/data/Recordset.h"
#include "platform/types/CustomerKey.h"
#include "platform/types/Money.h"
#include "stock/movements/UsageStatistics.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>

namespace stock::movements {

// The customer's catalogue rows (view stuff4) whose stock over all places (LocQtySum) is at
// or below the break point, by product identifier.
data::Recordset reorderCandidates(const CustomerKey& key);

// The product's reorder records whose Received is 0, oldest first; the editor writes
// through it.
data::Recordset unreceivedReorders(const CustomerKey& key, const QString& productId);

// Released holds -1 once a record is released; empty and 0 are not released.
bool isReleased(const QVariant& released);

// The product's unit cost (RolledUpCost, 0 when empty); nothing without a catalogue row.
std::optional<Money> reorderUnitCost(const CustomerKey& key, const QString& productId);

// The value of a reorder: quantity times unit cost, to the cent.
Money reorderDollars(qint64 qty, Money unitCost);

enum class Proposal {
    Added,        // a new open record
    AlreadyOpen,  // the product has an open record: nothing added
    NoMaximum,    // the product has no maximum on hand: nothing added
    NoProduct,    // the product has no catalogue row: nothing added
};

// Proposes an open record (Released 0, Received 0) of maximum on hand minus on hand (an
// empty on hand counts 0), valued at the unit cost, unless the product has one open record
// already. The check and the insert are one statement, so two workstations reviewing the
// same product add one record between them.
Proposal proposeReorder(const CustomerKey& key, const QString& productId, const QVariant& maxOH, const QVariant& onHand);

// The message of a product skipped for want of a maximum on hand.
QString noMaximumMessage(const QString& productId);

// The start of a usage chart: weekly the week number of today; monthly the same day a
// year back, quarterly two years back (29 February: 28 February), as M/D/YYYY without
// leading zeros.
QString usageReportFrom(UsagePeriod period, const QDate& today);
// The end of a monthly or quarterly chart: today as MM/DD/YYYY.
QString usageReportTo(const QDate& today);
// "WEEKLY", "MONTHLY" or "QUARTERLY".
QString usageReportPeriod(UsagePeriod period);

}  // namespace stock::movements
