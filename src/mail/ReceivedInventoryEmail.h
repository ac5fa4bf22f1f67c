#pragma once
// The received-stock notice: tells each responsible contact of a product that stock of it
// has come in, one plain-text mail per contact. The stock movement windows call it after
// they have committed a receipt, with the customer whose stock came in.

#include "platform/types/CustomerKey.h"

#include <QString>
#include <QStringList>

// With backOrder on, the notice names the back orders the stock can now fill; off, it is a
// plain notice of receipt. A contact without an address is named in a message; the others
// still get theirs. Returns, one line each, the notices that did not go out and why.
QStringList SendReceivedInventoryEmail(const CustomerKey& customer, const QString& product, qint32 quantity, bool backOrder);
