#pragma once
// Routing of an order's lines against stock, and the attach of the catalogue's bills of
// materials to its demand lines. Each call is one transaction on the main connection,
// begun and committed here: call them when no transaction is open (after a save has
// committed). They catch every error, roll the whole call back, and report it (mailed
// to errorRecipient when emailErrors, else shown); nothing reaches the caller.

#include "platform/types/OrderRef.h"

#include <QString>
#include <functional>

// Decides each "REC"/"HOLD" line of the order (see LineDecision.h) after the order's
// distribution locations are grouped and rerouted. True when a line was given a status
// that is one of the customer's e-mail stages: the caller sends the status mail. False after
// an error, since everything the call did was rolled back. An order that cannot be found is
// such an error. When a line was split, the order's current totals are stored as the order
// editor's save computes them (OrderTotals.h), in the same transaction.
//
// A commit whose answer is lost and that the server cannot yet be asked about is such an
// error too, but it may have been stored: `stageMail`, the caller's status mail, is kept with
// that commit when a line reached an e-mail stage, and sent once the commit is found stored,
// whoever learns it (Connection::commitOutcome); it is dropped when the commit was not stored.
bool RouteOrderDetail(const OrderRef& order, bool emailErrors, const QString& errorRecipient, std::function<void()> stageMail = {});

// Gives every line of the order with split type "D" and no bill of materials yet its
// product's catalogue bill (common/OrderBoms.h) and marks it as carrying one, by SeqNo.
void AttachAllBoms(const OrderRef& order, bool emailErrors, const QString& errorRecipient);
