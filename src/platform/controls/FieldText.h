#pragma once
// Text and values of fields as the controls show and take them: what a typed text becomes
// in a field of a given kind, and number formats.

#include "platform/data/Recordset.h"
#include "platform/types/Money.h"

#include <QString>
#include <QVariant>
#include <optional>

namespace controls {

// The value a typed text gives a field: text as typed for text fields; for numbers and
// dates Null when blank, the number or date when the text reads as one (numbers as
// readTypedNumber takes them), else the text.
QVariant valueFromText(const QString& text, const data::FieldInfo& field);

// A typed number read for a field of the given kind, without the blanks and line ends around
// it. `value` is Null for a blank text and otherwise the number itself: a whole number
// (qlonglong) for the whole-number kinds, Money for money, a double for the rest. `refusal` is the message that refuses the text, empty
// when it is taken: a comma that does not separate groups of three digits, an exponent
// ("1e3"), a text that is no finite number, a fraction or a value outside the column's range for a whole-number kind
// (read from the digits, so "1.0000000000000001" is no whole number), more decimals than
// money keeps (or than `decimals`, when not negative), more significant digits than a stored
// number shows again (15) for the other kinds. Nothing is ever rounded, wrapped or read as 0.
struct TypedNumber {
    QVariant value;
    QString refusal;
    bool refused() const { return !refusal.isEmpty(); }
};
TypedNumber readTypedNumber(const QString& typed, data::ColType type, int decimals = -1);
// A box's text for readTypedNumber without the blanks, line ends and format literals (the
// "$ " of "$ ##,###.00") before and after the number; a literal between a leading sign and
// the digits goes too, as a format shows a negative amount ("-$ 12.00"). Whatever stands
// inside the number stays, so the reader refuses "12 50" or "1$2" rather than reading them
// as another number.
QString numberWithoutLiterals(const QString& text, const QString& literals);
// An amount typed into a plain box: a "$" and blanks before and after it are no part of it
// (numberWithoutLiterals), one inside it is refused; then read as readTypedNumber reads it.
TypedNumber readTypedAmount(const QString& typed, data::ColType type, int decimals = -1);
// The whole number a box's text holds as readTypedNumber takes it ("1,500" is 1500), 0 when
// the text is blank; nothing when the reader refuses the text, which is never read as 0.
std::optional<qlonglong> typedWholeNumber(const QString& typed);
// The reader's refusal of a number outside the whole numbers a column of the kind holds
// ("The value must be between ... !"); nothing within them, or for a kind that holds more
// than whole numbers.
std::optional<QString> wholeNumberRangeRefusal(double value, data::ColType type);
// True for the kinds of columns that hold numbers.
bool isNumberType(data::ColType type);

// A number under a format such as "#,##0.00", "0.0000", "0": the decimals after the point
// (rounded half to even from the number's shortest decimal form, as money rounds; a number
// that rounds to zero shows as zero) and thousands separators when the format has a comma. Text before and after the digits
// is shown as it stands ("$ ###,##0.00"), and a format may have up to four sections
// separated by ";": positive, negative, zero and Null. An empty negative section shows the
// positive one after a minus sign; an empty zero section shows zero as positive.
QString formatNumber(double value, const QString& format);
// An amount under such a format, rounded half to even to the format's places as money rounds
// (places past the fourth are zeros); an amount that rounds to zero shows as zero.
QString formatNumber(Money value, const QString& format);
// A number or an amount under a format: Money, and a text when `money` says that its column
// holds money, as formatNumber(Money) shows it; any other number as formatNumber(double), which
// rounds it once from its shortest decimal form. Null shows as formatNull.
QString formatNumberValue(const QVariant& value, const QString& format, bool money = false);
// The program's own money format, whatever the machine's locale: "$1,234.56", "-$3.16".
inline const QString kShownMoneyFormat = QStringLiteral("$#,##0.00");
// An amount in the program's money format, rounded half to even to cents.
QString formatMoney(Money amount);
// What a format shows for Null (its fourth section; empty when it has none).
QString formatNull(const QString& format);
// The literal characters of a format's sections ("$ " for "$ ###,##0.00").
QString formatLiterals(const QString& format);

}  // namespace controls
