#pragma once
// The order's status mail as the order's writers send it once their writes have committed:
// the mail subsystem composes it in the customer's layout and sends it (mail/OrderMail.h).

#include "platform/types/OrderRef.h"

#include <QString>

namespace orders::core {

// Sends the mail of the order in the status given, from `sender` (the signed-in user's
// address, or empty); `sender` comes back as the mail went out. Refused while a
// transaction is open; other errors of the mail reach the caller.
void SendStatusMail(const OrderRef& order, const QString& orderStatus, QString& sender);

}  // namespace orders::core
