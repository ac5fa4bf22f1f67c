#pragma once
// The order's current charges: the category discount that applies, the discounted
// merchandise subtotal, handling, shipping, sales tax, the purchase-order fee and the total,
// computed from the order's working header and working lines and written into the header's
// Cur* fields. Nothing here writes to the database.
//
// The charge rules are plain functions over values, so the windows and the tests use the
// same rules; CalcOrderTotals reads the customer's categories, charge ranges and counties
// and applies them. Every amount is Money; a Null amount, rate or quantity counts as 0.

#include "platform/types/CustomerKey.h"
#include "platform/types/MoneyMath.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace data {
class Connection;
class Recordset;
}  // namespace data

namespace orders::core {

// The fee of an order with a third-party PO number: 5 when the number is not blank.
inline const Money kPoFee = Money::fromRaw(5 * Money::kScale);

// One row of [Distrib Charges] of the order type and one charge code.
struct ChargeRange {
    QString rangeType;  // "B" block, "E" each, "P" percent
    double startQty = 0;
    double endQty = 0;
    Money amount;       // the rate for a "P" row
};

// The rows of the order type and one charge code ("HAND", "SHIP"), as the rules take them:
// by range type, then amount, then the row's number.
QList<ChargeRange> chargeRanges(data::Connection& c, const CustomerKey& key, const QString& orderType,
                                const QString& chargeCode);

// Handling for a count of distinct products: the block ("B") or each ("E") row whose window
// holds the count (both ends inclusive); of several matching rows of one kind the last in
// order wins. An each amount alone: count x amount; otherwise the block's amount (a block
// holds the count, so when both match no product lies beyond it). Rounded to cents, half to
// even.
Money handlingCharge(int productCount, const QList<ChargeRange>& rows);

// Shipping for a subtotal: the block ("B") or percent ("P") row whose window holds it (lower
// end exclusive, upper inclusive); a matching percent row with a rate other than 0 wins:
// subtotal x rate, else the block's amount. Rounded to cents, half to even.
Money shippingCharge(Money subtotal, const QList<ChargeRange>& rows);

// The purchase-order fee: kPoFee when the third-party PO number is not blank, else 0.
Money poFee(const QVariant& thirdPartyPO);

// One order line as the subtotal and handling take it.
struct ChargeLine {
    QString pubId;
    Money price;
    qint64 qty = 0;
};

// The discount rates in force for the subtotal.
struct DiscountRates {
    bool orderDiscounted = false;  // the header's DiscPercent is above 0: the category rate applies
    Money discPercent;             // CurDiscPercent
    Money itemVolumePercent;       // CurItmVolDisc_Perc
    qint64 itemVolumeQty = 0;      // CurItmVolDisc_Qty
};

// The discounted subtotal: each line's price less the category rate (when the order is
// discounted) or less the item-volume rate (for lines of at least the volume quantity),
// times its quantity; summed exactly and rounded once to cents, half to even.
Money discountedSubtotal(const QList<ChargeLine>& lines, const DiscountRates& rates);

// The number of distinct products among the lines (identifiers compared trimmed, exactly).
int distinctProducts(const QList<ChargeLine>& lines);

// Everything CalcOrderTotals writes into the header.
struct OrderCharges {
    Money curDiscPercent;
    Money curItmVolDiscPerc;
    qint64 curItmVolDiscQty = 0;
    Money subtotal;
    Money handling;
    Money shipping;
    Money tax;
    Money poAmount;
    Money total;
};

// The charges of the order whose working header's current row is `header`, over its working
// lines (every row of `lines`, whatever its status), for the order's customer key.
OrderCharges computeOrderCharges(data::Connection& c, const data::Recordset& header, const data::Recordset& lines,
                                 const CustomerKey& key);

// Writes the charges into the header's current row (CurDiscPercent, CurItmVolDisc_Perc,
// CurItmVolDisc_Qty, CurOrderSubtotal, CurHandling, CurShipping, CurTax, CurPOAmount,
// CurOrderTotal).
void writeOrderCharges(data::Recordset& header, const OrderCharges& charges);

// Recomputes an order's current charges into its header: everything is computed first and
// then written at once, so a failure leaves the header as it was. On the main connection.
void writeOrderTotals(data::Recordset& header, const data::Recordset& lines, const CustomerKey& key);

// The stored order's current charges computed as the order editor's save computes them, from
// its stored header and every stored line, and written into its stored header, compared by
// the version the header is read with here (a change made elsewhere meanwhile throws the
// concurrency error). On `c`, inside the caller's transaction: for the writers that change a
// line's quantity without the editor.
void storeOrderTotals(data::Connection& c, const CustomerKey& key, qint32 orderId);

class OrderWorkingSet;

// `CalcOrderTotals`: the working header's current charges from the working lines.
void CalcOrderTotals(OrderWorkingSet& set);

}  // namespace orders::core
