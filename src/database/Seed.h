#pragma once
// The base rows that a new database needs: the shared status stages of the key
// GENERIC/GEN/GEN, the named site options, the product statuses, the state codes, the
// reason codes, the modify-date reasons, the adjustment reasons and the countries. Only rows
// that are absent are added, so it is safe to run on every start after the schema upgrade.

#include <QString>

namespace data {
class Connection;
}

namespace database {

void seedBaseData(data::Connection& connection);

// The reasons of stock adjustments, the same for every customer.
void seedAdjustmentReasons(data::Connection& connection);

// A fingerprint of the base rows, part of the schema version (a change of them upgrades).
QString baseDataVersion();

}  // namespace database
