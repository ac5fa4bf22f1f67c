#pragma once
// The order's status mail as the order's writers send it once their writes have committed:
// the mail subsystem composes it in the customer's layout and sends it (mail/OrderMail.h).

#include "platform/types/OrderRef.h"

#include <QString>

namespace orders::core {

// Sends the mail of the order in the status given, from `sender` (the signed-in user's
// address, or empty); `sender` comes back as the mail went out. Refused while a
// transaction is open. A mail that cannot go out is kept by the caller's
// mail::UnsentOrderMail, which tells the user once the caller's work is done.
void SendStatusMail(const OrderRef& order, const QString& orderStatus, QString& sender);

}  // namespace orders::core
