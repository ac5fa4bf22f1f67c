#include "platform/types/Values.h"

#include "platform/types/DateText.h"
#include "platform/types/Money.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace {

bool isWholeNumberType(int id) {
    switch (id) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool isDecimalType(int id) { return id == QMetaType::Double || id == QMetaType::Float; }

bool isTextType(int id) {
    return id == QMetaType::QString || id == QMetaType::QByteArray || id == QMetaType::QChar;
}

QString moneyText(const Money& m) {
    QString s = m.toString();
    while (s.endsWith(QLatin1Char('0'))) s.chop(1);
    if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    return s == QStringLiteral("-0") ? QStringLiteral("0") : s;
}

// Shortens a value for an error message.
QString shown(const QVariant& value) {
    const QString t = valueText(value);
    return t.size() > 40 ? t.left(40) + QStringLiteral("...") : t;
}

// The 16-bit whole number of a value that is not blank, rounded half to even.
qint16 toInt16(const QVariant& value) {
    const int id = value.metaType().id();
    long double number = 0;
    if (id == QMetaType::Bool) {
        number = value.toBool() ? -1 : 0;
    } else if (value.metaType() == QMetaType::fromType<Money>()) {
        number = static_cast<long double>(value.value<Money>().raw()) / Money::kScale;
    } else if (isWholeNumberType(id)) {
        number = id == QMetaType::ULongLong || id == QMetaType::ULong
                     ? static_cast<long double>(value.toULongLong())
                     : static_cast<long double>(value.toLongLong());
    } else if (isDecimalType(id)) {
        number = value.toDouble();
    } else if (isTextType(id)) {
        bool ok = false;
        number = QLocale::c().toDouble(trimBlanks(valueText(value)), &ok);
        if (!ok) throw ConversionError(QStringLiteral("Type mismatch: \"%1\" is not a number").arg(shown(value)));
    } else {
        throw ConversionError(QStringLiteral("Type mismatch: \"%1\" is not a number").arg(shown(value)));
    }
    const long double rounded = std::nearbyint(number);  // the default rounding mode: half to even
    if (!std::isfinite(rounded) || rounded < -32768.0L || rounded > 32767.0L)
        throw ConversionError(QStringLiteral("Overflow: %1 is outside -32768 to 32767").arg(shown(value)));
    return static_cast<qint16>(rounded);
}

}  // namespace

QVariant NullValue() { return QVariant(QMetaType::fromType<std::nullptr_t>()); }

bool IsNullValue(const QVariant& value) { return value.isValid() && value.isNull(); }

bool IsEmptyValue(const QVariant& value) { return !value.isValid(); }

std::optional<QString> withoutThousandsSeparators(const QString& text) {
    if (!text.contains(QLatin1Char(','))) return text;
    // The commas must all lie in one run of digits before any decimal point, grouping it
    // into a first group of one to three digits and further groups of exactly three. A first
    // group that starts with 0 groups nothing: "0,125" is a decimal comma, never 125.
    static const QRegularExpression grouped(QStringLiteral("^([^0-9,.]*)([1-9][0-9]{0,2}(?:,[0-9]{3})+)((?:\\.[0-9]*)?[^0-9,.]*)$"));
    const auto m = grouped.match(text);
    if (!m.hasMatch()) return std::nullopt;
    return m.captured(1) + m.captured(2).remove(QLatin1Char(',')) + m.captured(3);
}

QString plainDecimalText(double d) {
    if (d == 0.0) return QStringLiteral("0");  // no "-0"
    if (!std::isfinite(d)) return QString::number(d);
    // The 15 significant digits SQLite prints, without the zeros after the last digit that
    // counts, written out around the point.
    const DecimalNumber decimal = decimalOf(d);
    return roundedText(decimal, std::max(decimal.scale, 0));
}

QString trimBlanks(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == QLatin1Char(' ')) ++begin;
    while (end > begin && text.at(end - 1) == QLatin1Char(' ')) --end;
    return (begin == 0 && end == text.size()) ? text : text.mid(begin, end - begin);
}

bool isNumericValue(const QVariant& value) {
    const int id = value.metaType().id();
    return isWholeNumberType(id) || isDecimalType(id) || value.metaType() == QMetaType::fromType<Money>();
}

QString valueText(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return QString();
    const int id = value.metaType().id();
    switch (id) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::QByteArray:
        return QString::fromLatin1(value.toByteArray());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDate:
        return types::mdy(value.toDate());
    case QMetaType::QDateTime:
        return types::general(value.toDateTime());
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("h:mm:ss AP"));
    default:
        break;
    }
    if (isDecimalType(id)) return plainDecimalText(value.toDouble());
    if (id == QMetaType::ULongLong || id == QMetaType::ULong) return QString::number(value.toULongLong());
    if (isWholeNumberType(id)) return QString::number(value.toLongLong());
    if (value.metaType() == QMetaType::fromType<Money>()) return moneyText(value.value<Money>());
    return value.toString();
}

bool IsBlank(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return true;
    const QString t = trimBlanks(valueText(value));
    return t.isEmpty() || t.at(0) == QChar(0);
}

QString PadField(const QVariant& value, int width) {
    if (IsBlank(value)) return width < 1 ? QString() : QString(width, QLatin1Char(' '));
    if (width <= 0) return valueText(value);
    if (!isTextType(value.metaType().id()))
        throw ConversionError(QStringLiteral("Type mismatch: PadField needs text, not \"%1\"").arg(shown(value)));
    return (valueText(value) + QString(width, QLatin1Char(' '))).left(width);
}

QVariant NullToZero(const QVariant& value) { return IsNullValue(value) ? QVariant(0) : value; }

QString NullToText(const QVariant& value) { return IsBlank(value) ? QString() : trimBlanks(valueText(value)); }

QVariant BlankToZero(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return QVariant(0);
    return trimBlanks(valueText(value)).isEmpty() ? QVariant(0) : value;
}

QString IntToText(const QVariant& value) {
    if (IsBlank(value)) return QStringLiteral("0");
    return QString::number(toInt16(value));
}

QVariant ToDateOrNull(const QVariant& value) {
    if (IsBlank(value)) return NullValue();
    const int id = value.metaType().id();
    if (id == QMetaType::QDate && value.toDate().isValid()) return value.toDate();
    if (id == QMetaType::QDateTime && value.toDateTime().isValid()) return value.toDateTime();
    if (isTextType(id)) {
        const QString t = valueText(value);
        if (const auto d = types::parseDate(t)) return *d;
        if (const auto dt = types::parseDateTime(t)) return *dt;
    }
    throw ConversionError(QStringLiteral("Type mismatch: \"%1\" is not a date").arg(shown(value)));
}

QString ToSqlText(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return QStringLiteral("Null");
    return trimBlanks(valueText(value));
}

QString SqlText(const QVariant& value) {
    if (IsNullValue(value)) return QStringLiteral(" ");
    QString t = valueText(value);
    t.replace(QLatin1Char('\''), QStringLiteral("''"));
    t.replace(QLatin1Char('"'), QLatin1Char('`'));
    return t;
}

QString SqlDateOrNull(const QVariant& value) {
    if (IsNullValue(value)) return QStringLiteral("Null");
    if (isTextType(value.metaType().id()) && valueText(value) == types::kEmptyMask) return QStringLiteral("Null");
    return QLatin1Char('\'') + NullToText(value) + QLatin1Char('\'');
}
