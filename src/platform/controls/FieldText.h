#pragma once
// Text and values of fields as the controls show and take them: what a typed text becomes
// in a field of a given kind, the leading number of a text, and number formats.

#include "platform/data/Recordset.h"

#include <QString>
#include <QVariant>

namespace controls {

// The value a typed text gives a field: text as typed for text fields; for numbers and
// dates Null when blank, the number or date when the text reads as one, else the text.
QVariant valueFromText(const QString& text, const data::FieldInfo& field);

// The number a text starts with ("12.7 kg" -> 12.7, "1,250" -> 1, "$5" -> 0), with '.'
// as the decimal point whatever the machine's settings; 0 when there is none.
double leadingNumber(const QString& text);

// A number under a format such as "#,##0.00", "0.0000", "0": the decimals after the point
// and thousands separators when the format has a comma. Text before and after the digits
// is shown as it stands ("$ ###,##0.00"), and a format may have up to four sections
// separated by ";": positive, negative, zero and Null. An empty negative section shows the
// positive one after a minus sign; an empty zero section shows zero as positive.
QString formatNumber(double value, const QString& format);
// What a format shows for Null (its fourth section; empty when it has none).
QString formatNull(const QString& format);
// The literal characters of a format's sections ("$ " for "$ ###,##0.00").
QString formatLiterals(const QString& format);

}  // namespace controls
