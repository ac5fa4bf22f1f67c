#pragma once
// Text forms shared by the order e-mail builders.

#include "platform/types/Money.h"

#include <QString>
#include <QVariant>

namespace mail {

inline const QString kCrLf = QStringLiteral("\r\n");

// The value's text (Null as empty), and the same trimmed of blanks.
QString text(const QVariant& value);
QString trimmed(const QVariant& value);
// Text made safe inside HTML content and single- or double-quoted attributes.
QString html(const QString& value);
// A query-string value percent-encoded.
QString urlPart(const QString& value);
// The text followed by blanks up to width; unchanged when it is width or longer.
QString pad(const QString& value, int width);
// Money of a value; Null, empty or not a number count as 0.
Money moneyOf(const QVariant& value);
// A number of a value; Null, empty or not a number count as 0.
double numberOf(const QVariant& value);
// Currency with two decimals and grouping, negatives in parentheses: $1,234.50, ($5.00).
QString currency(Money amount);

}  // namespace mail
