#include "platform/cipher/TextCipher.h"

#include <QMutex>
#include <sodium.h>

namespace cipher {
namespace {

const char kLabel[] = "tessary.textcipher.v1";

QMutex& keyMutex() {
    static QMutex m;
    return m;
}

CipherKey& runKey() {
    static CipherKey k;
    return k;
}

CipherResult textCipherFailure(const QString& error) {
    CipherResult r;
    r.error = error;
    return r;
}

const QString kNoKey = QStringLiteral("No cipher key is loaded.");
const QString kRefused =
    QStringLiteral("The enciphered text is damaged or was enciphered with another key.");

}  // namespace

void installKey(const CipherKey& key) {
    QMutexLocker lock(&keyMutex());
    runKey() = key;
}

bool hasInstalledKey() {
    QMutexLocker lock(&keyMutex());
    return runKey().isSet();
}

CipherKey installedKey() {
    QMutexLocker lock(&keyMutex());
    return runKey();
}

TextCipher::TextCipher() : TextCipher(installedKey()) {}

TextCipher::TextCipher(const CipherKey& key) {
    if (!key.isSet() || sodium_init() < 0) return;
    const QByteArray setting = QByteArray::number(key.setting);
    const QByteArray phrase = key.keyPhrase.toUtf8();
    crypto_generichash_state state;
    crypto_generichash_init(&state, nullptr, 0, key_.size());
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(kLabel), sizeof kLabel);
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(setting.constData()),
                              static_cast<unsigned long long>(setting.size() + 1));
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(phrase.constData()),
                              static_cast<unsigned long long>(phrase.size()));
    crypto_generichash_final(&state, key_.data(), key_.size());
    haveKey_ = true;
}

TextCipher::~TextCipher() { sodium_memzero(key_.data(), key_.size()); }

CipherResult TextCipher::Encrypt(const QString& text) const {
    if (!haveKey_) return textCipherFailure(kNoKey);
    if (text.isEmpty()) return {true, {}, {}};
    const QByteArray plain = text.toUtf8();
    QByteArray sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), '\0');
    auto* out = reinterpret_cast<unsigned char*>(sealed.data());
    randombytes_buf(out, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(out + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(plain.constData()),
                          static_cast<unsigned long long>(plain.size()), out, key_.data());
    const QByteArray encoded = sealed.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    return {true, QString::fromLatin1(encoded), {}};
}

CipherResult TextCipher::Decrypt(const QString& text) const {
    if (!haveKey_) return textCipherFailure(kNoKey);
    const QByteArray encoded = text.trimmed().toLatin1();
    if (encoded.isEmpty()) return {true, {}, {}};
    const size_t minimum = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    QByteArray sealed(encoded.size(), '\0');
    size_t length = 0;
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(sealed.data()), static_cast<size_t>(sealed.size()),
                          encoded.constData(), static_cast<size_t>(encoded.size()), nullptr, &length, nullptr,
                          sodium_base64_VARIANT_URLSAFE_NO_PADDING) != 0 ||
        length < minimum) {
        return textCipherFailure(kRefused);
    }
    const auto* in = reinterpret_cast<const unsigned char*>(sealed.constData());
    QByteArray plain(static_cast<qsizetype>(length - minimum), '\0');
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), in + crypto_secretbox_NONCEBYTES,
                                   length - crypto_secretbox_NONCEBYTES, in, key_.data()) != 0) {
        return textCipherFailure(kRefused);
    }
    CipherResult r{true, QString::fromUtf8(plain), {}};
    sodium_memzero(plain.data(), static_cast<size_t>(plain.size()));
    return r;
}

}  // namespace cipher
