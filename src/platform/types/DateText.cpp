#include "platform/types/DateText.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace types {

QString mdy(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("MM/dd/yyyy")) : QString(); }

QString general(const QDateTime& dt) {
    if (!dt.isValid()) return QString();
    if (dt.time() == QTime(0, 0)) return mdy(dt.date());
    return mdy(dt.date()) + QLatin1Char(' ') + dt.time().toString(QStringLiteral("h:mm:ss AP"));
}

std::optional<QDate> parseDate(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty() || t == kEmptyMask) return std::nullopt;
    static const QRegularExpression mdyRe(QStringLiteral("^(\\d{1,2})[/-](\\d{1,2})[/-](\\d{2}|\\d{4})$"));
    static const QRegularExpression isoRe(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    QDate d;
    if (auto m = isoRe.match(t); m.hasMatch()) {
        d = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    } else if (auto m2 = mdyRe.match(t); m2.hasMatch()) {
        int year = m2.captured(3).toInt();
        if (m2.captured(3).size() == 2) year += year < 30 ? 2000 : 1900;
        d = QDate(year, m2.captured(1).toInt(), m2.captured(2).toInt());
    }
    if (!d.isValid()) return std::nullopt;
    return d;
}

std::optional<QDateTime> parseDateTime(const QString& text) {
    const QString t = text.trimmed();
    const qsizetype space = t.indexOf(QLatin1Char(' '));
    const QString datePart = space < 0 ? t : t.left(space);
    const QString timePart = space < 0 ? QString() : t.mid(space + 1).trimmed();
    auto d = parseDate(datePart);
    if (!d) return std::nullopt;
    if (timePart.isEmpty()) return QDateTime(*d, QTime(0, 0));
    for (const QString& fmt : {QStringLiteral("h:mm:ss AP"), QStringLiteral("h:mm AP"), QStringLiteral("H:mm:ss"),
                               QStringLiteral("H:mm"), QStringLiteral("H:mm:ss.zzz")}) {
        const QTime tm = QTime::fromString(timePart.toUpper(), fmt);
        if (tm.isValid()) return QDateTime(*d, tm);
    }
    return std::nullopt;
}

QDateTime endOfDay(const QDate& d) { return QDateTime(d, QTime(23, 59, 59, 999)); }

void keepLocalZoneLoaded() {
#ifdef Q_OS_UNIX
    if (!qEnvironmentVariableIsSet("TZ") && QFileInfo::exists(QStringLiteral("/etc/localtime")))
        qputenv("TZ", ":/etc/localtime");
#endif
}

}  // namespace types
