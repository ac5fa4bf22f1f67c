#include "common/card/CardCharges.h"

#include "common/Session.h"
#include "common/card/CardApprovals.h"
#include "platform/controls/FieldText.h"
#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/data/Dialect.h"
#include "platform/data/FaultHook.h"
#include "platform/data/Procedures.h"
#include "platform/data/Recordset.h"
#include "platform/data/Schema.h"
#include "platform/data/Transaction.h"
#include "platform/data/WaitLimit.h"
#include "platform/trace/Trace.h"
#include "platform/types/DateText.h"
#include "platform/types/MoneyValue.h"
#include "platform/ui/Prompter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QScopeGuard>
#include <QSet>
#include <QSysInfo>
#include <QUuid>

namespace common::card {
namespace {

const QString kSource = QStringLiteral("CreditCardProcessing");
const QString kSignature = QStringLiteral("CardCharges");
const QString kCharges = QStringLiteral("CardCharges");

// The states of a charge's row.
const QString kUnderWay = QStringLiteral("U");
const QString kApproved = QStringLiteral("A");
const QString kDeclined = QStringLiteral("D");
const QString kNotSent = QStringLiteral("N");
const QString kSettledCharged = QStringLiteral("C");
const QString kSettledNotCharged = QStringLiteral("X");

int writesRunning = 0;

std::chrono::milliseconds& waitLimit() {
    static std::chrono::milliseconds limit{std::chrono::seconds(20)};
    return limit;
}

std::chrono::milliseconds& deadlineMargin() {
    static std::chrono::milliseconds margin{std::chrono::seconds(10)};
    return margin;
}

// The longest an older build, which records no deadline, could wait for the gateway's answer:
// its TIMEOUT setting at most 32,767 seconds. A minute more covers the time before its request
// went out and a workstation clock that differs from this one's.
constexpr qint64 kOlderBuildLongestWaitSeconds = 32767 + 60;

// A date and time stored as UTC, read back.
QDateTime storedUtc(const QVariant& v) {
    const QDateTime at = v.toDateTime();
    return at.isValid() ? QDateTime(at.date(), at.time(), Qt::UTC) : QDateTime();
}

// The moment after which the charge's request can no longer be answered, in UTC on the
// database's clock: the deadline its row records. A row written by an older build records
// none: its start (that workstation's clock, written as local time) plus the longest such a
// build could wait. Invalid when the row holds neither.
QDateTime chargeDeadline(const QVariant& deadline, const QVariant& started) {
    if (const QDateTime d = storedUtc(deadline); d.isValid()) return d;
    const QDateTime s = started.toDateTime();
    return s.isValid() ? s.toUTC().addSecs(kOlderBuildLongestWaitSeconds) : QDateTime();
}

QHash<QString, QString>& identitiesRead() {
    static QHash<QString, QString> read;
    return read;
}

QString userId() { return Session::instance().currentUserId().trimmed().left(5); }

// A row as an older build's kept approval is matched with it: reference, ship sequence, amount.
QString listedKey(const QString& reference, qint16 shipSeqNo, Money amount) {
    return QStringLiteral("%1\n%2\n%3").arg(reference.trimmed().toUpper()).arg(shipSeqNo).arg(amount.raw());
}

QString workstationName() { return QSysInfo::machineHostName().left(100); }

// The charges whose hold outlives its CardChargeHold, until their outcome is written.
QSet<QString>& keptHolds() {
    static QSet<QString> ids;
    return ids;
}

// The charges of this process whose start's commit lost its answer, by order: never sent, and
// ended as not sent by the next start of their order, before it reads what is charged.
QHash<QString, qint32>& startsNotSent() {
    static QHash<QString, qint32> ids;
    return ids;
}

// After the open transaction commits, a hold kept for the charge ends: its outcome is written.
void endKeptHoldAfterCommit(data::Connection& c, const QString& chargeId) {
    c.afterCommit([chargeId] {
        if (keptHolds().remove(chargeId)) data::ReleaseProcessLock(cardChargeHoldLock(chargeId));
    });
}

CardRecord failureOf(const QString& what, const data::DbError& e, bool late) {
    const data::DbError cause =
        late ? data::DbError(data::ErrorKind::Timeout, data::DbError::plainDescription(data::ErrorKind::Timeout)) : e;
    // A write held back names why; the plain sentence of any other kind leaves out what the
    // engine said.
    const QString plain = cause.cause().startsWith(data::kEarlierCommitUnanswered) ? data::kEarlierCommitUnanswered
                                                                                   : data::DbError::plainDescription(cause.kind());
    trace::logError(kSource, kSignature, QStringLiteral("%1 could not be written: %2").arg(trace::valueText(what), e.traceText()));
    const data::ErrorKind kind = cause.kind();
    const bool away = kind == data::ErrorKind::Unreachable || kind == data::ErrorKind::ConnectionLost || kind == data::ErrorKind::Timeout ||
                      kind == data::ErrorKind::NewerDatabase || kind == data::ErrorKind::CommitUnknown;
    if (e.kind() == data::ErrorKind::CommitUnknown) {
        CardRecord r{CardRecording::Unknown, QString(), QString()};
        r.databaseAway = true;
        return r;
    }
    const QString sentence = plain.isEmpty() ? cause.cause() : plain;
    CardRecord r{CardRecording::Failed, QStringLiteral("Error %1: %2").arg(cause.number()).arg(sentence), sentence};
    r.databaseAway = away;
    return r;
}

// Ends the charge's row in `state` when it is still under way; false when it is not.
bool endCharge(data::Connection& c, const QString& chargeId, const QString& state, const QString& reference) {
    endKeptHoldAfterCommit(c, chargeId);
    return c.exec(QStringLiteral("UPDATE %1 SET \"State\" = ?, \"Ended\" = ?, \"EndedBy\" = ?, \"Reference\" = ? WHERE \"ChargeId\" "
                                 "= ? AND \"State\" = ?")
                      .arg(data::q(kCharges)),
                  {state, QDateTime::currentDateTime(), userId(), storableCardText(reference), chargeId, kUnderWay})
               .rowsAffected > 0;
}

void writeTransaction(data::Connection& c, const CardTransaction& t) {
    data::CallProcedurePositional(QStringLiteral("proc_InsertCCTransaction"), cardTransactionRow(t), c);
}

// A charge whose start was learnt stored only after the clerk was told that nothing was sent:
// it is ended as not sent, or the clerk is told why it still counts.
void endChargeLearntLate(const QString& chargeId, const OrderRef& order, qint16 shipSeqNo, Money amount) {
    const CardRecord ended = endCardChargeNotSent(chargeId);
    if (ended.outcome == CardRecording::Stored) return;
    ui::msg(QStringLiteral("A card charge of %1 for order %2, ship sequence %3, was noted as under way while the connection to the "
                           "database was lost, and was not sent to the card gateway. It could not be ended as not sent (%4): it "
                           "counts as charged until it is settled in the order's card window.")
                .arg(cardAmountText(amount))
                .arg(order.orderId)
                .arg(shipSeqNo)
                .arg(ended.outcome == CardRecording::Unknown ? QStringLiteral("the answer to its commit was lost") : ended.error),
            ui::MessageIcon::Warning);
}

// The order of a charge's row read with its key first.
OrderRef chargeOrder(const data::Recordset& row) {
    return {CustomerKey(row.valueAt(0, 0).toString(), row.valueAt(0, 1).toString(), row.valueAt(0, 2).toString()),
            row.valueAt(0, 3).toInt()};
}

// Two gateway references are one when their text is, blanks and letter case aside.
bool sameReference(const QString& a, const QString& b) {
    return !a.trimmed().isEmpty() && a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

QString chargeText(const OrderRef& order, qint16 shipSeqNo, Money amount) {
    return QStringLiteral("%1 for order %2 of %3, ship sequence %4")
        .arg(cardAmountText(amount))
        .arg(order.orderId)
        .arg(order.customer.display())
        .arg(shipSeqNo);
}

// How a charge ended (state), by whom and when, where its row says so.
QString endedText(const QString& state, const QString& endedReference, const QString& endedBy, const QDateTime& ended) {
    QString how = state == kNotSent             ? QStringLiteral("ended as not sent")
                  : state == kDeclined          ? QStringLiteral("recorded as declined")
                  : state == kApproved          ? QStringLiteral("recorded as approved")
                  : state == kSettledNotCharged ? QStringLiteral("settled as not charged")
                  : state == kSettledCharged
                      ? QStringLiteral("settled as charged under the gateway's reference %1").arg(endedReference.trimmed())
                      : QStringLiteral("ended");
    if (!endedBy.trimmed().isEmpty()) how += QStringLiteral(" by %1").arg(endedBy.trimmed());
    if (ended.isValid()) how += QStringLiteral(" on %1").arg(types::general(ended));
    return how;
}

// What the clerk is told of an approval recorded after its charge had ended (state).
QString lateApprovalText(const OrderRef& order, qint16 shipSeqNo, Money amount, const QString& reference, const QString& state,
                         const QString& endedReference, const QString& endedBy, const QDateTime& ended) {
    const QString how = endedText(state, endedReference, endedBy, ended);
    return QStringLiteral(
               "The card approval of %1 (the gateway's reference %2) came after its charge had been %3. It is recorded as "
               "charged: the card may have been charged twice. Check at the card gateway and refund what was charged twice.")
        .arg(chargeText(order, shipSeqNo, amount), reference.trimmed(), how);
}

// An approved row that counts (no later approval replaced it).
struct CountingRow {
    int transId = 0;
    OrderRef order;
    qint16 shipSeqNo = 0;
    Money amount;
};

// The first approved row that counts under the gateway's reference, of another charge than
// `chargeId` or of none; nothing when none is stored (or the reference is blank).
std::optional<CountingRow> countingRowUnder(data::Connection& c, const QString& chargeId, const QString& reference) {
    if (reference.trimmed().isEmpty()) return std::nullopt;
    const data::Recordset rows =
        c.select(QStringLiteral("SELECT \"CustomerId\", \"Division\", \"Department\", \"OrderId\", \"ShipSeqNo\", \"Amount\", \"TransId\" "
                                "FROM \"CreditCardTransactions\" WHERE \"PNRef\" = ? AND \"Result\" = '0' AND \"ReplacedBy\" IS NULL AND "
                                "(\"ChargeId\" IS NULL OR \"ChargeId\" <> ?) ORDER BY \"TransId\""),
                 {storableCardText(reference.trimmed()), chargeId}, QString(), true);
    if (rows.count() == 0) return std::nullopt;
    return CountingRow{rows.valueAt(0, 6).toInt(), chargeOrder(rows), static_cast<qint16>(rows.valueAt(0, 4).toInt()),
                       moneyOfValue(rows.valueAt(0, 5))};
}

// Why a charge cannot be settled as charged under the gateway's reference: an approved row
// that counts under that reference is stored already, of another charge or of none (an older
// build's). A settling is never the money's only witness, so it never records a reference
// twice; empty when none is stored.
QString referenceRecordedText(data::Connection& c, const QString& chargeId, const QString& reference) {
    const std::optional<CountingRow> other = countingRowUnder(c, chargeId, reference);
    if (!other) return QString();
    return QStringLiteral(
               "the gateway's reference %1 is recorded already, as the approval of %2, and is not recorded twice. If this "
               "charge is that one, settle it as not charged. Nothing was changed")
        .arg(reference.trimmed(), chargeText(other->order, other->shipSeqNo, other->amount));
}

// What the clerk is told of the approval of the charge, recorded under a gateway reference that
// an approved row of another charge (or of none) held already (the charge's DoubledRow): both
// charges, the other's order, and how the other charge ended, by whom and when. Empty when the
// charge marks none.
QString doubledReferenceText(data::Connection& c, const QString& chargeId) {
    const data::Recordset rows = c.select(
        QStringLiteral(
            "SELECT u.\"CustomerId\", u.\"Division\", u.\"Department\", u.\"OrderId\", u.\"ShipSeqNo\", u.\"Amount\", "
            "COALESCE(u.\"LateReference\", u.\"Reference\"), o.\"CustomerId\", o.\"Division\", o.\"Department\", o.\"OrderId\", "
            "o.\"ShipSeqNo\", o.\"Amount\", o.\"TransDate\", v.\"State\", v.\"Reference\", v.\"EndedBy\", v.\"Ended\" FROM %1 u JOIN "
            "\"CreditCardTransactions\" o ON o.\"TransId\" = u.\"DoubledRow\" LEFT JOIN %1 v ON v.\"ChargeId\" = COALESCE(o.\"ChargeId\", "
            "(SELECT n.\"ChargeId\" FROM \"CreditCardTransactions\" n WHERE n.\"TransId\" = o.\"ReplacedBy\")) WHERE u.\"ChargeId\" = ?")
            .arg(data::q(kCharges)),
        {chargeId}, QString(), true);
    if (rows.count() == 0) return QString();
    auto v = [&rows](int col) { return rows.valueAt(0, col); };
    const OrderRef order{CustomerKey(v(0).toString(), v(1).toString(), v(2).toString()), v(3).toInt()};
    const OrderRef otherOrder{CustomerKey(v(7).toString(), v(8).toString(), v(9).toString()), v(10).toInt()};
    const QString how = v(14).isNull() ? QStringLiteral("recorded without a charge on %1").arg(types::general(v(13).toDateTime()))
                                       : QStringLiteral("whose charge was %1")
                                             .arg(endedText(v(14).toString(), v(15).toString(), v(16).toString(), v(17).toDateTime()));
    return QStringLiteral(
               "The card approval of %1 (the gateway's reference %2) is recorded, as the card was charged, but that reference is "
               "recorded already as the approval of %3, %4. One gateway reference is one charge: one of the two orders may count "
               "a charge it never had. Check the reference at the card gateway.")
        .arg(chargeText(order, static_cast<qint16>(v(4).toInt()), moneyOfValue(v(5))), v(6).toString().trimmed(),
             chargeText(otherOrder, static_cast<qint16>(v(11).toInt()), moneyOfValue(v(12))), how);
}

// Marks on the charge, in the open transaction, that its approval is recorded under a
// reference the row `other` holds too.
void markDoubledReference(data::Connection& c, const QString& chargeId, const CountingRow& other) {
    c.exec(QStringLiteral("UPDATE %1 SET \"DoubledRow\" = ? WHERE \"ChargeId\" = ?").arg(data::q(kCharges)), {other.transId, chargeId});
}

// What the clerk is told of the approval of a charge already settled as charged: the same
// money, counted once, under the gateway's reference and amount in place of the settled ones.
QString replacedSettlingText(const OrderRef& order, qint16 shipSeqNo, Money amount, const QString& reference,
                             const QString& settledReference, Money settledAmount, const QString& endedBy, const QDateTime& ended) {
    return QStringLiteral(
               "The card approval of %1 (the gateway's reference %2) came after its charge had been %3. It is the same charge and "
               "counts once: the gateway's reference %2 and amount %4 are recorded for it in place of the reference %5 and amount "
               "%6 it was settled under. The settled row stays listed and no longer counts.")
        .arg(chargeText(order, shipSeqNo, amount), reference.trimmed(), endedText(kSettledCharged, settledReference, endedBy, ended),
             cardAmountText(amount), settledReference.trimmed(), cardAmountText(settledAmount));
}

}  // namespace

QVariantList cardTransactionRow(const CardTransaction& t) {
    const CustomerKey& k = t.order.customer;
    // What a gateway answered, and what an approval kept by an older build holds, may carry
    // characters the database does not take.
    auto s = [](const QString& text) { return storableCardText(text); };
    QVariantList row{t.order.orderId, t.shipSeqNo, t.when, k.customerId, k.division, k.department, s(t.account), s(t.approvalCode)};
    row << QString() << s(t.expDate) << s(t.comment1) << s(t.comment2) << QStringLiteral("C") << QVariant::fromValue(t.amount)
        << s(t.address) << s(t.zip) << s(t.reference) << s(t.result) << s(t.message) << s(t.approvalCode) << s(t.avsAddress) << s(t.avsZip);
    // No charge: Null, which the unique index on the column lets any number of rows hold.
    row << (t.chargeId.isEmpty() ? QVariant() : QVariant(t.chargeId));
    return row;
}

QString cardSettingsText() {
    const data::ConnectionSpec db = data::MainConnectionSpec();
    return QStringList{db.engine == data::Engine::PostgreSQL ? QStringLiteral("PostgreSQL") : QStringLiteral("SQLite"), db.host,
                       QString::number(db.port), db.database, db.schema}
        .join(QLatin1Char('\n'));
}

QString cardAmountText(Money amount) { return controls::formatNumber(amount.toDouble(), QStringLiteral("$#,##0.00")); }

QString cardChargeLock(const QString& chargeId) { return QStringLiteral("CardCharges ") + chargeId.trimmed(); }

QString cardChargeHoldLock(const QString& chargeId) { return QStringLiteral("CardCharge sent ") + chargeId.trimmed(); }

QString cardOrderLock(const OrderRef& order) { return QStringLiteral("CardOrder %1").arg(order.orderId); }

QString cardReferenceLock(const QString& reference) {
    // As the reference is stored: a reply may hold characters the database does not take.
    return QStringLiteral("CardReference ") + storableCardText(reference.trimmed()).toLower();
}

std::chrono::milliseconds cardWaitLimit() { return waitLimit(); }

std::chrono::milliseconds cardDeadlineMargin() { return deadlineMargin(); }

void setCardDeadlineMargin(std::chrono::milliseconds margin) { deadlineMargin() = margin; }

void setCardWaitLimit(std::chrono::milliseconds limit) { waitLimit() = limit; }

bool cardRowsBeingWritten() { return writesRunning > 0; }

CardFollowUpHold::CardFollowUpHold() : held_(data::MainConnectionAsItIs()) {
    // A main connection not made yet keeps no work of earlier commits.
    if (held_) held_->holdLateFollowUp();
}

CardFollowUpHold::~CardFollowUpHold() {
    if (held_) held_->releaseLateFollowUp();
}

CardRecord writeCardRows(const data::WaitLimit& bound, const QString& what, const std::function<void(data::Connection&)>& write) {
    ++writesRunning;
    const auto done = qScopeGuard([] { --writesRunning; });
    try {
        write(data::MainConnection());
        return {CardRecording::Stored, QString(), QString()};
    } catch (const data::DbError& e) {
        return failureOf(what, e, bound.expired());
    } catch (const std::exception& e) {
        trace::logError(
            kSource, kSignature,
            QStringLiteral("%1 could not be written: %2").arg(trace::valueText(what), trace::valueText(QString::fromUtf8(e.what()))));
        return {CardRecording::Failed, QString::fromUtf8(e.what()), QString::fromUtf8(e.what())};
    }
}

QString cardDatabaseIdentity() {
    try {
        const QString identity = data::Schema::storedIdentity(data::MainConnection());
        identitiesRead().insert(cardSettingsText(), identity);
        return identity;
    } catch (const data::DbError&) {
        return knownCardDatabaseIdentity();
    }
}

QString knownCardDatabaseIdentity() { return identitiesRead().value(cardSettingsText()); }

QString cardDatabaseName() {
    const data::ConnectionSpec db = data::MainConnectionSpec();
    if (db.engine == data::Engine::SQLite) return QStringLiteral("SQLite database %1").arg(QDir::toNativeSeparators(db.database));
    QString name = QStringLiteral("PostgreSQL database %1").arg(db.database);
    if (!db.schema.isEmpty()) name += QStringLiteral(" (schema %1)").arg(db.schema);
    const QString host = db.host.isEmpty() ? QStringLiteral("this computer") : db.host;
    return name + QStringLiteral(" on %1").arg(db.port > 0 ? host + QLatin1Char(':') + QString::number(db.port) : host);
}

bool chargeIsRecorded(data::Connection& c, const QString& chargeId) {
    return c.scalar(QStringLiteral("SELECT 1 FROM \"CreditCardTransactions\" WHERE \"ChargeId\" = ?"), {chargeId}).isValid();
}

bool approvalIsRecorded(data::Connection& c, const QString& chargeId, const QString& reference) {
    const data::Recordset r =
        c.select(QStringLiteral("SELECT \"State\", \"Reference\", \"LateReference\" FROM %1 WHERE \"ChargeId\" = ?").arg(data::q(kCharges)),
                 {chargeId}, QString(), true);
    if (r.count() == 0) return false;
    const QString state = r.valueAt(0, 0).toString();
    return state == kApproved || !r.valueAt(0, 2).isNull() ||
           (state == kSettledCharged && sameReference(r.valueAt(0, 1).toString(), reference));
}

void insertChargeUnderWay(data::Connection& c, const QString& chargeId, const OrderRef& order, qint16 shipSeqNo, Money amount,
                          const QDateTime& started, const QDateTime& deadline, const QVariant& keptReference) {
    const CustomerKey& k = order.customer;
    c.insert(kCharges, {{QStringLiteral("ChargeId"), chargeId},
                        {QStringLiteral("CustomerId"), k.customerId},
                        {QStringLiteral("Division"), k.division},
                        {QStringLiteral("Department"), k.department},
                        {QStringLiteral("OrderId"), order.orderId},
                        {QStringLiteral("ShipSeqNo"), shipSeqNo},
                        {QStringLiteral("Amount"), QVariant::fromValue(amount)},
                        {QStringLiteral("Started"), started},
                        {QStringLiteral("Workstation"), workstationName()},
                        {QStringLiteral("UserId"), userId()},
                        {QStringLiteral("State"), kUnderWay},
                        {QStringLiteral("KeptReference"), keptReference},
                        {QStringLiteral("Deadline"), deadline}});
}

namespace {

// The approval `t` of a charge settled as charged under another reference, in the open
// transaction under its locks (`charge`: its row as writeApprovalRows reads it): the same money.
// The approval's row becomes the charge's, under the gateway's reference; the settled row stays
// listed, names the row that replaced it (ReplacedBy) and no longer counts. The charge marks the
// approval (LateReference), so that its order's card window tells it until a user with the
// right CCProcessing has seen it. Returns what the clerk is told.
QString replaceSettledRow(data::Connection& c, CardTransaction t, const data::Recordset& charge) {
    const QString id = t.chargeId;
    const data::Recordset settled = c.select(QStringLiteral("SELECT \"TransId\", \"PNRef\", \"Amount\", \"RespMsg\" FROM "
                                                            "\"CreditCardTransactions\" WHERE \"ChargeId\" = ? AND \"Result\" = '0' AND "
                                                            "\"ReplacedBy\" IS NULL"),
                                             {id}, QString(), true);
    QString settledReference = charge.valueAt(0, 7).toString();
    Money settledAmount = t.amount;
    if (settled.count() > 0) {
        settledReference = settled.valueAt(0, 1).toString();
        settledAmount = moneyOfValue(settled.valueAt(0, 2));
        // The charge's unique row passes to the approval's.
        c.exec(QStringLiteral("UPDATE \"CreditCardTransactions\" SET \"ChargeId\" = NULL WHERE \"TransId\" = ?"), {settled.valueAt(0, 0)});
    } else if (chargeIsRecorded(c, id)) {
        t.chargeId.clear();
    }
    writeTransaction(c, t);
    if (settled.count() > 0) {
        const QVariant replacing =
            c.scalar(QStringLiteral("SELECT \"TransId\" FROM \"CreditCardTransactions\" WHERE \"ChargeId\" = ?"), {id});
        const QString message = settled.valueAt(0, 3).toString().trimmed();
        const QString note =
            QStringLiteral("Replaced by the gateway's approval under reference %1: not counted").arg(t.reference.trimmed());
        c.exec(QStringLiteral("UPDATE \"CreditCardTransactions\" SET \"ReplacedBy\" = ?, \"RespMsg\" = ? WHERE \"TransId\" = ?"),
               {replacing, storableCardText(message.isEmpty() ? note : message + QStringLiteral(". ") + note), settled.valueAt(0, 0)});
    }
    c.exec(QStringLiteral("UPDATE %1 SET \"LateReference\" = ? WHERE \"ChargeId\" = ?").arg(data::q(kCharges)),
           {storableCardText(t.reference), id});
    return replacedSettlingText(t.order, t.shipSeqNo, t.amount, t.reference, settledReference, settledAmount,
                                charge.valueAt(0, 9).toString(), charge.valueAt(0, 10).toDateTime());
}

}  // namespace

ApprovalRows writeApprovalRows(data::Connection& c, const CardTransaction& approval) {
    const QString& id = approval.chargeId;
    const QString read = QStringLiteral(
                             "SELECT \"CustomerId\", \"Division\", \"Department\", \"OrderId\", \"ShipSeqNo\", \"Amount\", "
                             "\"State\", \"Reference\", \"LateReference\", \"EndedBy\", \"Ended\" FROM %1 WHERE \"ChargeId\" = ?")
                             .arg(data::q(kCharges));
    // A charge's row never changes its order: read first to name the order's lock, then read
    // again under the locks.
    data::Recordset row = c.select(read, {id}, QString(), true);
    if (row.count() == 0) {
        c.lockWriters(cardChargeLock(id));
        if (!chargeIsRecorded(c, id)) return {CardRecording::NotHeld, QString()};
        endKeptHoldAfterCommit(c, id);
        return {CardRecording::Stored, QString()};
    }
    // The reference's lock with the order's and the charge's, at once, as a settling as
    // charged takes them: whichever of the two comes second finds the other's row.
    QStringList locks{cardOrderLock(chargeOrder(row)), cardChargeLock(id)};
    if (!approval.reference.trimmed().isEmpty()) locks << cardReferenceLock(approval.reference);
    c.lockWriters(locks);
    row = c.select(read, {id}, QString(), true);
    const QString state = row.valueAt(0, 6).toString();
    const QString endedReference = row.valueAt(0, 7).toString();
    if (state == kApproved || !row.valueAt(0, 8).isNull() ||
        (state == kSettledCharged && sameReference(endedReference, approval.reference))) {
        endKeptHoldAfterCommit(c, id);
        return {CardRecording::Stored, QString()};
    }
    CardTransaction t = approval;
    t.order = chargeOrder(row);
    t.shipSeqNo = static_cast<qint16>(row.valueAt(0, 4).toInt());
    t.amount = moneyOfValue(row.valueAt(0, 5));
    if (t.order != approval.order || t.shipSeqNo != approval.shipSeqNo || t.amount != approval.amount) {
        const QString told =
            QStringLiteral(
                "The card approval kept on this workstation as %1 (the gateway's reference %2) does not match its charge in the "
                "database, %3. It is not recorded, and stays kept on this workstation: check the charge at the card gateway.")
                .arg(chargeText(approval.order, approval.shipSeqNo, approval.amount), approval.reference,
                     chargeText(t.order, t.shipSeqNo, t.amount));
        trace::logError(kSource, kSignature, trace::valueText(told));
        return {CardRecording::Differs, told};
    }
    // Another charge (or a row of none) holds the reference already: the money was taken all
    // the same, so the approval is recorded, and marked to be told in both orders' windows.
    const std::optional<CountingRow> doubled = countingRowUnder(c, id, approval.reference);
    if (doubled) markDoubledReference(c, id, *doubled);
    const auto toldWith = [&](const QString& told) {
        QStringList said;
        if (!told.isEmpty()) said << told;
        if (doubled) said << doubledReferenceText(c, id);
        for (const QString& s : said) trace::logError(kSource, kSignature, trace::valueText(s));
        return ApprovalRows{CardRecording::Stored, said.join(QStringLiteral("\n\n"))};
    };
    if (state == kUnderWay) {
        writeTransaction(c, t);
        endCharge(c, id, kApproved, approval.reference);
        return toldWith(QString());
    }
    endKeptHoldAfterCommit(c, id);
    if (state == kSettledCharged) return toldWith(replaceSettledRow(c, t, row));
    // The charge had ended: the money was taken all the same. Its approved row names the charge
    // unless a row of it is stored (a decline, a settling), which the charge's unique row keeps.
    if (chargeIsRecorded(c, id)) t.chargeId.clear();
    writeTransaction(c, t);
    c.exec(QStringLiteral("UPDATE %1 SET \"LateReference\" = ? WHERE \"ChargeId\" = ?").arg(data::q(kCharges)),
           {storableCardText(approval.reference), id});
    return toldWith(lateApprovalText(t.order, t.shipSeqNo, t.amount, approval.reference, state, endedReference,
                                     row.valueAt(0, 9).toString(), row.valueAt(0, 10).toDateTime()));
}

QString storableCardText(const QString& text) {
    QString out = text;
    const qsizetype n = out.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = out.at(i);
        if (ch.isHighSurrogate() && i + 1 < n && out.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        if (ch.category() == QChar::Other_Control || ch.isSurrogate()) out[i] = QChar::ReplacementCharacter;
    }
    return out;
}

QStringList unseenLateApprovals(const OrderRef& order, QStringList* chargeIds) {
    QVariantList values = order.customer.values();
    values << order.orderId;
    // Marked late when this build recorded it; an older build writes its approval's row into a
    // charge already settled as not charged or ended as not sent without a mark. A charge
    // settled as charged whose approval replaced its settled row gives that row's amount.
    const data::Recordset rows = data::MainConnection().select(
        QStringLiteral("SELECT u.\"ChargeId\", u.\"ShipSeqNo\", u.\"Amount\", COALESCE(u.\"LateReference\", (SELECT "
                       "MIN(t.\"PNRef\") FROM \"CreditCardTransactions\" t WHERE t.\"ChargeId\" = u.\"ChargeId\" AND t.\"Result\" = "
                       "'0')), u.\"State\", u.\"Reference\", u.\"EndedBy\", u.\"Ended\", (SELECT MIN(r.\"Amount\") FROM "
                       "\"CreditCardTransactions\" r JOIN \"CreditCardTransactions\" n ON n.\"TransId\" = r.\"ReplacedBy\" WHERE "
                       "n.\"ChargeId\" = u.\"ChargeId\") FROM %1 u WHERE %2 AND u.\"OrderId\" = ? AND u.\"LateSeenBy\" IS NULL AND "
                       "(u.\"LateReference\" IS NOT NULL OR (u.\"State\" IN (?, ?) AND EXISTS (SELECT 1 FROM "
                       "\"CreditCardTransactions\" t WHERE t.\"ChargeId\" = u.\"ChargeId\" AND t.\"Result\" = '0'))) ORDER BY "
                       "u.\"Started\", u.\"ChargeId\"")
            .arg(data::q(kCharges), CustomerKey::where(QStringLiteral("u"))),
        values + QVariantList{kSettledNotCharged, kNotSent}, QString(), true);
    QStringList told;
    for (int r = 0; r < rows.count(); ++r) {
        auto v = [&](int col) { return rows.valueAt(r, col); };
        *chargeIds << v(0).toString();
        const auto shipSeqNo = static_cast<qint16>(v(1).toInt());
        if (v(4).toString() == kSettledCharged && !v(8).isNull())
            told << replacedSettlingText(order, shipSeqNo, moneyOfValue(v(2)), v(3).toString(), v(5).toString(), moneyOfValue(v(8)),
                                         v(6).toString(), v(7).toDateTime());
        else
            told << lateApprovalText(order, shipSeqNo, moneyOfValue(v(2)), v(3).toString(), v(4).toString(), v(5).toString(),
                                     v(6).toString(), v(7).toDateTime());
    }
    return told;
}

void markLateApprovalsSeen(const QStringList& chargeIds) {
    if (chargeIds.isEmpty()) return;
    const data::WaitLimit bound(cardWaitLimit());
    writeCardRows(bound, QStringLiteral("The note that late card approvals were seen"), [&chargeIds](data::Connection& c) {
        data::Transaction tx(c);
        for (const QString& id : chargeIds)
            c.exec(QStringLiteral("UPDATE %1 SET \"LateSeenBy\" = ?, \"LateSeen\" = ? WHERE \"ChargeId\" = ? AND \"LateSeenBy\" IS NULL")
                       .arg(data::q(kCharges)),
                   {userId(), QDateTime::currentDateTime(), id});
        tx.commit();
    });
}

QStringList unseenDoubledReferences(const OrderRef& order, QStringList* chargeIds) {
    QVariantList values = order.customer.values();
    values << order.orderId;
    values += values;
    data::Connection& c = data::MainConnection();
    const data::Recordset rows = c.select(
        QStringLiteral("SELECT u.\"ChargeId\" FROM %1 u JOIN \"CreditCardTransactions\" o ON o.\"TransId\" = u.\"DoubledRow\" WHERE "
                       "(%2 AND u.\"OrderId\" = ? AND u.\"DoubledSeenBy\" IS NULL) OR (%3 AND o.\"OrderId\" = ? AND "
                       "u.\"DoubledOtherSeenBy\" IS NULL) ORDER BY u.\"Started\", u.\"ChargeId\"")
            .arg(data::q(kCharges), CustomerKey::where(QStringLiteral("u")), CustomerKey::where(QStringLiteral("o"))),
        values, QString(), true);
    QStringList told;
    for (int r = 0; r < rows.count(); ++r) {
        const QString id = rows.valueAt(r, 0).toString();
        *chargeIds << id;
        told << doubledReferenceText(c, id);
    }
    return told;
}

void markDoubledReferencesSeen(const OrderRef& order, const QStringList& chargeIds) {
    if (chargeIds.isEmpty()) return;
    const data::WaitLimit bound(cardWaitLimit());
    writeCardRows(bound, QStringLiteral("The note that doubled gateway references were seen"), [&](data::Connection& c) {
        QVariantList key = order.customer.values();
        key << order.orderId;
        const QVariantList seen{userId(), QDateTime::currentDateTime()};
        data::Transaction tx(c);
        for (const QString& id : chargeIds) {
            // Seen for this order: the charge's own, the other row's, or both.
            c.exec(QStringLiteral("UPDATE %1 SET \"DoubledSeenBy\" = ?, \"DoubledSeen\" = ? WHERE \"ChargeId\" = ? AND \"DoubledSeenBy\" "
                                  "IS NULL AND %2 AND \"OrderId\" = ?")
                       .arg(data::q(kCharges), CustomerKey::where()),
                   seen + QVariantList{id} + key);
            c.exec(QStringLiteral("UPDATE %1 SET \"DoubledOtherSeenBy\" = ?, \"DoubledOtherSeen\" = ? WHERE \"ChargeId\" = ? AND "
                                  "\"DoubledOtherSeenBy\" IS NULL AND EXISTS (SELECT 1 FROM \"CreditCardTransactions\" o WHERE "
                                  "o.\"TransId\" = %1.\"DoubledRow\" AND %2 AND o.\"OrderId\" = ?)")
                       .arg(data::q(kCharges), CustomerKey::where(QStringLiteral("o"))),
                   seen + QVariantList{id} + key);
        }
        tx.commit();
    });
}

void writeDeclineRows(data::Connection& c, const CardTransaction& decline) {
    c.lockWriters(QStringList{cardOrderLock(decline.order), cardChargeLock(decline.chargeId)});
    if (!chargeIsRecorded(c, decline.chargeId)) writeTransaction(c, decline);
    endCharge(c, decline.chargeId, kDeclined, decline.reference);
}

CardChargeHold::CardChargeHold(const QString& chargeId) : chargeId_(chargeId) {
    // A fresh identifier: only a lost connection or a broken folder keeps it from being taken.
    if (!data::TakeProcessLock(cardChargeHoldLock(chargeId)))
        throw data::DbError(data::ErrorKind::Statement, QStringLiteral("The charge %1 is held by another process.").arg(chargeId));
}

CardChargeHold::~CardChargeHold() {
    if (!kept_) data::ReleaseProcessLock(cardChargeHoldLock(chargeId_));
}

void CardChargeHold::keepUntilRecorded() {
    kept_ = true;
    keptHolds().insert(chargeId_);
}

void prepareCardChargeHolds() { data::PrepareProcessLocks(); }

bool cardChargeStillRunning(data::Connection& c, const QString& chargeId) {
    return c.dialect().processLockHeld(c, cardChargeHoldLock(chargeId));
}

QString stillRunningText(const QString& workstation, const QDateTime& started) {
    return QStringLiteral(
               "workstation %1 started it on %2 and can still finish it: its outcome will be recorded when it arrives. Nothing "
               "was changed")
        .arg(workstation.trimmed().isEmpty() ? QStringLiteral("(unnamed)") : workstation.trimmed(), types::general(started));
}

QString whyNotSettledYet(data::Connection& c, const QString& chargeId) {
    const data::Recordset row =
        c.select(QStringLiteral("SELECT \"State\", \"Workstation\", \"Started\", \"Deadline\" FROM %1 WHERE \"ChargeId\" = ?")
                     .arg(data::q(kCharges)),
                 {chargeId}, QString(), true);
    if (row.count() == 0 || row.valueAt(0, 0).toString() != kUnderWay) return QString();
    const QString workstation = row.valueAt(0, 1).toString().trimmed();
    const QDateTime started = row.valueAt(0, 2).toDateTime();
    // Whatever any lock says: a lock can be lost while the request is still out.
    if (const QDateTime deadline = chargeDeadline(row.valueAt(0, 3), row.valueAt(0, 2));
        deadline.isValid() && data::DatabaseNowUtc(c) < deadline)
        return QStringLiteral(
                   "workstation %1 started it on %2, and the card gateway can still answer its request until %3 (by the "
                   "database's clock): its outcome will be recorded when it arrives. Nothing was changed")
            .arg(workstation.isEmpty() ? QStringLiteral("(unnamed)") : workstation, types::general(started),
                 types::general(deadline.toLocalTime()));
    if (cardChargeStillRunning(c, chargeId)) return stillRunningText(workstation, started);
    return QString();
}

CardSending confirmCardChargeSending(const CardCharge& charge, std::chrono::milliseconds requestTimeout) {
    CardSending out;
    // Lost with its session (PostgreSQL) or its file: a workstation settling meanwhile would no
    // longer see this one sending.
    if (!data::ProcessLockHeldHere(cardChargeHoldLock(charge.id))) {
        out.why = QStringLiteral("This workstation no longer holds the charge in the database (its hold was lost).");
        return out;
    }
    try {
        const data::WaitLimit bound(cardWaitLimit());
        QElapsedTimer asked;
        asked.start();
        data::Connection& c = data::MainConnection();
        // A check, not part of the charge's writes: the fault hook does not count it.
        const data::faulthook::Uncounted check(c);
        const data::Recordset row =
            c.select(QStringLiteral("SELECT \"State\", \"Deadline\" FROM %1 WHERE \"ChargeId\" = ?").arg(data::q(kCharges)), {charge.id},
                     QString(), true);
        const QDateTime now = data::DatabaseNowUtc(c);
        // The database read its clock at most this long before the request goes out.
        const qint64 late = asked.elapsed();
        if (row.count() == 0 || row.valueAt(0, 0).toString() != kUnderWay) {
            out.why = QStringLiteral("The charge was ended in the database meanwhile.");
            return out;
        }
        const QDateTime deadline = storedUtc(row.valueAt(0, 1));
        const std::chrono::milliseconds left(deadline.isValid() ? now.msecsTo(deadline) - late : 0);
        if (cardGatewayTimeoutSeconds(left, requestTimeout) <= 0) {
            out.why = QStringLiteral("The database answered too slowly: too little of the time the charge's request may take was left.");
            return out;
        }
        out.allowed = std::min(requestTimeout, left);
        out.answerBy = std::chrono::steady_clock::now() + left;
        out.go = true;
    } catch (const data::DbError& e) {
        trace::logError(kSource, kSignature,
                        QStringLiteral("The check before card charge %1 went out failed: %2").arg(charge.id, e.traceText()));
        out.why = QStringLiteral("Whether the charge may still go out could not be read (Error %1: %2).")
                      .arg(e.number())
                      .arg(data::DbError::plainDescription(e.kind()));
    }
    return out;
}

int cardGatewayTimeoutSeconds(std::chrono::milliseconds left, std::chrono::milliseconds requestTimeout) {
    // Less than half the gateway's time would rather end in an unknown outcome.
    if (left < requestTimeout / 2) return 0;
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::min(left - kCardRequestTransit, requestTimeout));
    return seconds.count() >= 1 ? static_cast<int>(seconds.count()) : 0;
}

ChargedNow readChargedNow(data::Connection& c, const OrderRef& order) {
    QVariantList key = order.customer.values();
    key << order.orderId;
    const QString where = CustomerKey::where() + QStringLiteral(" AND \"OrderId\" = ?");
    ChargedNow out;
    const data::Recordset rows =
        c.select(QStringLiteral(
                     "SELECT t.\"TransId\", t.\"ChargeId\", t.\"Amount\", t.\"ShipSeqNo\", t.\"TransDate\", t.\"PNRef\", "
                     "t.\"Result\", u.\"Workstation\", u.\"UserId\", t.\"ReplacedBy\" FROM \"CreditCardTransactions\" t LEFT JOIN %1 u ON "
                     "u.\"ChargeId\" = t.\"ChargeId\" WHERE %2 AND t.\"OrderId\" = ? ORDER BY t.\"TransId\"")
                     .arg(data::q(kCharges), CustomerKey::where(QStringLiteral("t"))),
                 key, QString(), true);
    QSet<QString> recorded;
    QSet<QString> listed;  // reference, ship sequence and amount of every row
    for (int r = 0; r < rows.count(); ++r) {
        const QString chargeId = rows.valueAt(r, 1).toString();
        const Money amount = moneyOfValue(rows.valueAt(r, 2));
        const auto seq = static_cast<qint16>(rows.valueAt(r, 3).toInt());
        if (!chargeId.isEmpty()) recorded.insert(chargeId);
        listed.insert(listedKey(rows.valueAt(r, 5).toString(), seq, amount));
        // A settled row that its charge's own approval replaced counts no more.
        if (rows.valueAt(r, 6).toString() != QLatin1String("0") || !rows.valueAt(r, 9).isNull()) continue;
        out.charges.append({CountedCharge::Kind::Approved, chargeId.isEmpty() ? QStringLiteral("T") + rows.valueAt(r, 0).toString() : chargeId,
                            amount, seq, rows.valueAt(r, 4).toDateTime(), rows.valueAt(r, 7).toString(), rows.valueAt(r, 8).toString()});
    }
    const data::Recordset underWay =
        c.select(QStringLiteral("SELECT \"ChargeId\", \"Amount\", \"ShipSeqNo\", \"Started\", \"Workstation\", \"UserId\" FROM %1 WHERE ")
                         .arg(data::q(kCharges)) +
                     where + QStringLiteral(" AND \"State\" = ? ORDER BY \"Started\", \"ChargeId\""),
                 key + QVariantList{kUnderWay}, QString(), true);
    QSet<QString> underWayIds;
    for (int r = 0; r < underWay.count(); ++r) {
        underWayIds.insert(underWay.valueAt(r, 0).toString());
        out.charges.append({CountedCharge::Kind::UnderWay, underWay.valueAt(r, 0).toString(), moneyOfValue(underWay.valueAt(r, 1)),
                            static_cast<qint16>(underWay.valueAt(r, 2).toInt()), underWay.valueAt(r, 3).toDateTime(),
                            underWay.valueAt(r, 4).toString(), underWay.valueAt(r, 5).toString()});
    }
    // As the window counts them: an older build's approval is stored when a row has its
    // reference, ship sequence and amount; one whose charge is listed under way counts there.
    for (const CardTransaction& a : keptCardApprovals(order)) {
        const bool stored = a.chargeId.isEmpty() ? !a.reference.trimmed().isEmpty() &&
                                                       listed.contains(listedKey(a.reference, a.shipSeqNo, a.amount))
                                                 : recorded.contains(a.chargeId);
        if (stored || underWayIds.contains(a.chargeId)) continue;
        out.charges.append({CountedCharge::Kind::Kept, a.chargeId.isEmpty() ? QStringLiteral("R") + a.reference : a.chargeId, a.amount,
                            a.shipSeqNo, a.when, workstationName(), userId()});
    }
    for (const CountedCharge& counted : out.charges) out.total += counted.amount;
    return out;
}

namespace {

// Ends, in the open transaction under the order's lock, the charges of the order that this
// process never sent though their start may be stored (startsNotSent).
void endStartsNotSent(data::Connection& c, const OrderRef& order) {
    const QStringList ids = startsNotSent().keys(order.orderId);
    for (const QString& id : ids) {
        c.lockWriters(cardChargeLock(id));
        endCharge(c, id, kNotSent, QString());
    }
    if (!ids.isEmpty())
        c.afterCommit([ids] {
            for (const QString& id : ids) startsNotSent().remove(id);
        });
}

// The order's total as its header holds it now on `c`; none counts as 0.
Money orderTotalNow(data::Connection& c, const OrderRef& order) {
    QVariantList key = order.customer.values();
    key << order.orderId;
    return moneyOfValue(c.scalar(QStringLiteral("SELECT \"OrderTotal\" FROM \"Order Header\" WHERE ") + CustomerKey::where() +
                                     QStringLiteral(" AND \"OrderId\" = ?"),
                                 key));
}

}  // namespace

CardChargeStart startCardCharge(const OrderRef& order, qint16 shipSeqNo, Money amount, std::optional<RestShown> shown,
                                std::chrono::milliseconds requestTimeout) {
    CardChargeStart out;
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    out.charge.id = id;
    out.charge.databaseName = cardDatabaseName();
    const data::WaitLimit bound(cardWaitLimit());
    out.record = writeCardRows(bound, QStringLiteral("The start of card charge %1").arg(id), [&](data::Connection& c) {
        // Held before the row can be seen, so that no one settles the charge while it runs.
        out.hold = std::make_shared<CardChargeHold>(id);
        data::Transaction tx(c);
        out.charge.database = data::Schema::storedIdentity(c);
        identitiesRead().insert(cardSettingsText(), out.charge.database);
        // Decided on what the order holds now: every other start, record and settle of the
        // order waits for this one.
        c.lockWriters(cardOrderLock(order));
        endStartsNotSent(c, order);
        out.chargedNow = readChargedNow(c, order);
        out.totalNow = orderTotalNow(c, order);
        if (shown) {
            // The rest the clerk was offered rests on both figures.
            out.chargedMeanwhile = out.chargedNow.total.rounded(2) != shown->charged.rounded(2);
            out.totalChanged = out.totalNow.rounded(2) != shown->total.rounded(2);
            if (out.chargedMeanwhile || out.totalChanged) return;
        }
        // On the database's clock, which every workstation settling it reads.
        out.charge.deadline = data::DatabaseNowUtc(c).addMSecs((requestTimeout + cardDeadlineMargin()).count());
        insertChargeUnderWay(c, id, order, shipSeqNo, amount, QDateTime::currentDateTime(), out.charge.deadline);
        // Nothing is sent when the answer to this commit is lost; should the server say later
        // that it was stored, the row is ended then, so that it does not count for nothing.
        tx.afterCommit([id, order, shipSeqNo, amount] {
            if (data::Connection::runsLateFollowUp()) endChargeLearntLate(id, order, shipSeqNo, amount);
        });
        tx.commit();
    });
    if (out.record.outcome == CardRecording::Unknown) startsNotSent().insert(id, order.orderId);
    if (out.record.outcome != CardRecording::Stored || out.chargedMeanwhile || out.totalChanged) out.hold.reset();
    return out;
}

CardRecord endCardChargeNotSent(const QString& chargeId) {
    const data::WaitLimit bound(cardWaitLimit());
    return writeCardRows(bound, QStringLiteral("The end of card charge %1, not sent").arg(chargeId), [&chargeId](data::Connection& c) {
        data::Transaction tx(c);
        c.lockWriters(cardChargeLock(chargeId));
        endCharge(c, chargeId, kNotSent, QString());
        tx.commit();
    });
}

CardRecord settleCardCharge(const QString& chargeId, bool charged, const QString& reference) {
    bool underWay = true;
    QString refused, ended;  // why it is not settled, once it is refused; how it ended meanwhile
    QString told;            // a reference recorded already for another charge, recorded again
    const data::WaitLimit bound(cardWaitLimit());
    CardRecord r = writeCardRows(bound, QStringLiteral("The settling of card charge %1").arg(chargeId), [&](data::Connection& c) {
        data::Transaction tx(c);
        const QString columns =
            QStringLiteral(
                "SELECT \"CustomerId\", \"Division\", \"Department\", \"OrderId\", \"ShipSeqNo\", \"Amount\", \"State\", "
                "\"Reference\", \"EndedBy\", \"Ended\", \"KeptReference\" FROM %1 WHERE \"ChargeId\" = ?")
                .arg(data::q(kCharges));
        const data::Recordset of = c.select(columns, {chargeId}, QString(), true);
        underWay = of.count() > 0;
        if (!underWay) return;
        const OrderRef order = chargeOrder(of);
        QStringList locks{cardOrderLock(order), cardChargeLock(chargeId)};
        if (charged) locks << cardReferenceLock(reference);
        c.lockWriters(locks);
        const data::Recordset row = c.select(columns, {chargeId}, QString(), true);
        underWay = row.count() > 0 && row.valueAt(0, 6).toString() == kUnderWay;
        if (!underWay) {
            // Another user settled it, or its workstation recorded its outcome, meanwhile.
            if (row.count() > 0)
                ended = endedText(row.valueAt(0, 6).toString(), row.valueAt(0, 7).toString(), row.valueAt(0, 8).toString(),
                                  row.valueAt(0, 9).toDateTime());
            return;
        }
        // Its request can still be answered, or the workstation that sends it can still record
        // its outcome: settling now could count a charge twice or not at all.
        refused = whyNotSettledYet(c, chargeId);
        if (!refused.isEmpty()) return;
        // A settling never records a gateway reference twice. A charge that stands for an approval
        // an older build kept is the approval's own record: the money was taken, so it is
        // recorded all the same, and told in both orders' windows.
        const bool keptEntry = !row.valueAt(0, 10).isNull();
        if (charged && !keptEntry && !(refused = referenceRecordedText(c, chargeId, reference)).isEmpty()) return;
        const std::optional<CountingRow> doubled = charged && keptEntry ? countingRowUnder(c, chargeId, reference) : std::nullopt;
        if (charged && !chargeIsRecorded(c, chargeId)) {
            CardTransaction t;
            t.order = order;
            t.shipSeqNo = static_cast<qint16>(row.valueAt(0, 4).toInt());
            t.when = QDateTime::currentDateTime();
            t.comment1 = QStringLiteral("%1-%2").arg(t.order.orderId).arg(t.shipSeqNo);
            t.amount = moneyOfValue(row.valueAt(0, 5));
            t.reference = reference.trimmed();
            t.result = QStringLiteral("0");
            t.message = QStringLiteral("Settled as charged by %1").arg(userId());
            t.chargeId = chargeId;
            writeTransaction(c, t);
        }
        endCharge(c, chargeId, charged ? kSettledCharged : kSettledNotCharged, charged ? reference.trimmed() : QString());
        if (doubled) {
            markDoubledReference(c, chargeId, *doubled);
            told = doubledReferenceText(c, chargeId);
            trace::logError(kSource, kSignature, trace::valueText(told));
        }
        tx.commit();
    });
    if (r.outcome == CardRecording::Stored) r.told = told;
    if (r.outcome == CardRecording::Stored && !refused.isEmpty()) {
        r.outcome = CardRecording::Failed;
        r.error = r.cause = refused;
    } else if (r.outcome == CardRecording::Stored && !underWay) {
        r.outcome = CardRecording::Failed;
        r.error = r.cause = ended.isEmpty()
                                ? QStringLiteral(
                                      "The charge is no longer under way: its outcome was recorded, or it was settled, "
                                      "meanwhile. Nothing was changed.")
                                : QStringLiteral("The charge is no longer under way: it was %1 meanwhile. Nothing was changed.").arg(ended);
    }
    return r;
}

}  // namespace common::card
