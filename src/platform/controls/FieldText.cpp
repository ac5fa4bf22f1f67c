#include "platform/controls/FieldText.h"

#include "platform/types/DateText.h"
#include "platform/types/Money.h"
#include "platform/types/MoneyValue.h"
#include "platform/types/Values.h"

#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace controls {

std::optional<qlonglong> typedWholeNumber(const QString& typed) {
    const TypedNumber n = readTypedNumber(typed, data::ColType::Int64);
    if (n.refused()) return std::nullopt;
    return n.value.isNull() ? 0 : n.value.toLongLong();
}

bool isNumberType(data::ColType type) {
    using data::ColType;
    switch (type) {
        case ColType::Int16:
        case ColType::Int32:
        case ColType::Int64:
        case ColType::Identity:
        case ColType::RowVersion:
        case ColType::Double:
        case ColType::Money:
            return true;
        default:
            return false;
    }
}

namespace {

// The values a whole-number column holds; nothing for other columns.
std::optional<std::pair<double, double>> wholeNumberRange(data::ColType type) {
    switch (type) {
        case data::ColType::Int16:
            return std::pair{-32768.0, 32767.0};
        case data::ColType::Int32:
        case data::ColType::Identity:
            return std::pair{-2147483648.0, 2147483647.0};
        case data::ColType::Int64:
        case data::ColType::RowVersion:
            return std::pair{-9007199254740992.0, 9007199254740992.0};
        default:
            return std::nullopt;
    }
}

TypedNumber refusedNumber(const QString& message) { return {QVariant(), message}; }

TypedNumber notANumber(const QString& typed) {
    return refusedNumber(
        QStringLiteral("\"%1\" is not a valid number. A comma may only separate groups of three digits, as in 1,234.56.").arg(typed));
}

QString rangeRefusal(const std::pair<double, double>& range) {
    return QStringLiteral("The value must be between %1 and %2!").arg(qlonglong(range.first)).arg(qlonglong(range.second));
}

// A whole number read from its digits ("-12", "1,500.00" without its commas), never through a
// double: "1.0000000000000001" is no whole number and 9007199254740993 lies outside the range,
// however a double would round them.
TypedNumber wholeNumberOf(const QString& digits, const QString& typed, const std::pair<double, double>& range) {
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    const QStringView fraction = point < 0 ? QStringView() : QStringView(digits).mid(point + 1);
    if (std::any_of(fraction.begin(), fraction.end(), [](QChar c) { return c != QLatin1Char('0'); }))
        return refusedNumber(QStringLiteral("\"%1\" is not a whole number.").arg(typed));
    QString whole = point < 0 ? digits : digits.left(point);
    if (whole.startsWith(QLatin1Char('+'))) whole.remove(0, 1);
    bool ok = true;
    const qlonglong n = whole.isEmpty() || whole == QLatin1String("-") ? 0 : whole.toLongLong(&ok);
    if (!ok || n < qlonglong(range.first) || n > qlonglong(range.second)) return refusedNumber(rangeRefusal(range));
    return {QVariant::fromValue<qlonglong>(n), QString()};
}

// Whether a double shows again as the digits typed for it: at most 15 significant digits, as
// a stored number is shown (plainDecimalText), so that saving it unchanged stores it unchanged.
bool keepsEveryDigit(const QString& digits, double d) {
    QString typed = digits;
    if (typed.startsWith(QLatin1Char('+')) || typed.startsWith(QLatin1Char('-'))) typed.remove(0, 1);
    if (typed.contains(QLatin1Char('.'))) {
        while (typed.endsWith(QLatin1Char('0'))) typed.chop(1);
        if (typed.endsWith(QLatin1Char('.'))) typed.chop(1);
    }
    while (typed.size() > 1 && typed.startsWith(QLatin1Char('0')) && typed.at(1) != QLatin1Char('.')) typed.remove(0, 1);
    if (typed.startsWith(QLatin1Char('.'))) typed.prepend(QLatin1Char('0'));
    if (typed.isEmpty()) typed = QStringLiteral("0");
    return plainDecimalText(std::fabs(d)) == typed;
}

}  // namespace

TypedNumber readTypedNumber(const QString& typed, data::ColType type, int decimals) {
    // Blanks, tabs and line ends around the number (a copied spreadsheet cell) are no part of it.
    const QString t = typed.trimmed();
    if (t.isEmpty()) return {NullValue(), QString()};
    const std::optional<QString> ungrouped = withoutThousandsSeparators(t);
    if (!ungrouped) return notANumber(t);
    // Only digits with a sign and a point: "nan", "inf" and words are refused, never read as
    // 0, and so is an exponent ("1e3"), never read as another number.
    static const QRegularExpression number(QStringLiteral("^[+-]?(?:\\d+\\.?\\d*|\\.\\d+)$"));
    bool ok = false;
    double d = ungrouped->toDouble(&ok);
    if (!number.match(*ungrouped).hasMatch() || !ok || !std::isfinite(d))
        return refusedNumber(QStringLiteral("\"%1\" is not a number.").arg(t));
    if (d == 0) d = 0;  // "-0" is 0
    if (type == data::ColType::Money && decimals < 0) decimals = 4;
    if (decimals >= 0) {
        // Trailing zeros change nothing: "1.000000" is exactly 1.
        QString digits = *ungrouped;
        const qsizetype point = digits.indexOf(QLatin1Char('.'));
        while (point >= 0 && digits.endsWith(QLatin1Char('0'))) digits.chop(1);
        if (point >= 0 && digits.size() - point - 1 > decimals)
            return refusedNumber(QStringLiteral("\"%1\" has more than %2 decimal places.").arg(t).arg(decimals));
    }
    if (type == data::ColType::Money) {
        const std::optional<Money> m = Money::parse(*ungrouped);
        if (!m) return notANumber(t);  // beyond the range of money
        return {QVariant::fromValue(*m), QString()};
    }
    // A whole-number column takes whole numbers within its range: never rounded or wrapped.
    if (const std::optional<std::pair<double, double>> range = wholeNumberRange(type)) return wholeNumberOf(*ungrouped, t, *range);
    // Any other number keeps every digit typed, or is refused: never read as a nearby number.
    if (!keepsEveryDigit(*ungrouped, d))
        return refusedNumber(QStringLiteral("\"%1\" has more digits than a number here can keep (15 at most).").arg(t));
    return {QVariant(d), QString()};
}

std::optional<QString> wholeNumberRangeRefusal(double value, data::ColType type) {
    const std::optional<std::pair<double, double>> range = wholeNumberRange(type);
    if (!range || (value >= range->first && value <= range->second)) return std::nullopt;
    return rangeRefusal(*range);
}

QString numberWithoutLiterals(const QString& text, const QString& literals) {
    const auto outside = [&literals](QChar c) { return c.isSpace() || literals.contains(c); };
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && outside(text.at(begin))) ++begin;
    while (end > begin && outside(text.at(end - 1))) --end;
    QString number = text.mid(begin, end - begin);
    if (number.startsWith(QLatin1Char('-')) || number.startsWith(QLatin1Char('+'))) {
        qsizetype digits = 1;
        while (digits < number.size() && literals.contains(number.at(digits))) ++digits;
        number.remove(1, digits - 1);
    }
    return number;
}

TypedNumber readTypedAmount(const QString& typed, data::ColType type, int decimals) {
    return readTypedNumber(numberWithoutLiterals(typed, QStringLiteral("$")), type, decimals);
}

QVariant valueFromText(const QString& text, const data::FieldInfo& field) {
    using data::ColType;
    const QString t = trimBlanks(text);
    if (isNumberType(field.type)) {
        const TypedNumber n = readTypedNumber(t, field.type);
        return n.refused() ? QVariant(text) : n.value;
    }
    switch (field.type) {
        case ColType::Text:
        case ColType::LongText: return text;
        case ColType::Date:
        case ColType::DateTime: {
            if (t.isEmpty() || t == types::kEmptyMask) return NullValue();
            if (field.type == ColType::Date) {
                if (auto d = types::parseDate(t)) return *d;
            } else if (auto dt = types::parseDateTime(t)) {
                return *dt;
            }
            return text;
        }
        case ColType::Bool: {
            if (t.isEmpty()) return NullValue();
            // "Yes" and "No" as the grids show flags, "True" and "False" as they are stored.
            for (const char* yes : {"True", "Yes"})
                if (t.compare(QLatin1String(yes), Qt::CaseInsensitive) == 0) return true;
            for (const char* no : {"False", "No"})
                if (t.compare(QLatin1String(no), Qt::CaseInsensitive) == 0) return false;
            bool ok = false;
            const double d = t.toDouble(&ok);
            return ok ? QVariant(d != 0) : QVariant(text);
        }
        default: return text;  // Blob
    }
}

namespace {

// The places a section's placeholders ask for ("###,##0.00"): '0' places after the point are
// always shown, '#' places only when not zero; a comma asks for thousands separators.
struct Places {
    int shown = 0;
    int optional = 0;
    bool grouped = false;
    int all() const { return shown + optional; }
};

Places placesOf(QStringView placeholders) {
    Places p;
    const qsizetype point = placeholders.indexOf(QLatin1Char('.'));
    if (point >= 0)
        for (qsizetype i = point + 1; i < placeholders.size(); ++i) {
            if (placeholders[i] == QLatin1Char('0')) ++p.shown;
            else if (placeholders[i] == QLatin1Char('#')) ++p.optional;
            else break;
        }
    p.grouped = placeholders.contains(QLatin1Char(','));
    return p;
}

bool isPlaceholder(QChar c) { return c == QLatin1Char('#') || c == QLatin1Char('0'); }

// One section of a format: the text before its first placeholder and after its last one is
// literal; a section without placeholders is all literal.
struct Section {
    QString before;
    QString after;
    Places places;
    bool hasDigits = false;
};

// A format split into its sections (positive, negative, zero, Null), read once per format: the
// grids format the same few formats for every cell.
struct ParsedFormat {
    QList<Section> sections;
};

Section sectionOf(const QString& text) {
    Section s;
    qsizetype first = -1, last = -1;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (isPlaceholder(text[i])) {
            if (first < 0) first = i;
            last = i;
        }
    if (first < 0) {
        s.before = text;
        return s;
    }
    s.hasDigits = true;
    s.before = text.left(first);
    s.after = text.mid(last + 1);
    s.places = placesOf(QStringView(text).mid(first, last - first + 1));
    return s;
}

const ParsedFormat& parsedFormat(const QString& format) {
    thread_local QHash<QString, ParsedFormat> parsed;
    auto it = parsed.constFind(format);
    if (it != parsed.constEnd()) return *it;
    if (parsed.size() >= 256) parsed.clear();
    ParsedFormat f;
    for (const QString& section : format.split(QLatin1Char(';'))) f.sections.append(sectionOf(section));
    return *parsed.insert(format, std::move(f));
}

// A magnitude's fixed text ("1234.5600", as many places as `places` asks for) as a section
// shows it: optional places without their trailing zeros, thousands separators when asked for.
QString digitsText(QString fixed, const Places& places) {
    if (places.optional > 0) {
        int drop = 0;
        while (drop < places.optional && fixed.endsWith(QLatin1Char('0'))) {
            fixed.chop(1);
            ++drop;
        }
        if (fixed.endsWith(QLatin1Char('.'))) fixed.chop(1);
    }
    if (places.grouped) {
        qsizetype whole = fixed.indexOf(QLatin1Char('.'));
        if (whole < 0) whole = fixed.size();
        for (qsizetype i = whole - 3; i > 0; i -= 3) fixed.insert(i, QLatin1Char(','));
    }
    return fixed;
}

// One section's text; `fixed` gives the magnitude's fixed text to the places asked for.
template <typename Fixed>
QString sectionText(const Section& section, const Fixed& fixed) {
    if (!section.hasDigits) return section.before;
    const QString digits = digitsText(fixed(section.places.all()), section.places);
    QString out;
    out.reserve(section.before.size() + digits.size() + section.after.size() + 1);
    out += section.before;
    out += digits;
    out += section.after;
    return out;
}

// A value under a format's sections by its sign (-1, 0, 1): an empty negative section shows
// the positive one after a minus sign; an empty zero section shows zero as positive.
template <typename Fixed>
QString sectionsText(int sign, const ParsedFormat& format, const Fixed& fixed) {
    const QList<Section>& sections = format.sections;
    const auto empty = [](const Section& s) { return !s.hasDigits && s.before.isEmpty(); };
    if (sign < 0) {
        if (sections.size() > 1 && !empty(sections[1])) return sectionText(sections[1], fixed);
        const QString t = sectionText(sections[0], fixed);
        return t.isEmpty() ? t : QLatin1Char('-') + t;
    }
    if (sign == 0 && sections.size() > 2 && !empty(sections[2])) return sectionText(sections[2], fixed);
    return sectionText(sections[0], fixed);
}

}  // namespace

// Every number is shown from the decimal it stands for, rounded once, half to even, to the
// places shown; a number that rounds to zero there shows as zero, under the zero section.
QString formatNumber(const DecimalNumber& value, const QString& format) {
    const ParsedFormat& parsed = parsedFormat(format);
    const int shownPlaces = parsed.sections.isEmpty() ? 0 : parsed.sections[0].places.all();
    const int sign = roundsToZero(value, shownPlaces) ? 0 : (value.negative ? -1 : 1);
    return sectionsText(sign, parsed, [&value](int places) { return roundedMagnitudeText(value, places); });
}

QString formatNumber(double value, const QString& format) { return formatNumber(decimalOf(value), format); }

QString formatNumber(Money value, const QString& format) { return formatNumber(decimalOf(value), format); }

QString formatNumberValue(const QVariant& value, const QString& format, bool money) {
    if (!value.isValid() || value.isNull()) return formatNull(format);
    if (const std::optional<DecimalNumber> number = decimalOfValue(value)) return formatNumber(*number, format);
    // Text: an amount's text in a money column, any other as the number it reads as.
    if (money) return formatNumber(moneyOfValue(value), format);
    return formatNumber(value.toDouble(), format);
}

QString formatMoney(Money amount) { return formatNumber(amount, kShownMoneyFormat); }

QString formatNull(const QString& format) { return format.section(QLatin1Char(';'), 3, 3); }

QString formatLiterals(const QString& format) {
    QString out;
    for (const QString& section : format.split(QLatin1Char(';')))
        for (QChar c : section)
            if (!isPlaceholder(c) && c != QLatin1Char(',') && c != QLatin1Char('.') && !out.contains(c)) out += c;
    return out;
}

}  // namespace controls
