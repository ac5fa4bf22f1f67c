#pragma once
// User passwords: an argon2id hash (libsodium crypto_pwhash_str) of the upper-cased
// password, so that signing in ignores letter case. The hash text carries its own salt
// and cost, so verifying needs nothing else.

#include <QString>

namespace cipher {

enum class HashCost {
    Interactive,  // the stored hashes: libsodium's interactive limits
    Minimal,      // the lowest limits libsodium allows; for tests only
};

// The cost of hashes made without a cost named: Interactive unless a test program lowers it
// (the windows that store passwords then hash in a moment).
HashCost defaultHashCost();
void setDefaultHashCost(HashCost cost);

// The hash text ("$argon2id$..."), or the empty text when the memory for it is missing.
QString hashPassword(const QString& password, HashCost cost = defaultHashCost());

// True when the password, upper-cased, matches the stored hash.
bool verifyPassword(const QString& password, const QString& storedHash);

// True when the stored value is a hash of ours; false for an older scrambled value.
bool isPasswordHash(const QString& stored);

}  // namespace cipher
