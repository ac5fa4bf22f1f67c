#include "purchasing/PurchasingHandOver.h"

#include "common/Session.h"

namespace purchasing {

PurchasingHandOver& purchasingHandOver() {
    static PurchasingHandOver* handOver = [] {
        auto* made = new PurchasingHandOver;  // lives for the whole run
        Session::instance().clearOnReset([made] { *made = PurchasingHandOver{}; });
        return made;
    }();
    return *handOver;
}

}  // namespace purchasing
