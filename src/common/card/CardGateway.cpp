#include "common/card/CardGateway.h"

#include "common/Session.h"
#include "common/UserRights.h"
#include "common/card/CardApprovals.h"
#include "platform/cipher/TextCipher.h"
#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/data/Procedures.h"
#include "platform/data/Schema.h"
#include "platform/data/Transaction.h"
#include "platform/data/WaitLimit.h"
#include "platform/settings/IniFile.h"
#include "platform/trace/Trace.h"
#include "platform/ui/WindowRegistry.h"

#include <QDateTime>
#include <QUrl>
#include <limits>
#include <optional>

namespace common::card {
namespace {

constexpr int kDefaultTimeoutSeconds = 30;
// The header that tells Payflow how long it may take to answer.
const QByteArray kPayflowTimeoutHeader = QByteArrayLiteral("X-VPS-Timeout");

// A stored enciphered text made readable: trimmed, deciphered, trimmed, each blank "-".
QString decipherText(const QString& stored) {
    const QString text = stored.trimmed();
    if (text.isEmpty()) return QString();
    const cipher::CipherResult r = cipher::TextCipher().Decrypt(text);
    if (!r) return QString();
    return r.text.trimmed().replace(QLatin1Char(' '), QLatin1Char('-'));
}

// One name-value pair of a Payflow body: the value's length in bytes as its tag, so that
// "&" and "=" inside a value need no escaping.
QByteArray tagged(const char* name, const QString& value) {
    const QByteArray bytes = value.toUtf8();
    return QByteArray(name) + '[' + QByteArray::number(bytes.size()) + "]=" + bytes;
}

QByteArray formField(const char* name, const QString& value) { return QByteArray(name) + '=' + QUrl::toPercentEncoding(value); }

QString requestId(const CardSale& sale) { return QString::number(sale.orderId) + QLatin1Char('-') + QString::number(sale.shipSeqNo); }

QString expiry(const CardSale& sale) { return expiryMonthText(sale.expMonth) + sale.expYear; }

// A field of a reply as the gateway sent it, for the trace log: each control byte and "\\"
// written as \xNN, so that a NUL shows.
QString escapedField(const QByteArray& element) {
    QByteArray out;
    for (const char ch : element) {
        const auto b = static_cast<unsigned char>(ch);
        if (b < 0x20 || b == 0x7f || b == '\\') out += "\\x" + QByteArray::number(b, 16).rightJustified(2, '0');
        else out += ch;
    }
    return QString::fromUtf8(out);
}

// Splits at the separator, each element at its first "=" only; calls take(name, value, raw)
// with the value as the database takes it (storableCardText) and as it came (a reference is
// trimmed before anything else is done to it), and take returns true when it read the field.
// When a read field's value had to be changed, the fields read go to the trace log as the
// gateway sent them (nothing else of the reply, which may carry card data).
template <typename Take>
void readPairs(const QByteArray& body, char separator, Take take) {
    QStringList read;
    bool changed = false;
    for (QByteArray element : body.split(separator)) {
        if (separator == '\n' && element.endsWith('\r')) element.chop(1);
        const qsizetype eq = element.indexOf('=');
        const QString name = QString::fromUtf8(eq < 0 ? element : element.left(eq));
        const QString raw = eq < 0 ? QString() : QString::fromUtf8(element.mid(eq + 1));
        const QString value = storableCardText(raw);
        if (!take(name, value, raw)) continue;
        read << escapedField(element);
        changed = changed || value != raw;
    }
    if (changed)
        trace::logError(QStringLiteral("CreditCardProcessing"), QStringLiteral("ReadGatewayReply"),
                        QStringLiteral("The card gateway's reply held characters the database does not take; they are "
                                       "recorded as U+FFFD. Its fields as sent: %1")
                            .arg(read.join(QStringLiteral(" | "))));
}

SaleResult refused(const QString& message, SaleOutcome outcome = SaleOutcome::Refused) {
    SaleResult r;
    r.outcome = outcome;
    r.message = message;
    return r;
}

const QString kUnknownMessage = QStringLiteral(
    "No result came from the card gateway (%1). Whether the card was charged is unknown: check the transaction at "
    "the gateway before charging again.");

// The row of an attempt as the gateway answered it.
CardTransaction transactionOf(const CardSale& sale, const GatewayReply& reply) {
    CardTransaction t;
    t.order = {CustomerKey(sale.customerId, sale.division, sale.department), sale.orderId};
    t.shipSeqNo = sale.shipSeqNo;
    t.when = QDateTime::currentDateTime();
    t.account = maskCardNumber(sale.cardNumber);
    t.expDate = expiry(sale);
    t.comment1 = sale.comment1;
    t.comment2 = sale.comment2;
    t.amount = sale.amount;
    t.address = sale.street;
    t.zip = sale.postalCode;
    t.reference = reply.reference;
    t.result = reply.result;
    t.message = reply.message;
    t.approvalCode = reply.approvalCode;
    t.avsAddress = reply.avsAddress;
    t.avsZip = reply.avsZip;
    return t;
}

const QString kCannotRecord = QStringLiteral(
    "This workstation cannot record the charge now, so nothing was sent to the card gateway and the card was not charged.\n");
const QString kCountsUntilSettled =
    QStringLiteral("the charge counts as charged on every workstation, until it is settled in the order's card window.");
const QString kCountedUntilSettled = QStringLiteral(" Meanwhile ") + kCountsUntilSettled;

// Why a charge is not sent when its row under way could not be committed.
QString notStarted(const CardRecord& start) {
    if (start.outcome != CardRecording::Unknown) return kCannotRecord + start.cause;
    return kCannotRecord + QStringLiteral(
                               "The connection to the database was lost while the charge was being noted as under way; should "
                               "the database have kept it, it is ended as not sent once the database says so.");
}

// What follows a request known not to have gone out: its charge is ended as not sent.
QString endNotSent(const QString& chargeId) {
    const CardRecord ended = endCardChargeNotSent(chargeId);
    if (ended.outcome == CardRecording::Stored) return QString();
    return QStringLiteral(" The charge could not be ended as not sent (%1): ")
               .arg(ended.outcome == CardRecording::Unknown ? QStringLiteral("the answer to its commit was lost") : ended.error) +
           kCountsUntilSettled;
}

// What the user is told of an approval whose row is not known to be stored.
QString approvedMessage(const CardRecord& record, const QString& notKept, const QString& reference) {
    if (!notKept.isEmpty())
        return QStringLiteral(
                   "The card was charged, but the transaction could not be recorded (%1), and this workstation could not "
                   "keep it to record later (%2). Note the gateway's reference %3: the order must not be charged again.")
            .arg(record.outcome == CardRecording::Unknown ? QStringLiteral("it is not known whether it was saved") : record.error, notKept,
                 reference);
    const QString meanwhile = QStringLiteral("the order must not be charged again meanwhile.");
    if (record.outcome == CardRecording::Unknown)
        return QStringLiteral(
                   "The card was charged (the gateway's reference %1), but it is not known whether its transaction "
                   "was recorded: the connection to the database was lost while it was being saved. Unless it was, it "
                   "will be recorded when the database can take it; ")
                   .arg(reference) +
               meanwhile;
    return QStringLiteral(
               "The card was charged, but the transaction could not be recorded yet (%1). It will be recorded under the "
               "gateway's reference %2 when the database can take it; ")
               .arg(record.error, reference) +
           meanwhile;
}

}  // namespace

int GatewaySettings::timeoutSeconds() const {
    bool ok = false;
    const int seconds = timeout.trimmed().toInt(&ok);
    return ok && seconds > 0 && seconds <= std::numeric_limits<qint16>::max() ? seconds : kDefaultTimeoutSeconds;
}

GatewaySettings readGatewaySettings() {
    const QString shared = settings::findFileNoCase(settings::programFolder(), settings::kSharedIniName);
    auto plain = [&shared](const char* key) { return GetIniString(shared, kCardSection, QLatin1String(key), QString()); };
    auto secret = [&plain](const char* key) { return decipherText(plain(key)); };
    const QString user = settings::userIniPath();
    GatewaySettings s;
    s.server = plain("SERVER");
    s.port = plain("PORT");
    s.timeout = plain("TIMEOUT");
    s.caFile = plain("CAFILE");
    s.vendor = secret("VENDOR");
    s.partner = secret("PARTNER");
    s.usBankAddress = secret("USBANK_ADDRESS");
    s.merchantId = secret("USBANK_MERCHANT_ID");
    s.usBankUserId = secret("USBANK_USER_ID");
    s.usBankPin = secret("USBANK_PIN");
    s.user = decipherText(GetIniString(user, QStringLiteral("Misc"), QStringLiteral("ONE"), QString()));
    s.password = decipherText(GetIniString(user, QStringLiteral("Misc"), QStringLiteral("TWO"), QString()));
    return s;
}

QString DecipherCardNumber(const QString& stored) { return decipherText(stored); }

QString maskCardNumber(const QString& number) {
    QString digits;
    for (QChar c : number)
        if (c.isDigit()) digits += c;
    const QString stars(12, QLatin1Char('*'));
    return digits.size() < 4 ? stars + QStringLiteral("****") : stars + digits.right(4);
}

QString amountText(Money amount) { return amount.toString(2); }

QString expiryYearText(const QString& year) {
    const QString trimmed = year.trimmed();
    return trimmed.size() > 2 ? trimmed.mid(2, 2) : year;
}

QString expiryMonthText(const QString& month) {
    bool ok = false;
    const int m = month.trimmed().toInt(&ok);
    return ok && m >= 0 ? QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')) : month;
}

net::HttpsRequest payflowRequest(const CardSale& sale) {
    const GatewaySettings& g = sale.gateway;
    net::HttpsRequest r;
    r.url = QStringLiteral("https://") + g.server.trimmed() + QLatin1Char(':') + QString::number(g.port.trimmed().toUShort());
    r.headers = {{"Content-Type", "text/namevalue"},
                 {kPayflowTimeoutHeader, QByteArray::number(g.timeoutSeconds())},
                 {"X-VPS-Request-ID", requestId(sale).toUtf8()}};
    const QList<QByteArray> fields{tagged("USER", g.user.trimmed()),
                                   tagged("VENDOR", g.vendor.trimmed()),
                                   tagged("PARTNER", g.partner.trimmed()),
                                   tagged("PWD", g.password.trimmed()),
                                   tagged("TRXTYPE", QStringLiteral("S")),
                                   tagged("TENDER", QStringLiteral("C")),
                                   tagged("ACCT", sale.cardNumber.trimmed()),
                                   tagged("EXPDATE", expiry(sale)),
                                   tagged("AMT", amountText(sale.amount)),
                                   tagged("ZIP", sale.postalCode.trimmed()),
                                   tagged("COMMENT1", sale.comment1.trimmed()),
                                   tagged("COMMENT2", sale.comment2.trimmed()),
                                   tagged("STREET", sale.street.trimmed())};
    r.body = QByteArray(fields.join('&'));
    r.caFile = g.caFile;
    r.connectTimeoutSeconds = r.totalTimeoutSeconds = g.timeoutSeconds();
    return r;
}

net::HttpsRequest usBankRequest(const CardSale& sale) {
    const GatewaySettings& g = sale.gateway;
    net::HttpsRequest r;
    r.url = QStringLiteral("https://") + g.usBankAddress.trimmed();
    r.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
    const QList<QByteArray> fields{formField("ssl_merchant_id", g.merchantId.trimmed()),
                                   formField("ssl_user_id", g.usBankUserId.trimmed()),
                                   formField("ssl_pin", g.usBankPin.trimmed()),
                                   formField("ssl_transaction_type", QStringLiteral("ccsale")),
                                   formField("ssl_card_number", sale.cardNumber.trimmed()),
                                   formField("ssl_exp_date", expiry(sale)),
                                   formField("ssl_amount", amountText(sale.amount)),
                                   formField("ssl_avs_address", sale.street.trimmed()),
                                   formField("ssl_avs_zip", sale.postalCode.trimmed()),
                                   formField("ssl_show_form", QStringLiteral("false")),
                                   formField("ssl_result_format", QStringLiteral("ASCII")),
                                   formField("ssl_cvv2cvc2_indicator", QStringLiteral("0")),
                                   formField("ssl_cvv2cvc2", QStringLiteral("000")),
                                   formField("ssl_card_present", QStringLiteral("N")),
                                   formField("ssl_invoice_number", requestId(sale))};
    r.body = QByteArray(fields.join('&'));
    r.caFile = g.caFile;
    r.connectTimeoutSeconds = r.totalTimeoutSeconds = g.timeoutSeconds();
    return r;
}

GatewayReply parsePayflowReply(const QByteArray& body) {
    GatewayReply r;
    readPairs(body, '&', [&r](const QString& name, const QString& value, const QString& raw) {
        if (name == QLatin1String("RESULT")) r.result = value;
        else if (name == QLatin1String("PNREF")) r.reference = cardReferenceText(raw);
        else if (name == QLatin1String("RESPMSG")) r.message = value;
        else if (name == QLatin1String("AUTHCODE")) r.approvalCode = value;
        else if (name == QLatin1String("AVSADDR")) r.avsAddress = value;
        else if (name == QLatin1String("AVSZIP")) r.avsZip = value;
        else return false;
        return true;
    });
    return r;
}

GatewayReply parseUsBankReply(const QByteArray& body) {
    GatewayReply r;
    readPairs(body, '\n', [&r](const QString& name, const QString& value, const QString& raw) {
        if (name == QLatin1String("ssl_result") || name == QLatin1String("errorCode")) r.result = value;
        else if (name == QLatin1String("ssl_txn_id")) r.reference = cardReferenceText(raw);
        else if (name == QLatin1String("ssl_result_message") || name == QLatin1String("errorName")) r.message = value;
        else if (name == QLatin1String("ssl_approval_code")) r.approvalCode = value;
        else if (name == QLatin1String("ssl_avs_response")) r.avsAddress = r.avsZip = value;
        else return false;
        return true;
    });
    return r;
}

namespace {

// Why the sale cannot go out as it is: no right, no gateway chosen, no amount, or the chosen
// gateway's settings missing; nothing when it can.
std::optional<SaleResult> refusedAsItIs(const CardSale& sale, bool payflow, bool usBank) {
    if (!UserHasRight(QStringLiteral("CCProcessing"))) return refused(ui::kNoRightMessage);
    if (!payflow && !usBank)
        return refused(QStringLiteral("No card gateway is chosen ([GENERAL_SETTINGS] CCPROCESSOR was neither PAYFLOW nor "
                                      "USBANK when the program started; a change there counts after a restart): nothing was "
                                      "charged."),
                       SaleOutcome::NoGateway);
    if (sale.amount <= Money()) return refused(QStringLiteral("The amount to process must be more than $0.00: nothing was charged."));
    if (payflow) {
        bool ok = false;
        const int port = sale.gateway.port.trimmed().toUShort(&ok);
        if (sale.gateway.server.trimmed().isEmpty() || !ok || port <= 0)
            return refused(QStringLiteral("The card gateway's server or port ([CCPROCESSING] SERVER and PORT of %1) is "
                                          "not set up: nothing was charged.")
                               .arg(settings::kSharedIniName));
    } else if (sale.gateway.usBankAddress.trimmed().isEmpty()) {
        return refused(QStringLiteral("The card gateway's address ([CCPROCESSING] USBANK_ADDRESS of %1) is not set up: "
                                      "nothing was charged.")
                           .arg(settings::kSharedIniName));
    }
    return std::nullopt;
}

// Why no charge can go out on the main database: it holds no identity (its row in
// "__schema" was deleted); nothing when it holds one, or cannot be read now (the charge's start
// then says why).
std::optional<QString> databaseWithoutIdentity() {
    try {
        const data::WaitLimit bound(cardWaitLimit());
        if (!data::Schema::storedIdentity(data::MainConnection()).trimmed().isEmpty()) return std::nullopt;
    } catch (const data::DbError&) {
        return std::nullopt;
    }
    return QStringLiteral(
               "The %1 holds no identity (its row \"identity\" in \"__schema\" is missing), so an approval could not be kept "
               "on this workstation to be recorded in it later. No card can be charged on it until it has one again.")
        .arg(cardDatabaseName());
}

// Records what the gateway answered with a result code, for the charge.
void recordAnswer(const CardSale& sale, const CardCharge& charge, SaleResult& result) {
    const bool approved = result.resultCode == kApprovedCode;
    result.outcome = approved ? SaleOutcome::Approved : SaleOutcome::Declined;
    // The reference of every approval is kept, whatever becomes of its row.
    if (approved)
        trace::logInfo(QStringLiteral("CreditCardProcessing"),
                       QStringLiteral("The card gateway approved %1 for order %2, ship sequence %3: reference %4.")
                           .arg(amountText(sale.amount))
                           .arg(sale.orderId)
                           .arg(sale.shipSeqNo)
                           .arg(trace::valueText(result.reply.reference)));
    // An approval is on this workstation's disk before its row is written.
    CardTransaction row = transactionOf(sale, result.reply);
    row.chargeId = charge.id;
    const QString notKept = approved ? keepCardApproval(row, charge) : QString();
    const CardRecord record = approved ? recordCardApproval(row) : recordCardDecline(row);
    result.recorded = record.outcome == CardRecording::Stored;
    result.recordUnknown = record.outcome == CardRecording::Unknown;
    if (approved && result.recorded) {
        // An approval that landed on a charge already ended is recorded and told.
        result.message = record.told;
    } else if (approved) {
        result.message = approvedMessage(record, notKept, result.reply.reference);
    } else if (!result.recorded) {
        result.message = result.recordUnknown
                             ? QStringLiteral(
                                   "The sale was declined (result %1); it is not known whether the attempt was "
                                   "recorded.")
                                   .arg(result.resultCode)
                             : QStringLiteral("The sale was declined (result %1), and the attempt could not be recorded (%2).")
                                   .arg(result.resultCode, record.error);
    }
}

bool keptApprovalOf(const OrderRef& order, const QString& chargeId) {
    for (const CardTransaction& a : keptCardApprovals(order))
        if (a.chargeId == chargeId) return true;
    return false;
}

}  // namespace

SaleResult ProcessCardSale(const CardSale& sale) {
    const QString processor = Session::instance().settings().CcProcessor;
    const bool payflow = processor == kPayflow;
    if (std::optional<SaleResult> refusal = refusedAsItIs(sale, payflow, processor == kUsBank)) return *refusal;
    // Approvals kept in a file that cannot be read may be this order's: nothing goes out.
    if (const QString fault = keptCardApprovalsFault(); !fault.isEmpty())
        return refused(QStringLiteral("Nothing was sent to the card gateway and the card was not charged.\n") + fault);
    // An approval is kept for the database by its identity: without one it could never be
    // recorded later.
    if (const std::optional<QString> lacking = databaseWithoutIdentity())
        return refused(QStringLiteral("Nothing was sent to the card gateway and the card was not charged.\n") + *lacking);
    // Work that follows earlier commits, learnt stored while the charge runs, waits until it is done.
    const CardFollowUpHold held;
    // Approvals this workstation keeps go to the database first, where it can take them.
    recordKeptCardApprovals(KeptRound::Untold);
    // The charge is under way in the database before its request goes out: every workstation
    // counts it as charged from now on.
    const OrderRef order{CustomerKey(sale.customerId, sale.division, sale.department), sale.orderId};
    const std::chrono::milliseconds requestTimeout = std::chrono::seconds(sale.gateway.timeoutSeconds());
    const CardChargeStart start = startCardCharge(order, sale.shipSeqNo, sale.amount, sale.shown, requestTimeout);
    if (start.record.outcome != CardRecording::Stored) return refused(notStarted(start.record));
    if (start.chargedMeanwhile || start.totalChanged) {
        const RestShown shown = sale.shown.value_or(RestShown{});
        QString said;
        if (start.totalChanged)
            said += QStringLiteral("The order's total changed meanwhile: it is %1, not %2 as shown. ")
                        .arg(cardAmountText(start.totalNow), cardAmountText(shown.total));
        if (start.chargedMeanwhile)
            said += QStringLiteral("What the order has been charged changed meanwhile: it has been charged %1, not %2 as shown. ")
                        .arg(cardAmountText(start.chargedNow.total), cardAmountText(shown.charged));
        SaleResult r = refused(said + QStringLiteral("Nothing was sent to the card gateway and the card was not charged."));
        r.chargedMeanwhile = start.chargedMeanwhile;
        r.totalChanged = start.totalChanged;
        r.chargedNow = start.chargedNow;
        r.totalNow = start.totalNow;
        return r;
    }

    // Still this workstation's, still under way, and time left before its deadline: a Settle
    // elsewhere waits for that deadline, so the request never outlives it.
    const CardSending sending = confirmCardChargeSending(start.charge, requestTimeout);
    if (!sending.go)
        return refused(QStringLiteral("Nothing was sent to the card gateway and the card was not charged.\n") + sending.why +
                           endNotSent(start.charge.id),
                       SaleOutcome::NotSent);
    net::HttpsRequest request = payflow ? payflowRequest(sale) : usBankRequest(sale);
    // Never waiting past the deadline; decided again once the connection stands: the gateway is
    // told the time left until the deadline, and nothing goes out when too little is left.
    const std::chrono::steady_clock::time_point answerBy = sending.answerBy;
    const auto untilDeadline = std::chrono::duration_cast<std::chrono::milliseconds>(answerBy - std::chrono::steady_clock::now());
    request.totalTimeoutMilliseconds = std::max<qint64>(1, std::min(sending.allowed, untilDeadline).count());
    request.lastMoment = [answerBy, requestTimeout]() -> std::optional<QByteArray> {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(answerBy - std::chrono::steady_clock::now());
        const int seconds = cardGatewayTimeoutSeconds(left, requestTimeout);
        if (seconds <= 0) return std::nullopt;
        return QByteArray::number(seconds);
    };
    // Payflow is told that time; the second gateway is told nothing, its own limit bounds it.
    if (payflow) request.lastMomentHeader = kPayflowTimeoutHeader;
    const auto send = [&request] { return net::post(request); };
    // The request's own time-out ends the wait, by the deadline at the latest.
    const std::chrono::steady_clock::time_point latest =
        std::min(answerBy, std::chrono::steady_clock::now() + std::chrono::milliseconds(request.totalTimeoutMilliseconds));
    const net::HttpsReply answer = sale.awaitReply ? sale.awaitReply(send, latest) : send();
    SaleResult result;
    if (answer.failure == net::Failure::Withheld) {
        result = refused(QStringLiteral("Nothing was sent to the card gateway and the card was not charged.\nThe connection to the card "
                                        "gateway took too long: too little of the time the charge's request may take was left.") +
                             endNotSent(start.charge.id),
                         SaleOutcome::NotSent);
    } else if (!answer.ok()) {
        // A failure before any byte of the request went out (the connection, its handshake)
        // sent nothing: the charge ends as not sent.
        if (answer.outcomeUnknown()) result = refused(kUnknownMessage.arg(answer.error) + kCountedUntilSettled, SaleOutcome::Unknown);
        else result = refused(answer.error + QStringLiteral(" Nothing was charged.") + endNotSent(start.charge.id), SaleOutcome::NotSent);
    } else {
        result.reply = payflow ? parsePayflowReply(answer.body) : parseUsBankReply(answer.body);
        result.resultCode = result.reply.result;
        if (!result.resultCode.isEmpty()) {
            recordAnswer(sale, start.charge, result);
            // An approval kept here to record later is still this workstation's to finish.
            if (result.outcome == SaleOutcome::Approved && !result.recorded && keptApprovalOf(order, start.charge.id))
                start.hold->keepUntilRecorded();
        } else {
            result.outcome = SaleOutcome::Unknown;
            result.message =
                kUnknownMessage.arg(answer.status >= 400 ? QStringLiteral("the gateway answered with status %1").arg(answer.status)
                                                         : QStringLiteral("its answer held no result code")) +
                kCountedUntilSettled;
        }
    }
    result.started = true;
    result.chargeId = start.charge.id;
    return result;
}

}  // namespace common::card
