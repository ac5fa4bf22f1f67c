#pragma once
// The order desk as the acceptance tests open it: created by its name, kept by the test
// (not deleted on close) and shown.

#include "orders/desk/OrderDesk.h"
#include "orders/desk/OrderMaint.h"
#include "platform/ui/WindowRegistry.h"
#include "support/Drive.h"

#include <memory>

namespace acceptance {

inline std::unique_ptr<orders::desk::OrderMaint> openOrderDesk() {
    std::unique_ptr<orders::desk::OrderMaint> desk(
        qobject_cast<orders::desk::OrderMaint*>(ui::WindowRegistry::create(orders::desk::kOrderMaintWindow)));
    if (!desk) return desk;
    desk->setAttribute(Qt::WA_DeleteOnClose, false);
    desk->show();
    testsupport::settle();
    return desk;
}

}  // namespace acceptance
