/*
 * Checks, counts and trims text without copying it. IsValid and Characters walk the bytes through
 * Decode, which gives each sequence's length or 0 when it is malformed; IsValid stops at a 0,
 * Characters moves on. Trimmed looks at bytes alone, which works because a space byte never occurs
 * inside a longer UTF-8 sequence.
 */
#include "backend/PlainText.h"

#include <cstdint>

namespace {
// Length of the UTF-8 sequence starting at `i` and its code point, or 0 when it is malformed.
size_t Decode(std::string_view text, size_t i, uint32_t& codePoint) {
    const auto byte = [&](size_t at) { return static_cast<uint8_t>(text[at]); };
    const uint8_t lead = byte(i);
    size_t length = 0;
    // The smallest code point that needs this length. The overlong pair C0 80 decodes to 0, below
    // 0x80, and is refused.
    uint32_t minimum = 0;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, minimum = 0x80, codePoint = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, minimum = 0x800, codePoint = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, minimum = 0x10000, codePoint = lead & 0x07;
    } else {
        return 0;
    }
    if (i + length > text.size()) return 0;
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes (3 << 6) | 0x29 =
        // 0xE9.
        codePoint = (codePoint << 6) | (byte(i + k) & 0x3F);
    }
    if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return 0;
    return length;
}

bool IsControl(uint32_t codePoint) { return codePoint < 0x20 || (codePoint >= 0x7F && codePoint < 0xA0); }
}  // namespace

bool PlainText::IsValid(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        uint32_t codePoint = 0;
        const size_t length = Decode(text, i, codePoint);
        if (length == 0 || IsControl(codePoint)) return false;
        i += length;
    }
    return true;
}

size_t PlainText::Characters(std::string_view text) {
    size_t count = 0;
    for (size_t i = 0; i < text.size(); ++count) {
        uint32_t codePoint = 0;
        const size_t length = Decode(text, i, codePoint);
        // Moving at least one byte keeps the loop from hanging on malformed text.
        i += length ? length : 1;
    }
    return count;
}

std::string_view PlainText::Trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}
