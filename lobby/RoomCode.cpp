/*
 * Builds a code one independent draw at a time, after a start of libsodium that runs once, on the
 * first call.
 */
#include "lobby/RoomCode.h"

#include <sodium.h>

#include <cstdlib>
#include <cstring>

#include "engine/Log.h"

std::string RoomCode::RandomString(int length) {
    // Without a secure source every code would be guessable: the process stops instead.
    static const bool ready = [] {
        if (sodium_init() < 0) {
            Log::Error("RoomCode: libsodium cannot start; no room code can be drawn");
            std::abort();
        }
        return true;
    }();
    (void)ready;
    const uint32_t size = static_cast<uint32_t>(std::strlen(Alphabet));
    std::string code;
    code.reserve(length > 0 ? static_cast<size_t>(length) : 0);
    // The draw is 0 to 61 without modulo bias; a zero or negative length skips the loop and gives
    // an empty code.
    for (int i = 0; i < length; ++i) code += Alphabet[randombytes_uniform(size)];
    return code;
}
