#pragma once
// Whether an order's total as it stands (database::orderTotalNow: its current total, as its save
// computes and stores it) is below what the order has been charged: approved, under way, or kept
// on this workstation; and who is told what a save changing the total while a charge is under
// way leaves: each refund due is told once, to one clerk, and so is a rest left to charge.
//
// Who is told is decided under the order's card lock on what the database holds. A charge's row
// records the total its clerk was given figures on (ClerkTotal). The recording of its approval
// tells its clerk what a save committed meanwhile changed (the refund this approval makes due,
// or the rest left) and records the total it found; once that clerk's card window has read the
// order again (markClerkShown, ordered after every save that has begun) the row records none. A
// save's check tells the refund of approved money above its total, as always, and the rest its
// total leaves after an approval whose clerk was given another total and has not read the order
// since; it asks no refund of a charge under way.

#include "platform/types/Money.h"
#include "platform/types/OrderRef.h"

#include <QString>
#include <QVariant>

namespace data {
class Connection;
}

namespace common::card {

// What the clerk is told when the order's total is below what it has been charged, or leaves a
// rest after an approval recorded on another total (see above), read on `c` (inside the save's
// transaction, after the save wrote the order, under the order's card lock, which this takes so
// that a charge starting or recorded meanwhile is ordered against the save). A refund is asked
// only of approved money above the total (a total below zero counting as zero); charges under way
// are named as under way, and who will be told once their outcome is known. Empty when there is
// nothing to tell.
QString chargedAboveTotalText(data::Connection& c, const OrderRef& order);

// That the order's `total` is below what it has been `approved` by card, and the difference
// (a total below zero counting as zero) is to be refunded at the card gateway; empty when it is not.
QString approvedAboveTotalText(const OrderRef& order, Money total, Money approved);

// In the open transaction that has just recorded the charge's `amount` as charged (approved, or
// settled as charged), under the order's card lock: what its clerk is told of a save that changed
// the order's total since the clerk was given it (`clerkTotal`, the charge row's ClerkTotal as
// read under the lock): the refund this
// charge makes due on a total lowered, the rest left on a total raised; empty when the total is
// unchanged or the row records none. The row then records the total found, until the clerk's
// card window has read the order again (`shownNow`: it records none at once).
QString totalChangedMeanwhileText(data::Connection& c, const OrderRef& order, const QString& chargeId, Money amount,
                                  const QVariant& clerkTotal, bool shownNow = false);

// The card window that recorded the charge's outcome has read the order again, its total as
// `shownTotal`: in a transaction of its own on the main connection, after every save of the order
// that has begun (the order's header lock) and under its card lock, the charge's row records no
// total any more, so that a save from now on leaves the rest to what the window shows. True when
// the order's total then differs from `shownTotal` in cents: a save the window read before it
// committed, which was told the rest; the window reads the order once more.
bool markClerkShown(const OrderRef& order, const QString& chargeId, Money shownTotal);

}  // namespace common::card
