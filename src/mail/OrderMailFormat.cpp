#include "mail/OrderMailFormat.h"

#include "platform/types/MoneyValue.h"
#include "platform/types/Values.h"

#include <QUrl>

namespace mail {

QString text(const QVariant& value) { return valueText(value); }

QString trimmed(const QVariant& value) { return trimBlanks(valueText(value)); }

QString html(const QString& value) {
    QString out = value.toHtmlEscaped();
    out.replace(QLatin1Char('\''), QStringLiteral("&#39;"));
    return out;
}

QString urlPart(const QString& value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); }

QString pad(const QString& value, int width) {
    return value.size() >= width ? value : value + QString(width - value.size(), QLatin1Char(' '));
}

Money moneyOf(const QVariant& value) { return moneyOfValue(value); }

double numberOf(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return 0;
    if (value.metaType() == QMetaType::fromType<Money>()) return value.value<Money>().toDouble();
    bool ok = false;
    const double d = value.toDouble(&ok);
    return ok ? d : 0;
}

QString currency(Money amount) {
    const bool negative = amount < Money();
    const QString digits = (negative ? -amount : amount).toString(2);
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    QString whole = digits.left(point);
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3) whole.insert(i, QLatin1Char(','));
    const QString shown = QStringLiteral("$") + whole + digits.mid(point);
    return negative ? QStringLiteral("(") + shown + QStringLiteral(")") : shown;
}

}  // namespace mail
