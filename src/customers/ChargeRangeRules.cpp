#include "customers/ChargeRangeRules.h"

#include "platform/controls/FieldText.h"
#include "platform/data/Connection.h"
#include "platform/data/Connections.h"
#include "platform/types/Values.h"

#include <cmath>

namespace customers {

namespace {

// The quantity as the number reader takes it for a number column, or why it is refused. Billing
// reads a range's end as a whole number, so a quantity past the whole numbers it reads is
// refused here rather than there.
controls::TypedNumber readQuantity(const QString& text) {
    const controls::TypedNumber typed = controls::readTypedNumber(text, data::ColType::Double);
    if (typed.refused() || typed.value.isNull()) return typed;
    if (const std::optional<QString> refusal = controls::wholeNumberRangeRefusal(std::trunc(typed.value.toDouble()), data::ColType::Int64))
        return {QVariant(), *refusal};
    return typed;
}

}  // namespace

std::optional<double> parseQuantity(const QString& text) {
    const controls::TypedNumber typed = readQuantity(text);
    if (typed.refused()) return std::nullopt;
    return typed.value.isNull() ? 0.0 : typed.value.toDouble();
}

QString quantityRefusal(const QString& text) { return readQuantity(text).refusal; }

std::optional<RangeRefusal> checkRange(const RangeValues& v) {
    const QString type = v.rangeType.trimmed().toUpper();
    if (IsBlank(v.rangeType)) return RangeRefusal{QStringLiteral("Range Type is Required!")};
    if (type == QLatin1String("E") && v.minimum)
        return RangeRefusal{QStringLiteral("Minimum Amount cannot be checked if Range Type is Each!")};
    if (v.chargeCode.trimmed().compare(QLatin1String("SHIP"), Qt::CaseInsensitive) != 0 && v.start == 0)
        return RangeRefusal{QStringLiteral("Start Quanity is Required!"), RangeFocus::Start};
    if (v.end == 0) return RangeRefusal{QStringLiteral("End Quanity is Required!"), RangeFocus::End};
    if (v.amount == Money()) return RangeRefusal{QStringLiteral("An Amount is Required!"), RangeFocus::Amount};
    if (v.amount < Money()) return RangeRefusal{QStringLiteral("Amount Must Be Greater Than 0!"), RangeFocus::Amount};
    if (v.end < v.start)
        return RangeRefusal{QStringLiteral("Start Quanity can not be Greater than End Quanity!"), RangeFocus::Start};
    if (type == QLatin1String("B") && !v.minimum)
        return RangeRefusal{QStringLiteral("Minimum Amount MUST be checked if Range Type is Block!")};
    if (type == QLatin1String("B") && v.packaging > Money())
        return RangeRefusal{QStringLiteral("No Packaging amount can be set if range type is Block!"), RangeFocus::RangeType,
                            true};
    return std::nullopt;
}

std::optional<RangeRefusal> overlapRefusal(double s, double e, bool ship, const QList<StoredRange>& stored) {
    bool startTaken = false, endTaken = false;
    for (const StoredRange& r : stored) {
        const double a = r.start, b = r.end;
        if (a == s || (b == s && !ship) || (a < s && s < b)) startTaken = true;
        if ((a == e && !ship) || b == e || (a < e && e < b)) endTaken = true;
        if (s < a && e > b) startTaken = endTaken = true;  // encloses the stored range
    }
    if (startTaken && endTaken) return RangeRefusal{QStringLiteral("StartQty and EndQty already in use!"), RangeFocus::Start};
    if (endTaken) return RangeRefusal{QStringLiteral("EndQty already in use!"), RangeFocus::End};
    if (startTaken) return RangeRefusal{QStringLiteral("StartQty already in use!"), RangeFocus::Start};
    return std::nullopt;
}

QList<StoredRange> rangesNear(const CustomerKey& key, const QString& orderType, const QString& chargeCode, double start,
                              double end, const QVariant& exceptAutoId) {
    using data::q;
    QString sql = QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 AND %5 = ? AND %6 = ? AND %1 <= ? AND %2 >= ?")
                      .arg(q(QStringLiteral("StartQty")), q(QStringLiteral("EndQty")), q(QStringLiteral("Distrib Charges")),
                           CustomerKey::where(), q(QStringLiteral("OrderType")), q(QStringLiteral("DistChargeCode")));
    QVariantList params = key.values() << orderType << chargeCode << end << start;
    if (!exceptAutoId.isNull() && exceptAutoId.isValid()) {
        sql += QStringLiteral(" AND %1 <> ?").arg(q(QStringLiteral("AutoId")));
        params << exceptAutoId;
    }
    data::Recordset rs = data::MainConnection().select(sql, params, QString(), true);
    QList<StoredRange> out;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) out << StoredRange{rs.value(0).toDouble(), rs.value(1).toDouble()};
    return out;
}

}  // namespace customers
