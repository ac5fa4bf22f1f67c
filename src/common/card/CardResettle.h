#pragma once
// A charge settled as charged by a person under a gateway reference that the gateway then gave,
// in its approval, to another charge's own request: the approval is sure, and the settle is
// what it contradicts. Such a settle can be settled again by a user with the right
// CCProcessing, after checking at the gateway: as charged under the reference typed, or as not
// charged. The earlier settled row stays listed, names the row that took its place
// (ReplacedBy) and counts nowhere.

#include "common/card/CardCharges.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace common::card {

struct ContradictedSettle {
    QString chargeId;
    int transId = 0;  // the settled row
    qint16 shipSeqNo = 0;
    Money amount;
    QString reference;  // the reference it was settled under
    QString endedBy;
    QDateTime ended;
    QString approval;  // the approval that contradicts it, as chargeText gives it
};

// The order's settles that a gateway's approval for another charge contradicts, oldest first;
// read on `c`.
QList<ContradictedSettle> contradictedSettles(data::Connection& c, const OrderRef& order);

// How the settle `shown`, read as contradicted before, stands now that no approval contradicts it
// (any more), read on `c`: settled again meanwhile (as charged under which reference, or as not
// charged, by whom and when), or no longer in doubt because its charge's own approval was
// recorded or the charge ended otherwise.
QString settledMeanwhileText(data::Connection& c, const ContradictedSettle& shown);

// Settles the contradicted settle of the charge again, in one transaction under the order's
// lock, the charge's and the gateway references' (the one it was settled under and, charged,
// the one typed), as settleCardCharge does: charged, a new approved row of the charge's amount
// under `reference` takes the settled row's place; not charged, the approval that contradicts
// it does. The settled row stays listed, names its replacement and counts nowhere; the charge
// ends settled as charged or not charged, by the signed-in user. Refuses (Failed, error says
// why, nothing written) a charge whose settle no approval contradicts (any more), and, as
// charged, a reference an approved row that counts holds already.
CardRecord settleContradictedAgain(const QString& chargeId, bool charged, const QString& reference);

}  // namespace common::card
