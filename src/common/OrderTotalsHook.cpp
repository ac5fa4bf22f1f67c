#include "common/OrderTotalsHook.h"

namespace {
OrderTotalsRoutine& routine() {
    static OrderTotalsRoutine r;
    return r;
}
}  // namespace

void registerOrderTotals(OrderTotalsRoutine r) { routine() = std::move(r); }

bool askOrderTotals(data::Recordset& header, const data::Recordset& lines, const CustomerKey& customer) {
    if (!routine()) return false;
    routine()(header, lines, customer);
    return true;
}
