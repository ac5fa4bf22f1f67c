#pragma once
// Lines of the files the imports read, built from the fields a test varies.

#include <QString>

namespace testsupport {

// A stockroom dictionary line: fixed columns, the rest of the record filled with the
// values every line shares.
QString stockroomDictionaryLine(const QString& stockroom, const QString& product, const QString& location, const QString& qty,
                                const QString& description, const QString& breakPoint = QStringLiteral("000000050"));

}  // namespace testsupport
