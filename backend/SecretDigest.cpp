/*
 * Hashes a secret without a key, so equal secrets give the same text and digests can be compared.
 */
#include "backend/SecretDigest.h"

#include <sodium.h>

#include "backend/Sodium.h"

std::string SecretDigest::Of(std::string_view secret) {
    Sodium::Require();
    unsigned char digest[crypto_generichash_BYTES];
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(secret.data()), secret.size(),
                       nullptr, 0);
    // 32 digest bytes make 64 digits; sodium_bin2hex also writes a closing zero, which is dropped
    // below.
    std::string hex(sizeof digest * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), digest, sizeof digest);
    hex.pop_back();
    return hex;
}
