// How a card charge under way ends in the database, other than as not sent: its approval or
// decline recorded with its transaction row, or its settling by a user with the right
// CCProcessing after checking at the gateway, and why it cannot be settled yet.

#include "common/card/CardChargeInternals.h"
#include "common/card/CardTotalCheck.h"

#include "platform/data/Connections.h"
#include "platform/data/Procedures.h"
#include "platform/data/Recordset.h"
#include "platform/data/Transaction.h"
#include "platform/data/WaitLimit.h"
#include "platform/trace/Trace.h"
#include "platform/types/DateText.h"
#include "platform/types/MoneyValue.h"

#include <optional>

namespace common::card {
namespace {

// The longest an older build, which records no deadline, could wait for the gateway's answer:
// its TIMEOUT setting at most 32,767 seconds. A minute more covers the time before its request
// went out and a workstation clock that differs from this one's.
constexpr qint64 kOlderBuildLongestWaitSeconds = 32767 + 60;

// The moment after which the charge's request can no longer be answered, in UTC on the
// database's clock: the deadline its row records. A row written by an older build records
// none: its start (that workstation's clock, written as local time) plus the longest such a
// build could wait. Invalid when the row holds neither.
QDateTime chargeDeadline(const QVariant& deadline, const QVariant& started) {
    if (const QDateTime d = storedUtc(deadline); d.isValid()) return d;
    const QDateTime s = started.toDateTime();
    return s.isValid() ? s.toUTC().addSecs(kOlderBuildLongestWaitSeconds) : QDateTime();
}

void writeTransaction(data::Connection& c, const CardTransaction& t) {
    data::CallProcedurePositional(QStringLiteral("proc_InsertCCTransaction"), cardTransactionRow(t), c);
}

// The order of a charge's row read with its key first.
OrderRef chargeOrder(const data::Recordset& row) {
    return {CustomerKey(row.valueAt(0, 0).toString(), row.valueAt(0, 1).toString(), row.valueAt(0, 2).toString()),
            row.valueAt(0, 3).toInt()};
}

// Two gateway references are one when their text is, blanks and letter case aside.
bool sameReference(const QString& a, const QString& b) {
    const QString one = cardReferenceText(a);
    return !one.isEmpty() && one.compare(cardReferenceText(b), Qt::CaseInsensitive) == 0;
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
    if (blankCardReference(reference)) return std::nullopt;
    const data::Recordset rows =
        c.select(QStringLiteral("SELECT \"CustomerId\", \"Division\", \"Department\", \"OrderId\", \"ShipSeqNo\", \"Amount\", \"TransId\" "
                                "FROM \"CreditCardTransactions\" WHERE \"PNRef\" = ? AND \"Result\" = '0' AND \"ReplacedBy\" IS NULL AND "
                                "(\"ChargeId\" IS NULL OR \"ChargeId\" <> ?) ORDER BY \"TransId\""),
                 {cardReferenceText(reference), chargeId}, QString(), true);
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
        .arg(cardReferenceText(reference), chargeText(other->order, other->shipSeqNo, other->amount));
}

// Marks on the charge, in the open transaction, that its approval is recorded under a
// reference the row `other` holds too.
void markDoubledReference(data::Connection& c, const QString& chargeId, const CountingRow& other) {
    c.exec(QStringLiteral("UPDATE %1 SET \"DoubledRow\" = ? WHERE \"ChargeId\" = ?").arg(data::q(kCharges)), {other.transId, chargeId});
}

}  // namespace

QString recordedReferenceText(data::Connection& c, const QString& chargeId, const QString& reference) {
    return referenceRecordedText(c, chargeId, reference);
}

int countingRowIdUnder(data::Connection& c, const QString& chargeId, const QString& reference) {
    const std::optional<CountingRow> row = countingRowUnder(c, chargeId, reference);
    return row ? row->transId : 0;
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
            QStringLiteral("Replaced by the gateway's approval under reference %1: not counted").arg(cardReferenceText(t.reference));
        c.exec(QStringLiteral("UPDATE \"CreditCardTransactions\" SET \"ReplacedBy\" = ?, \"RespMsg\" = ? WHERE \"TransId\" = ?"),
               {replacing, storableCardText(message.isEmpty() ? note : message + QStringLiteral(". ") + note), settled.valueAt(0, 0)});
    }
    c.exec(QStringLiteral("UPDATE %1 SET \"LateReference\" = ? WHERE \"ChargeId\" = ?").arg(data::q(kCharges)),
           {cardReferenceText(t.reference), id});
    return replacedSettlingText(t.order, t.shipSeqNo, t.amount, t.reference, settledReference, settledAmount,
                                charge.valueAt(0, 9).toString(), charge.valueAt(0, 10).toDateTime());
}

}  // namespace

ApprovalRows writeApprovalRows(data::Connection& c, const CardTransaction& approval) {
    const QString& id = approval.chargeId;
    const QString read = QStringLiteral(
                             "SELECT \"CustomerId\", \"Division\", \"Department\", \"OrderId\", \"ShipSeqNo\", \"Amount\", "
                             "\"State\", \"Reference\", \"LateReference\", \"EndedBy\", \"Ended\", \"ClerkTotal\" FROM %1 WHERE "
                             "\"ChargeId\" = ?")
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
    if (!blankCardReference(approval.reference)) locks << cardReferenceLock(approval.reference);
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
        // A save that changed the order's total meanwhile named this charge as under way: the
        // refund or the rest it leaves is told here, to the clerk recording it.
        ApprovalRows r = toldWith(QString());
        if (const QString changed = totalChangedMeanwhileText(c, t.order, id, t.amount, row.valueAt(0, 11)); !changed.isEmpty())
            r.told = r.told.isEmpty() ? changed : changed + QStringLiteral("\n\n") + r.told;
        return r;
    }
    endKeptHoldAfterCommit(c, id);
    if (state == kSettledCharged) return toldWith(replaceSettledRow(c, t, row));
    // The charge had ended: the money was taken all the same. Its approved row names the charge
    // unless a row of it is stored (a decline, a settling), which the charge's unique row keeps.
    if (chargeIsRecorded(c, id)) t.chargeId.clear();
    writeTransaction(c, t);
    c.exec(QStringLiteral("UPDATE %1 SET \"LateReference\" = ? WHERE \"ChargeId\" = ?").arg(data::q(kCharges)),
           {cardReferenceText(approval.reference), id});
    return toldWith(lateApprovalText(t.order, t.shipSeqNo, t.amount, approval.reference, state, endedReference,
                                     row.valueAt(0, 9).toString(), row.valueAt(0, 10).toDateTime()));
}

void writeDeclineRows(data::Connection& c, const CardTransaction& decline) {
    c.lockWriters(QStringList{cardOrderLock(decline.order), cardChargeLock(decline.chargeId)});
    if (!chargeIsRecorded(c, decline.chargeId)) writeTransaction(c, decline);
    endCharge(c, decline.chargeId, kDeclined, decline.reference);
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

CardRecord settleCardCharge(const QString& chargeId, bool charged, const QString& reference) {
    if (charged && blankCardReference(reference)) return noReferenceRecord();
    bool underWay = true;
    QString refused, ended;  // why it is not settled, once it is refused; how it ended meanwhile
    QString told;            // a reference recorded already for another charge, recorded again
    const data::WaitLimit bound(cardWaitLimit());
    CardRecord r = writeCardRows(bound, QStringLiteral("The settling of card charge %1").arg(chargeId), [&](data::Connection& c) {
        data::Transaction tx(c);
        const QString columns =
            QStringLiteral(
                "SELECT \"CustomerId\", \"Division\", \"Department\", \"OrderId\", \"ShipSeqNo\", \"Amount\", \"State\", "
                "\"Reference\", \"EndedBy\", \"Ended\", \"KeptReference\", \"ClerkTotal\" FROM %1 WHERE \"ChargeId\" = ?")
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
            t.reference = cardReferenceText(reference);
            t.result = QStringLiteral("0");
            t.message = QStringLiteral("Settled as charged by %1").arg(userId());
            t.chargeId = chargeId;
            writeTransaction(c, t);
        }
        endCharge(c, chargeId, charged ? kSettledCharged : kSettledNotCharged, charged ? cardReferenceText(reference) : QString());
        if (doubled) {
            markDoubledReference(c, chargeId, *doubled);
            told = doubledReferenceText(c, chargeId);
            trace::logError(kSource, kSignature, trace::valueText(told));
        }
        // Settled as charged, like an approval: the refund or the rest a save left meanwhile is
        // told to the user settling it, whose window reads the order again at once.
        if (charged) {
            const QString changed =
                totalChangedMeanwhileText(c, order, chargeId, moneyOfValue(row.valueAt(0, 5)), row.valueAt(0, 11), true);
            if (!changed.isEmpty()) told = told.isEmpty() ? changed : changed + QStringLiteral("\n\n") + told;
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
