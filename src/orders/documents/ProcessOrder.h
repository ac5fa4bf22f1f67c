#pragma once
// The ship sequence of an order and the documents it prints: every list of the order left
// to print, its own pick and pack lists (or its order form) and one per distribution
// location, each given its print date once all of its pages went out, and, when asked,
// the call-out sheets. The order is marked printed once no list of it is left.

#include "platform/types/OrderRef.h"

#include <QString>

namespace orders::documents {

// proc_ProcessOrder for an order, not yet run: the caller opens the transaction, runs it
// and commits.
struct ProcessOrderCommand {
    OrderRef Order;
    // Runs the procedure on the main connection; the new ship sequence (0 when none).
    qint32 execute() const;
};
ProcessOrderCommand BuildProcessOrderCommand(const OrderRef& Order);

// Whether Print Order prints the order's own pick and pack lists by shipment, each once (an
// order of a type that reroutes by itself, numbered by this system); any other order's own
// document is its order form, printed again on every Print Order.
bool printsOwnListsByShipment(const OrderRef& order, qint32 nOrderId, const QString& ordTyp);

// Errors end it through one path: mailed to ErrorRecipient (EmailErrors) or shown; the
// document routines report theirs to the same recipient. Documents whose printer is not
// chosen show in one preview at the end (or in the caller's open PreviewBatch), and the
// call-out sheets then follow once one of them printed.
void ProcessOrder(const OrderRef& Order, qint32 nOrderId, const QString& OrdStatus, const QString& OrdTyp, bool PrintBom,
                  bool EmailErrors, const QString& ErrorRecipient);

}  // namespace orders::documents
