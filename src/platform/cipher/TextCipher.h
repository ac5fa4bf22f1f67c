#pragma once
// TextCipher: enciphers short texts (stored passwords, gateway credentials, card numbers,
// link tokens) with libsodium's secret box (XSalsa20-Poly1305).
//
// The 32-byte box key is BLAKE2b-256 (crypto_generichash) over a fixed label, the
// whole-number setting and the key phrase. The phrase is 44 random characters from the
// key file, so a fast hash is enough; no password stretching is needed. Each encryption
// draws a new random nonce; the enciphered text is URL-safe base64 without padding of
// nonce + box, so it holds no blanks, "+" or "/". Text that was changed, cut, or
// enciphered under another key is refused, never turned into garbage. The empty text
// stays empty both ways, so an unset value stays unset.

#include <QString>
#include <QtGlobal>
#include <array>

namespace cipher {

struct CipherKey {
    QString keyPhrase;
    qint64 setting = 0;
    bool isSet() const { return !keyPhrase.isEmpty(); }
};

struct CipherResult {
    bool ok = false;
    QString text;   // the result when ok
    QString error;  // why not, when not ok
    explicit operator bool() const { return ok; }
};

// The key of this run, installed by the start-up from the key file.
void installKey(const CipherKey& key);
bool hasInstalledKey();
CipherKey installedKey();

class TextCipher {
public:
    // Uses the key installed for this run.
    TextCipher();
    explicit TextCipher(const CipherKey& key);
    ~TextCipher();
    TextCipher(const TextCipher&) = delete;
    TextCipher& operator=(const TextCipher&) = delete;

    CipherResult Encrypt(const QString& text) const;
    CipherResult Decrypt(const QString& text) const;

private:
    std::array<unsigned char, 32> key_{};
    bool haveKey_ = false;
};

}  // namespace cipher
