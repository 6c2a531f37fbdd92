#pragma once
// Compact JSON text, appended to a string; commas are placed by the writer.
#include <cstdint>
#include <string>
#include <string_view>

class Decimal;
class JsonValue;

class JsonWriter {
public:
    explicit JsonWriter(std::string& out) : out_(out) {}

    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    // A member's key; the next value written is its value.
    void Key(std::string_view key);

    void Null();
    void Bool(bool value);
    void Integer(int64_t value);
    // Shortest text that reads back as the same double; NaN and infinities are written as null.
    void Double(double value);
    void Float(float value);
    // Quotes and backslashes escaped, control characters as \u00XX, other bytes as they are.
    void String(std::string_view value);
    // With the decimal's scale: 1250.50 stays 1250.50.
    void Number(const Decimal& value);
    void Value(const JsonValue& value);

private:
    void Separate();

    std::string& out_;
    bool needsComma_ = false;
};
