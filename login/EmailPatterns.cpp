/*
 * Holds two e-mail patterns and matches whole texts against them. Each check translates its
 * pattern into RE2's notation on its first call and keeps the compiled result for later ones. A
 * pattern that fails to compile is logged and matches nothing, so a broken pattern refuses input
 * instead of letting it through.
 */
#include "login/EmailPatterns.h"

#include <re2/re2.h>

#include "engine/Log.h"

namespace {
// A one-character name part has to be a letter. The domain is either four dotted numbers up to
// 255, or labels of at least two characters starting with a letter, ended by two to four letters.
constexpr const char* MatchEmailPattern =
    R"(^(([\w-]+\.)+[\w-]+|([a-zA-Z]{1}|[\w-]{2,}))@((([0-1]?[0-9]{1,2}|25[0-5]|2[0-4][0-9])\.([0-1]?[0-9]{1,2}|25[0-5]|2[0-4][0-9])\.([0-1]?[0-9]{1,2}|25[0-5]|2[0-4][0-9])\.([0-1]?[0-9]{1,2}|25[0-5]|2[0-4][0-9])){1}|([a-zA-Z]+[\w-]+\.)+[a-zA-Z]{2,4})$)";

// The name part is either dot-separated pieces or a quoted string. The domain needs at least one
// inner dot and may also end in one.
constexpr const char* MailValidatorPattern =
    R"(^((([a-z]|\d|[!#\$%&'\*\+\-\/=\?\^_`{\|}~]|[\u00A0-\uD7FF\uF900-\uFDCF\uFDF0-\uFFEF])+(\.([a-z]|\d|[!#\$%&'\*\+\-\/=\?\^_`{\|}~]|[\u00A0-\uD7FF\uF900-\uFDCF\uFDF0-\uFFEF])+)*)|((\x22)((((\x20|\x09)*(\x0d\x0a))?(\x20|\x09)+)?(([\x01-\x08\x0b\x0c\x0e-\x1f\x7f]|\x21|[\x23-\x5b]|[\x5d-\x7e]|[\u00A0-\uD7FF\uF900-\uFDCF\uFDF0-\uFFEF])|(\\([\x01-\x09\x0b\x0c\x0d-\x7f]|[\u00A0-\uD7FF\uF900-\uFDCF\uFDF0-\uFFEF]))))*(((\x20|\x09)*(\x0d\x0a))?(\x20|\x09)+)?(\x22)))@((([a-z]|\d|[\u00A0-\uD7FF\uF900-\uFDCF\uFDF0-\uFFEF])|(([a-z]|\d|[\u00A0-\uD7FF\uF900-\uFDCF\uFDF0-\uFFEF])([a-z]|\d|-|\.|_|~|[\u00A0-\uD7FF\uF900-\uFDCF\uFDF0-\uFFEF])*([a-z]|\d|[\u00A0-\uD7FF\uF900-\uFDCF\uFDF0-\uFFEF])))\.)+(([a-z]|[\u00A0-\uD7FF\uF900-\uFDCF\uFDF0-\uFFEF])|(([a-z]|[\u00A0-\uD7FF\uF900-\uFDCF\uFDF0-\uFFEF])([a-z]|\d|-|\.|_|~|[\u00A0-\uD7FF\uF900-\uFDCF\uFDF0-\uFFEF])*([a-z]|[\u00A0-\uD7FF\uF900-\uFDCF\uFDF0-\uFFEF])))\.?$)";

// RE2's own error log is off because FullMatch reports a failed pattern together with its name.
RE2::Options Quiet() {
    RE2::Options options;
    options.set_log_errors(false);
    return options;
}

bool FullMatch(const RE2& pattern, const char* name, const std::string& text) {
    if (!pattern.ok()) {
        Log::Error("e-mail pattern ", name, " does not compile: ", pattern.error());
        return false;
    }
    return RE2::FullMatch(text, pattern);
}
}  // namespace

std::string EmailPatterns::ToRe2(const std::string& pattern) {
    std::string out;
    out.reserve(pattern.size() + 16);
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '\\' || i + 1 >= pattern.size()) {
            out += pattern[i];
            continue;
        }
        if (pattern[i + 1] == 'u' && i + 5 < pattern.size()) {
            out += "\\x{" + pattern.substr(i + 2, 4) + "}";
            i += 5;
        } else {
            out += pattern[i];
            out += pattern[++i];  // an escaped character, "\\" included, is copied whole
        }
    }
    return out;
}

bool EmailPatterns::MatchesEmailPattern(const std::string& email) {
    static const RE2 pattern(ToRe2(MatchEmailPattern), Quiet());
    return !email.empty() && FullMatch(pattern, "MatchEmailPattern", email);
}

bool EmailPatterns::MatchesMailValidator(const std::string& email) {
    static const RE2 pattern(ToRe2(MailValidatorPattern), Quiet());
    return FullMatch(pattern, "mailValidator", email);
}
