#pragma once
// Card charges in the database: before a charge's request goes out, a row of "CardCharges"
// says that a charge of that amount for that order and ship sequence is under way, keyed by an
// identifier the program makes, naming the workstation, the user and the time. Every
// workstation counts such a row as charged (proc_SelectCCInfo) until it ends: its approval or
// decline is recorded with its transaction row, its request is known not to have gone out, or
// a user with the right CCProcessing settles it after checking at the gateway, which may only be
// once the latest moment its request can still be answered has passed. Nothing else ends it,
// and no row is ever deleted. Every write of a charge takes the writer lock of its
// identifier, inside its transaction, and every wait on the database here is bounded
// (cardWaitLimit).

#include "platform/types/Money.h"
#include "platform/types/OrderRef.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantList>
#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace data {
class Connection;
class WaitLimit;
}  // namespace data

namespace common::card {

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
    QString chargeId;  // the charge it records; empty for none
};

// The inputs of proc_InsertCCTransaction for the transaction.
QVariantList cardTransactionRow(const CardTransaction& t);

enum class CardRecording {
    Stored,
    Failed,   // not written: error says why
    Unknown,  // the answer to the commit was lost and the server could not be asked
    NotHeld,  // the database holds no row of the charge (a copy made before it, or another
              // database): nothing was written
    Differs,  // the approval names another order, ship sequence or amount than its charge's row:
              // nothing was written (told says both)
};
struct CardRecord {
    CardRecording outcome = CardRecording::Failed;
    QString error;  // "Error <number>: <plain sentence>", for a failure
    QString cause;  // the plain sentence alone
    QString told;   // what the clerk is told of an approval recorded after its charge had ended,
                    // of one that differs from its charge's row, or of one recorded under a
                    // gateway reference another charge's approved row holds too
    bool databaseAway = false;  // a failure from the database's state, not the write (it could not
                                // be reached, did not answer in time, is full or read-only: see
                                // DbError::isDatabaseState): a write that follows would fail alike
};

// A charge noted under way.
struct CardCharge {
    QString id;            // made by the program
    QString database;      // the identity of the database that holds its row
    QString databaseName;  // how the settings named that database, for messages
    QDateTime deadline;    // the latest moment its request can be answered, UTC on the database's clock
};

// One amount that counts as charged on an order.
struct CountedCharge {
    enum class Kind {
        Approved,  // an approved transaction row
        UnderWay,  // a charge under way
        Kept       // an approval kept on this workstation, not yet recorded
    };
    Kind kind = Kind::Approved;
    QString key;  // the charge's identifier; for a row of no charge, its row's identity
    Money amount;
    qint16 shipSeqNo = 0;
    QDateTime when;       // the row's TransDate, the charge's start, the kept approval's time
    QString workstation;  // where it was charged, when a row says so; this one for a kept approval
    QString userId;
};
// What counts as charged on an order, read at one moment.
struct ChargedNow {
    Money total;
    QList<CountedCharge> charges;
};
// Reads what counts as charged on the order on `c` (inside its transaction where one is open):
// the approved transaction rows that no later approval replaced, the charges under way, and the
// approvals kept on this workstation whose row is not stored and whose charge is not listed
// under way.
ChargedNow readChargedNow(data::Connection& c, const OrderRef& order);

// While one lives, no other workstation can settle the charge: the process lock of the charge
// (data::TakeProcessLock), which also ends with the process, however it ends.
class CardChargeHold {
public:
    explicit CardChargeHold(const QString& chargeId);
    ~CardChargeHold();
    CardChargeHold(const CardChargeHold&) = delete;
    CardChargeHold& operator=(const CardChargeHold&) = delete;
    // Keeps the lock after this object ends, until the charge's outcome is recorded, or its
    // approval or decline written, in a transaction that commits (an approval kept on this
    // workstation, recorded later), or the process ends.
    void keepUntilRecorded();

private:
    QString chargeId_;
    bool kept_ = false;
};

// Makes ready what holds charges (data::PrepareProcessLocks), so that a charge started later
// is held on a session that has lasted; nothing is told when it cannot be.
void prepareCardChargeHolds();

// What a window showed of an order when its clerk pressed Charge, and the rest it offered.
struct RestShown {
    Money total;
    Money charged;
    // The total rounded to cents as money is shown, less what is charged, never below $0.00:
    // the parts charged add up to the total shown.
    Money rest() const { return std::max(Money(), total.rounded(2) - charged.rounded(2)); }
};

struct CardChargeStart {
    CardRecord record;
    CardCharge charge;
    // Stored only: this process holds the charge (CardChargeHold) until this ends.
    std::shared_ptr<CardChargeHold> hold;
    // What the window showed differed from what the order held when the row was to be written
    // (what it had been charged, its total, or both): nothing was written and nothing may be sent.
    bool chargedMeanwhile = false;
    bool totalChanged = false;
    ChargedNow chargedNow;  // what the start found counted as charged
    Money totalNow;         // and the order's total it found
};
// Writes and commits the charge's row under way on the main connection, within the bound, with
// its deadline: the database's clock now, plus `requestTimeout` (the longest its request may take
// once it goes out: the gateway's time-out) and cardDeadlineMargin();
// the request may go out only when it is Stored. Inside its transaction, under the order's
// lock (cardOrderLock), it reads again what the order has been charged (readChargedNow) and the
// order's total as it stands (database::orderTotalNow); when `shown` (what the window showed) is given and either differs from it to
// the cent, nothing is written and chargedMeanwhile or totalChanged says so. The charge is held
// by this process (CardChargeHold) from before its row is committed. When the answer to its
// commit is lost, the row is ended as not sent once the server says that it was stored.
CardChargeStart startCardCharge(const OrderRef& order, qint16 shipSeqNo, Money amount, std::optional<RestShown> shown = std::nullopt,
                                std::chrono::milliseconds requestTimeout = {});

// Whether the charge's request may go out now, asked just before it does: this process still
// holds the charge (CardChargeHold), and on the database the charge is still under way and
// enough is left before its deadline to tell the gateway a time-out (cardGatewayTimeoutSeconds;
// the time this check took counted as spent). allowed: how long the request may then take,
// never past the deadline; answerBy: the deadline on this computer's steady clock, never
// later than it is; why: why not, for the clerk. Nothing is written.
struct CardSending {
    bool go = false;
    std::chrono::milliseconds allowed{0};
    std::chrono::steady_clock::time_point answerBy;
    QString why;
};
CardSending confirmCardChargeSending(const CardCharge& charge, std::chrono::milliseconds requestTimeout);
// The time a request gives its gateway when `left` is left before its charge's deadline as it
// goes out: what is left once kCardRequestTransit is set aside for the request to reach the
// gateway, in whole seconds rounded down, and at most `requestTimeout`; so the gateway's time,
// counted from a request that arrives up to kCardRequestTransit after it left, ends no later
// than the deadline. Payflow is told it (X-VPS-Timeout); the second gateway is told nothing,
// and its own limit for a sale is covered when it is no longer than this. 0 when too little is
// left to send it: once the transit is set aside, less than half of `requestTimeout`, or less
// than one whole second.
inline constexpr std::chrono::milliseconds kCardRequestTransit{3000};
int cardGatewayTimeoutSeconds(std::chrono::milliseconds left, std::chrono::milliseconds requestTimeout);
// Ends a charge whose request is known not to have gone out, if it is still under way.
CardRecord endCardChargeNotSent(const QString& chargeId);
// Settles a charge under way, as a user with the right CCProcessing does after checking at the
// gateway: charged (an approved transaction row of its amount under the gateway's reference,
// and the charge ended as settled charged, in one transaction) or not charged. Refuses
// (Failed, error says why) a charge that is no longer under way (saying how it ended, by whom
// and when), and one that can still be finished (whyNotSettledYet): its outcome is recorded
// when it arrives. Refuses as charged under a gateway reference that an approved row of another
// charge (or of none) holds already: a settling never records one reference twice. A charge
// that stands for an approval an older build kept (KeptReference) is that approval's record:
// settled as charged under such a reference it is recorded all the same, marked (DoubledRow)
// and told (told; unseenDoubledReferences). Takes the order's lock and the charge's (and the
// reference's, settled as charged), and decides under them.
CardRecord settleCardCharge(const QString& chargeId, bool charged, const QString& reference);

// What writeApprovalRows found and did: Stored (written now, or before), NotHeld or Differs;
// told: what the clerk is to be told (an approval of a charge already ended, recorded now; or
// one that differs from its charge's row).
struct ApprovalRows {
    CardRecording outcome = CardRecording::Stored;
    QString told;
};
// Writes, in the open transaction, the row of a charge under way for the order, ship sequence
// and amount, naming this workstation and the signed-in user; keptReference marks one that
// stands for an approval an older build kept without its charge; clerkTotal is the order's total
// the charge is decided on (ClerkTotal), Null for none.
void insertChargeUnderWay(data::Connection& c, const QString& chargeId, const OrderRef& order, qint16 shipSeqNo, Money amount,
                          const QDateTime& started, const QDateTime& deadline, const QVariant& keptReference = QVariant(),
                          const QVariant& clerkTotal = QVariant());

// What the approval of the charge does to its rows, in the open transaction, under the order's
// lock, the charge's and the gateway reference's at once (the order read from the charge's
// row): the transaction row is written with the order, ship sequence and amount of the
// charge's row, never the approval's own, and
// - nothing, when the approval is recorded already (approvalIsRecorded);
// - nothing (Differs, told names both) when the approval names another order, ship sequence
//   or amount than the charge's row;
// - a charge under way: its row written and the charge ended as approved;
// - a charge already ended (not sent, declined, settled): the money was taken, so its approved
//   row is written and the charge's row marks the late approval (LateReference) until a user
//   with the right CCProcessing has seen it in the order's card window; told says that the
//   card may have been charged twice;
// - a charge settled as charged: the same money. Under the approval's own reference nothing is
//   written. Under another, the approval's row becomes the charge's, under the gateway's
//   reference; the settled row stays listed but names the row that replaced it (ReplacedBy)
//   and counts nowhere; the charge marks the approval (LateReference) and told gives both
//   references and amounts, until seen as above.
// An approval recorded under a gateway reference that an approved row of another charge (or of
// none) holds already is recorded all the same (the money was taken): the charge marks that
// row (DoubledRow), and told names it, its order, and how its charge ended, by whom and when,
// as both orders' card windows do until a user with the right CCProcessing has seen it
// there (unseenDoubledReferences).
// NotHeld when the database holds no row of the charge.
ApprovalRows writeApprovalRows(data::Connection& c, const CardTransaction& approval);
// Whether the approval of the charge, under the gateway's reference, is recorded: its charge
// ended as approved, its late approval marked (also one that replaced a settled row), or the
// charge settled as charged under that reference.
bool approvalIsRecorded(data::Connection& c, const QString& chargeId, const QString& reference);
// True while the workstation that started the charge can still finish it: its process holds
// the charge (CardChargeHold). Asked on `c` without waiting.
bool cardChargeStillRunning(data::Connection& c, const QString& chargeId);
// Why the charge, under way, cannot be settled now, naming its workstation and start once;
// empty when it can (or is no longer under way). Until its deadline has passed on the database's
// clock its request can still be answered, whatever any lock says; after it, the workstation
// can still finish it while it holds the charge (cardChargeStillRunning). A row of an older
// build records no deadline: its request is taken as answerable until its start plus the
// longest an older build could wait for the gateway (32,767 seconds, and a minute).
QString whyNotSettledYet(data::Connection& c, const QString& chargeId);
// Why a charge under way cannot be settled while it runs, naming its workstation and start.
QString stillRunningText(const QString& workstation, const QDateTime& started);

// The same for a decline: its transaction row written and the charge ended as declined.
void writeDeclineRows(data::Connection& c, const CardTransaction& decline);
// Whether a transaction row of the charge is stored.
bool chargeIsRecorded(data::Connection& c, const QString& chargeId);

// A text of a gateway's reply (or of a kept approval) as the database takes it: each control
// character (NUL among them) and each broken character made U+FFFD.
QString storableCardText(const QString& text);
// A gateway reference in the one form every row stores and every check, lock and list compares:
// without blanks, control or format characters (a zero-width space, a byte-order mark, a NUL, a
// tab) or U+FFFD at either end, and as the database takes it (storableCardText). Letter case
// stays as given: the database compares text regardless of it, and so do the checks.
QString cardReferenceText(const QString& reference);
// Whether the reference is nothing in that form.
bool blankCardReference(const QString& reference);
// The refusal of a settling as charged under a blank reference: nothing is written.
CardRecord noReferenceRecord();

// The order's approvals recorded after their charge had ended that no user with the right
// CCProcessing has seen yet, as the card window tells them; chargeIds gets their charges. Those
// this build marked (LateReference), and an approved row that an older build wrote into a
// charge already settled as not charged or ended as not sent.
QStringList unseenLateApprovals(const OrderRef& order, QStringList* chargeIds);
// Marks the charges' late approvals as seen by the signed-in user, within the bound; a failure
// is logged, and they are told again next time.
void markLateApprovalsSeen(const QStringList& chargeIds);
// The approvals recorded under a gateway reference that an approved row of another charge (or
// of none) held already, where either of the two is the order's, that no user with the right
// CCProcessing has seen yet in a card window of this order, as that window tells them (the
// other order's tells them too, until seen there); chargeIds gets the charges whose approval
// came second.
QStringList unseenDoubledReferences(const OrderRef& order, QStringList* chargeIds);
// Marks them seen for the order by the signed-in user, as markLateApprovalsSeen does: no card
// window of that order tells them again.
void markDoubledReferencesSeen(const OrderRef& order, const QStringList& chargeIds);

// Runs one write of card rows on the main connection within `bound`, any failure told as its
// outcome (and logged, naming `what`).
CardRecord writeCardRows(const data::WaitLimit& bound, const QString& what, const std::function<void(data::Connection&)>& write);
// True while such a write runs.
bool cardRowsBeingWritten();

// The identity of the main database (Schema::storedIdentity), read now; when it cannot be
// read, the one last read for the same settings (knownCardDatabaseIdentity).
QString cardDatabaseIdentity();
// The identity last read for the main database as the settings name it now, without asking
// it; empty when none was read.
QString knownCardDatabaseIdentity();
// The main database as the settings name it now, as text (engine, host, port, name, schema):
// the key of the identity last read, and how an older build named the database of a kept
// approval.
QString cardSettingsText();
// The main database as the settings name it, for messages: "PostgreSQL database tessary on
// db.example:5432", "SQLite database /data/tessary.db".
QString cardDatabaseName();

// The bound on the database's waits around a charge: 20 seconds, so that a clerk is told of an
// approval within a minute whatever the link does. Tests shorten it.
std::chrono::milliseconds cardWaitLimit();
void setCardWaitLimit(std::chrono::milliseconds limit);
// What a charge's deadline adds to its gateway's time-out: the time from the start's reading of
// the database's clock to its request reaching the gateway (kCardRequestTransit of it for the
// way there). 10 seconds; tests shorten it.
std::chrono::milliseconds cardDeadlineMargin();
void setCardDeadlineMargin(std::chrono::milliseconds margin);

// While one lives, the work that follows earlier commits of the main connection, learnt
// stored meanwhile, waits (Connection::holdLateFollowUp): it runs once the hold ends, after the
// charge and outside every bound of it, so that none of them cuts it short.
class CardFollowUpHold {
public:
    CardFollowUpHold();
    ~CardFollowUpHold();
    CardFollowUpHold(const CardFollowUpHold&) = delete;
    CardFollowUpHold& operator=(const CardFollowUpHold&) = delete;

private:
    data::Connection* held_ = nullptr;
};

// An amount as the card window shows it: "$1,234.50".
QString cardAmountText(Money amount);

// The writer lock every write of the charge takes, inside its transaction.
QString cardChargeLock(const QString& chargeId);
// The process lock of a charge, which the process that sends it holds (CardChargeHold).
QString cardChargeHoldLock(const QString& chargeId);
// The writer lock every start, record, decline and settle of a charge of the order takes,
// inside its transaction and before the charge's own lock; a save's check of the order's total
// (chargedAboveTotalText) takes it too, after the save's other locks. Whoever holds it takes no
// lock of the order's header, stock or lines, so no one waits for it in a ring.
QString cardOrderLock(const OrderRef& order);
// The writer lock a settling as charged and a recording of an approval take on the gateway's
// reference they record (with the order's and the charge's, at once), so that each decides
// on what the other wrote under that reference.
QString cardReferenceLock(const QString& reference);

}  // namespace common::card
