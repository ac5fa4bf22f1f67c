#pragma once
// Card approvals kept on this workstation until their transaction row is stored.
//
// The moment the gateway approves a charge, the approval goes into a file in the user's
// folder (owner-only, on disk before its rows are written), holding what the row holds (the
// card number masked, never the number itself), the identifier of its charge and the identity
// of the database that holds the charge's row (CardCharges.h). It is recorded by that
// identifier, never by the gateway's reference alone, and only into a database of that
// identity that holds the charge's row: a copy of the database made before the charge never
// takes it. An approval leaves the file only once its transaction row has been read back
// stored. Approvals still in the file are recorded whenever the database can take them: at
// start, when the card window opens, before any charge, after the main connection's next
// outermost commit, and once a minute. Every wait on the database here is bounded
// (cardWaitLimit).
//
// The file is read strictly: a file that cannot be read, or an entry with a field that does
// not read or that is no approval (an amount that is not a positive amount in cents, a result
// other than "0"), stops every charge on this workstation, is told with its path, the entry and
// why, and is never emptied, rewritten or removed. An entry kept by an older build (no charge
// identifier, the database named by its connection's text) is never recorded from the file,
// where the settings name the database as they did: it becomes a charge under way of its
// order, ship sequence and amount, marked with its reference, which every workstation counts
// and a user with the right CCProcessing settles after checking at the gateway; it stays in
// the file, counted for its order, until that charge is read back holding the entry's order,
// ship sequence and amount (or the row the older build stored itself is). An entry whose
// charge the database holds with other values is not noted or counted, stays in the file and
// is told with both.

#include "common/card/CardCharges.h"

#include <QList>
#include <QObject>
#include <QString>
#include <chrono>

namespace common::card {

// Keeps the approval of the charge in the file before its rows are written; empty when kept,
// otherwise why it could not be.
QString keepCardApproval(const CardTransaction& approval, const CardCharge& charge);
// Records the approval of its charge (approval.chargeId) in one transaction on the main
// connection (CardCharges.h, writeApprovalRows), and takes it out of the file once it is read
// back recorded (approvalIsRecorded). Bounded by cardWaitLimit. told says what the clerk is to
// be told of an approval that landed on a charge already ended, or that differs from its
// charge's row.
CardRecord recordCardApproval(const CardTransaction& approval);
// Writes the row of a declined attempt and ends its charge, in one transaction, bounded the
// same way.
CardRecord recordCardDecline(const CardTransaction& decline);

// Records each approval kept for the main database on its own (its own transaction, and its
// own bound within the round's one bound, which also covers reading the file and taking the
// recorded ones out of it in one rewrite), so that one that fails never holds back another;
// once the database cannot be reached or the round's time is up, the rest wait for the next
// round. Work that follows earlier commits, learnt meanwhile, waits until the round is done
// (CardFollowUpHold). Failures go to the trace log. Returns what the clerk is to be told,
// empty when nothing: the file cannot be read; approvals kept for another database, or for
// charges this database does not hold; approvals that differ from their charge's row (which
// stay kept); approvals recorded after their charge had ended; older builds' entries noted as
// charges under way, naming their orders; approvals that could not be recorded now, with why.
// Each kind is told in short: the first few named, the rest counted.
// A round whose caller shows nothing of what it returns (Untold) keeps what it noted of older
// builds' entries for the next round that is told.
enum class KeptRound {
    Told,
    Untold
};
QString recordKeptCardApprovals(KeptRound kind = KeptRound::Told);
// From now on, for as long as `owner` lives, records kept approvals (a round that is not told)
// every `every`. A round falling due while a window holds the others (a charge waits for its
// gateway, ui::WindowHold) runs once the hold has ended.
void recordKeptCardApprovalsEvery(QObject* owner, std::chrono::milliseconds every);
// From now on, records kept approvals after every outermost commit of the main connection,
// while any kept for its database wait (costing a commit nothing otherwise).
void recordKeptCardApprovalsAfterCommits();

// Why the file cannot be used, naming it and saying that approvals may wait in it; empty when
// it can (or there is none).
QString keptCardApprovalsFault();
// The approvals kept for the order in the main database, oldest first, but those the last
// recording found for charges this database does not hold.
QList<CardTransaction> keptCardApprovals(const OrderRef& order);

// The file of kept approvals: CardApprovals.json beside the per-user settings file.
QString cardApprovalsPath();

}  // namespace common::card
