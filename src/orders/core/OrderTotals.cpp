#include "orders/core/OrderTotals.h"

#include "common/Values.h"
#include "orders/core/OrderWorkingSet.h"
#include "platform/data/Connection.h"
#include "platform/data/Connections.h"
#include "platform/data/DbError.h"
#include "platform/data/Recordset.h"

#include <QSet>

namespace orders::core {
namespace {

using data::q;

double numberOrZero(const QVariant& value) {
    if (IsBlank(value)) return 0;
    if (value.metaType() == QMetaType::fromType<Money>()) return value.value<Money>().toDouble();
    return value.toDouble();
}

qint64 wholeOrZero(const QVariant& value) { return IsBlank(value) ? 0 : value.toLongLong(); }

Money amountOf(const data::Recordset& rs, const char* name) { return moneyOrZero(rs.value(QLatin1String(name))); }

// Step one: the category's discount rates, or the header's own where the category keeps them.
DiscountRates currentDiscount(data::Connection& c, const data::Recordset& header, const CustomerKey& key) {
    DiscountRates rates;
    rates.discPercent = amountOf(header, "CurDiscPercent");
    rates.itemVolumePercent = amountOf(header, "CurItmVolDisc_Perc");
    rates.itemVolumeQty = wholeOrZero(header.value(QStringLiteral("CurItmVolDisc_Qty")));
    const QString userType = NullToText(header.value(QStringLiteral("UserType")));
    const DiscountRates none;
    if (userType.isEmpty()) return none;
    const data::Recordset category = c.select(
        QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %5 AND %6 = ?")
            .arg(q(QStringLiteral("DiscountPercent")), q(QStringLiteral("ItmVolDiscount_Perc")),
                 q(QStringLiteral("ItmVolDiscount_Qty")), q(QStringLiteral("User Categories")), CustomerKey::where(),
                 q(QStringLiteral("Code"))),
        key.values() << userType, QString(), true);
    if (category.isEmpty()) return none;
    const double discount = numberOrZero(category.value(QStringLiteral("DiscountPercent")));
    const qint64 volumeQty = wholeOrZero(category.value(QStringLiteral("ItmVolDiscount_Qty")));
    if (discount > 0) {
        rates.discPercent = Money::fromDouble(discount);
    } else if (volumeQty > 0) {
        rates.itemVolumePercent = Money::fromDouble(numberOrZero(category.value(QStringLiteral("ItmVolDiscount_Perc"))));
        rates.itemVolumeQty = volumeQty;
    } else {
        return none;
    }
    return rates;
}

QList<ChargeLine> chargeLines(const data::Recordset& lines) {
    QList<ChargeLine> out;
    if (!lines.isOpen()) return out;
    data::Recordset walk = lines.clone();
    for (walk.moveFirst(); !walk.eof(); walk.moveNext())
        out << ChargeLine{NullToText(walk.value(QStringLiteral("PubId"))), moneyOrZero(walk.value(QStringLiteral("Price"))),
                          wholeOrZero(walk.value(QStringLiteral("Qty")))};
    return out;
}

bool isWisconsin(const QVariant& state) {
    const QString s = NullToText(state).toUpper();
    return s == QLatin1String("WI") || s == QLatin1String("WIS") || s == QLatin1String("WISCONSIN");
}

// The account is listed as exempt in the county.
bool accountExempt(data::Connection& c, const CustomerKey& key, const QString& account, const QString& county) {
    return c.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2 AND %3 = ? AND %4 = ?")
                        .arg(q(QStringLiteral("Counties")), CustomerKey::where(), q(QStringLiteral("AccountCode")),
                             q(QStringLiteral("CountyIdent"))),
                    key.values() << account << county)
        .isValid();
}

// The county's rate: its row without an account first, then by row number.
double countyRate(data::Connection& c, const CustomerKey& key, const QString& county) {
    const QVariant rate = c.scalar(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 AND %4 = ? "
                       "ORDER BY CASE WHEN COALESCE(%5, '') = '' THEN 0 ELSE 1 END, %6")
            .arg(q(QStringLiteral("taxRate")), q(QStringLiteral("Counties")), CustomerKey::where(), q(QStringLiteral("CountyIdent")),
                 q(QStringLiteral("AccountCode")), q(QStringLiteral("AutoId"))),
        key.values() << county);
    return numberOrZero(rate);
}

bool categoryTaxExempt(data::Connection& c, const CustomerKey& key, const QString& userType) {
    const data::Recordset category =
        c.select(QStringLiteral("SELECT %1 FROM %2 WHERE %3 AND %4 = ?")
                     .arg(q(QStringLiteral("Taxable")), q(QStringLiteral("User Categories")), CustomerKey::where(), q(QStringLiteral("Code"))),
                 key.values() << userType, QString(), true);
    if (category.isEmpty()) return false;
    const QVariant taxable = category.value(QStringLiteral("Taxable"));
    return !IsBlank(taxable) && !taxable.toBool();
}

Money salesTax(data::Connection& c, const data::Recordset& header, const CustomerKey& key, Money base) {
    const QString userType = NullToText(header.value(QStringLiteral("UserType")));
    if (!userType.isEmpty() && categoryTaxExempt(c, key, userType)) return {};
    if (!isWisconsin(header.value(QStringLiteral("BillToStProv")))) return {};
    const QString county = NullToText(header.value(QStringLiteral("CountyCode")));
    const QString account = NullToText(header.value(QStringLiteral("ShipAcctNum")));
    if (!account.isEmpty() && accountExempt(c, key, account, county)) return {};
    const QVariant exempt = header.value(QStringLiteral("TaxExempt"));
    if (county.isEmpty() || (!IsBlank(exempt) && exempt.toBool())) return {};
    return base * countyRate(c, key, county);
}

}  // namespace

QList<ChargeRange> chargeRanges(data::Connection& c, const CustomerKey& key, const QString& orderType,
                                const QString& chargeCode) {
    const data::Recordset rs = c.select(
        QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 WHERE %6 AND %7 = ? AND %8 = ? ORDER BY %1, %4, %9")
            .arg(q(QStringLiteral("RangeType")), q(QStringLiteral("StartQty")), q(QStringLiteral("EndQty")),
                 q(QStringLiteral("Amount")), q(QStringLiteral("Distrib Charges")), CustomerKey::where(), q(QStringLiteral("OrderType")),
                 q(QStringLiteral("DistChargeCode")), q(QStringLiteral("AutoId"))),
        key.values() << orderType.trimmed() << chargeCode, QString(), true);
    QList<ChargeRange> out;
    data::Recordset walk = rs;
    for (walk.moveFirst(); !walk.eof(); walk.moveNext())
        out << ChargeRange{NullToText(walk.value(QStringLiteral("RangeType"))).toUpper(),
                           numberOrZero(walk.value(QStringLiteral("StartQty"))),
                           numberOrZero(walk.value(QStringLiteral("EndQty"))), amountOf(walk, "Amount")};
    return out;
}

Money handlingCharge(int productCount, const QList<ChargeRange>& rows) {
    Money base;
    Money each;
    for (const ChargeRange& r : rows) {
        if (r.startQty > productCount || productCount > r.endQty) continue;
        if (r.rangeType == QLatin1String("B"))
            base = r.amount;
        else if (r.rangeType == QLatin1String("E"))
            each = r.amount;
    }
    const Money handling = each.isZero() || !base.isZero() ? base : each * static_cast<std::int64_t>(productCount);
    return handling.rounded(2);
}

Money shippingCharge(Money subtotal, const QList<ChargeRange>& rows) {
    Money flat;
    Money rate;
    for (const ChargeRange& r : rows) {
        if (!(Money::fromDouble(r.startQty) < subtotal && subtotal <= Money::fromDouble(r.endQty))) continue;
        if (r.rangeType == QLatin1String("B"))
            flat = r.amount;
        else if (r.rangeType == QLatin1String("P"))
            rate = r.amount;
    }
    return rate.isZero() ? flat.rounded(2) : exactProduct(subtotal, rate, 2);
}

Money poFee(const QVariant& thirdPartyPO) { return IsBlank(thirdPartyPO) ? Money() : kPoFee; }

Money discountedSubtotal(const QList<ChargeLine>& lines, const DiscountRates& rates) {
    const Money one = Money::fromWhole(1);
    ExactSum sum;
    for (const ChargeLine& l : lines) {
        Money factor = one;
        if (rates.orderDiscounted)
            factor = one - rates.discPercent;
        else if (rates.itemVolumeQty > 0 && l.qty >= rates.itemVolumeQty)
            factor = one - rates.itemVolumePercent;
        sum.add(l.price, factor, l.qty);
    }
    return sum.rounded(2);
}

int distinctProducts(const QList<ChargeLine>& lines) {
    QSet<QString> ids;
    for (const ChargeLine& l : lines) ids.insert(l.pubId.trimmed());
    return int(ids.size());
}

namespace {

// What the steps of the charges read: the order's header, its working lines and its customer.
struct ChargeInputs {
    data::Connection& c;
    const data::Recordset& header;
    const CustomerKey& key;
    QList<ChargeLine> working;
    QString orderType;
    DiscountRates rates;
};

// The steps of CalcOrderTotals, in the order it runs them; each sets its figure of `out`.
void CalcDiscountedSubtotal(const ChargeInputs& in, OrderCharges& out) { out.subtotal = discountedSubtotal(in.working, in.rates); }

void CalcHandling(const ChargeInputs& in, OrderCharges& out) {
    out.handling = handlingCharge(distinctProducts(in.working), chargeRanges(in.c, in.key, in.orderType, QStringLiteral("HAND")));
}

void CalcShipping(const ChargeInputs& in, OrderCharges& out) {
    out.shipping = shippingCharge(out.subtotal, chargeRanges(in.c, in.key, in.orderType, QStringLiteral("SHIP")));
}

void CalcSalesTax(const ChargeInputs& in, OrderCharges& out) {
    out.tax = salesTax(in.c, in.header, in.key, out.subtotal + out.handling + out.shipping);
}

void CalcPoFee(const ChargeInputs& in, OrderCharges& out) { out.poAmount = poFee(in.header.value(QStringLiteral("ThirdPartyPO"))); }

}  // namespace

OrderCharges computeOrderCharges(data::Connection& c, const data::Recordset& header, const data::Recordset& lines,
                                 const CustomerKey& key) {
    OrderCharges out;
    ChargeInputs in{c, header, key, chargeLines(lines), NullToText(header.value(QStringLiteral("OrdTyp"))),
                    currentDiscount(c, header, key)};
    in.rates.orderDiscounted = amountOf(header, "DiscPercent") > Money();
    out.curDiscPercent = in.rates.discPercent;
    out.curItmVolDiscPerc = in.rates.itemVolumePercent;
    out.curItmVolDiscQty = in.rates.itemVolumeQty;
    CalcDiscountedSubtotal(in, out);
    CalcHandling(in, out);
    CalcShipping(in, out);
    CalcSalesTax(in, out);
    CalcPoFee(in, out);
    out.total = out.subtotal + out.handling + out.shipping + out.tax + out.poAmount;
    return out;
}

void writeOrderCharges(data::Recordset& header, const OrderCharges& charges) {
    auto money = [](Money m) { return QVariant::fromValue(m); };
    header.setValue(QStringLiteral("CurDiscPercent"), money(charges.curDiscPercent));
    header.setValue(QStringLiteral("CurItmVolDisc_Perc"), money(charges.curItmVolDiscPerc));
    header.setValue(QStringLiteral("CurItmVolDisc_Qty"), QVariant(int(charges.curItmVolDiscQty)));
    header.setValue(QStringLiteral("CurOrderSubtotal"), money(charges.subtotal));
    header.setValue(QStringLiteral("CurHandling"), money(charges.handling));
    header.setValue(QStringLiteral("CurShipping"), money(charges.shipping));
    header.setValue(QStringLiteral("CurTax"), money(charges.tax));
    header.setValue(QStringLiteral("CurPOAmount"), money(charges.poAmount));
    header.setValue(QStringLiteral("CurOrderTotal"), money(charges.total));
}

void writeOrderTotals(data::Recordset& header, const data::Recordset& lines, const CustomerKey& key) {
    const OrderCharges charges = computeOrderCharges(data::MainConnection(), header, lines, key);
    writeOrderCharges(header, charges);
}

void storeOrderTotals(data::Connection& c, const CustomerKey& key, qint32 orderId) {
    const QString ofOrder =
        QStringLiteral(" WHERE ") + CustomerKey::where() + QStringLiteral(" AND %1 = ?").arg(q(QStringLiteral("OrderId")));
    const QVariantList params = key.values() << orderId;
    data::Recordset header = c.select(QStringLiteral("SELECT * FROM %1").arg(q(QStringLiteral("Order Header"))) + ofOrder, params,
                                      QStringLiteral("Order Header"));
    if (header.isEmpty())
        throw data::DbError(data::ErrorKind::NoCurrentRecord,
                            QStringLiteral("Order %1 of %2 was not found.").arg(orderId).arg(key.display()));
    header.moveFirst();
    const data::Recordset lines = c.select(
        QStringLiteral("SELECT %1, %2, %3 FROM %4")
                .arg(q(QStringLiteral("PubId")), q(QStringLiteral("Price")), q(QStringLiteral("Qty")), q(QStringLiteral("Order Detail"))) +
            ofOrder + QStringLiteral(" ORDER BY %1").arg(q(QStringLiteral("SeqNo"))),
        params, QStringLiteral("Order Detail"), true);
    writeOrderCharges(header, computeOrderCharges(c, header, lines, key));
    header.update();
}

void CalcOrderTotals(OrderWorkingSet& set) {
    data::Recordset& header = set.header();
    writeOrderTotals(header, set.lines(), set.customer());
    // Written through at once: a pending edit would be dropped by the header's next move.
    if (header.editMode() != data::EditMode::None) header.update();
}

}  // namespace orders::core
