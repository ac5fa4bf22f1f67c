#include "purchasing/PurchaseSpread.h"

#include "platform/types/MoneyMath.h"
#include "platform/types/Values.h"

#include <stdexcept>

namespace purchasing {
namespace {

bool flagOf(const QVariant& v) { return !IsNullValue(v) && v.toInt() != 0; }

qint64 wholeOf(const QVariant& v) { return IsNullValue(v) ? 0 : v.toLongLong(); }

bool isSpreadItem(const data::Recordset& lines) { return flagOf(lines.value(QStringLiteral("SpreadItem"))); }

}  // namespace

std::optional<Money> amountOf(const QVariant& value) {
    if (IsNullValue(value)) return std::nullopt;
    if (value.canConvert<Money>() && value.metaType() == QMetaType::fromType<Money>()) return value.value<Money>();
    const QString text = value.toString().trimmed();
    if (text.isEmpty()) return std::nullopt;
    if (const std::optional<Money> m = Money::parse(text)) return m;
    throw std::runtime_error(QStringLiteral("Type mismatch: \"%1\" is not an amount.").arg(text).toStdString());
}

SpreadHeader spreadHeaderOf(const data::Recordset& header) {
    SpreadHeader h;
    h.handling = amountOf(header.value(QStringLiteral("Handling"))).value_or(Money());
    h.handlingSpread = flagOf(header.value(QStringLiteral("HandlingSpread")));
    h.tax = amountOf(header.value(QStringLiteral("Tax"))).value_or(Money());
    h.taxSpread = flagOf(header.value(QStringLiteral("TaxSpread")));
    return h;
}

Money spreadShare(Money pool, qint64 units, bool received) {
    if (pool <= Money() || received || units <= 0) return Money();
    return exactShare(pool, 1, units);
}

void CalcSpreadCost(const SpreadHeader& header, data::Recordset& lines, bool& purchaseLineFlag) {
    Money pool;
    if (header.handlingSpread) pool += header.handling;
    if (!lines.isOpen() || lines.isEmpty()) return;
    const int keep = lines.position();
    qint64 units = 0;
    bool received = false;
    for (lines.moveFirst(); !lines.eof(); lines.moveNext()) {
        if (!isSpreadItem(lines)) {
            if (wholeOf(lines.value(QStringLiteral("RecQty"))) > 0) {
                purchaseLineFlag = true;
                received = true;
            }
            units += wholeOf(lines.value(QStringLiteral("OrderQty")));
            continue;
        }
        const std::optional<Money> cost = amountOf(lines.value(QStringLiteral("VendorCost")));
        if (!cost)
            throw std::runtime_error(QStringLiteral("Line %1 is a spread item without a cost.")
                                         .arg(lines.value(QStringLiteral("SeqNo")).toInt())
                                         .toStdString());
        pool += *cost * static_cast<std::int64_t>(wholeOf(lines.value(QStringLiteral("OrderQty"))));
    }
    if (header.taxSpread) pool += exactProduct(pool, header.tax);
    const Money share = spreadShare(pool, units, received);
    if (!purchaseLineFlag) {
        for (lines.moveFirst(); !lines.eof(); lines.moveNext()) {
            const QVariant vendorCost = lines.value(QStringLiteral("VendorCost"));
            if (isSpreadItem(lines)) {
                lines.setValue(QStringLiteral("VKCost"), vendorCost);
            } else if (IsNullValue(vendorCost)) {
                lines.setValue(QStringLiteral("VKCost"), QVariant());
            } else {
                // A cost left as empty text becomes 0.
                const Money cost = amountOf(vendorCost).value_or(Money());
                if (vendorCost.toString().trimmed().isEmpty()) lines.setValue(QStringLiteral("VendorCost"), QVariant::fromValue(cost));
                lines.setValue(QStringLiteral("VKCost"), QVariant::fromValue(cost + share));
            }
            lines.update();
        }
    }
    if (keep >= 0 && keep < lines.count()) lines.setPosition(keep);
}

}  // namespace purchasing
