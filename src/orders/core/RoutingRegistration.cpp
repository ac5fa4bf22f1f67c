// Routing as the order editor reaches it after its save has committed (common/OrderRoutingHook.h).
// An error mode of -1 mails errors to the error address; any other value shows them.

#include "common/OrderRoutingHook.h"
#include "orders/core/RerouteOrder.h"
#include "orders/core/RouteOrderDetail.h"

namespace {

constexpr int kMailErrors = -1;

const bool registered = [] {
    registerOrderRouting({
        [](qint32 orderId, int errorMode, const QString& errorAddress) {
            return RouteOrderDetail(orderId, errorMode == kMailErrors, errorAddress);
        },
        [](qint32 orderId, int errorMode, const QString& errorAddress) {
            ProcessHoldOrderDetail(orderId, errorMode == kMailErrors, errorAddress);
        },
    });
    return true;
}();

}  // namespace
