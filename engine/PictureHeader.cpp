/*
 * Finds the format and pixel size in the leading bytes of a PNG or JPEG without decoding pixels.
 * Read tries the PNG layout, where the size sits at fixed offsets, then walks the JPEG segments
 * until a frame header states it. Both readers check lengths before they index and give nothing
 * for a zero size.
 */
#include "engine/PictureHeader.h"

#include <cstdint>

namespace {
// The caller must have checked that `at + count` lies within the bytes; `count` is at most 4. The
// bytes 01 02 give 258.
uint32_t BigEndian(std::string_view bytes, size_t at, size_t count) {
    uint32_t value = 0;
    // Without the cast a byte of 0x80 or more could be sign-extended and overwrite the higher
    // bits.
    for (size_t i = 0; i < count; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

std::optional<PictureHeader> ReadPng(std::string_view bytes) {
    // Signature, then the IHDR chunk: length, type, width, height.
    constexpr std::string_view signature("\x89PNG\r\n\x1a\n", 8);
    // 24 bytes reach the end of the height field: 8 + 4 + 4 + 4 + 4. The size test comes first
    // because substr throws when it starts past the end.
    if (bytes.size() < 24 || bytes.substr(0, 8) != signature || bytes.substr(12, 4) != "IHDR") return std::nullopt;
    const uint32_t width = BigEndian(bytes, 16, 4);
    const uint32_t height = BigEndian(bytes, 20, 4);
    if (width == 0 || height == 0 || width > INT32_MAX || height > INT32_MAX) return std::nullopt;
    return PictureHeader{PictureFormat::Png, static_cast<int>(width), static_cast<int>(height)};
}

bool IsStartOfFrame(unsigned char marker) {
    // C0-CF are frames except C4 (Huffman tables), C8 (reserved) and CC (arithmetic conditioning).
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

std::optional<PictureHeader> ReadJpeg(std::string_view bytes) {
    if (bytes.size() < 4 || static_cast<unsigned char>(bytes[0]) != 0xFF ||
        static_cast<unsigned char>(bytes[1]) != 0xD8) {
        return std::nullopt;
    }
    size_t at = 2;
    // Each round starts at a marker and needs its two bytes plus a two-byte length.
    while (at + 4 <= bytes.size()) {
        if (static_cast<unsigned char>(bytes[at]) != 0xFF) return std::nullopt;
        const auto marker = static_cast<unsigned char>(bytes[at + 1]);
        if (marker == 0xFF) {  // fill byte
            // Moves one byte only, since the second 0xFF may itself begin the marker.
            ++at;
            continue;
        }
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {  // no length
            at += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) return std::nullopt;  // end, or scan data before any frame
        const uint32_t length = BigEndian(bytes, at + 2, 2);
        // The length counts its own two bytes, so a smaller value is malformed.
        if (length < 2) return std::nullopt;
        if (IsStartOfFrame(marker)) {
            // Length, precision, height, width.
            if (length < 7 || at + 9 > bytes.size()) return std::nullopt;
            // From the marker, the length is at +2, the precision at +4, the height at +5 and the
            // width at +7: height comes first, unlike PNG.
            const uint32_t height = BigEndian(bytes, at + 5, 2);
            const uint32_t width = BigEndian(bytes, at + 7, 2);
            if (width == 0 || height == 0) return std::nullopt;
            return PictureHeader{PictureFormat::Jpeg, static_cast<int>(width), static_cast<int>(height)};
        }
        // The marker's two bytes are not in the length: a segment at 2 with length 16 is followed
        // by one at 20.
        at += 2 + length;
    }
    return std::nullopt;
}
}  // namespace

std::optional<PictureHeader> PictureHeader::Read(std::string_view bytes) {
    if (auto png = ReadPng(bytes)) return png;
    return ReadJpeg(bytes);
}
