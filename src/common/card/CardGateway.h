#pragma once
// The card gateway client: one card sale (one charge against one shipment of one order)
// sent to the gateway that [GENERAL_SETTINGS] CCPROCESSOR names ("PAYFLOW" or "USBANK",
// exactly), its reply read, and the attempt recorded as one row of the card transactions
// when the gateway answered with a result code.
//
// Payflow receives a name-value body whose values carry length tags (NAME[n]=value); the
// second gateway receives its fields as a form-encoded POST body. Both go over HTTPS with
// the peer verified (net::post). Nothing of a request or a reply is logged, and the row
// stores the number charged masked to its last four digits. A reply longer than net::post's
// limit is cut off and, like any reply that stops short, leaves the outcome unknown.

#include "common/card/CardCharges.h"
#include "platform/net/HttpsClient.h"
#include "platform/types/Money.h"

#include <QByteArray>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

namespace common::card {

inline const QString kPayflow = QStringLiteral("PAYFLOW");
inline const QString kUsBank = QStringLiteral("USBANK");
inline const QString kApprovedCode = QStringLiteral("0");

// The card-gateway settings: [CCPROCESSING] of VK.INI in the program folder (whatever the
// command line names), the merchant's credentials stored enciphered; and the gateway user
// and password of the per-user settings file ([Misc] ONE and TWO, enciphered).
struct GatewaySettings {
    QString server;         // SERVER: Payflow's host
    QString port;           // PORT: Payflow's port, as written
    QString timeout;        // TIMEOUT: seconds, as written
    QString caFile;         // CAFILE: certificates to trust instead of the system's
    QString vendor;         // VENDOR (enciphered): Payflow's merchant vendor
    QString partner;        // PARTNER (enciphered): Payflow's partner
    QString usBankAddress;  // USBANK_ADDRESS (enciphered): host and path of the second gateway
    QString merchantId;     // USBANK_MERCHANT_ID (enciphered)
    QString usBankUserId;   // USBANK_USER_ID (enciphered)
    QString usBankPin;      // USBANK_PIN (enciphered)
    QString user;           // per-user ONE: the Payflow user
    QString password;       // per-user TWO: the Payflow password

    // TIMEOUT as seconds: a missing, unreadable or non-positive value gives 30.
    int timeoutSeconds() const;
};

inline const QString kCardSection = QStringLiteral("CCPROCESSING");
// Reads the settings; a value that cannot be deciphered reads as empty.
GatewaySettings readGatewaySettings();

// One sale as the card sale window prepares it.
struct CardSale {
    GatewaySettings gateway;
    qint32 orderId = 0;
    qint16 shipSeqNo = 0;
    QString customerId, division, department;
    QString cardNumber;  // the number charged (plain); the row keeps its last four digits
    QString expMonth;    // the month box's text
    QString expYear;     // two digits (expiryYearText)
    QString comment1;    // order id, "-", ship sequence
    QString comment2;    // the order's purchase-order number
    Money amount;
    QString street;
    QString postalCode;
    // What the window showed of the order when Charge was pressed, its total and what it had
    // been charged: the charge is sent only when the order holds exactly both when its row is
    // written. Nothing: no such check (a sale no window offered).
    std::optional<RestShown> shown;
    // How the request is waited for: given what sends it and the moment by which its answer
    // comes at the latest, runs the sending and returns its reply (a window runs it on a thread
    // of its own and goes on answering). Empty: sent and waited for here. The sending, and the
    // request's lastMoment within it, touch no database and no window: any thread may run them.
    using ReplyAwaiter =
        std::function<net::HttpsReply(const std::function<net::HttpsReply()>& send, std::chrono::steady_clock::time_point answerBy)>;
    ReplyAwaiter awaitReply;
};

// What the gateway answered.
struct GatewayReply {
    QString result, reference, message, approvalCode, avsAddress, avsZip;
};

enum class SaleOutcome {
    Approved,   // result exactly "0"
    Declined,   // any other result code
    NoGateway,  // CCPROCESSOR names no gateway: nothing sent
    Refused,    // not sent: no right, an amount of 0 or less, a setting that cannot be used,
                // approvals kept on this workstation that cannot be read, or a main database
                // that cannot record the charge (unreachable, or refusing this workstation)
    NotSent,    // the gateway could not be reached or the secure connection failed
    Unknown,    // sent, but no result came (time-out, dropped connection, no result code)
};

struct SaleResult {
    QString resultCode;  // the gateway's result code, empty when none came
    SaleOutcome outcome = SaleOutcome::Refused;
    bool recorded = false;       // the row was written
    bool recordUnknown = false;  // the answer to the row's commit was lost: it may be stored
    bool started = false;        // the charge was noted under way (and its request sent)
    QString chargeId;            // then: the charge's identifier
    QString message;             // for the user, empty for a plain approval or decline
    GatewayReply reply;
    // Refused, nothing sent: the order had been charged otherwise than the window showed, or
    // its total was otherwise, or both.
    bool chargedMeanwhile = false;
    bool totalChanged = false;
    ChargedNow chargedNow;  // then: what counted as charged when that was found
    Money totalNow;         // and the order's total
};

// Sends the sale and records it; the gateway is the session's CcProcessor. Checks the right
// CCProcessing and refuses an amount of 0 or less; sends nothing while the approvals kept on
// this workstation cannot be read, nor unless the charge's row under way is committed in the
// main database (CardCharges.h), so that every workstation counts it and an approval
// can be recorded, nor when the order's total or what it has been charged is otherwise than
// sale.shown says.
// This process holds the charge (CardChargeHold) until its outcome is recorded: while an
// approval is kept unrecorded on this workstation, until it is recorded. A request known not
// to have gone out ends the charge; one whose outcome is unknown leaves it under way, to be
// settled after checking at the gateway. Once the connection to the gateway stands, the
// request goes out only while enough is left before the charge's deadline
// (cardGatewayTimeoutSeconds), and Payflow is told the time-out that ends by then in place of
// the whole TIMEOUT. The gateway's reference of every approval goes to the trace log, and an
// approval whose row is not known to be stored is told as charged, with that reference.
SaleResult ProcessCardSale(const CardSale& sale);

// The stored card number made readable: deciphered, trimmed, each blank made "-". A value
// that cannot be deciphered gives the empty text.
QString DecipherCardNumber(const QString& stored);

// --- the pieces, for the window and the tests ------------------------------------------

// The card number as users without the right PCard and the transaction row see it: twelve
// "*" and its last four digits (all "*" when it has fewer than four digits).
QString maskCardNumber(const QString& number);
// The amount as both gateways take it: to the cent, with a decimal point and no grouping,
// whatever the locale: 12.50, 100.00, 0.05.
QString amountText(Money amount);
// The expiry year as sent: characters 3 and 4 of a year longer than 2 characters ("2027"
// gives "27"), else the text as it is.
QString expiryYearText(const QString& year);
// The expiry month as two digits ("5" gives "05"); text that is not a number stays as it is.
QString expiryMonthText(const QString& month);

// The requests as they go out when the whole TIMEOUT is left (ProcessCardSale tells the time
// left in the end).
net::HttpsRequest payflowRequest(const CardSale& sale);
net::HttpsRequest usBankRequest(const CardSale& sale);
// The replies as read: each element split at its first "=" only; a later value of a name wins.
GatewayReply parsePayflowReply(const QByteArray& body);
GatewayReply parseUsBankReply(const QByteArray& body);

}  // namespace common::card
