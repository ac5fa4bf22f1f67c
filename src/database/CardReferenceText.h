#pragma once
// The texts of card gateways' replies as the database stores them, and the one form of a
// gateway reference that every card row stores and every check compares (the first start
// brings stored references to it too).

#include <QString>

namespace database {

// A text as the database takes it: each control character (NUL among them) and each broken
// character made U+FFFD.
QString storableCardText(const QString& text);
// A gateway reference without blanks, control or format characters (a zero-width space, a
// byte-order mark, a direction mark, a NUL, a tab) or U+FFFD at either end, trimmed before the
// rest is made storable (storableCardText).
QString cardReferenceText(const QString& reference);

}  // namespace database
