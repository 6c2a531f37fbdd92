/*
 * Turns each three bytes into four 6-bit digits and back, using a reverse table built at compile
 * time from the same alphabet. Decoding gives up at the first bad group, so a caller gets the
 * whole result or nothing; empty input gives an empty result both ways.
 */
#include "engine/Base64.h"

#include <array>
#include <cstdint>

namespace {
constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<int8_t, 256> MakeValues() {
    std::array<int8_t, 256> values{};
    for (auto& value : values) value = -1;
    // Stops at 64 to leave out the string's terminating zero. Every other byte, '=' included,
    // stays -1.
    for (int i = 0; i < 64; ++i) values[static_cast<unsigned char>(Alphabet[i])] = static_cast<int8_t>(i);
    return values;
}
constexpr std::array<int8_t, 256> Values = MakeValues();
}  // namespace

std::string Base64::Encode(std::string_view bytes) {
    std::string out;
    // Rounds up to whole groups: 4 bytes need 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // Going through unsigned char keeps bytes from 0x80 up from sign-extending over their
        // neighbours.
        const uint32_t group = static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << 16 |
                               static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8 |
                               static_cast<unsigned char>(bytes[i + 2]);
        out += Alphabet[group >> 18];
        out += Alphabet[(group >> 12) & 63];
        out += Alphabet[(group >> 6) & 63];
        out += Alphabet[group & 63];
    }
    const size_t left = bytes.size() - i;
    if (left > 0) {
        // Missing bytes count as zero bits: "M" (0x4D) gives digits 19 and 16, so "TQ==".
        uint32_t group = static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
        if (left == 2) group |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
        out += Alphabet[group >> 18];
        out += Alphabet[(group >> 12) & 63];
        out += left == 2 ? Alphabet[(group >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::optional<std::string> Base64::Decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int padding = 0;
        // Padding is recognised in the last group alone; an '=' elsewhere is looked up as a digit
        // and rejected.
        if (last && text[i + 3] == '=') padding = text[i + 2] == '=' ? 2 : 1;
        uint32_t group = 0;
        for (size_t k = 0; k < 4; ++k) {
            int value = 0;
            if (k < 4 - static_cast<size_t>(padding)) {
                value = Values[static_cast<unsigned char>(text[i + k])];
                if (value < 0) return std::nullopt;
            }
            // Padding shifts in zeros, so the bytes sit at the same bits in every group.
            group = group << 6 | static_cast<uint32_t>(value);
        }
        // Bits that no whole byte carries must be zero, so that each byte string has one text.
        if ((padding == 1 && (group & 0xFF) != 0) || (padding == 2 && (group & 0xFFFF) != 0)) return std::nullopt;
        out += static_cast<char>(group >> 16);
        if (padding < 2) out += static_cast<char>((group >> 8) & 0xFF);
        if (padding < 1) out += static_cast<char>(group & 0xFF);
    }
    return out;
}
