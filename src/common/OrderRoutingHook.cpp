#include "common/OrderRoutingHook.h"

namespace {
OrderRouting& routing() {
    static OrderRouting r;
    return r;
}
}  // namespace

void registerOrderRouting(OrderRouting r) { routing() = std::move(r); }

OrderRouting registeredOrderRouting() { return routing(); }

bool orderRoutingRegistered() { return static_cast<bool>(routing().routeOrderDetail); }

bool askRouteOrderDetail(qint32 orderId, int errorMode, const QString& errorAddress) {
    if (!routing().routeOrderDetail) return false;
    return routing().routeOrderDetail(orderId, errorMode, errorAddress);
}

void askProcessHoldOrderDetail(qint32 orderId, int errorMode, const QString& errorAddress) {
    if (routing().processHoldOrderDetail) routing().processHoldOrderDetail(orderId, errorMode, errorAddress);
}
