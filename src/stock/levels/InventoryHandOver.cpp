#include "stock/levels/InventoryHandOver.h"

#include "common/Session.h"

namespace stock::levels {

InventoryHandOver& inventoryHandOver() {
    static InventoryHandOver* handOver = [] {
        auto* h = new InventoryHandOver;
        Session::instance().clearOnReset([h] { *h = InventoryHandOver{}; });
        return h;
    }();
    return *handOver;
}

}  // namespace stock::levels
