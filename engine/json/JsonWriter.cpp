/*
 * Turns a sequence of calls into compact JSON text at the end of the caller's string. One flag,
 * needsComma_, carries the state from call to call: a value or an opening bracket first goes
 * through Separate, which writes the comma if one is due, and a finished value sets the flag
 * again. No stack of open containers is kept, so the caller must pair each Begin with its End and
 * put a Key before each member's value. Value walks a whole JsonValue tree through these same
 * methods.
 */
#include "engine/json/JsonWriter.h"

#include <charconv>
#include <cmath>

#include "engine/Decimal.h"
#include "engine/json/JsonValue.h"

void JsonWriter::Separate() {
    if (needsComma_) out_.push_back(',');
}

void JsonWriter::BeginObject() {
    Separate();
    out_.push_back('{');
    needsComma_ = false;
}

void JsonWriter::EndObject() {
    out_.push_back('}');
    // The closed object is itself a value to whatever holds it, so a sibling after it needs a
    // comma.
    needsComma_ = true;
}

void JsonWriter::BeginArray() {
    Separate();
    out_.push_back('[');
    needsComma_ = false;
}

void JsonWriter::EndArray() {
    out_.push_back(']');
    needsComma_ = true;
}

void JsonWriter::Key(std::string_view key) {
    String(key);
    out_.push_back(':');
    // String has placed any comma before the key and set the flag; clearing it keeps a comma from
    // following the colon.
    needsComma_ = false;
}

void JsonWriter::Null() {
    Separate();
    out_.append("null");
    needsComma_ = true;
}

void JsonWriter::Bool(bool value) {
    Separate();
    out_.append(value ? "true" : "false");
    needsComma_ = true;
}

void JsonWriter::Integer(int64_t value) {
    Separate();
    char text[24];
    // to_chars writes no terminating NUL, so the text ends at the pointer it returns. The longest
    // int64_t takes 20 characters.
    out_.append(text, std::to_chars(text, text + sizeof text, value).ptr);
    needsComma_ = true;
}

void JsonWriter::Double(double value) {
    if (!std::isfinite(value)) return Null();
    Separate();
    char text[32];
    out_.append(text, std::to_chars(text, text + sizeof text, value).ptr);
    needsComma_ = true;
}

void JsonWriter::Float(float value) {
    if (!std::isfinite(value)) return Null();
    Separate();
    char text[32];
    // The float overload gives the shortest text for a float: 0.1f becomes 0.1, where widening to
    // double first would give 0.10000000149011612.
    out_.append(text, std::to_chars(text, text + sizeof text, value).ptr);
    needsComma_ = true;
}

void JsonWriter::String(std::string_view value) {
    static constexpr char hex[] = "0123456789abcdef";
    Separate();
    out_.reserve(out_.size() + value.size() + 2);
    out_.push_back('"');
    const char* plain = value.data();
    const char* const end = value.data() + value.size();
    for (const char* p = plain; p != end; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out_.append(plain, p);
        if (c == '"' || c == '\\') {
            out_.push_back('\\');
            out_.push_back(static_cast<char>(c));
        } else {
            const char escape[] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 0xF]};
            out_.append(escape, sizeof escape);
        }
        plain = p + 1;
    }
    out_.append(plain, end);
    out_.push_back('"');
    needsComma_ = true;
}

void JsonWriter::Number(const Decimal& value) {
    Separate();
    out_.append(value.ToString());
    needsComma_ = true;
}

void JsonWriter::Value(const JsonValue& value) {
    switch (value.Type()) {
        case JsonValue::Kind::Null: return Null();
        case JsonValue::Kind::Bool: return Bool(*value.AsBool());
        case JsonValue::Kind::Number:
            Separate();
            // Copied from the kept text, so no digits are lost to a conversion.
            out_.append(value.NumberText());
            needsComma_ = true;
            return;
        case JsonValue::Kind::String: return String(*value.AsString());
        case JsonValue::Kind::Array:
            BeginArray();
            for (const JsonValue& item : value.Items()) Value(item);
            return EndArray();
        case JsonValue::Kind::Object:
            BeginObject();
            for (size_t i = 0; i < value.Size(); ++i) {
                Key(value.KeyAt(i));
                Value(value.Items()[i]);
            }
            return EndObject();
    }
}
