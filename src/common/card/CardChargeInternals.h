#pragma once
// What the card charge sources share (CardCharges.cpp, CardChargeOutcomes.cpp and
// CardChargeNotices.cpp only): the table of charges and the states of its rows, and the writes
// and texts more than one of them uses.

#include "common/card/CardCharges.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace common::card {

inline const QString kSource = QStringLiteral("CreditCardProcessing");
inline const QString kSignature = QStringLiteral("CardCharges");
inline const QString kCharges = QStringLiteral("CardCharges");

// The states of a charge's row.
inline const QString kUnderWay = QStringLiteral("U");
inline const QString kApproved = QStringLiteral("A");
inline const QString kDeclined = QStringLiteral("D");
inline const QString kNotSent = QStringLiteral("N");
inline const QString kSettledCharged = QStringLiteral("C");
inline const QString kSettledNotCharged = QStringLiteral("X");

// A date and time stored as UTC, read back.
QDateTime storedUtc(const QVariant& v);

QString userId();

// After the open transaction commits, a hold kept for the charge ends: its outcome is written.
void endKeptHoldAfterCommit(data::Connection& c, const QString& chargeId);

// Ends the charge's row in `state` when it is still under way; false when it is not.
bool endCharge(data::Connection& c, const QString& chargeId, const QString& state, const QString& reference);

QString chargeText(const OrderRef& order, qint16 shipSeqNo, Money amount);

// Why the charge cannot be settled as charged under the gateway's reference: an approved row
// that counts holds it already, of another charge or of none. Empty when none does.
QString recordedReferenceText(data::Connection& c, const QString& chargeId, const QString& reference);
// The TransId of the first approved row that counts under the reference, of another charge than
// `chargeId` or of none; 0 when none does.
int countingRowIdUnder(data::Connection& c, const QString& chargeId, const QString& reference);

// How a charge ended (state), by whom and when, where its row says so.
QString endedText(const QString& state, const QString& endedReference, const QString& endedBy, const QDateTime& ended);

// What the clerk is told of an approval recorded after its charge had ended (state).
QString lateApprovalText(const OrderRef& order, qint16 shipSeqNo, Money amount, const QString& reference, const QString& state,
                         const QString& endedReference, const QString& endedBy, const QDateTime& ended);

// What the clerk is told of the approval of the charge, recorded under a gateway reference that
// an approved row of another charge (or of none) held already (the charge's DoubledRow): both
// charges, the other's order, and how the other charge ended, by whom and when; where a settle
// is the one in doubt, how to settle it again, said to a user without the right CCProcessing as
// whom to ask. Empty when the charge marks none.
QString doubledReferenceText(data::Connection& c, const QString& chargeId);

// What the clerk is told of the approval of a charge already settled as charged: the same
// money, counted once, under the gateway's reference and amount in place of the settled ones.
QString replacedSettlingText(const OrderRef& order, qint16 shipSeqNo, Money amount, const QString& reference,
                             const QString& settledReference, Money settledAmount, const QString& endedBy, const QDateTime& ended);

}  // namespace common::card
