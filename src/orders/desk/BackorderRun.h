#pragma once
// The back-order run of the current customer: every line in "BACK" of its open orders is
// checked against stock again and allocated ("STK"), split (when the order may ship in
// parts) or turned into production demand; an order with a split line has its current
// totals stored again as the order editor's save computes them. An order that changed is
// committed, held,
// released, given a new ship sequence and its pick and pack list (or order form), and its
// status mail when allocation is one of the customer's e-mail stages. The documents whose
// printer is not chosen show in one print preview when the run is done. The run yields to
// the user interface after every order and stops there when asked to.

#include "orders/core/LineDecision.h"
#include "platform/types/OrderRef.h"

#include <QString>
#include <functional>
#include <optional>

namespace orders::desk {

// What a back-ordered line comes to, and what the run shows for it.
struct BackorderDecision {
    enum class Action { Leave, SetStatus, Split };
    Action action = Action::Leave;
    QString status;     // SetStatus: "STK", "DMND" or "NEW"
    qint64 keptQty = 0; // Split
    qint64 splitQty = 0;
    QString shown;      // the Status box's text; empty when the line has no stock row
    bool allocated() const { return action == Action::SetStatus && status == QLatin1String("STK"); }
};

// The decision for a line in "BACK" with its product's stock row (none: no change):
// split type "D" becomes "DMND" with its bill of materials, else "NEW"; otherwise
// available = OnHand - Reserved and shortfall = available - Qty - RecQty; a shortfall of 0
// or more allocates; a short line of an order that ships partially is split into what the
// stock covers and the rest when some stock is available; otherwise it stays.
BackorderDecision decideBackorderLine(const core::LineFacts& line, const std::optional<core::StockFacts>& stock,
                                      bool shipPartial);

// What the window shows while the run goes.
struct BackorderView {
    std::function<void(const QString& orderId, const QString& pubId)> showLine;
    std::function<void(const QString& status)> showStatus;
    std::function<void(int done, int total)> progress;
    // Asked after each order, once the user interface has had its turn.
    std::function<bool()> cancelled;
};

// Runs the whole batch. Errors are shown; an error while an order's lines are examined or
// sequenced rolls that order back and ends the run, leaving the orders before it done.
void ProcessBackorders(const BackorderView& view);

// proc_ReleaseOrderDetail for the order in a transaction of its own; its errors are shown
// and the run goes on.
void ReleaseOrderDetail(const OrderRef& order);

}  // namespace orders::desk
