#include "orders/core/StatusMail.h"

#include "mail/OrderMail.h"
#include "mail/UnsentOrderMail.h"
#include "platform/data/Connections.h"

namespace orders::core {

void SendStatusMail(const OrderRef& order, const QString& orderStatus, QString& sender) {
    OrderMailRequest request;
    request.customerId = order.customer.paddedId();
    request.division = order.customer.paddedDivision();
    request.department = order.customer.paddedDepartment();
    request.orderId = order.orderId;
    request.orderStatus = orderStatus;
    request.sender = sender;
    request.attachments = {QString(), QString()};
    mail::sendOrderMail(data::MainConnection(), request);
    sender = request.sender;
}

}  // namespace orders::core
