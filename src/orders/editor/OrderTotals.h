#pragma once
// The order's current charges (`CalcOrderTotals`) as the order editor reaches them: the line
// editor's subsystem registers the routine that recomputes the working header's current
// charges from the working lines; until one is registered, asking does nothing.

#include <functional>

namespace orders {

class OrderWorkingSet;

using OrderTotalsRoutine = std::function<void(OrderWorkingSet&)>;

// Installs the routine; an empty one removes it.
void registerOrderTotals(OrderTotalsRoutine routine);
// Recomputes the working set's current charges through the registered routine, if any.
void CalcOrderTotals(OrderWorkingSet& set);

}  // namespace orders
