#pragma once
// What the database keeps of a session key or a one-time pass: its BLAKE2b-256 digest in hex, so
// a copy of the file lets nobody sign in. The secrets are long random tokens, so a fast digest
// suffices (passwords get Argon2id instead).
#include <string>
#include <string_view>

class SecretDigest {
public:
    static std::string Of(std::string_view secret);
};
