#pragma once
// The key file: the cipher's key phrase and whole-number setting, kept outside the code
// in a file readable by its owner only. The shared settings file names its path
// ([SECURITY] KeyFile).
//
// Layout (one "name=value" per line; lines starting with "#" are comments):
//   KeyPhrase=<44 characters>
//   Setting=<whole number>

#include "platform/cipher/TextCipher.h"

#include <QString>

namespace cipher {

inline constexpr const char* kKeyFileSection = "SECURITY";
inline constexpr const char* kKeyFileKey = "KeyFile";
inline constexpr int kKeyPhraseLength = 44;

struct KeyFileResult {
    bool ok = false;
    CipherKey key;
    QString error;  // a message the start-up can show as it is
    explicit operator bool() const { return ok; }
};

// Reads and checks the key file: it must exist, be readable, belong to this user, give
// no access to group or others, and hold a 44-character phrase and a whole number.
KeyFileResult loadKeyFile(const QString& path);

// Writes a new key file with a random phrase and setting, readable and writable by its
// owner only. Never replaces an existing file: the texts enciphered under it would be lost.
KeyFileResult createKeyFile(const QString& path);

}  // namespace cipher
