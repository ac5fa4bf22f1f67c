#include "platform/report/ReportData.h"

#include "platform/report/Definition.h"
#include "platform/types/DateText.h"
#include "platform/types/Money.h"
#include "platform/types/MoneyValue.h"
#include "platform/types/Values.h"

#include <QHash>
#include <QLocale>
#include <QMutex>
#include <algorithm>
#include <optional>

namespace report {

int DataTable::column(const QString& name) const {
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

DataTable DataTable::fromRecordset(const data::Recordset& rs, const QStringList& tenThousandths) {
    DataTable t;
    if (!rs.isOpen()) return t;
    const int n = rs.fieldCount();
    QVector<bool> scaled(n, false);
    for (int i = 0; i < n; ++i) {
        t.names << rs.field(i).name;
        scaled[i] = tenThousandths.contains(rs.field(i).name, Qt::CaseInsensitive);
        t.types << (scaled[i] ? data::ColType::Money : rs.field(i).type);
    }
    const int count = rs.count();
    t.rows.reserve(size_t(count));
    for (int r = 0; r < count; ++r) {
        QVariantList row;
        row.reserve(n);
        for (int i = 0; i < n; ++i) {
            QVariant v = rs.valueAt(r, i);
            if (scaled[i] && !v.isNull()) v = QVariant::fromValue(Money::fromRaw(v.toLongLong()));
            // Money columns read as numbers become Money, so totals stay exact.
            if (t.types[i] == data::ColType::Money && !v.isNull() && v.userType() != qMetaTypeId<Money>())
                v = QVariant::fromValue(Money::fromDouble(v.toDouble()));
            row.append(std::move(v));
        }
        t.rows.push_back(std::move(row));
    }
    return t;
}

namespace {

QHash<QString, Provider>& providers() {
    static QHash<QString, Provider> p;
    return p;
}

QString grouped(const Money& m) {
    const QString plain = m.toString(2);
    const bool negative = plain.startsWith(QLatin1Char('-'));
    QString digits = negative ? plain.mid(1) : plain;
    const int dot = int(digits.indexOf(QLatin1Char('.')));
    QString whole = digits.left(dot);
    for (int i = int(whole.size()) - 3; i > 0; i -= 3) whole.insert(i, QLatin1Char(','));
    return (negative ? QStringLiteral("-$") : QStringLiteral("$")) + whole + digits.mid(dot);
}

// The decimal a number shown to places stands for; text read as the number it holds.
DecimalNumber decimalOfShown(const QVariant& v) { return decimalOfValue(v).value_or(decimalOf(v.toDouble())); }

// The amount a money format shows: rounded to cents once, from the decimal the value stands for.
Money asMoney(const QVariant& v) {
    if (v.userType() == qMetaTypeId<Money>()) return v.value<Money>().rounded(2);
    if (const std::optional<Money> cents = Money::parse(roundedText(decimalOfShown(v), 2))) return *cents;
    return Money::fromDouble(v.toDouble());  // beyond an amount's range: throws
}

}  // namespace

void registerProvider(const QString& name, Provider provider) { providers().insert(name.toLower(), std::move(provider)); }

Provider findProvider(const QString& name) { return providers().value(name.toLower()); }

bool isMoneyValue(const QVariant& value, const QString& format) {
    return value.userType() == qMetaTypeId<Money>() || format == QLatin1String("money") ||
           format == QLatin1String("currency");
}

QString displayText(const QVariant& v, const QString& format) {
    if (!v.isValid() || v.isNull()) return QString();
    if (format == QLatin1String("text")) return v.toString();
    if (format == QLatin1String("money")) return asMoney(v).toString(2);
    if (format == QLatin1String("currency")) return grouped(asMoney(v));
    // Any number to places, rounded once from the decimal it stands for.
    if (format == QLatin1String("int")) return roundedText(decimalOfShown(v), 0);
    if (format.startsWith(QLatin1String("number:"))) return roundedText(decimalOfShown(v), std::clamp(format.mid(7).toInt(), 0, 10));
    if (format == QLatin1String("date")) {
        QDate d = v.userType() == QMetaType::QString ? types::parseDate(v.toString()).value_or(QDate()) : v.toDate();
        // A date or date-time as SQLite keeps it ("2004-03-05 00:00:00").
        if (!d.isValid() && v.userType() == QMetaType::QString) d = QDate::fromString(v.toString().left(10), Qt::ISODate);
        return d.isValid() ? types::mdy(d) : v.toString();
    }
    if (format == QLatin1String("datetime")) return types::general(v.toDateTime());
    const int type = v.userType();
    if (type == qMetaTypeId<Money>()) return v.value<Money>().toString(2);
    switch (type) {
    case QMetaType::QDate: return types::mdy(v.toDate());
    case QMetaType::QDateTime: return types::general(v.toDateTime());
    case QMetaType::Double:
    case QMetaType::Float: return plainDecimalText(v.toDouble());
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default: return v.toString();
    }
}

}  // namespace report
