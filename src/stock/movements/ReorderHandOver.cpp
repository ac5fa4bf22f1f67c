#include "stock/movements/ReorderHandOver.h"

#include "common/Session.h"

namespace stock::movements {

ReorderHandOver& reorderHandOver() {
    static ReorderHandOver* handOver = [] {
        auto* h = new ReorderHandOver;
        Session::instance().clearOnReset([h] { *h = ReorderHandOver{}; });
        return h;
    }();
    return *handOver;
}

}  // namespace stock::movements
