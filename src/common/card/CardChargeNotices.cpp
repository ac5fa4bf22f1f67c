// What the clerk is told, in the order's card window, of approvals recorded after their charge
// had ended, of those that replaced a settled row, and of those recorded under a gateway
// reference another charge held already; and the marks that a user has seen them.

#include "common/card/CardChargeInternals.h"

#include "common/UserRights.h"
#include "platform/data/Connections.h"
#include "platform/data/Recordset.h"
#include "platform/data/Transaction.h"
#include "platform/data/WaitLimit.h"
#include "platform/types/DateText.h"
#include "platform/types/MoneyValue.h"

namespace common::card {

QString chargeText(const OrderRef& order, qint16 shipSeqNo, Money amount) {
    return QStringLiteral("%1 for order %2 of %3, ship sequence %4")
        .arg(cardAmountText(amount))
        .arg(order.orderId)
        .arg(order.customer.display())
        .arg(shipSeqNo);
}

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

QString lateApprovalText(const OrderRef& order, qint16 shipSeqNo, Money amount, const QString& reference, const QString& state,
                         const QString& endedReference, const QString& endedBy, const QDateTime& ended) {
    const QString how = endedText(state, endedReference, endedBy, ended);
    return QStringLiteral(
               "The card approval of %1 (the gateway's reference %2) came after its charge had been %3. It is recorded as "
               "charged: the card may have been charged twice. Check at the card gateway and refund what was charged twice.")
        .arg(chargeText(order, shipSeqNo, amount), reference.trimmed(), how);
}

QString doubledReferenceText(data::Connection& c, const QString& chargeId) {
    const data::Recordset rows = c.select(
        QStringLiteral(
            "SELECT u.\"CustomerId\", u.\"Division\", u.\"Department\", u.\"OrderId\", u.\"ShipSeqNo\", u.\"Amount\", "
            "COALESCE(u.\"LateReference\", u.\"Reference\"), o.\"CustomerId\", o.\"Division\", o.\"Department\", o.\"OrderId\", "
            "o.\"ShipSeqNo\", o.\"Amount\", o.\"TransDate\", v.\"State\", v.\"Reference\", v.\"EndedBy\", v.\"Ended\", u.\"State\", "
            "u.\"LateReference\", v.\"KeptReference\", v.\"LateReference\", o.\"ChargeId\" FROM %1 u JOIN "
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
    const QString recorded =
        QStringLiteral(
            "The card approval of %1 (the gateway's reference %2) is recorded, as the card was charged, but that reference is "
            "recorded already as the approval of %3, %4.")
            .arg(chargeText(order, static_cast<qint16>(v(4).toInt()), moneyOfValue(v(5))), v(6).toString().trimmed(),
                 chargeText(otherOrder, static_cast<qint16>(v(11).toInt()), moneyOfValue(v(12))), how);
    // The gateway gave the reference to this charge's own request, and the other row is a
    // settle a person typed: that settle is the one in doubt.
    const bool sure = v(14).toString() == kSettledCharged && v(20).isNull() && v(21).isNull() && !v(22).isNull() &&
                      (v(18).toString() == kApproved || !v(19).isNull());
    // Only a user with the right CCProcessing can open Settle: anyone else is told whom to ask.
    const QString settleAgain =
        UserHasRight(QStringLiteral("CCProcessing"))
            ? QStringLiteral("Check order %1's charge at the card gateway, then settle it again in order %1's card window (Settle)")
            : QStringLiteral(
                  "Ask a user with the Credit Card Processing right to check order %1's charge at the card gateway and "
                  "settle it again in order %1's card window");
    if (sure)
        return recorded + QStringLiteral(
                              " The card gateway gave that reference to the request of order %1's own charge, so its approval is "
                              "sure; the settle of order %2, typed by a person under the same reference, is what it contradicts, "
                              "and order %2 may count a charge it never had. %3: as charged under its own reference, or as not "
                              "charged.")
                              .arg(order.orderId)
                              .arg(otherOrder.orderId)
                              .arg(settleAgain.arg(otherOrder.orderId));
    return recorded + QStringLiteral(
                          " One gateway reference is one charge: one of the two orders may count a charge it never had. Check the "
                          "reference at the card gateway.");
}

QString replacedSettlingText(const OrderRef& order, qint16 shipSeqNo, Money amount, const QString& reference,
                             const QString& settledReference, Money settledAmount, const QString& endedBy, const QDateTime& ended) {
    return QStringLiteral(
               "The card approval of %1 (the gateway's reference %2) came after its charge had been %3. It is the same charge and "
               "counts once: the gateway's reference %2 and amount %4 are recorded for it in place of the reference %5 and amount "
               "%6 it was settled under. The settled row stays listed and no longer counts.")
        .arg(chargeText(order, shipSeqNo, amount), reference.trimmed(), endedText(kSettledCharged, settledReference, endedBy, ended),
             cardAmountText(amount), settledReference.trimmed(), cardAmountText(settledAmount));
}

QStringList unseenLateApprovals(const OrderRef& order, QStringList* chargeIds) {
    QVariantList values = order.customer.values();
    values << order.orderId;
    // Marked late when this build recorded it; an older build writes its approval's row into a
    // charge already settled as not charged or ended as not sent without a mark (a settled row
    // that was settled again as not charged keeps its charge but is no such approval). A charge
    // settled as charged whose approval replaced its settled row gives that row's amount.
    const data::Recordset rows = data::MainConnection().select(
        QStringLiteral("SELECT u.\"ChargeId\", u.\"ShipSeqNo\", u.\"Amount\", COALESCE(u.\"LateReference\", (SELECT "
                       "MIN(t.\"PNRef\") FROM \"CreditCardTransactions\" t WHERE t.\"ChargeId\" = u.\"ChargeId\" AND t.\"Result\" = "
                       "'0' AND t.\"ReplacedBy\" IS NULL)), u.\"State\", u.\"Reference\", u.\"EndedBy\", u.\"Ended\", (SELECT MIN(r.\"Amount\") FROM "
                       "\"CreditCardTransactions\" r JOIN \"CreditCardTransactions\" n ON n.\"TransId\" = r.\"ReplacedBy\" WHERE "
                       "n.\"ChargeId\" = u.\"ChargeId\" AND r.\"ChargeId\" IS NULL) FROM %1 u WHERE %2 AND u.\"OrderId\" = ? AND "
                       "u.\"LateSeenBy\" IS NULL AND "
                       "(u.\"LateReference\" IS NOT NULL OR (u.\"State\" IN (?, ?) AND EXISTS (SELECT 1 FROM "
                       "\"CreditCardTransactions\" t WHERE t.\"ChargeId\" = u.\"ChargeId\" AND t.\"Result\" = '0' AND t.\"ReplacedBy\" IS "
                       "NULL))) ORDER BY "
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
        QStringLiteral(
            "SELECT u.\"ChargeId\" FROM %1 u JOIN \"CreditCardTransactions\" o ON o.\"TransId\" = u.\"DoubledRow\" AND "
            "o.\"ReplacedBy\" IS NULL WHERE (%2 AND u.\"OrderId\" = ? AND u.\"DoubledSeenBy\" IS NULL) OR (%3 AND o.\"OrderId\" = ? AND "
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

}  // namespace common::card
