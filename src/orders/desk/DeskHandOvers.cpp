#include "orders/desk/DeskHandOvers.h"

#include "common/Session.h"

namespace orders::desk {

namespace {

// The hand-over, made on first use and cleared from then on by Session::reset.
template <typename HandOver>
HandOver& deskHandOver() {
    static HandOver* handOver = [] {
        auto* made = new HandOver;  // lives for the whole run
        Session::instance().clearOnReset([made] { *made = HandOver{}; });
        return made;
    }();
    return *handOver;
}

}  // namespace

ReprintListHandOver& reprintList() { return deskHandOver<ReprintListHandOver>(); }

DuplicateListHandOver& duplicateList() { return deskHandOver<DuplicateListHandOver>(); }

OrderCriteriaHandOver& orderCriteria() { return deskHandOver<OrderCriteriaHandOver>(); }

}  // namespace orders::desk
