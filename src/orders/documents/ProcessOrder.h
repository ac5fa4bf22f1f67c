#pragma once
// The ship sequence of an order and the documents it prints: the
// order's own pick and pack list (or its order form), one pick and pack list per
// distribution location to print, each given its print date once all of its pages went
// out, and, when asked, the call-out sheets.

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

// Errors end it through one path: mailed to ErrorRecipient (EmailErrors) or shown; the
// document routines report theirs to the same recipient. Documents whose printer is not
// chosen show in one preview at the end (or in the caller's open PreviewBatch), and the
// call-out sheets then follow once one of them printed.
void ProcessOrder(const OrderRef& Order, qint32 nOrderId, const QString& OrdStatus, const QString& OrdTyp, bool PrintBom,
                  bool EmailErrors, const QString& ErrorRecipient);

}  // namespace orders::documents
