#pragma once
// The order type's rules for one order line, as plain functions the line editor and the
// tests share: the reaction to a status chosen by hand, the checks
// before a line is kept, the new line's number, and which of the line editor's controls
// stay usable (the lock cascade by rights, billing, status and order type).

#include "orders/core/OrderTypeFlags.h"
#include "platform/types/CustomerKey.h"

#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace orders::core {

// The line's new number: 1 + the highest of the numbers given (1 when there are none).
int nextSeqNo(const QList<int>& seqNos);

// True for "SHIP", "COMP" and "TRNS", the statuses that carry a ship date.
bool isShipDateStatus(const QString& status);

// A refusal: the message and the control that gets the focus (empty: the focus stays).
struct LineRefusal {
    QString message;
    QString focus;
};

// What the status list's rules see when the user chooses a stage.
struct StatusChoice {
    QString chosen;         // the stage chosen (the list's text)
    QString billAsCode;     // the line's split type ("D", "S", "O")
    int shipSeqNo = 0;
    QString workingStatus;  // the line's status before this edit ("" for a new line)
    OrderTypeFlags flags;
    std::function<bool(const QString&)> isProductionStage;
};

// CheckChosenLineStatus, steps 1 and 2: the refusal that sets the status back to the
// working line's, or nothing when the choice stands.
std::optional<LineRefusal> chosenStatusRefusal(const StatusChoice& choice);

// What the save checks see.
struct LineCheck {
    bool addMode = false;
    QString seqNoText;
    QString pubIdText;
    QString statusText;
    QString billAsCode;
    QString proprietaryText;
    QString qtyText;
    QString orderType;
    QString workingStatus;           // "" for a new line
    bool qtyRight = false;
    bool manualShipRight = false;
    OrderTypeFlags flags;
    QList<int> takenSeqNos;          // the other lines' numbers, working and stored (add mode)
    std::function<bool(const QString&)> isProductionStage;
};

// ValidateOrderLine without the BOM question: the first check that fails, or nothing.
std::optional<LineRefusal> lineCheckRefusal(const LineCheck& check);

// The question asked after the checks when an "S" or "O" line carries a bill of materials
// on an order type that checks them; empty when none is asked.
QString bomQuestion(const QString& billAsCode, bool checkBom, bool hasBom);

// What the lock cascade sees of the line, the order and the user.
struct LineLockInput {
    bool addMode = false;
    bool orderOverride = false;
    bool invoicesRight = false;
    bool billingRight = false;
    bool qtyRight = false;
    QString orderType;
    QString billingStatus;        // the header's BillingStatus
    bool billedDateSet = false;   // the working line's print or distribution billed date is a date
    QString workingStatus;        // "" for a new line
    bool workingBilled = false;
};

// The lock cascade over the window's controls (names that do not begin with "lbl"; every
// entry starts enabled): sets each control's enabled state.
void applyLineLocks(const LineLockInput& input, QHash<QString, bool>& enabled);

}  // namespace orders::core
