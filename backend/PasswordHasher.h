#pragma once
// Argon2id password hashes (libsodium's crypto_pwhash_str). The program hashes at the interactive
// cost; tests choose the minimum cost, which checks the same way but runs in microseconds.
#include <optional>
#include <string>
#include <string_view>

class PasswordHasher {
public:
    enum class Cost { Interactive, Minimum };

    explicit PasswordHasher(Cost cost = Cost::Interactive);

    // None when the memory for hashing cannot be had.
    std::optional<std::string> Hash(std::string_view password) const;
    bool Verify(const std::string& hash, std::string_view password) const;
    // Takes as long as a real check, so a missing account cannot be told from a wrong password
    // by the time the answer takes.
    void VerifyNothing(std::string_view password) const;

private:
    unsigned long long operations_;
    size_t memory_;
    std::string decoy_;
};
