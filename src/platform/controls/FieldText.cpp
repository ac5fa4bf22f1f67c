#include "platform/controls/FieldText.h"

#include "platform/types/DateText.h"
#include "platform/types/Money.h"
#include "platform/types/Values.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace controls {

double leadingNumber(const QString& text) {
    static const QRegularExpression re(QStringLiteral("^\\s*([+-]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][+-]?\\d+)?)"));
    const auto m = re.match(text);
    return m.hasMatch() ? m.captured(1).toDouble() : 0.0;
}

QVariant valueFromText(const QString& text, const data::FieldInfo& field) {
    using data::ColType;
    const QString t = trimBlanks(text);
    switch (field.type) {
        case ColType::Text:
        case ColType::LongText: return text;
        case ColType::Int16:
        case ColType::Int32:
        case ColType::Int64:
        case ColType::Identity:
        case ColType::RowVersion: {
            if (t.isEmpty()) return NullValue();
            bool ok = false;
            const double d = QString(t).remove(QLatin1Char(',')).toDouble(&ok);
            if (!ok) return text;
            return QVariant::fromValue<qlonglong>(static_cast<qlonglong>(std::llround(d)));
        }
        case ColType::Double: {
            if (t.isEmpty()) return NullValue();
            bool ok = false;
            const double d = QString(t).remove(QLatin1Char(',')).toDouble(&ok);
            return ok ? QVariant(d) : QVariant(text);
        }
        case ColType::Money: {
            if (t.isEmpty()) return NullValue();
            if (auto m = Money::parse(t)) return QVariant::fromValue(*m);
            return text;
        }
        case ColType::Date:
        case ColType::DateTime: {
            if (t.isEmpty() || t == datetext::kEmptyMask) return NullValue();
            if (field.type == ColType::Date) {
                if (auto d = datetext::parseDate(t)) return *d;
            } else if (auto dt = datetext::parseDateTime(t)) {
                return *dt;
            }
            return text;
        }
        case ColType::Bool: {
            if (t.isEmpty()) return NullValue();
            if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
            if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
            bool ok = false;
            const double d = t.toDouble(&ok);
            return ok ? QVariant(d != 0) : QVariant(text);
        }
        case ColType::Blob: return text;
    }
    return text;
}

QString formatNumber(double value, const QString& format) {
    // '0' places after the point are always shown, '#' places only when not zero.
    const qsizetype point = format.indexOf(QLatin1Char('.'));
    int shown = 0, optional = 0;
    if (point >= 0)
        for (qsizetype i = point + 1; i < format.size(); ++i) {
            if (format[i] == QLatin1Char('0')) ++shown;
            else if (format[i] == QLatin1Char('#')) ++optional;
            else break;
        }
    QLocale c(QLocale::C);
    c.setNumberOptions(format.contains(QLatin1Char(',')) ? QLocale::DefaultNumberOptions : QLocale::OmitGroupSeparator);
    QString t = c.toString(value, 'f', shown + optional);
    if (optional > 0) {
        int drop = 0;
        while (drop < optional && t.endsWith(QLatin1Char('0'))) {
            t.chop(1);
            ++drop;
        }
        if (t.endsWith(QLatin1Char('.'))) t.chop(1);
    }
    return t;
}

}  // namespace controls
