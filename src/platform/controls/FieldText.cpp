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
        case ColType::Blob: return text;
    }
    return text;
}

namespace {

// The digits of a number under one section's placeholders ("###,##0.00"): '0' places after
// the point are always shown, '#' places only when not zero; a comma asks for thousands
// separators.
QString digitsText(double value, const QString& placeholders) {
    const qsizetype point = placeholders.indexOf(QLatin1Char('.'));
    int shown = 0, optional = 0;
    if (point >= 0)
        for (qsizetype i = point + 1; i < placeholders.size(); ++i) {
            if (placeholders[i] == QLatin1Char('0')) ++shown;
            else if (placeholders[i] == QLatin1Char('#')) ++optional;
            else break;
        }
    QLocale c(QLocale::C);
    c.setNumberOptions(placeholders.contains(QLatin1Char(',')) ? QLocale::DefaultNumberOptions
                                                               : QLocale::OmitGroupSeparator);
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

bool isPlaceholder(QChar c) { return c == QLatin1Char('#') || c == QLatin1Char('0'); }

// One section: the text before the first placeholder and after the last one is literal.
QString sectionText(double value, const QString& section) {
    qsizetype first = -1, last = -1;
    for (qsizetype i = 0; i < section.size(); ++i)
        if (isPlaceholder(section[i])) {
            if (first < 0) first = i;
            last = i;
        }
    if (first < 0) return section;
    return section.left(first) + digitsText(value, section.mid(first, last - first + 1)) + section.mid(last + 1);
}

}  // namespace

QString formatNumber(double value, const QString& format) {
    const QStringList sections = format.split(QLatin1Char(';'));
    if (value < 0) {
        // An empty negative section shows the positive one after a minus sign.
        if (sections.size() > 1 && !sections[1].isEmpty()) return sectionText(-value, sections[1]);
        const QString t = sectionText(-value, sections[0]);
        return t.isEmpty() ? t : QLatin1Char('-') + t;
    }
    if (value == 0 && sections.size() > 2 && !sections[2].isEmpty()) return sectionText(0, sections[2]);
    return sectionText(value, sections[0]);
}

QString formatNull(const QString& format) { return format.section(QLatin1Char(';'), 3, 3); }

QString formatLiterals(const QString& format) {
    QString out;
    for (const QString& section : format.split(QLatin1Char(';')))
        for (QChar c : section)
            if (!isPlaceholder(c) && c != QLatin1Char(',') && c != QLatin1Char('.') && !out.contains(c)) out += c;
    return out;
}

}  // namespace controls
