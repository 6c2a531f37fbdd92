/*
 * Turns a picture's address into the path of its cache file. DerivedName cuts a readable name out
 * of the address, Name falls back to a hash when that gives none, and Path adds the folder and the
 * extension.
 */
#include "media/ImageCacheFile.h"

#include <sodium.h>

#include <algorithm>

namespace {
// Longer names may not fit the file system's 255 bytes once ".png" is added.
constexpr size_t MaxNameBytes = 200;

std::string HashName(std::string_view address) {
    unsigned char digest[16];
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(address.data()), address.size(),
                       nullptr, 0);
    static constexpr char hex[] = "0123456789abcdef";
    std::string name = "url-";
    // Two hex digits per byte: 16 bytes give 32, so with the prefix a hashed name is 36 characters
    // long.
    for (unsigned char byte : digest) {
        name += hex[byte >> 4];
        name += hex[byte & 0xF];
    }
    return name;
}
}  // namespace

std::string ImageCacheFile::DerivedName(std::string_view address) {
    const size_t marker = address.find(Marker);
    if (marker == std::string_view::npos) return "";
    const size_t start = marker + Marker.size();
    // Keeps the unsigned subtraction below from wrapping round. "uploads/avatar/42.jpg" has 21
    // characters and start is 15, so 21 - 4 - 15 = 2 leaves "42".
    if (address.size() < start + 4) return "";
    const std::string_view name = address.substr(start, address.size() - 4 - start);
    const bool unsafe = name.empty() || name.size() > MaxNameBytes || name.find("..") != std::string_view::npos ||
                        std::any_of(name.begin(), name.end(), [](char c) {
                            // Where char is signed, bytes from 0x80 up are negative and would
                            // count as control characters without the cast.
                            const auto byte = static_cast<unsigned char>(c);
                            return c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F;
                        });
    return unsafe ? "" : std::string(name);
}

std::string ImageCacheFile::Name(std::string_view address) {
    std::string name = DerivedName(address);
    return name.empty() ? HashName(address) : name;
}

std::string ImageCacheFile::Path(const std::string& folder, std::string_view address) {
    return folder + "/" + Name(address) + ".png";
}
