// The old password scramble and the sign-in comparison against hashes and scrambled values.

#include "common/Passwords.h"
#include "platform/cipher/PasswordHash.h"

#include <gtest/gtest.h>
#include <QList>

TEST(ScramblePassword, PadsCutsAndUpperCasesToFifteenCharacters) {
    const QString empty = ScramblePassword(QString());
    EXPECT_EQ(empty.size(), 15);
    EXPECT_EQ(empty, ScramblePassword(QString(15, ' ')));
    EXPECT_EQ(empty, QString(15, QChar(0x20 ^ kScrambleMask)));

    struct Same {
        QString a, b;
    };
    const QList<Same> same{
        {"secret", "SECRET"},
        {"Secret", "sEcReT   "},
        {"ABCDEFGHIJKLMNOP", "abcdefghijklmnoZ"},     // differ only after the 15th
        {"abcdefghijklmno", "ABCDEFGHIJKLMNO"},
    };
    for (const Same& s : same) EXPECT_EQ(ScramblePassword(s.a), ScramblePassword(s.b)) << s.a.toStdString();
    EXPECT_NE(ScramblePassword("secret"), ScramblePassword("secre"));
    EXPECT_NE(ScramblePassword(" secret"), ScramblePassword("secret"));

    // Exactly 15 characters: no blank is added, so no scrambled blank appears.
    EXPECT_FALSE(ScramblePassword("ABCDEFGHIJ12345").contains(QChar(0x20 ^ kScrambleMask)));
    // Each character is its Windows-1252 code combined with the mask.
    EXPECT_EQ(ScramblePassword("A").at(0), QChar(0x41 ^ kScrambleMask));
    EXPECT_EQ(ScramblePassword(QString(QChar(0x20AC))).at(0), QChar(0x80 ^ kScrambleMask));  // the euro sign
    EXPECT_EQ(ScramblePassword(QString(QChar(0x4E2D))).at(0), QChar('?' ^ kScrambleMask));   // no 8-bit code

    // Scrambling again gives back the padded, upper-cased password.
    for (const QString& p : {QStringLiteral("Abc 123!"), QStringLiteral("zq#9-x_y.w"), QString()})
        EXPECT_EQ(ScramblePassword(ScramblePassword(p)), (p.toUpper() + QString(15, ' ')).left(15)) << p.toStdString();
}

TEST(ScramblePassword, SignInRecognisesOldValuesOnceAndHashesAfterwards) {
    const QString old = ScramblePassword("Pa55word");
    EXPECT_EQ(matchPassword("pa55WORD", old), PasswordMatch::YesScrambled);
    EXPECT_EQ(matchPassword("pa55WORD", old + "   "), PasswordMatch::YesScrambled);
    EXPECT_EQ(matchPassword("pa55wort", old), PasswordMatch::No);
    EXPECT_EQ(matchPassword("", QString()), PasswordMatch::No);

    const QString hash = cipher::hashPassword("Pa55word", cipher::HashCost::Minimal);
    EXPECT_EQ(matchPassword("PA55WORD", hash), PasswordMatch::Yes);
    EXPECT_EQ(matchPassword("Pa55wort", hash), PasswordMatch::No);
    EXPECT_EQ(matchPassword(ScramblePassword("Pa55word"), hash), PasswordMatch::No);
}
