#pragma once
// LIKE patterns built from typed text: the text's own %, _ and \ match only themselves.
// Use with kLikeEscape after the pattern's placeholder ("x LIKE ? ESCAPE '\'").

#include <QString>

namespace database {

inline const QString kLikeEscape = QStringLiteral(" ESCAPE '\\'");

inline QString likeLiteral(const QString& text) {
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('%'), QStringLiteral("\\%"))
        .replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return escaped;
}

// Values that start with the text.
inline QString startsWithPattern(const QString& text) { return likeLiteral(text) + QLatin1Char('%'); }
// Values that contain the text.
inline QString containsPattern(const QString& text) { return QLatin1Char('%') + likeLiteral(text) + QLatin1Char('%'); }

}  // namespace database
