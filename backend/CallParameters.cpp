/*
 * Holds a call's parameters to a list of rules and reads account ids strictly. Check goes through
 * the rules first and the given names second, and reports the first problem it meets. Text returns
 * an empty string for an absent name, so an optional parameter needs Has to tell absent from
 * empty.
 */
#include "backend/CallParameters.h"

#include "backend/PlainText.h"

namespace {
// A name fit to appear in a refusal: letters, digits and '_', as parameter names are.
bool IsPlainName(std::string_view name) {
    if (name.empty() || name.size() > 32) return false;
    for (const char c : name) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
    }
    return true;
}
}  // namespace

std::optional<std::string> CallParameters::Check(std::span<const Rule> rules) const {
    for (const Rule& rule : rules) {
        const auto found = values_.find(rule.Name);
        if (found == values_.end()) {
            if (rule.Optional) continue;
            return std::string("the parameter \"") + rule.Name + "\" is missing";
        }
        // A limit of 0 means the parameter may be present but must be empty; it gets its own
        // wording in place of "longer than 0 bytes".
        if (rule.MaxBytes == 0 && !found->second.empty())
            return std::string("the parameter \"") + rule.Name + "\" must be empty";
        // Limits count bytes, not characters: "é" in UTF-8 takes 2.
        if (found->second.size() > rule.MaxBytes)
            return std::string("the parameter \"") + rule.Name + "\" is longer than " + std::to_string(rule.MaxBytes) +
                   " bytes";
        if (!PlainText::IsValid(found->second))
            return std::string("the parameter \"") + rule.Name + "\" is not plain text";
    }
    for (const auto& [name, value] : values_) {
        bool known = false;
        for (const Rule& rule : rules) known = known || name == rule.Name;
        if (known) continue;
        // The name comes from the caller, so it is repeated only if short and plain.
        if (IsPlainName(name)) return "the parameter \"" + name + "\" is not taken by this call";
        return "a parameter with a malformed name was given";
    }
    return std::nullopt;
}

const std::string& CallParameters::Text(std::string_view name) const {
    // Static, because the method returns a reference that must outlive the call.
    static const std::string kNone;
    const auto found = values_.find(std::string(name));
    return found == values_.end() ? kNone : found->second;
}

std::optional<int64_t> CallParameters::AccountId(std::string_view text) {
    // Eighteen digits stay below the int64_t maximum of about 9.22e18, so the sum below cannot
    // overflow. "0" and "042" are refused, which leaves one spelling per id.
    if (text.empty() || text.size() > MaxAccountIdDigits || text[0] == '0') return std::nullopt;
    int64_t id = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        id = id * 10 + (c - '0');
    }
    return id;
}
