#include "common/card/CardTotalCheck.h"

#include "common/card/CardCharges.h"
#include "database/OrderChargesNow.h"
#include "platform/data/Connection.h"
#include "platform/types/DateText.h"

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
    // save's total. Taken last in the save, after the order's header, stock and lines.
    c.lockWriters(cardOrderLock(order));
    const ChargedAgainstTotal a = chargedAgainstTotal(c, order);
    QStringList said;
    if (const QString refund = approvedAboveTotalText(order, a.total, a.approved); !refund.isEmpty()) said << refund;
    if (a.underWay > Money() && a.approved + a.underWay > cardTotalKept(a.total)) {
        // A charge under way may still be declined or never sent: nothing of it is refunded yet.
        const Money ifApproved = a.approved + a.underWay - std::max(a.approved, cardTotalKept(a.total));
        said << QStringLiteral(
                    "Order %1's total, %2, is below what it will have been charged by card if its charges under way are approved: "
                    "%3 under way (%4). Their outcome is not known yet, so nothing of them is to be refunded now. Once it is known "
                    "(the order's card window shows it; or check at the card gateway): if approved, %5 is to be refunded at the "
                    "card gateway; if declined or not sent, nothing.")
                    .arg(order.orderId)
                    .arg(cardAmountText(a.total), cardAmountText(a.underWay), a.underWayNamed.join(QStringLiteral("; ")),
                         cardAmountText(ifApproved));
    }
    return said.join(QStringLiteral("\n\n"));
}

}  // namespace common::card
