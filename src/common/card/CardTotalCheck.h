#pragma once
// Whether an order's total as it stands (database::orderTotalNow: its current total, as its save
// computes and stores it) is below what the order has been charged: approved, under way, or kept
// on this workstation.

#include "platform/types/OrderRef.h"

#include <QString>

namespace data {
class Connection;
}

namespace common::card {

// What the clerk is told when the order's total is below what it has been charged, read on `c`
// (inside the save's transaction, after the save wrote the order, under the order's card lock,
// which this takes so that a charge starting meanwhile is ordered against the save): both
// amounts and the difference, which is to be refunded at the card gateway. Empty when it is not.
QString chargedAboveTotalText(data::Connection& c, const OrderRef& order);

}  // namespace common::card
