#pragma once
// Explicit upgrade steps of the main database: changes that adding columns and widening
// text cannot make (a key that changes its type, a column that becomes another). Steps run
// in the upgrade's transaction, in the order added, before the tables are brought up to
// their declarations (Schema::upgrade); each looks at the database itself and does nothing
// once its change is made.

#include <functional>

namespace data {

class Connection;

using UpgradeStep = std::function<void(Connection&)>;
void addUpgradeStep(UpgradeStep step);

// Adds an upgrade step from a static object in the declaring source file.
struct UpgradeStepRegistration {
    explicit UpgradeStepRegistration(UpgradeStep step) { addUpgradeStep(std::move(step)); }
};

}  // namespace data
