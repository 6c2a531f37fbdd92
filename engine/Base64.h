#pragma once
// Base64 text of bytes (RFC 4648, standard alphabet, padded), and back.
#include <optional>
#include <string>
#include <string_view>

class Base64 {
public:
    static std::string Encode(std::string_view bytes);
    // Nothing when the text is not canonical padded base64: a length that is no multiple of four,
    // a character outside the alphabet (white space included), padding anywhere but at the end,
    // or set bits after the last whole byte.
    static std::optional<std::string> Decode(std::string_view text);
};
