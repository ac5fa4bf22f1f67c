#pragma once
// Order routing as the subsystems below it reach it: the order editor's save (and anything
// else built before routing) asks for rerouting and holds through here, and the routing
// subsystem registers its routines at start. Callers ask only after their transaction has
// committed; the routines open their own transactions and report their own errors.

#include <QString>
#include <functional>

struct OrderRouting {
    // RouteOrderDetail(order id, error mode, error address): the stock decision of each
    // "REC"/"HOLD" line; true when a line reached one of the customer's e-mail stages.
    // Error mode -1 mails errors to the address, any other value shows them.
    std::function<bool(qint32 orderId, int errorMode, const QString& errorAddress)> routeOrderDetail;
    // ProcessHoldOrderDetail(order id, error mode, error address): puts on hold the lines
    // that must wait.
    std::function<void(qint32 orderId, int errorMode, const QString& errorAddress)> processHoldOrderDetail;
};

// Installs the routines (the routing subsystem does, at start); an empty struct removes them.
void registerOrderRouting(OrderRouting routing);
// What is registered now (so that a test can put it back after replacing it).
OrderRouting registeredOrderRouting();
// Whether routing is registered.
bool orderRoutingRegistered();
// Runs the registered RouteOrderDetail; false when none is registered.
bool askRouteOrderDetail(qint32 orderId, int errorMode, const QString& errorAddress);
// Runs the registered ProcessHoldOrderDetail; nothing when none is registered.
void askProcessHoldOrderDetail(qint32 orderId, int errorMode, const QString& errorAddress);
