#pragma once
// The write of the quick quantity change as a plain routine: the new quantities of an
// order's lines through the order's save (OrderSave), in one transaction on the main
// connection, each line's row version compared inside the statement that writes it.

#include "platform/types/OrderRef.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

namespace orders::desk {

// A working line as the window hands it over: the quantity as entered, and the status and
// row version the line was loaded with.
struct QtyLine {
    qint32 seqNo = 0;
    QString status;
    QVariant qty;
    QVariant lastTimestamp;
    QVariant loadedQty;  // the quantity the line was loaded with; none given: taken as changed
};

// The statuses whose quantity cannot be changed in the window ("SHIP", "CANC", "REJ",
// "PACK", trimmed, any letter case).
bool isLockedQtyStatus(const QString& status);

// A quantity as typed, read by the number reader: a whole number of 0 or more, else nothing
// (blank, refused, negative).
std::optional<qint64> quantityOf(const QVariant& value);
// True for a whole number below 0.
bool isNegativeQuantity(const QVariant& value);

// The message for the first line whose quantity cannot be saved, empty when all can:
// "Negative numbers not allowed.  Please correct" for a negative one, and a message of
// ours for one that is no whole number.
QString quantityProblem(const QList<QtyLine>& lines);

// Writes each open line's quantity, and its distribution quantity (SDQty) equal to it, and
// takes it out of its ship sequence (ShipSeqNo 0);
// lines in an end stage of the order's customer or in a locked status (isLockedQtyStatus)
// keep theirs and are not written. On an order type that reroutes automatically, an open line whose quantity changed
// goes back to "REC", with a status-history row by userId, so that the reroute decides it
// again (its stock may no longer suffice); on any other type it keeps its status. The order's
// current totals are then stored as the order editor's save computes them.
// All in one transaction: a line whose row version changed since it was loaded throws the
// concurrency error naming the order and the line, and nothing is written. Once a line is
// committed, `afterCommit` runs (routing and documents); its error reaches the caller.
// Returns the number of lines written. The quantities must have passed quantityProblem. When
// `chargedAbove` is given, it takes what the clerk is told when the order's current total as
// stored is below what the order has been charged by card (empty when it is not).
int saveQuickQuantities(const OrderRef& order, const QList<QtyLine>& lines, const QString& userId, std::function<void()> afterCommit = {},
                        QString* chargedAbove = nullptr);

}  // namespace orders::desk
