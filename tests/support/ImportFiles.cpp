#include "support/ImportFiles.h"

namespace testsupport {

QString stockroomDictionaryLine(const QString& stockroom, const QString& product, const QString& location, const QString& qty,
                                const QString& description, const QString& breakPoint) {
    QString line(168, QLatin1Char(' '));
    auto put = [&line](int from, const QString& text) { line.replace(from - 1, text.size(), text); };
    put(1, QStringLiteral("M01"));
    put(4, stockroom);
    put(8, product);
    put(27, QStringLiteral("B"));
    put(30, QStringLiteral("111222333"));
    put(48, QStringLiteral("N"));
    put(62, qty);
    put(70, breakPoint);
    put(82, location);
    put(104, description);
    return line.trimmed();
}

}  // namespace testsupport
