#include "common/Passwords.h"

#include "platform/cipher/PasswordHash.h"

namespace {

// Windows-1252 codes 0x80..0x9F; the five codes it leaves undefined stand for themselves.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

unsigned char toCp1252(QChar c) {
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return static_cast<unsigned char>(u);
    for (int i = 0; i < 32; ++i)
        if (kCp1252High[i] == u) return static_cast<unsigned char>(0x80 + i);
    return '?';  // the code page's replacement character
}

QChar fromCp1252(unsigned char code) {
    if (code >= 0x80 && code < 0xA0) return QChar(kCp1252High[code - 0x80]);
    return QChar(static_cast<char16_t>(code));
}

QString rightTrimmed(const QString& s) {
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == ' ') --n;
    return s.left(n);
}

}  // namespace

QString ScramblePassword(const QString& password) { return ScramblePassword(password, kScrambleMask); }

QString ScramblePassword(const QString& password, unsigned char mask) {
    QString padded = (password + QString(15, ' ')).left(15);
    for (QChar& c : padded) c = c.toUpper();  // one character for one: the length stays 15
    return XorScramble(padded, mask);
}

QString XorScramble(const QString& text, unsigned char mask) {
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) result += fromCp1252(toCp1252(c) ^ mask);
    return result;
}

QString hashUserPassword(const QString& typed) { return cipher::hashPassword(typed.left(kPasswordLength)); }

PasswordMatch matchPassword(const QString& typed, const QString& stored) {
    if (cipher::isPasswordHash(stored))
        return cipher::verifyPassword(typed.left(kPasswordLength), stored) ? PasswordMatch::Yes : PasswordMatch::No;
    if (stored.isEmpty()) return PasswordMatch::No;
    // The data layer stores text right-trimmed; compare the scrambled forms the same way.
    return rightTrimmed(ScramblePassword(typed)) == rightTrimmed(stored) ? PasswordMatch::YesScrambled
                                                                         : PasswordMatch::No;
}
