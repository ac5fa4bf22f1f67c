#pragma once
// Text that both database engines store as it is: no NUL character (PostgreSQL cannot hold
// one and its driver would end the statement there) and no broken UTF-16 (a lone surrogate
// would be changed silently on the way to UTF-8).

#include <QString>

// The position of the first character that cannot be stored; -1 when there is none.
// withControls also finds the other control characters a one-line box never holds
// (tab, line feed and carriage return excepted).
inline qsizetype unstorableCharacter(const QString& text, bool withControls = false) {
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        const char16_t u = c.unicode();
        if (u == 0) return i;
        if (withControls && (u < 0x20 || u == 0x7f) && u != u'\t' && u != u'\n' && u != u'\r') return i;
        if (c.isHighSurrogate()) {
            if (i + 1 < n && text.at(i + 1).isLowSurrogate()) {
                ++i;
                continue;
            }
            return i;
        }
        if (c.isLowSurrogate()) return i;
    }
    return -1;
}
