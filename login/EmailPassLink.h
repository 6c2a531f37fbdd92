#pragma once
// The address the application was opened with, read for its e-mail pass value: the text after
// the first "?" up to the next "?", and of that the text after the first "=" up to the next "=".
// The value is taken as it stands, without decoding.
#include <optional>
#include <string>
#include <string_view>

struct EmailPassLink {
    // The address has a "?": the start-up signs in from it rather than showing the login panel.
    bool hasQuery = false;
    // The e-mail pass value, when the query part has an "=".
    std::optional<std::string> value;

    static EmailPassLink Parse(std::string_view address);
};
