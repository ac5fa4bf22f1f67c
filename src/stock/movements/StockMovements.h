#pragma once
// The saves of the three stock movements, without widgets: an adjustment, a receipt and a
// transfer of one product of a customer. Each checks the entries, then writes everything
// in one transaction on the main connection (the quantity change as one guarded statement
// that also repeats the availability check), and sends the received-stock notices after
// the commit. The windows hand over what the user entered and show the outcome.

#include "platform/types/CustomerKey.h"
#include "platform/ui/Prompter.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace stock::movements {

// Customers whose added stock is announced twice: the back-order notice, then the plain
// received notice. An adjustment knows four of them, a receipt one more.
const QStringList& adjustmentNoticeCustomers();
const QStringList& receiptNoticeCustomers();

// Messages of the saves that the windows and the tests share.
inline const QString kWholeQuantity = QStringLiteral("The quantity must be a whole number!");
inline const QString kNoChangesSaved = QStringLiteral("No Changes Saved");
inline const QString kSelectLocation = QStringLiteral("You must select a location!");

// A quantity typed as a whole number, as the number reader takes it ("12", "-5", " +3 ",
// "1,250"); nothing for "0.5", "-0.4", "12,50", text or a number beyond 32 bits. Never rounds.
std::optional<int> wholeQuantity(const QString& text);

// The stockroom a movement writes for a picked place: none for the on-hand location (in
// any letter case, with blanks around it), else the picked stockroom, trimmed.
QString stockroomToWrite(const QString& stockroom, const QString& location);

// What a save tells the user when it does not simply close: a refusal before or inside the
// transaction (nothing written), or a warning after a commit (everything written).
struct Notice {
    QString message;
    ui::MessageIcon icon = ui::MessageIcon::None;
    QString title = ui::kAppTitle;
    QString focus;        // object name of the control to focus; empty: none
    bool closes = false;  // the window closes after the message
};

struct Outcome {
    bool saved = false;            // committed: the window closes
    std::optional<Notice> notice;  // shown to the user (after a commit: a warning)
    bool reread = false;           // refused because what the window showed changed: it reads it again
};

// What the adjustment and the receipt windows both hand over.
struct MovementEntry {
    CustomerKey key;
    QString userId;
    QString productId;
    QString stockroom;  // the stockroom picker's value (a Code, or empty)
    QString location;   // the location picker's value
    QString quantity;   // as typed
};

struct AdjustmentEntry : MovementEntry {
    QString reason;     // the reason picker's shown text
    int reasonId = 0;
    QString comment;
};

// An adjustment by a signed quantity at the picked place: ledger row "ADJ", the place's
// quantity, the last-adjustment stamp, the cost layers (first in, first out) and the
// break-point check in one transaction; added stock is announced after the commit.
Outcome saveAdjustment(const AdjustmentEntry& entry);

// A save up to its commit, without the received-stock notices that follow it: the outcome,
// the quantity a committed save announces (0: none) and the break-point notices of its
// commit that did not go out, with their reasons (the outcome then warns of them).
struct Posted {
    Posted(Outcome o, int a = 0, QStringList u = {}) : outcome(std::move(o)), announce(a), unsent(std::move(u)) {}
    Outcome outcome;
    int announce = 0;
    QStringList unsent;
};

// The received-stock notices after a commit: the back-order notice, and the plain one too
// for the customers in `twice`. Returns those that did not go out, with their reasons.
QStringList announceReceivedStock(const CustomerKey& key, const QString& product, int qty, const QStringList& twice);

// The warning after a commit whose notices did not all go out: the movement ("receipt")
// was saved, then each notice not sent and why. Nothing when every notice went out.
std::optional<Notice> unsentNoticeWarning(const QString& movement, const QStringList& unsent);
Posted postAdjustment(const AdjustmentEntry& entry);

// The purchase-order line a receipt is booked against.
struct ReceiptLine {
    int purchaseId = 0;
    int seqNo = 0;
    double cost = 0;
    double sell = 0;
    bool owned = false;
    qint64 orderQty = 0;  // the ordered quantity the window showed
};

struct ReceiptEntry : MovementEntry {
    QString reasonCode = QStringLiteral("REC");
    bool keepsLayers = false;            // the customer's ProductValuation flag
    std::optional<ReceiptLine> line;     // the picked order's current line (layer customers)
};

// A receipt into the picked place (created when missing): the place's quantity, the MRQ1000
// re-activation, ledger row "REC", the stamp and, for a layer customer, the cost layer at
// the line's cost, the price refresh and the line's received quantity, then the
// break-point check, in one transaction; the notices follow the commit. The line is read
// again, locked, inside the transaction: when it is no longer open, no longer a line of the
// product, or its ordered quantity, cost, sell or owned flag is no longer what the window
// showed, nothing is written and the outcome says what it holds now (reread). The layer is
// made at the terms of that read.
Outcome saveReceipt(const ReceiptEntry& entry);
Posted postReceipt(const ReceiptEntry& entry);

struct TransferEntry {
    CustomerKey key;
    QString userId;
    QString productId;
    QString fromStockroom;
    QString fromLocation;
    QString toStockroom;
    QString toLocation;
    QString quantity;
};

// A transfer between two places in one transaction: the source lowered (never below
// zero), the target raised or created, and a "TRAN" pair on the ledger, the in row one
// second after the out row. The product's total stays the same.
Outcome saveTransfer(const TransferEntry& entry);

}  // namespace stock::movements
