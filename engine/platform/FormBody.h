#pragma once
// An application/x-www-form-urlencoded body: every name and value percent-encoded, so that a
// "+", "&", "=" or "/" arrives as sent.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class FormBody {
public:
    static std::string Encode(const std::vector<std::pair<std::string, std::string>>& fields);
    // Unreserved characters (RFC 3986) stay, every other byte becomes %XX.
    static std::string PercentEncode(std::string_view text);
};
