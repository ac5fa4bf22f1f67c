#include "orders/editor/OrderTotals.h"

namespace orders {

namespace {

OrderTotalsRoutine& routine() {
    static OrderTotalsRoutine r;
    return r;
}

}  // namespace

void registerOrderTotals(OrderTotalsRoutine r) { routine() = std::move(r); }

void CalcOrderTotals(OrderWorkingSet& set) {
    if (routine()) routine()(set);
}

}  // namespace orders
