#pragma once
// Checks of the texts the back end stores from its callers.
#include <cstddef>
#include <string_view>

class PlainText {
public:
    // Well-formed UTF-8 with no control characters (tabs and line breaks included).
    static bool IsValid(std::string_view text);
    // Unicode characters of well-formed UTF-8.
    static size_t Characters(std::string_view text);
    // Without blanks (spaces) at either end.
    static std::string_view Trimmed(std::string_view text);
};
