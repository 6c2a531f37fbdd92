/*
 * Draws bytes from the kernel's random source and spells each as two hex digits, high half first.
 */
#include "engine/RandomHex.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/Log.h"

namespace {
void FillRandom(unsigned char* data, size_t size) {
    while (size > 0) {
        const ssize_t got = getrandom(data, size, 0);
        if (got < 0) {
            // A signal interrupted the call before it delivered anything, so it is simply tried
            // again.
            if (errno == EINTR) continue;
            // A secret made from anything weaker could be guessed; there is no safe way on.
            Log::Error("RandomHex: the system's random source failed: ", std::strerror(errno));
            std::abort();
        }
        // getrandom may deliver fewer bytes than asked for; the loop continues after those
        // received.
        data += got;
        size -= static_cast<size_t>(got);
    }
}
}  // namespace

std::string RandomHex(size_t bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::vector<unsigned char> random(bytes);
    FillRandom(random.data(), random.size());
    std::string text;
    text.reserve(bytes * 2);
    for (const unsigned char byte : random) {
        // 0x3f becomes "3" then "f"; a byte below 16 keeps its leading zero.
        text += digits[byte >> 4];
        text += digits[byte & 0xf];
    }
    return text;
}
