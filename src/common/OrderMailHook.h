#pragma once
// The order mail as earlier subsystems reach it: the order editor's save (and anything else
// below the mail subsystem) asks for an order's mail through here, and the mail subsystem
// registers the routine that builds and sends it. Callers ask only after their transaction
// has committed.

#include "platform/types/CustomerKey.h"

#include <QString>
#include <QVariant>
#include <functional>

struct OrderMailAsk {
    CustomerKey customer;   // the order's customer key, blank-padded as held
    QVariant orderId;
    QString orderStatus;
    QString sender;         // the signed-in user's address, or empty; may come back changed
};

using OrderMailSender = std::function<void(OrderMailAsk&)>;

// Installs the routine (the mail subsystem does, at start); an empty one removes it.
void registerOrderMailSender(OrderMailSender sender);
// What is registered now (so that a test can put it back after replacing it).
OrderMailSender registeredOrderMailSender();
// Sends the order's mail through the registered routine. False when none is registered.
// Errors of the mail reach the caller.
bool askOrderMail(OrderMailAsk& ask);
// The signed-in user's own address, as callers pass it as sender (registered with the mail).
using UserAddressReader = std::function<QString()>;
void registerUserAddressReader(UserAddressReader reader);
QString userEmailAddress();
