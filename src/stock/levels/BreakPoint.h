#pragma once
// The break-point test and notice of stock levels. A product is at its break point when it
// is stocked ("S" or "O"), not obsolete, and the sum of all its "P" places is at or below
// its BreakPt; a product without any place never is. When a movement brings a product to
// its break point, a history row is written inside the movement's transaction and each
// responsible contact of the product's modality is mailed after the commit (never after a
// rollback).

#include "platform/types/CustomerKey.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace stock::levels {

// Reads only.
bool IsAtBreakPoint(const QString& productId, const CustomerKey& key);

// Why notices of a movement were not sent, one line each; filled by the sends that follow
// the movement's commit, so the caller reads it once the commit has returned.
using UnsentNotices = std::shared_ptr<QStringList>;

// wasAtBreakPoint: the product was at its break point before the movement (a receipt
// passes false). The stockroom and location play no part in the test. Runs on the main
// connection, so inside a movement's transaction it sees that movement's quantities.
UnsentNotices CheckBreakPoint(const QString& productId, bool wasAtBreakPoint, const QString& stockroom, const QString& location,
                              const CustomerKey& key);

}  // namespace stock::levels
