/*
 * Draws random bytes or characters from libsodium, which each method first makes sure is started.
 */
#include "backend/SecureRandom.h"

#include <sodium.h>

#include <vector>

#include "backend/Sodium.h"

std::string SecureRandom::Token(size_t bytes) {
    Sodium::Require();
    std::vector<unsigned char> raw(bytes);
    randombytes_buf(raw.data(), raw.size());
    std::string hex(bytes * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), raw.data(), raw.size());
    hex.pop_back();
    sodium_memzero(raw.data(), raw.size());
    return hex;
}

std::string SecureRandom::Code(size_t length) {
    Sodium::Require();
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string code(length, '\0');
    // sizeof counts the closing zero, so the bound is 36 and the index runs from 0 to 35;
    // randombytes_uniform avoids the bias of a plain remainder.
    for (char& c : code) c = kAlphabet[randombytes_uniform(sizeof kAlphabet - 1)];
    return code;
}
