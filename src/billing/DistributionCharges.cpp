#include "billing/DistributionCharges.h"

#include "billing/BillingRun.h"
#include "platform/data/Connections.h"
#include "platform/types/MoneyMath.h"
#include "platform/types/MoneyValue.h"
#include "platform/types/Values.h"

#include <algorithm>
#include <stdexcept>

namespace billing {

namespace {

QString rowsKey(const QString& orderType, const QString& code, QChar kind) {
    return trimBlanks(orderType).toUpper() + QLatin1Char('|') + trimBlanks(code).toUpper() + QLatin1Char('|') + kind;
}

// A used row's value that must be there.
const QVariant& required(const QVariant& v, const char* what, const QString& orderType, const QString& code) {
    if (!v.isValid() || v.isNull())
        throw std::runtime_error(QStringLiteral("A distribution charge range of order type '%1' and charge code '%2' has no %3.")
                                     .arg(orderType, code, QLatin1String(what))
                                     .toStdString());
    return v;
}

bool ordered(const ChargeRanges::Row& a, const ChargeRanges::Row& b) {
    const bool an = a.endQty.isNull(), bn = b.endQty.isNull();
    if (an != bn) return an;
    if (!an && a.endQty.toDouble() != b.endQty.toDouble()) return a.endQty.toDouble() < b.endQty.toDouble();
    return a.autoId < b.autoId;
}

}  // namespace

void ChargeRanges::load(const CustomerKey& key) {
    rows_.clear();
    found_.clear();
    const data::Recordset rs = data::OpenReadOnlyRecordset(
        QStringLiteral("SELECT \"OrderType\", \"DistChargeCode\", \"RangeType\", \"MinimumAmount\", \"StartQty\", \"EndQty\", "
                       "\"Amount\", \"pAmount\", \"AutoId\" FROM \"Distrib Charges\" WHERE ") +
            CustomerKey::where() + QStringLiteral(" AND \"RangeType\" IN ('B', 'E') ORDER BY \"AutoId\""),
        QStringLiteral("Distrib Charges"), key.values());
    for (int r = 0; r < rs.count(); ++r) {
        const QChar kind = trimBlanks(rs.valueAt(r, 2).toString()).toUpper().at(0);
        // Only block rows that carry the minimum flag are block rows.
        if (kind == QLatin1Char('B') && !(rs.valueAt(r, 3).toInt() != 0)) continue;
        rows_[rowsKey(rs.valueAt(r, 0).toString(), rs.valueAt(r, 1).toString(), kind)] << Row{
            rs.valueAt(r, 4), rs.valueAt(r, 5), rs.valueAt(r, 6), rs.valueAt(r, 7), rs.valueAt(r, 8).toLongLong()};
    }
    for (auto& list : rows_) std::stable_sort(list.begin(), list.end(), ordered);
}

const QList<ChargeRanges::Row>& ChargeRanges::rows(const QString& orderType, const QString& code, QChar kind) const {
    static const QList<Row> none;
    const auto it = rows_.constFind(rowsKey(orderType, code, kind));
    return it == rows_.cend() ? none : *it;
}

ChargeRanges::Ranges ChargeRanges::find(const QString& orderType, const QString& code) const {
    for (const Found& f : found_)
        if (f.orderType == orderType && f.code == code) return f.ranges;
    if (found_.size() >= 64) found_.clear();
    found_.push_back({orderType, code, {&rows(orderType, code, QLatin1Char('B')), &rows(orderType, code, QLatin1Char('E'))}});
    return found_.back().ranges;
}

Money ChargeRanges::shipmentCharge(const QString& orderType, const QString& chargeCode, qint64 quantity) const {
    Money blockCharge, eachCharge, packaging;
    qint64 covered = 0, remaining = quantity;

    // Block: the code's rows reaching the quantity, else all of the code's rows, else the
    // default rows; of those found, the one with the largest EndQty.
    const Ranges code = find(orderType, chargeCode), defaults = find(orderType, QString());
    const Row* blockRow = nullptr;
    const QList<Row>& codeBlocks = *code.block;
    for (const Row& r : codeBlocks)
        if (!r.endQty.isNull() && r.endQty.toDouble() >= double(quantity)) blockRow = &r;
    if (!blockRow && !codeBlocks.isEmpty()) blockRow = &codeBlocks.last();
    if (!blockRow && !defaults.block->isEmpty()) blockRow = &defaults.block->last();
    if (blockRow) {
        blockCharge = moneyOfValue(required(blockRow->amount, "amount", orderType, chargeCode));
        covered = wholeNumber(required(blockRow->endQty, "end quantity", orderType, chargeCode));
        remaining = quantity - covered;
    }

    if (remaining >= 1) {
        // The code's each-unit rows when one of them contains the whole quantity, else the
        // default each-unit rows.
        const QList<Row>& codeEach = *code.each;
        const bool contains = std::any_of(codeEach.begin(), codeEach.end(), [&](const Row& r) {
            return !r.startQty.isNull() && !r.endQty.isNull() && r.startQty.toDouble() <= double(quantity) &&
                   r.endQty.toDouble() >= double(quantity);
        });
        const QList<Row>& walk = contains ? codeEach : *defaults.each;
        for (const Row& r : walk) {
            if (remaining <= 0) break;
            const qint64 units = wholeNumber(required(r.endQty, "end quantity", orderType, chargeCode)) - covered;
            const Money amount = moneyOfValue(required(r.amount, "amount", orderType, chargeCode));
            const bool hasPackaging = !IsBlank(r.pAmount);
            // A range that ends below what is already charged adds nothing.
            if (units < 0) continue;
            if (units >= remaining) {
                eachCharge += amount * std::int64_t(remaining);
                if (hasPackaging) packaging += moneyOfValue(r.pAmount);
                break;
            }
            eachCharge += amount * std::int64_t(units);
            if (hasPackaging) packaging += moneyOfValue(r.pAmount) * std::int64_t(units);
            remaining -= units;
            covered = quantity - remaining;
        }
    }
    // A shipment of no units reaches no each-unit range: its charge is the block's.
    return blockCharge + eachCharge + packaging;
}

Money shipmentShare(Money charge, qint64 lineQty, qint64 shipmentQty) {
    if (shipmentQty == 0) return charge * std::int64_t(lineQty);
    return exactShare(charge, lineQty, shipmentQty);
}

void CalcDistributionCharges(data::Recordset& lines, const CustomerKey& key, RunProgress* progress) {
    const int n = lines.count();
    if (n == 0) return;
    ChargeRanges ranges;
    ranges.load(key);
    const int fOrder = lines.fieldIndex(QStringLiteral("OrderId")), fShip = lines.fieldIndex(QStringLiteral("ShipDte")),
              fQty = lines.fieldIndex(QStringLiteral("SDQty")), fType = lines.fieldIndex(QStringLiteral("OrdTyp")),
              fCode = lines.fieldIndex(QStringLiteral("DistChargeCode")),
              fFee = lines.fieldIndex(QStringLiteral("DistributionFee"));
    if (progress) progress->stage(QStringLiteral("Calculating distribution charges....."), n);
    // Pass 1: each group's charge and each line's share of it; pass 2 writes the fees, so a
    // failure in pass 1 leaves every fee as it was.
    QList<Money> fees;
    fees.reserve(n);
    int group = 0;
    for (int first = 0; first < n;) {
        if (progress) progress->step(++group);
        const QVariant order = lines.valueAt(first, fOrder), ship = lines.valueAt(first, fShip);
        qint64 quantity = 0;
        int end = first;
        while (end < n && lines.valueAt(end, fOrder) == order && lines.valueAt(end, fShip) == ship)
            quantity += lines.valueAt(end++, fQty).toLongLong();
        const int last = end - 1;
        const Money charge = ranges.shipmentCharge(lines.valueAt(last, fType).toString(), lines.valueAt(last, fCode).toString(), quantity);
        for (int line = first; line < end; ++line) fees << shipmentShare(charge, lines.valueAt(line, fQty).toLongLong(), quantity);
        first = end;
    }
    for (int line = 0; line < n; ++line) {
        lines.setPosition(line);
        lines.setValue(fFee, QVariant::fromValue(fees[line]));
        lines.update();
    }
    lines.moveFirst();
}

}  // namespace billing
