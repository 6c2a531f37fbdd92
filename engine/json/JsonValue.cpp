/*
 * Keeps a JSON value as a tagged tree: kind_ says which of bool_, text_ or items_ has meaning.
 * Numbers stay as text and are converted only when a caller asks for a type, so reading a document
 * loses no digits. In an object keys_ and items_ run in parallel, one key per item, and must grow
 * together. Asking for the wrong kind gives an empty result.
 */
#include "engine/json/JsonValue.h"

#include <charconv>
#include <cmath>

JsonValue JsonValue::FromBool(bool value) {
    JsonValue v;
    v.kind_ = Kind::Bool;
    v.bool_ = value;
    return v;
}

JsonValue JsonValue::FromString(std::string value) {
    JsonValue v;
    v.kind_ = Kind::String;
    v.text_ = std::move(value);
    return v;
}

JsonValue JsonValue::FromDecimal(const Decimal& value) {
    JsonValue v;
    v.kind_ = Kind::Number;
    v.text_ = value.ToString();
    return v;
}

JsonValue JsonValue::FromInt64(int64_t value) {
    JsonValue v;
    v.kind_ = Kind::Number;
    v.text_ = std::to_string(value);
    return v;
}

JsonValue JsonValue::FromDouble(double value) {
    // JSON has no form for NaN or infinity, so these become null.
    if (!std::isfinite(value)) return JsonValue();
    char text[32];
    // The shortest round-trip form of a double takes at most 24 characters, so the buffer
    // suffices; no terminator is written, hence the end taken from result.ptr.
    const auto result = std::to_chars(text, text + sizeof text, value);
    JsonValue v;
    v.kind_ = Kind::Number;
    v.text_.assign(text, result.ptr);
    return v;
}

bool JsonValue::IsNumberText(std::string_view text) {
    size_t i = 0;
    const auto digits = [&] {
        const size_t start = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
        return i - start;
    };
    if (i < text.size() && text[i] == '-') ++i;
    // A leading zero must stand alone: "01" stops here at i = 1 and fails the length test at the
    // end.
    if (i < text.size() && text[i] == '0') {
        ++i;
    } else if (digits() == 0) {
        return false;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        if (digits() == 0) return false;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        if (digits() == 0) return false;
    }
    return i == text.size();
}

// Checks the grammar first, so that the number getters can rely on text_ being a whole JSON
// number.
std::optional<JsonValue> JsonValue::FromNumberText(std::string_view text) {
    if (!IsNumberText(text)) return std::nullopt;
    JsonValue v;
    v.kind_ = Kind::Number;
    v.text_ = std::string(text);
    return v;
}

JsonValue JsonValue::MakeArray() {
    JsonValue v;
    v.kind_ = Kind::Array;
    return v;
}

JsonValue JsonValue::MakeObject() {
    JsonValue v;
    v.kind_ = Kind::Object;
    return v;
}

std::optional<bool> JsonValue::AsBool() const {
    if (kind_ != Kind::Bool) return std::nullopt;
    return bool_;
}

// The view points into text_, so it must not outlive this value or a change to it.
std::optional<std::string_view> JsonValue::AsString() const {
    if (kind_ != Kind::String) return std::nullopt;
    return std::string_view(text_);
}

std::optional<Decimal> JsonValue::AsDecimal() const {
    if (kind_ != Kind::Number) return std::nullopt;
    return Decimal::Parse(text_);
}

std::optional<int64_t> JsonValue::AsInt64() const {
    if (kind_ != Kind::Number) return std::nullopt;
    int64_t value = 0;
    const auto result = std::from_chars(text_.data(), text_.data() + text_.size(), value);
    // Parsing "2.0" stops at the point with 2, so the end is checked too before the result is
    // accepted.
    if (result.ec == std::errc() && result.ptr == text_.data() + text_.size()) return value;
    // "1e3" or "2.0": whole, but not in integer form.
    const auto decimal = Decimal::Parse(text_);
    if (!decimal || decimal->Round(0) != *decimal) return std::nullopt;
    return decimal->ToInt64();
}

std::optional<double> JsonValue::AsDouble() const {
    if (kind_ != Kind::Number) return std::nullopt;
    double value = 0;
    const auto result = std::from_chars(text_.data(), text_.data() + text_.size(), value);
    // Text such as "1e400" is beyond double and gives none.
    if (result.ec != std::errc()) return std::nullopt;
    return value;
}

const JsonValue* JsonValue::Find(std::string_view key) const {
    if (kind_ != Kind::Object) return nullptr;
    // Searches from the back so the last duplicate wins: {"a":1,"a":2} finds 2. Testing before the
    // decrement keeps the unsigned index from wrapping when there are no keys.
    for (size_t i = keys_.size(); i-- > 0;) {
        if (keys_[i] == key) return &items_[i];
    }
    return nullptr;
}

void JsonValue::Append(JsonValue item) {
    if (kind_ == Kind::Null) kind_ = Kind::Array;
    // On a scalar or an object the item is dropped without notice.
    if (kind_ != Kind::Array) return;
    items_.push_back(std::move(item));
}

void JsonValue::Set(std::string key, JsonValue value) {
    if (kind_ == Kind::Null) kind_ = Kind::Object;
    if (kind_ != Kind::Object) return;
    for (size_t i = keys_.size(); i-- > 0;) {
        if (keys_[i] == key) {
            // Replaces the entry Find would return, keeping its place in the order.
            items_[i] = std::move(value);
            return;
        }
    }
    keys_.push_back(std::move(key));
    items_.push_back(std::move(value));
}

// Unlike Set, does not look for the key, which spares the reader a search per member; duplicates
// all stay, and Find returns the latest.
void JsonValue::Add(std::string key, JsonValue value) {
    if (kind_ == Kind::Null) kind_ = Kind::Object;
    if (kind_ != Kind::Object) return;
    keys_.push_back(std::move(key));
    items_.push_back(std::move(value));
}
