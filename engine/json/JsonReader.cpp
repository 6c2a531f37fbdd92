#include "engine/json/JsonReader.h"

#include <simdjson.h>

#include <charconv>
#include <utility>

#include "engine/Decimal.h"
#include "engine/json/JsonRecordInfo.h"
#include "engine/json/JsonValue.h"

namespace ondemand = simdjson::ondemand;

namespace {
ondemand::value& ValueOf(void* value) { return *static_cast<ondemand::value*>(value); }

bool Fail(JsonReadFailure* failure, std::string message) {
    if (failure->Message.empty()) failure->Message = std::move(message);
    return false;
}

bool Malformed(JsonReadFailure* failure, simdjson::error_code error) {
    return Fail(failure, std::string("malformed JSON (") + simdjson::error_message(error) + ")");
}

std::string_view KindName(ondemand::json_type type) {
    switch (type) {
        case ondemand::json_type::array: return "an array";
        case ondemand::json_type::object: return "an object";
        case ondemand::json_type::number: return "a number";
        case ondemand::json_type::string: return "text";
        case ondemand::json_type::boolean: return "a boolean";
        case ondemand::json_type::null: return "null";
    }
    return "something else";
}

void PrependPath(JsonReadFailure* failure, std::string_view a, std::string_view b, std::string_view c = {}) {
    std::string path;
    path.reserve(a.size() + b.size() + c.size() + failure->Path.size());
    path.append(a).append(b).append(c).append(failure->Path);
    failure->Path = std::move(path);
}

// Searches the declared fields from `next` on, wrapping around; a match moves `next` past it.
template <class Matches>
const JsonFieldInfo* FindField(const JsonRecordInfo& info, size_t& next, Matches matches) {
    for (size_t n = 0, i = next; n < info.Count; ++n, ++i) {
        if (i >= info.Count) i = 0;
        if (matches(info.Fields[i].Key)) {
            next = i + 1;
            return &info.Fields[i];
        }
    }
    return nullptr;
}

// Checks the value's kind; a mismatch is recorded with what was found.
bool Expect(ondemand::value& value, ondemand::json_type wanted, std::string_view wantedName, JsonReadFailure* failure) {
    ondemand::json_type type{};
    if (const auto error = value.type().get(type)) return Malformed(failure, error);
    if (type == wanted) return true;
    return Fail(failure, "expected " + std::string(wantedName) + ", got " + std::string(KindName(type)));
}

// After a getter of the wanted kind failed, which leaves the value unread: a value of another
// kind is named as such, one of the wanted kind is malformed.
bool Refused(ondemand::value& value, simdjson::error_code error, ondemand::json_type wanted,
             std::string_view wantedName, JsonReadFailure* failure) {
    if (!Expect(value, wanted, wantedName, failure)) return false;
    return Malformed(failure, error);
}

// The raw token of a value that should be a number, white space after it removed; false, with the
// kind found, when it is no number. The token is not yet checked against the grammar.
bool NumberToken(ondemand::value& value, std::string_view& text, std::string_view wantedName,
                 JsonReadFailure* failure) {
    text = value.raw_json_token();
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    // A number's token, and only a number's, starts with a minus or a digit.
    if (!text.empty() && (text[0] == '-' || (text[0] >= '0' && text[0] <= '9'))) return true;
    return Expect(value, ondemand::json_type::number, wantedName, failure) &&
           Fail(failure, "malformed number \"" + std::string(text.substr(0, 40)) + "\"");
}

bool MalformedNumber(std::string_view text, JsonReadFailure* failure) {
    return Fail(failure, "malformed number \"" + std::string(text.substr(0, 40)) + "\"");
}

// The number's text (the raw token carries the white space after it), checked against the JSON grammar.
bool NumberText(ondemand::value& value, std::string_view& text, JsonReadFailure* failure) {
    text = value.raw_json_token();
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    if (JsonValue::IsNumberText(text)) return true;
    return Fail(failure, "malformed number \"" + std::string(text.substr(0, 40)) + "\"");
}

template <class Floating>
bool ReadFloating(ondemand::value& value, Floating& out, JsonReadFailure* failure) {
    std::string_view text;
    if (!Expect(value, ondemand::json_type::number, "a number", failure) || !NumberText(value, text, failure)) return false;
    Floating parsed{};
    const auto result = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (result.ec != std::errc()) return Fail(failure, "number " + std::string(text.substr(0, 40)) + " is out of range");
    out = parsed;
    return true;
}

// Reads any value into `out`, or only checks it when `out` is null (an unknown key's value).
bool ReadAny(ondemand::value& value, JsonValue* out, JsonReadFailure* failure) {
    ondemand::json_type type{};
    if (const auto error = value.type().get(type)) return Malformed(failure, error);
    switch (type) {
        case ondemand::json_type::null: {
            bool isNull = false;
            if (const auto error = value.is_null().get(isNull)) return Malformed(failure, error);
            if (!isNull) return Malformed(failure, simdjson::N_ATOM_ERROR);
            if (out) *out = JsonValue();
            return true;
        }
        case ondemand::json_type::boolean: {
            bool flag = false;
            if (const auto error = value.get_bool().get(flag)) return Malformed(failure, error);
            if (out) *out = JsonValue::FromBool(flag);
            return true;
        }
        case ondemand::json_type::number: {
            std::string_view text;
            if (!NumberText(value, text, failure)) return false;
            if (out) *out = *JsonValue::FromNumberText(text);
            return true;
        }
        case ondemand::json_type::string: {
            std::string_view text;
            if (const auto error = value.get_string().get(text)) return Malformed(failure, error);
            if (out) *out = JsonValue::FromString(std::string(text));
            return true;
        }
        case ondemand::json_type::array: {
            ondemand::array array;
            if (const auto error = value.get_array().get(array)) return Malformed(failure, error);
            if (out) *out = JsonValue::MakeArray();
            for (auto element : array) {
                ondemand::value item;
                if (const auto error = std::move(element).get(item)) return Malformed(failure, error);
                JsonValue itemValue;
                if (!ReadAny(item, out ? &itemValue : nullptr, failure)) return false;
                if (out) out->Append(std::move(itemValue));
            }
            return true;
        }
        case ondemand::json_type::object: {
            ondemand::object object;
            if (const auto error = value.get_object().get(object)) return Malformed(failure, error);
            if (out) *out = JsonValue::MakeObject();
            for (auto member : object) {
                ondemand::field field;
                std::string_view key;
                if (const auto error = std::move(member).get(field)) return Malformed(failure, error);
                if (const auto error = field.unescaped_key().get(key)) return Malformed(failure, error);
                JsonValue memberValue;
                if (!ReadAny(field.value(), out ? &memberValue : nullptr, failure)) return false;
                if (out) out->Add(std::string(key), std::move(memberValue));
            }
            return true;
        }
    }
    return Malformed(failure, simdjson::INCORRECT_TYPE);
}
}  // namespace

bool JsonReader::IsNull() {
    // Asked of every field: the kind is a look at one byte, the full check of "null" is not.
    auto& value = ValueOf(value_);
    ondemand::json_type type{};
    if (value.type().get(type) || type != ondemand::json_type::null) return false;
    bool isNull = false;
    return !value.is_null().get(isNull) && isNull;
}

// Each getter is tried first and the kind looked at only when it fails: one pass over the token.
bool JsonReader::Read(bool& out) {
    auto& value = ValueOf(value_);
    if (const auto error = value.get_bool().get(out)) {
        return Refused(value, error, ondemand::json_type::boolean, "a boolean", failure_);
    }
    return true;
}

bool JsonReader::Read(double& out) { return ReadFloating(ValueOf(value_), out, failure_); }

bool JsonReader::Read(float& out) { return ReadFloating(ValueOf(value_), out, failure_); }

bool JsonReader::Read(std::string& out) {
    auto& value = ValueOf(value_);
    std::string_view text;
    if (const auto error = value.get_string().get(text)) {
        return Refused(value, error, ondemand::json_type::string, "text", failure_);
    }
    out.assign(text);
    return true;
}

bool JsonReader::Read(Decimal& out) {
    auto& value = ValueOf(value_);
    std::string_view text;
    if (!NumberToken(value, text, "a number", failure_)) return false;
    // Decimal::Parse takes exactly the JSON grammar of numbers: the text needs no check of its own
    // unless it fails.
    const auto parsed = Decimal::Parse(text);
    if (!parsed) {
        if (!JsonValue::IsNumberText(text)) return MalformedNumber(text, failure_);
        return Fail(failure_, "number " + std::string(text.substr(0, 40)) + " is out of the decimal range");
    }
    out = *parsed;
    return true;
}

bool JsonReader::Read(JsonValue& out) { return ReadAny(ValueOf(value_), &out, failure_); }

bool JsonReader::ReadInteger(int64_t& out, int64_t minimum, int64_t maximum) {
    auto& value = ValueOf(value_);
    std::string_view text;
    if (!NumberToken(value, text, "a whole number", failure_)) return false;
    int64_t whole = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), whole);
    // All digits, with a leading zero only as the whole number: what the grammar allows there.
    const size_t first = text[0] == '-' ? 1 : 0;
    const bool plain = result.ec == std::errc() && result.ptr == text.data() + text.size() &&
                       (text.size() == first + 1 || text[first] != '0');
    if (!plain) {
        if (!JsonValue::IsNumberText(text)) return MalformedNumber(text, failure_);
        // A fraction or exponent form, or beyond 64 bits.
        const auto decimal = Decimal::Parse(text);
        if (decimal && decimal->Round(0) != *decimal) {
            return Fail(failure_, "expected a whole number, got " + std::string(text.substr(0, 40)));
        }
        const auto integer = decimal ? decimal->ToInt64() : std::nullopt;
        if (!integer) return Fail(failure_, "number " + std::string(text.substr(0, 40)) + " is out of range");
        whole = *integer;
    }
    if (whole < minimum || whole > maximum) return Fail(failure_, "number " + std::string(text) + " is out of range");
    out = whole;
    return true;
}

bool JsonReader::ReadRecord(const JsonRecordInfo& info, void* record) {
    auto& value = ValueOf(value_);
    ondemand::object object;
    if (const auto error = value.get_object().get(object)) {
        return Refused(value, error, ondemand::json_type::object, "an object", failure_);
    }
    // Keys usually come in declared order, so the search starts after the last match.
    size_t next = 0;
    for (auto member : object) {
        if (const auto error = member.error()) return Malformed(failure_, error);
        // Used where it is, not copied out: a copy per field cost a store-forwarding stall.
        ondemand::field& field = member.value_unsafe();
        // Declared keys are plain names, so the key as written is compared first; an escaped key
        // ("Us\u0065rId") can only match once unescaped.
        const ondemand::raw_json_string rawKey = field.key();
        const JsonFieldInfo* match = FindField(info, next, [&](std::string_view name) { return rawKey.unsafe_is_equal(name); });
        std::string_view key;
        if (match) {
            key = match->Key;
        } else {
            if (const auto error = field.unescaped_key().get(key)) return Malformed(failure_, error);
            match = FindField(info, next, [&](std::string_view name) { return name == key; });
        }
        JsonReader fieldReader(&field.value(), failure_);
        const bool read = match ? match->Read(record, fieldReader) : ReadAny(field.value(), nullptr, failure_);
        if (!read) {
            PrependPath(failure_, ".", key);
            if (failure_->Record.empty()) failure_->Record = info.Name;
            return false;
        }
    }
    return true;
}

bool JsonReader::ReadArrayWith(void* state, bool (*element)(void*, JsonReader&)) {
    auto& value = ValueOf(value_);
    ondemand::array array;
    if (const auto error = value.get_array().get(array)) {
        return Refused(value, error, ondemand::json_type::array, "an array", failure_);
    }
    size_t index = 0;
    for (auto item : array) {
        if (const auto error = item.error()) return Malformed(failure_, error);
        JsonReader itemReader(&item.value_unsafe(), failure_);
        if (!element(state, itemReader)) {
            PrependPath(failure_, "[", std::to_string(index), "]");
            return false;
        }
        ++index;
    }
    return true;
}
