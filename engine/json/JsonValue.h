#pragma once
// Any JSON value as read: null, a boolean, a number kept as its text, a string, an array, or an
// object whose members keep their order (duplicate keys included, as they came).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Decimal.h"

class JsonValue {
public:
    enum class Kind { Null, Bool, Number, String, Array, Object };

    JsonValue() = default;
    static JsonValue FromBool(bool value);
    static JsonValue FromString(std::string value);
    static JsonValue FromDecimal(const Decimal& value);
    static JsonValue FromInt64(int64_t value);
    // NaN and infinities have no JSON number and give null.
    static JsonValue FromDouble(double value);
    // None unless the text is a JSON number.
    static std::optional<JsonValue> FromNumberText(std::string_view text);
    // The JSON number grammar: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
    static bool IsNumberText(std::string_view text);
    static JsonValue MakeArray();
    static JsonValue MakeObject();

    Kind Type() const { return kind_; }
    bool IsNull() const { return kind_ == Kind::Null; }
    bool IsBool() const { return kind_ == Kind::Bool; }
    bool IsNumber() const { return kind_ == Kind::Number; }
    bool IsString() const { return kind_ == Kind::String; }
    bool IsArray() const { return kind_ == Kind::Array; }
    bool IsObject() const { return kind_ == Kind::Object; }

    // Each gives none when the value is of another kind; numbers are converted from their text.
    std::optional<bool> AsBool() const;
    std::optional<std::string_view> AsString() const;
    std::optional<Decimal> AsDecimal() const;
    std::optional<int64_t> AsInt64() const;  // whole numbers within range only
    std::optional<double> AsDouble() const;
    // The number's text as read ("1250.50"); empty for other kinds.
    std::string_view NumberText() const { return kind_ == Kind::Number ? std::string_view(text_) : std::string_view(); }

    // Elements of an array, or member values of an object in order; empty otherwise.
    const std::vector<JsonValue>& Items() const { return items_; }
    size_t Size() const { return items_.size(); }
    // The key of an object's i-th member; empty when there is none.
    std::string_view KeyAt(size_t index) const { return index < keys_.size() ? std::string_view(keys_[index]) : std::string_view(); }
    // The last member with this key (a later duplicate wins, as when reading records); null for
    // non-objects.
    const JsonValue* Find(std::string_view key) const;

    // Appends to an array; a null value becomes an empty array first, other kinds stay unchanged.
    void Append(JsonValue item);
    // Replaces the last member with this key or appends one; a null value becomes an empty object
    // first, other kinds stay unchanged.
    void Set(std::string key, JsonValue value);
    // Appends a member even when the key is already there; other kinds than objects (and null)
    // stay unchanged.
    void Add(std::string key, JsonValue value);

    bool operator==(const JsonValue& other) const = default;

private:
    Kind kind_ = Kind::Null;
    bool bool_ = false;
    std::string text_;  // number text or string
    std::vector<JsonValue> items_;
    std::vector<std::string> keys_;  // objects: one per item
};
