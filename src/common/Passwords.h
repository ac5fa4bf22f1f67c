#pragma once
// Passwords of the users: the old scrambled form and the check at sign-in.
//
// New passwords are stored as argon2id hashes (platform/cipher/PasswordHash.h). Rows
// written by the older system still hold the scrambled form; matchPassword recognises it
// so that sign-in can replace it by a hash once.

#include <QString>

// The scramble of the older system: the password padded with blanks or cut to 15
// characters, upper-cased, and each character's 8-bit (Windows-1252) code combined by
// exclusive-or with kScrambleMask. Always 15 characters; scrambling twice gives back the
// padded, upper-cased password.
inline constexpr unsigned char kScrambleMask = 0x8F;
QString ScramblePassword(const QString& password);
QString ScramblePassword(const QString& password, unsigned char mask);
// Each character's 8-bit (Windows-1252) code combined by exclusive-or with the mask, order
// and length kept, letter case as given.
QString XorScramble(const QString& text, unsigned char mask);

// A password counts to its first 15 characters: the user editor keeps that many, and every
// hash and every comparison takes the same characters, so a longer typed password still
// matches what was saved.
inline constexpr int kPasswordLength = 15;
// The hash to store for a typed password (its first kPasswordLength characters); the empty
// text when the memory for it is missing.
QString hashUserPassword(const QString& typed);

enum class PasswordMatch {
    No,
    Yes,
    YesScrambled,  // right, but stored in the old form: store hashPassword(typed) now
};

// Compares a typed password with the stored value, a hash or an old scrambled value.
PasswordMatch matchPassword(const QString& typed, const QString& stored);
