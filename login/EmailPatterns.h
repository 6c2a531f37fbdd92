#pragma once
// The two e-mail checks of the sign-in panels, compiled once with RE2 (linear time on any input).
// Both are case-sensitive: the web login's pattern accepts lower-case letters only.
#include <string>

class EmailPatterns {
public:
    // The login screen's and the registration panel's check: false for no text.
    static bool MatchesEmailPattern(const std::string& email);
    // The web login panel's check.
    static bool MatchesMailValidator(const std::string& email);
    // A pattern with \uXXXX escapes written the way RE2 reads them (\x{XXXX}).
    static std::string ToRe2(const std::string& pattern);
};
