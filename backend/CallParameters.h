#pragma once
// The parameters of one back-end call, checked against what the call takes before anything is
// read: every name the call requires is there, no other name is, and every value is plain text
// (well-formed UTF-8 without control characters) within its limit. A refusal names the parameter,
// never its value: values may be passwords or receipts.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

class CallParameters {
public:
    struct Rule {
        const char* Name;
        size_t MaxBytes;
        bool Optional = false;
    };

    static constexpr size_t MaxAccountIdDigits = 18;

    explicit CallParameters(std::map<std::string, std::string> values) : values_(std::move(values)) {}

    // None when the parameters fit the rules, else why not.
    std::optional<std::string> Check(std::span<const Rule> rules) const;
    bool Empty() const { return values_.empty(); }
    bool Has(std::string_view name) const { return values_.find(std::string(name)) != values_.end(); }
    // The value; the empty text when absent.
    const std::string& Text(std::string_view name) const;

    // An account id ("UserId") as the back end writes it: a positive decimal number without sign or
    // leading zero.
    static std::optional<int64_t> AccountId(std::string_view text);

private:
    std::map<std::string, std::string> values_;
};
