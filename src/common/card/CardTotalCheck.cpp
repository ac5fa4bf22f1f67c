#include "common/card/CardTotalCheck.h"

#include "common/card/CardCharges.h"
#include "database/OrderChargesNow.h"
#include "database/OrderLock.h"
#include "platform/data/Connection.h"
#include "platform/data/Connections.h"
#include "platform/data/Recordset.h"
#include "platform/data/Transaction.h"
#include "platform/types/DateText.h"
#include "platform/types/MoneyValue.h"

#include <QStringList>
#include <algorithm>

namespace common::card {
namespace {

// An order's total in cents and what counts as charged on it, approved apart from under way.
struct ChargedAgainstTotal {
    Money total;
    Money approved;  // approved rows, and approvals kept on this workstation
    Money underWay;
    QStringList underWayNamed;  // each charge under way as the clerk is told of it
};

ChargedAgainstTotal chargedAgainstTotal(data::Connection& c, const OrderRef& order) {
    ChargedAgainstTotal out;
    out.total = database::orderTotalNow(c, order.customer, order.orderId).rounded(2);
    for (const CountedCharge& ch : readChargedNow(c, order).charges) {
        if (ch.kind != CountedCharge::Kind::UnderWay) {
            out.approved += ch.amount;
            continue;
        }
        out.underWay += ch.amount;
        out.underWayNamed << QStringLiteral("%1 for ship sequence %2, started %3 on %4")
                                 .arg(cardAmountText(ch.amount), QString::number(ch.shipSeqNo), types::general(ch.when),
                                      ch.workstation.trimmed().isEmpty() ? QStringLiteral("a workstation not recorded")
                                                                         : ch.workstation.trimmed());
    }
    out.approved = out.approved.rounded(2);
    out.underWay = out.underWay.rounded(2);
    return out;
}

// What may be kept of the money taken: a total below zero refunds nothing below zero.
Money cardTotalKept(Money total) { return std::max(Money(), total.rounded(2)); }

// The approved charges of the order whose clerk was given another total than `total` and has
// not read the order since (ClerkTotal): the rest `total` leaves is told by this save, once.
QStringList approvalsOnAnotherTotal(data::Connection& c, const OrderRef& order, Money total) {
    QVariantList key = order.customer.values();
    key << order.orderId;
    const data::Recordset rows = c.select(
        QStringLiteral("SELECT \"ChargeId\", \"Amount\", \"ShipSeqNo\", \"ClerkTotal\" FROM \"CardCharges\" WHERE ") +
            CustomerKey::where() +
            QStringLiteral(" AND \"OrderId\" = ? AND \"State\" = 'A' AND \"ClerkTotal\" IS NOT NULL ORDER BY \"Ended\", \"ChargeId\""),
        key, QString(), true);
    QStringList named;
    for (int r = 0; r < rows.count(); ++r) {
        const Money given = moneyOfValue(rows.valueAt(r, 3)).rounded(2);
        if (given == total) continue;
        named << QStringLiteral("%1 for ship sequence %2, approved on a total of %3")
                     .arg(cardAmountText(moneyOfValue(rows.valueAt(r, 1))), rows.valueAt(r, 2).toString(), cardAmountText(given));
        c.exec(QStringLiteral("UPDATE \"CardCharges\" SET \"ClerkTotal\" = NULL WHERE \"ChargeId\" = ?"), {rows.valueAt(r, 0)});
    }
    return named;
}

}  // namespace

QString approvedAboveTotalText(const OrderRef& order, Money total, Money approved) {
    if (approved.rounded(2) <= cardTotalKept(total)) return QString();
    return QStringLiteral(
               "Order %1's total, %2, is below what it has been charged by card (approved), %3: the card was charged %4 more "
               "than the total. The difference is to be refunded at the card gateway: this program makes no refunds.")
        .arg(order.orderId)
        .arg(cardAmountText(total.rounded(2)), cardAmountText(approved.rounded(2)),
             cardAmountText(approved.rounded(2) - cardTotalKept(total)));
}

QString chargedAboveTotalText(data::Connection& c, const OrderRef& order) {
    // A charge starting now decides under this lock on the total as it was before this save:
    // either it has committed and is read here as under way, or it waits and reads this
    // save's total. So does the recording of a charge's approval. Taken last in the save, after
    // the order's header, stock and lines.
    c.lockWriters(cardOrderLock(order));
    const ChargedAgainstTotal a = chargedAgainstTotal(c, order);
    QStringList said;
    if (const QString refund = approvedAboveTotalText(order, a.total, a.approved); !refund.isEmpty()) said << refund;
    if (a.underWay > Money() && a.approved + a.underWay > cardTotalKept(a.total)) {
        // A charge under way may still be declined or never sent: nothing of it is refunded
        // here. Whoever records its approval is told the refund it makes due.
        said << QStringLiteral(
                    "Order %1's total, %2, is below what it will have been charged by card if its charges under way are approved: "
                    "%3 under way (%4). Their outcome is not known yet, so nothing of them is to be refunded now. Once it is known, "
                    "the card window that records it tells its clerk what is then to be refunded; if declined or not sent, nothing is.")
                    .arg(order.orderId)
                    .arg(cardAmountText(a.total), cardAmountText(a.underWay), a.underWayNamed.join(QStringLiteral("; ")));
    }
    const QStringList onAnother = approvalsOnAnotherTotal(c, order, a.total);
    const Money rest = RestShown{a.total, a.approved + a.underWay}.rest();
    if (!onAnother.isEmpty() && rest > Money())
        said << QStringLiteral(
                    "Order %1's total is now %2, and %3 is left to charge (the total less the %4 charged): the card window that "
                    "recorded the approval of %5 read the order before this save.")
                    .arg(order.orderId)
                    .arg(cardAmountText(a.total), cardAmountText(rest), cardAmountText((a.approved + a.underWay).rounded(2)),
                         onAnother.join(QStringLiteral("; ")));
    return said.join(QStringLiteral("\n\n"));
}

QString totalChangedMeanwhileText(data::Connection& c, const OrderRef& order, const QString& chargeId, Money amount,
                                  const QVariant& clerkTotal, bool shownNow) {
    if (!clerkTotal.isValid() || clerkTotal.isNull()) return QString();
    const Money before = moneyOfValue(clerkTotal).rounded(2);
    // The total alone, while it is the one the clerk was given.
    const Money totalNow = database::orderTotalNow(c, order.customer, order.orderId).rounded(2);
    if (shownNow || totalNow != before)
        c.exec(QStringLiteral("UPDATE \"CardCharges\" SET \"ClerkTotal\" = ? WHERE \"ChargeId\" = ?"),
               {shownNow ? QVariant() : QVariant::fromValue(totalNow), chargeId});
    if (totalNow == before) return QString();
    const ChargedAgainstTotal a = chargedAgainstTotal(c, order);
    if (a.total > before) {
        const Money rest = RestShown{a.total, a.approved + a.underWay}.rest();
        if (rest <= Money()) return QString();
        return QStringLiteral(
                   "Order %1's total was raised from %2 to %3 while its charge of %4 was under way: %5 is left to charge (the "
                   "total less the %6 charged).")
            .arg(order.orderId)
            .arg(cardAmountText(before), cardAmountText(a.total), cardAmountText(amount), cardAmountText(rest),
                 cardAmountText((a.approved + a.underWay).rounded(2)));
    }
    // What was approved before this charge above the total was told by the save that lowered it.
    const Money approvedBefore = a.approved - amount.rounded(2);
    const Money due = a.approved - std::max(approvedBefore, cardTotalKept(a.total));
    if (due <= Money()) return QString();
    const QString lowered =
        QStringLiteral("The order's total was lowered from %1 while this charge was under way. ").arg(cardAmountText(before));
    if (approvedBefore <= cardTotalKept(a.total)) return lowered + approvedAboveTotalText(order, a.total, a.approved);
    return lowered + QStringLiteral(
                         "Order %1's total, %2, is below what it has been charged by card (approved), %3: with this charge, %4 more is "
                         "to be refunded at the card gateway than the save that lowered it said. This program makes no refunds.")
                         .arg(order.orderId)
                         .arg(cardAmountText(a.total), cardAmountText(a.approved), cardAmountText(due));
}

bool markClerkShown(const OrderRef& order, const QString& chargeId, Money shownTotal) {
    data::Connection& c = data::MainConnection();
    data::Transaction tx(c);
    // A save that has begun holds the order's header until it commits, and checks the total
    // under the card lock before then: it has told the rest, and the total is read after it.
    database::lockOrderHeader(c, order.customer.values() << order.orderId);
    c.lockWriters(cardOrderLock(order));
    c.exec(QStringLiteral("UPDATE \"CardCharges\" SET \"ClerkTotal\" = NULL WHERE \"ChargeId\" = ? AND \"ClerkTotal\" IS NOT NULL"),
           {chargeId});
    const Money total = database::orderTotalNow(c, order.customer, order.orderId).rounded(2);
    tx.commit();
    return total != shownTotal.rounded(2);
}

}  // namespace common::card
