#pragma once
// Whether an order's total as it stands (database::orderTotalNow: its current total, as its save
// computes and stores it) is below what the order has been charged: approved, under way, or kept
// on this workstation.

#include "platform/types/Money.h"
#include "platform/types/OrderRef.h"

#include <QString>

namespace data {
class Connection;
}

namespace common::card {

// What the clerk is told when the order's total is below what it has been charged, read on `c`
// (inside the save's transaction, after the save wrote the order, under the order's card lock,
// which this takes so that a charge starting meanwhile is ordered against the save). A refund is
// asked only of approved money above the total (a total below zero counting as zero); charges
// under way are named as under way, with what is to be refunded should they be approved. Empty
// when neither is above the total.
QString chargedAboveTotalText(data::Connection& c, const OrderRef& order);

// That the order's `total` is below what it has been `approved` by card, and the difference
// (a total below zero counting as zero) is to be refunded at the card gateway; empty when it is not.
QString approvedAboveTotalText(const OrderRef& order, Money total, Money approved);

}  // namespace common::card
