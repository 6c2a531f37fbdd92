/*
 * Picks libsodium's cost limits once, hashes passwords with them, and keeps a decoy hash of the
 * same cost for VerifyNothing to check against.
 */
#include "backend/PasswordHasher.h"

#include <sodium.h>

#include "backend/SecureRandom.h"
#include "backend/Sodium.h"

PasswordHasher::PasswordHasher(Cost cost) {
    Sodium::Require();
    const bool interactive = cost == Cost::Interactive;
    operations_ = interactive ? crypto_pwhash_OPSLIMIT_INTERACTIVE : crypto_pwhash_OPSLIMIT_MIN;
    memory_ = interactive ? crypto_pwhash_MEMLIMIT_INTERACTIVE : crypto_pwhash_MEMLIMIT_MIN;
    // Comes last because Hash reads operations_ and memory_.
    decoy_ = Hash(SecureRandom::Token(16)).value_or("");
}

std::optional<std::string> PasswordHasher::Hash(std::string_view password) const {
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, password.data(), password.size(), operations_, memory_) != 0) return std::nullopt;
    // The text is zero-terminated and carries its own salt and cost, so Verify needs no limits and
    // still accepts hashes made at another cost.
    return std::string(hash);
}

bool PasswordHasher::Verify(const std::string& hash, std::string_view password) const {
    return !hash.empty() && crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

void PasswordHasher::VerifyNothing(std::string_view password) const { Verify(decoy_, password); }
