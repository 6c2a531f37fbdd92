#pragma once
// Unpredictable values from the operating system's secure source (libsodium): session keys,
// one-time passes, player ids.
#include <cstddef>
#include <string>

class SecureRandom {
public:
    // `bytes` random bytes as lower-case hexadecimal text.
    static std::string Token(size_t bytes);
    // `length` characters from A-Z and 0-9, each equally likely.
    static std::string Code(size_t length);
};
