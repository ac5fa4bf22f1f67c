#include "platform/report/ReportData.h"

#include "platform/report/Definition.h"
#include "platform/types/DateText.h"
#include "platform/types/Money.h"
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

DataTable DataTable::fromRecordset(const data::Recordset& rs) {
    DataTable t;
    if (!rs.isOpen()) return t;
    const int n = rs.fieldCount();
    for (int i = 0; i < n; ++i) {
        t.names << rs.field(i).name;
        t.types << rs.field(i).type;
    }
    const int count = rs.count();
    t.rows.reserve(size_t(count));
    for (int r = 0; r < count; ++r) {
        QVariantList row;
        row.reserve(n);
        for (int i = 0; i < n; ++i) {
            QVariant v = rs.valueAt(r, i);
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

// The amount a money format shows, to cents: Money as it is; any other number rounded to cents
// once, from its shortest decimal form (never to four places first and then to two).
Money asMoney(const QVariant& v) {
    if (v.userType() == qMetaTypeId<Money>()) return v.value<Money>();
    if (const std::optional<Money> cents = Money::parse(decimalText(v.toDouble(), 2))) return *cents;
    return Money::fromDouble(v.toDouble());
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
    // An amount is rounded from the amount itself, half to even as money rounds.
    const bool money = v.userType() == qMetaTypeId<Money>();
    // Any other number from its shortest decimal form, rounded the same way: both engines'
    // sums show alike.
    if (format == QLatin1String("int")) return money ? v.value<Money>().toString(0) : decimalText(v.toDouble(), 0);
    if (format.startsWith(QLatin1String("number:"))) {
        const int places = std::clamp(format.mid(7).toInt(), 0, 10);
        if (!money) return decimalText(v.toDouble(), places);
        QString t = v.value<Money>().toString(std::min(places, 4));
        return places > 4 ? t + QString(places - 4, QLatin1Char('0')) : t;
    }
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
