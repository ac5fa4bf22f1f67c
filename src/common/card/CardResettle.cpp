// A settle that a gateway's approval for another charge contradicts, and its settling again.

#include "common/card/CardResettle.h"

#include "common/card/CardChargeInternals.h"
#include "platform/data/Connections.h"
#include "platform/data/Procedures.h"
#include "platform/data/Recordset.h"
#include "platform/data/Transaction.h"
#include "platform/data/WaitLimit.h"
#include "platform/types/DateText.h"
#include "platform/types/MoneyValue.h"

namespace common::card {
namespace {

// A charge's row settled as charged by a person (not an older build's kept approval, and not
// an approval that replaced such a settle) that still counts, and that the approval of another
// charge's own request (ended approved, or approved after it had ended) names as holding its
// reference (DoubledRow).
QList<ContradictedSettle> readContradicted(data::Connection& c, const QString& where, const QVariantList& values) {
    const data::Recordset rows = c.select(
        QStringLiteral(
            "SELECT t.\"TransId\", t.\"ChargeId\", t.\"ShipSeqNo\", t.\"Amount\", t.\"PNRef\", v.\"EndedBy\", v.\"Ended\", "
            "u.\"CustomerId\", u.\"Division\", u.\"Department\", u.\"OrderId\", u.\"ShipSeqNo\", u.\"Amount\" FROM "
            "\"CreditCardTransactions\" t JOIN %1 v ON v.\"ChargeId\" = t.\"ChargeId\" JOIN %1 u ON u.\"DoubledRow\" = t.\"TransId\" "
            "WHERE t.\"Result\" = '0' AND t.\"ReplacedBy\" IS NULL AND v.\"State\" = ? AND v.\"KeptReference\" IS NULL AND "
            "v.\"LateReference\" IS NULL AND (u.\"State\" = ? OR u.\"LateReference\" IS NOT NULL) AND %2 ORDER BY t.\"TransId\", "
            "u.\"Started\", u.\"ChargeId\"")
            .arg(data::q(kCharges), where),
        QVariantList{kSettledCharged, kApproved} + values, QString(), true);
    QList<ContradictedSettle> out;
    for (int r = 0; r < rows.count(); ++r) {
        auto v = [&](int col) { return rows.valueAt(r, col); };
        if (!out.isEmpty() && out.last().transId == v(0).toInt()) continue;
        const OrderRef other{CustomerKey(v(7).toString(), v(8).toString(), v(9).toString()), v(10).toInt()};
        out.append({v(1).toString(), v(0).toInt(), static_cast<qint16>(v(2).toInt()), moneyOfValue(v(3)), v(4).toString().trimmed(),
                    v(5).toString().trimmed(), v(6).toDateTime(),
                    chargeText(other, static_cast<qint16>(v(11).toInt()), moneyOfValue(v(12)))});
    }
    return out;
}

const QString kNotContradicted = QStringLiteral(
    "only a settle that the card gateway's approval of another charge contradicts can be settled again, and no such settle of "
    "this charge counts any more. Nothing was changed");

// Writes, in the open transaction, the new approved row of the charge under `reference`, the
// settled row `s` handing the charge on to it; returns the new row's TransId.
QVariant writeSettledAgainRow(data::Connection& c, const ContradictedSettle& s, const OrderRef& order, const QString& reference) {
    c.exec(QStringLiteral("UPDATE \"CreditCardTransactions\" SET \"ChargeId\" = NULL WHERE \"TransId\" = ?"), {s.transId});
    CardTransaction t;
    t.order = order;
    t.shipSeqNo = s.shipSeqNo;
    t.when = QDateTime::currentDateTime();
    t.comment1 = QStringLiteral("%1-%2").arg(order.orderId).arg(s.shipSeqNo);
    t.amount = s.amount;
    t.reference = cardReferenceText(reference);
    t.result = QStringLiteral("0");
    t.message = QStringLiteral("Settled again as charged by %1").arg(userId());
    t.chargeId = s.chargeId;
    data::CallProcedurePositional(QStringLiteral("proc_InsertCCTransaction"), cardTransactionRow(t), c);
    return c.scalar(QStringLiteral("SELECT \"TransId\" FROM \"CreditCardTransactions\" WHERE \"ChargeId\" = ?"), {s.chargeId});
}

}  // namespace

QList<ContradictedSettle> contradictedSettles(data::Connection& c, const OrderRef& order) {
    QVariantList values = order.customer.values();
    values << order.orderId;
    return readContradicted(c, CustomerKey::where(QStringLiteral("t")) + QStringLiteral(" AND t.\"OrderId\" = ?"), values);
}

QString settledMeanwhileText(data::Connection& c, const ContradictedSettle& shown) {
    const data::Recordset row =
        c.select(QStringLiteral("SELECT \"State\", \"Reference\", \"EndedBy\", \"Ended\", \"LateReference\" FROM %1 WHERE \"ChargeId\" = ?")
                     .arg(data::q(kCharges)),
                 {shown.chargeId}, QString(), true);
    QString text = QStringLiteral("The settle of the charge of %1 for ship sequence %2 as charged under the reference %3")
                       .arg(cardAmountText(shown.amount), QString::number(shown.shipSeqNo), shown.reference);
    if (!shown.endedBy.isEmpty()) text += QStringLiteral(" by %1").arg(shown.endedBy);
    if (shown.ended.isValid()) text += QStringLiteral(" on %1").arg(types::general(shown.ended));
    if (row.count() == 0) return text + QStringLiteral(" is no longer in doubt. The window shows what the database holds now.");
    const QString state = row.valueAt(0, 0).toString().trimmed();
    const QString reference = row.valueAt(0, 1).toString().trimmed();
    const QString late = row.valueAt(0, 4).toString().trimmed();
    const QString how = endedText(state, reference, row.valueAt(0, 2).toString(), row.valueAt(0, 3).toDateTime());
    // Settled again: as not charged, or as charged under another reference than the one in doubt.
    const bool again =
        state == kSettledNotCharged ||
        (state == kSettledCharged && cardReferenceText(reference).compare(cardReferenceText(shown.reference), Qt::CaseInsensitive) != 0);
    if (!late.isEmpty())
        text += QStringLiteral(
                    " is no longer in doubt: the charge's own approval, under the gateway's reference %1, was recorded "
                    "meanwhile.")
                    .arg(late);
    else if (again) text += QStringLiteral(" was settled again meanwhile: %1.").arg(how);
    else text += QStringLiteral(" is no longer in doubt: its charge was %1.").arg(how);
    return text + QStringLiteral(" The window shows what the database holds now.");
}

CardRecord settleContradictedAgain(const QString& chargeId, bool charged, const QString& reference) {
    if (charged && blankCardReference(reference)) return noReferenceRecord();
    QString refused;
    const data::WaitLimit bound(cardWaitLimit());
    CardRecord r = writeCardRows(bound, QStringLiteral("The settling again of card charge %1").arg(chargeId), [&](data::Connection& c) {
        data::Transaction tx(c);
        const data::Recordset of = c.select(QStringLiteral("SELECT \"CustomerId\", \"Division\", \"Department\", \"OrderId\", "
                                                           "\"Reference\" FROM %1 WHERE \"ChargeId\" = ?")
                                                .arg(data::q(kCharges)),
                                            {chargeId}, QString(), true);
        if (of.count() == 0) {
            refused = kNotContradicted;
            return;
        }
        const OrderRef order{CustomerKey(of.valueAt(0, 0).toString(), of.valueAt(0, 1).toString(), of.valueAt(0, 2).toString()),
                             of.valueAt(0, 3).toInt()};
        // As a settling takes them, and the reference it was settled under, which the approval
        // that contradicts it holds.
        QStringList locks{cardOrderLock(order), cardChargeLock(chargeId)};
        if (!blankCardReference(of.valueAt(0, 4).toString())) locks << cardReferenceLock(of.valueAt(0, 4).toString());
        if (charged) locks << cardReferenceLock(reference);
        c.lockWriters(locks);
        const QList<ContradictedSettle> found = readContradicted(c, QStringLiteral("t.\"ChargeId\" = ?"), {chargeId});
        if (found.isEmpty()) {
            refused = kNotContradicted;
            return;
        }
        const ContradictedSettle& s = found.first();
        if (charged && !(refused = recordedReferenceText(c, chargeId, reference)).isEmpty()) return;
        const QVariant settled =
            c.scalar(QStringLiteral("SELECT \"RespMsg\" FROM \"CreditCardTransactions\" WHERE \"TransId\" = ?"), {s.transId});
        QVariant replacing;
        QString note;
        if (charged) {
            replacing = writeSettledAgainRow(c, s, order, reference);
            note = QStringLiteral("Settled again as charged under reference %1 by %2: not counted")
                       .arg(cardReferenceText(reference), userId());
        } else {
            // The approval that holds the reference takes its place.
            const int approval = countingRowIdUnder(c, chargeId, s.reference);
            replacing = approval > 0 ? approval : s.transId;
            note = QStringLiteral("Settled again as not charged by %1, the reference %2 being the gateway's approval of %3: not counted")
                       .arg(userId(), s.reference, s.approval);
        }
        const QString message = settled.toString().trimmed();
        c.exec(QStringLiteral("UPDATE \"CreditCardTransactions\" SET \"ReplacedBy\" = ?, \"RespMsg\" = ? WHERE \"TransId\" = ?"),
               {replacing, storableCardText(message.isEmpty() ? note : message + QStringLiteral(". ") + note), s.transId});
        c.exec(QStringLiteral("UPDATE %1 SET \"State\" = ?, \"Reference\" = ?, \"EndedBy\" = ?, \"Ended\" = ? WHERE \"ChargeId\" = ?")
                   .arg(data::q(kCharges)),
               {charged ? kSettledCharged : kSettledNotCharged, charged ? cardReferenceText(reference) : QString(), userId(),
                QDateTime::currentDateTime(), chargeId});
        tx.commit();
    });
    if (r.outcome == CardRecording::Stored && !refused.isEmpty()) {
        r.outcome = CardRecording::Failed;
        r.error = r.cause = refused;
    }
    return r;
}

}  // namespace common::card
