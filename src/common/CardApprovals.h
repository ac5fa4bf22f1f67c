#pragma once
// Card approvals kept on this workstation until their transaction row is stored.
//
// The moment the gateway approves a charge, the approval goes into a file in the user's
// folder (owner-only, on disk before its row is written), holding what the row holds: the
// card number masked, never the number itself. Its row is written once per gateway
// reference: under a writer lock on the reference, inside the row's transaction, a row with
// that reference already stored is kept and none is added. An approval leaves the file only
// once a row with its reference has been read back stored. Approvals still in the file are
// recorded whenever the database can take them: at start, when the card window opens, and
// before any charge; meanwhile the card window counts them as charged. Every wait on the
// database here is bounded (cardWaitLimit).

#include "platform/types/Money.h"
#include "platform/types/OrderRef.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantList>
#include <chrono>

namespace common {

// One card transaction as its row holds it.
struct CardTransaction {
    OrderRef order;
    qint16 shipSeqNo = 0;
    QDateTime when;   // the row's TransDate
    QString account;  // the card number masked to its last four digits
    QString expDate;
    QString comment1, comment2;
    Money amount;
    QString address, zip;
    QString reference;  // the gateway's reference (PNRef)
    QString result, message, approvalCode, avsAddress, avsZip;
};

// The inputs of proc_InsertCCTransaction for the transaction.
QVariantList cardTransactionRow(const CardTransaction& t);

enum class CardRecording {
    Stored,
    Failed,   // not written: error says why
    Unknown,  // the answer to the commit was lost and the server could not be asked
};
struct CardRecord {
    CardRecording outcome = CardRecording::Failed;
    QString error;  // "Error <number>: <plain sentence>", for a failure
};

// Keeps an approval in the file before its row is written; empty when kept, otherwise why
// it could not be.
QString keepCardApproval(const CardTransaction& approval);
// Writes the approval's row unless a row with its reference is stored, in one transaction on
// the main connection, and takes it out of the file once such a row is read back stored.
// Bounded by cardWaitLimit.
CardRecord recordCardApproval(const CardTransaction& approval);
// Writes the row of a declined attempt in a transaction of its own, bounded the same way.
CardRecord recordCardDecline(const CardTransaction& decline);
// Records each approval kept for the main database as it is set now, within one bound,
// stopping at the first that the database cannot take. Failures go to the trace log.
void recordKeptCardApprovals();
// The approvals kept for the order in the main database as it is set now, oldest first.
QList<CardTransaction> keptCardApprovals(const OrderRef& order);

// The bound on the database's waits around a charge: 20 seconds, so that a clerk is told of an
// approval within a minute whatever the link does. Tests shorten it.
std::chrono::milliseconds cardWaitLimit();
void setCardWaitLimit(std::chrono::milliseconds limit);

// The writer lock a recording of the reference takes, inside its transaction.
QString cardReferenceLock(const QString& reference);

// The file of kept approvals: CardApprovals.json beside the per-user settings file.
QString cardApprovalsPath();

}  // namespace common
