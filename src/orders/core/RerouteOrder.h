#pragma once
// The routing pass after an order changed at the order desk, and the small services it
// shares with its neighbours: the automatic-reroute test, the back-order flag, holds, the
// discrepancy flag and the business-day due date.

#include "platform/types/OrderRef.h"

#include <QDate>
#include <QString>

// The whole pass, for an order that is not "CLSD" (exactly) and whose type reroutes
// automatically: attach bills of materials, route the lines (unless the order is flagged as
// a back order), holds, discrepancy, a due date when dueDate is blank, and the order's
// status mail when a line reached an e-mail stage. Each step commits on its own; the
// attach, routing, hold and discrepancy steps report their own errors. An error of the
// other steps (an order that cannot be found; an order date that is no date, when the due
// date is blank) goes to the caller, after what the earlier steps committed. Every step's
// failure names the step (RerouteStepSaid); one that goes to the caller after a step
// committed is a StepError whose description says so.
void RerouteOrder(const OrderRef& order, const QString& orderStatus, const QString& orderType, const QString& orderDate,
                  const QString& dueDate, const QString& sender, bool emailErrors, const QString& errorRecipient);

// What a step of the pass that fails says after its cause. The steps before it stay
// committed and the later ones still run, so the user is asked to reroute the order, never
// told that nothing was saved. `afterSave` is said when the caller committed a change of the
// order before the pass (a SavedBefore lives around it), `alone` otherwise.
struct RerouteStepSaid {
    QString afterSave;
    QString alone;
};
inline const RerouteStepSaid kRerouteNotAttached{
    QStringLiteral("The order was saved, but its bills of materials were not attached; please reroute it."),
    QStringLiteral("The order's bills of materials were not attached; please reroute it.")};
inline const RerouteStepSaid kRerouteNotRouted{QStringLiteral("The order was saved, but it was not routed; please reroute it."),
                                               QStringLiteral("The order was not routed; please reroute it.")};
inline const RerouteStepSaid kRerouteNotHeld{QStringLiteral("The order was saved, but its holds were not placed; please reroute it."),
                                             QStringLiteral("The order's holds were not placed; please reroute it.")};
inline const RerouteStepSaid kRerouteNotChecked{
    QStringLiteral("The order was saved, but it was not checked for discrepancies; please reroute it."),
    QStringLiteral("The order was not checked for discrepancies; please reroute it.")};
inline const RerouteStepSaid kRerouteNoDueDate{QStringLiteral("The order was saved, but its due date was not set; please reroute it."),
                                               QStringLiteral("The order's due date was not set; please reroute it.")};

// Whether the customer's order type reroutes automatically: False without a row or with a
// blank AutoReroute.
bool IsAutoReroute(const CustomerKey& customer, const QString& orderType);

// Whether the order is flagged as a back order (proc_SelectBackOrderFlagByOrderID gives 1).
bool HasBackOrderFlag(const OrderRef& order);

// proc_HoldOrderDetail (ProcessHoldOrderDetail) and proc_SetDiscrepancy
// (CheckForDiscrepancy), each in a transaction of its own; errors are reported as
// RouteOrderDetail reports them and never reach the caller.
void ProcessHoldOrderDetail(const OrderRef& order, bool emailErrors, const QString& errorRecipient);
void CheckForDiscrepancy(const OrderRef& order, bool emailErrors, const QString& errorRecipient);

// Writes the order's due date: the order date plus the order type's Days business days (5
// when the type has no row or no Days).
void SetOrderDueDate(const OrderRef& order, const QString& orderType, const QDate& orderDate);

// The date `days` business days after start, as proc_AddBusinessDays counts them over the
// business calendar. Database errors go to the caller.
QDate AddBusinessDays(const QDate& start, qint16 days);
