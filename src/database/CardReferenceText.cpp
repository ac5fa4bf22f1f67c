#include "database/CardReferenceText.h"

#include <utility>

namespace database {

QString storableCardText(const QString& text) {
    QString out = text;
    const qsizetype n = out.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = out.at(i);
        if (ch.isHighSurrogate() && i + 1 < n && out.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        if (ch.category() == QChar::Other_Control || ch.isSurrogate()) out[i] = QChar::ReplacementCharacter;
    }
    return out;
}

namespace {

// A character a reference never begins or ends with: a blank, a control or format character
// (a zero-width space, a byte-order mark, a direction mark), or one the database could not take
// as it came (U+FFFD, which stands for a control or broken character).
bool referenceEdge(char32_t u) {
    const QChar::Category category = QChar::category(u);
    return QChar::isSpace(u) || category == QChar::Other_Control || category == QChar::Other_Format || category == QChar::Other_Surrogate ||
           u == QChar::ReplacementCharacter;
}

// The code point that ends at `end` (exclusive) and how many units it takes.
std::pair<char32_t, qsizetype> referencePointBefore(const QString& s, qsizetype end) {
    const QChar last = s.at(end - 1);
    if (last.isLowSurrogate() && end >= 2 && s.at(end - 2).isHighSurrogate()) return {QChar::surrogateToUcs4(s.at(end - 2), last), 2};
    return {last.unicode(), 1};
}

std::pair<char32_t, qsizetype> referencePointAt(const QString& s, qsizetype at) {
    const QChar first = s.at(at);
    if (first.isHighSurrogate() && at + 1 < s.size() && s.at(at + 1).isLowSurrogate())
        return {QChar::surrogateToUcs4(first, s.at(at + 1)), 2};
    return {first.unicode(), 1};
}

}  // namespace

QString cardReferenceText(const QString& reference) {
    // Trimmed first: a control character at an end is dropped, never kept as U+FFFD.
    qsizetype from = 0, to = reference.size();
    while (from < to) {
        const auto [u, n] = referencePointAt(reference, from);
        if (!referenceEdge(u)) break;
        from += n;
    }
    while (to > from) {
        const auto [u, n] = referencePointBefore(reference, to);
        if (!referenceEdge(u)) break;
        to -= n;
    }
    return storableCardText(reference.mid(from, to - from));
}

}  // namespace database
