#include "platform/cipher/PasswordHash.h"

#include <sodium.h>

#include <atomic>

namespace cipher {
namespace {

QByteArray normalized(const QString& password) { return password.toUpper().toUtf8(); }

std::atomic<HashCost> defaultCost{HashCost::Interactive};

}  // namespace

HashCost defaultHashCost() { return defaultCost.load(); }

void setDefaultHashCost(HashCost cost) { defaultCost.store(cost); }

QString hashPassword(const QString& password, HashCost cost) {
    if (sodium_init() < 0) return {};
    QByteArray plain = normalized(password);
    char out[crypto_pwhash_STRBYTES] = {};
    const bool minimal = cost == HashCost::Minimal;
    const int rc = crypto_pwhash_str(out, plain.constData(), static_cast<unsigned long long>(plain.size()),
                                     minimal ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                     minimal ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE);
    sodium_memzero(plain.data(), static_cast<size_t>(plain.size()));
    return rc == 0 ? QString::fromLatin1(out) : QString();
}

bool verifyPassword(const QString& password, const QString& storedHash) {
    if (!isPasswordHash(storedHash) || sodium_init() < 0) return false;
    QByteArray plain = normalized(password);
    const QByteArray hash = storedHash.trimmed().toLatin1();
    const bool ok = crypto_pwhash_str_verify(hash.constData(), plain.constData(),
                                             static_cast<unsigned long long>(plain.size())) == 0;
    sodium_memzero(plain.data(), static_cast<size_t>(plain.size()));
    return ok;
}

bool isPasswordHash(const QString& stored) {
    return stored.trimmed().startsWith(QLatin1String("$argon2id$"));
}

}  // namespace cipher
