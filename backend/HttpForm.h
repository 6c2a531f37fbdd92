#pragma once
// Form bodies ("application/x-www-form-urlencoded") and query strings as the back end reads them:
// "name=value" pairs joined by '&', '+' for a blank and %XX for any byte. A malformed escape, a
// pair without '=' or a name given twice makes the whole form malformed, so no request is read
// half.
#include <map>
#include <optional>
#include <string>
#include <string_view>

class HttpForm {
public:
    using Fields = std::map<std::string, std::string>;

    static std::optional<Fields> Parse(std::string_view text);
    // One percent-encoded component; none when an escape is malformed.
    static std::optional<std::string> Decode(std::string_view text);
    // Writes `value` percent-encoded (letters, digits and "-._~" stay as they are).
    static std::string Encode(std::string_view value);
};
