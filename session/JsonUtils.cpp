#include "session/JsonUtils.h"

#include <cstdint>

namespace {
// A value taken from an unescape of hex digits; none unless all `count` characters are hex.
std::optional<uint32_t> HexValue(std::string_view text, size_t start, size_t count) {
    // Checked first so that the loop cannot index past the end. Callers ask for at most 4 digits,
    // which fit the 32-bit value.
    if (start + count > text.size()) return std::nullopt;
    uint32_t value = 0;
    for (size_t i = start; i < start + count; ++i) {
        const char c = text[i];
        uint32_t digit = 0;
        if (c >= '0' && c <= '9') {
            digit = static_cast<uint32_t>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            digit = static_cast<uint32_t>(c - 'a' + 10);
        } else if (c >= 'A' && c <= 'F') {
            digit = static_cast<uint32_t>(c - 'A' + 10);
        } else {
            return std::nullopt;
        }
        // Earlier digits move up one hex place: "41" gives 4, then 4 * 16 + 1 = 65.
        value = value * 16 + digit;
    }
    return value;
}

// The lead byte tells the sequence length and each following byte carries six bits: 0x20AC becomes
// E2 82 AC. Surrogates are not checked here; Unescape replaces them beforehand.
void AppendUtf8(std::string& out, uint32_t codePoint) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

bool IsHighSurrogate(uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Backslash escapes: the usual control letters, \uXXXX (surrogate pairs joined, a lone surrogate
// becomes U+FFFD), \xXX, and any other escaped character as itself. A backslash at the end or a
// short hex escape fails.
std::optional<std::string> Unescape(std::string_view text) {
    std::string out;
    // Enough for the whole result, since every escape is longer than the UTF-8 bytes it yields.
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        // Steps onto the character after the backslash, which selects the case.
        if (++i == text.size()) return std::nullopt;
        switch (const char c = text[i]) {
            case 'a': out += '\a'; break;
            case 'b': out += '\b'; break;
            case 't': out += '\t'; break;
            case 'n': out += '\n'; break;
            case 'v': out += '\v'; break;
            case 'f': out += '\f'; break;
            case 'r': out += '\r'; break;
            case 'e': out += '\x1b'; break;
            case 'x': {
                const auto value = HexValue(text, i + 1, 2);
                if (!value) return std::nullopt;
                // The two digits are a code point, not a raw byte: \xE9 is written as the two
                // bytes C3 A9.
                AppendUtf8(out, *value);
                i += 2;
                break;
            }
            case 'u': {
                auto unit = HexValue(text, i + 1, 4);
                if (!unit) return std::nullopt;
                i += 4;
                uint32_t codePoint = *unit;
                // Here i stands on the last hex digit, so a second escape would begin at i + 1 and
                // its digits at i + 3.
                if (IsHighSurrogate(codePoint) && i + 2 < text.size() && text[i + 1] == '\\' && text[i + 2] == 'u') {
                    const auto low = HexValue(text, i + 3, 4);
                    if (low && IsLowSurrogate(*low)) {
                        // Each half supplies ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200
                        // = 0x1F600.
                        codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (*low - 0xDC00);
                        // Skips the second escape only once it has been joined; otherwise the loop
                        // reads it again by itself.
                        i += 6;
                    }
                }
                if (IsHighSurrogate(codePoint) || IsLowSurrogate(codePoint)) codePoint = 0xFFFD;
                AppendUtf8(out, codePoint);
                break;
            }
            default: out += c; break;
        }
    }
    return out;
}

// Keeps empty parts: "a,,b" gives three, and an empty text gives one. The parts are views, so the
// text must outlive them.
std::vector<std::string_view> Split(std::string_view text, std::string_view separators) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        // The end counts as a separator, which pushes the last part; testing it first keeps
        // text[i] in range.
        if (i == text.size() || separators.find(text[i]) != std::string_view::npos) {
            parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

std::map<std::string, std::string> Refuse(std::string_view why) {
    Log::Warning("JsonUtils: cannot read the flat answer: ", why);
    return {};
}
}  // namespace

std::map<std::string, std::string> JsonUtils::dictionaryFromJson(std::string_view text) {
    std::string unquoted;
    unquoted.reserve(text.size());
    for (const char c : text) {
        if (c != '"') unquoted += c;
    }
    if (unquoted.size() < 4) return Refuse("shorter than its brackets");
    // A view into unquoted, which must stay unchanged while the pieces are in use.
    // `[{"a":"1","b":"x:y"}]` leaves a:1,b:x:y here.
    const std::string_view body = std::string_view(unquoted).substr(2, unquoted.size() - 4);
    std::map<std::string, std::string> pairs;
    // `[{}]` is valid and gives an empty map without a warning.
    if (body.empty()) return pairs;
    for (const std::string_view piece : Split(body, ",")) {
        const auto parts = Split(piece, "\":");
        // A trailing comma also ends here, because its empty piece has one part.
        if (parts.size() < 2) return Refuse("a pair without a colon");
        std::string rawValue(parts[1]);
        if (parts.size() > 2) rawValue.append(":").append(parts[2]);
        auto key = Unescape(parts[0]);
        auto value = Unescape(rawValue);
        if (!key || !value) return Refuse("a malformed backslash escape");
        // Compared after unescaping, so two spellings of one key count as a repeat.
        if (pairs.contains(*key)) return Refuse("the key \"" + *key + "\" is repeated");
        pairs.emplace(std::move(*key), std::move(*value));
    }
    return pairs;
}
