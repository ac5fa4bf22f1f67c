#pragma once
// The value and SQL text helpers: what counts as blank, how a blank becomes 0, "" or Null,
// how a value is padded to a fixed width and how it is written into SQL text.
//
// Values are QVariants. Empty is an invalid QVariant (QVariant()); Null is a valid QVariant
// whose isNull() is true, as Qt's SQL drivers return NULL columns, or NullValue(). Numbers
// and dates become text independently of the machine's locale: numbers with a '.' decimal
// point, dates month first ("MM/DD/YYYY"). Trimming removes blanks (character 32) only.
//
// They live in the platform layer because the settings reader and the recordset openers
// need IsBlank; common/Values.h gives them to the layers above.

#include <QString>
#include <QVariant>
#include <optional>
#include <stdexcept>

// A value that cannot be converted as asked: a text that is not a number, a number out of
// range, a text that is not a date, a number where text is needed.
class ConversionError : public std::runtime_error {
public:
    explicit ConversionError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// The Null value (a QVariant holding std::nullptr_t).
QVariant NullValue();
// Null: valid and isNull() (a NULL database column of any type, or NullValue()).
bool IsNullValue(const QVariant& value);
// Empty: the invalid QVariant.
bool IsEmptyValue(const QVariant& value);

// The text of a value: text as it is, whole numbers in the C locale's digits, decimal
// numbers as plainDecimalText writes them, Money without trailing zeros, dates "MM/DD/YYYY", date and
// time as the general date, Booleans "True"/"False"; Null and Empty give the empty text.
QString valueText(const QVariant& value);
// A decimal number in plain decimal, never with an exponent: its 15 significant digits, as
// SQLite prints a number, without trailing zeros ("0.0001", "0.00005", "1000000000000000",
// "-2.5"), so that the text read back is the number shown. Zero is "0"; a number that is not
// finite as Qt writes it.
QString plainDecimalText(double d);
// A typed number without its thousands separators: "1,234.56" gives "1234.56". A comma is a
// separator only between groups of three digits of the whole part whose first group does not
// start with 0; any other comma ("12,50", "1,2", "1,234,5", "1.2,3", "0,125") makes the text
// no number: nullopt.
std::optional<QString> withoutThousandsSeparators(const QString& text);
// Removes leading and trailing blanks (character 32) only; tabs and character 0 stay.
QString trimBlanks(const QString& text);
// True for whole and decimal numbers (Money included), the values that text padding refuses.
bool isNumericValue(const QVariant& value);

// True when the value is Null, Empty, its trimmed text is empty, or its trimmed text starts
// with character 0.
bool IsBlank(const QVariant& value);
// Blank: the empty text for a width below 1, else width blanks. Otherwise the text cut or
// padded with blanks on the right to width; a width of 0 or less gives the text unchanged.
// A number, date or Boolean with a width above 0 throws ConversionError.
QString PadField(const QVariant& value, int width);
// Null gives the whole number 0; anything else comes back unchanged.
QVariant NullToZero(const QVariant& value);
// Blank gives the empty text; otherwise the value's text, trimmed.
QString NullToText(const QVariant& value);
// Null, Empty or a text that trims to nothing gives 0; anything else comes back unchanged.
QVariant BlankToZero(const QVariant& value);
// Blank gives "0"; otherwise the value as a 16-bit whole number (half to even). Not a
// number or outside -32768..32767 throws ConversionError.
QString IntToText(const QVariant& value);
// Blank gives Null; otherwise a QDate (or a QDateTime when a time of day is given).
// A value that cannot be read as a date throws ConversionError.
QVariant ToDateOrNull(const QVariant& value);
// Empty or Null gives "Null"; otherwise the value's text, trimmed.
QString ToSqlText(const QVariant& value);
// Null gives " "; otherwise the text with apostrophes doubled, then double quotes turned
// into backquotes. Nothing is trimmed.
QString SqlText(const QVariant& value);
// Null or exactly "__/__/____" gives "Null"; otherwise NullToText between apostrophes.
QString SqlDateOrNull(const QVariant& value);
