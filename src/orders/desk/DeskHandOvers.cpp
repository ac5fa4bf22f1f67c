#include "orders/desk/DeskHandOvers.h"

namespace orders::desk {

ReprintListHandOver& reprintList() {
    static ReprintListHandOver handOver;
    return handOver;
}

DuplicateListHandOver& duplicateList() {
    static DuplicateListHandOver handOver;
    return handOver;
}

OrderCriteriaHandOver& orderCriteria() {
    static OrderCriteriaHandOver handOver;
    return handOver;
}

}  // namespace orders::desk
