#pragma once
// The order's current charges as the order editor (built before the line editor) reaches
// them: the line editor's subsystem registers CalcOrderTotals at start, and the order
// editor asks for it at save, before it writes the header, so that the charges follow the
// working lines the order is saved with.

#include "platform/types/CustomerKey.h"

#include <functional>

namespace data {
class Recordset;
}

// CalcOrderTotals(working header, working lines, the order's customer): the Cur* charge
// fields of the header's current row, computed from every working line.
using OrderTotalsRoutine =
    std::function<void(data::Recordset& header, const data::Recordset& lines, const CustomerKey& customer)>;

// Installs the routine (the line editor's subsystem does, at start); an empty one removes it.
void registerOrderTotals(OrderTotalsRoutine routine);
// Runs the registered routine; false when none is registered.
bool askOrderTotals(data::Recordset& header, const data::Recordset& lines, const CustomerKey& customer);
