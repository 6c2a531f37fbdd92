/*
 * Turns C++ types into JSON and back, choosing the code for a type at compile time. Reading a
 * record hands its field table to JsonReader, which calls back into the codec of a matching
 * member, so the nesting of the types drives the recursion; writing walks the same table in order.
 * The codecs keep no state: the position and the failure reason live in the reader, and a false
 * return passes up the chain of calls.
 */
#pragma once
// How each field type is read and written: bool, integers, enums (as their integer value), double,
// float, std::string, Decimal, JsonValue, std::optional, std::vector and records declared with
// JSON_RECORD. A field of any other type does not compile.
#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/Decimal.h"
#include "engine/json/JsonReader.h"
#include "engine/json/JsonRecordInfo.h"
#include "engine/json/JsonValue.h"
#include "engine/json/JsonWriter.h"

// Left without a body on purpose of the rule above: a type that no specialization matches has
// nothing to call.
template <class T>
struct JsonCodec;

template <class T>
concept JsonRecordType = requires {
    { T::JsonRecord() } -> std::same_as<const JsonRecordInfo&>;
};

// Lets JsonFieldAccess reset an optional member on null and leave out an empty one, where other
// types keep their value.
template <class T>
inline constexpr bool IsJsonOptional = false;
template <class T>
inline constexpr bool IsJsonOptional<std::optional<T>> = true;

template <>
struct JsonCodec<bool> {
    static bool Read(JsonReader& in, bool& value) { return in.Read(value); }
    static void Write(JsonWriter& out, bool value) { out.Bool(value); }
};

template <class T>
    requires(std::integral<T> && !std::same_as<T, bool>)
struct JsonCodec<T> {
    // ReadInteger carries its bounds as int64_t, which cannot hold the maximum of an unsigned
    // 64-bit type.
    static_assert(std::is_signed_v<T> || sizeof(T) < sizeof(int64_t), "unsigned 64-bit fields are not supported");
    static bool Read(JsonReader& in, T& value) {
        int64_t whole = 0;
        // The bounds are those of T, so the cast below cannot lose digits: for uint8_t they are 0
        // and 255, and 256 fails with `value` untouched.
        if (!in.ReadInteger(whole, std::numeric_limits<T>::min(), std::numeric_limits<T>::max())) return false;
        value = static_cast<T>(whole);
        return true;
    }
    static void Write(JsonWriter& out, T value) { out.Integer(value); }
};

template <class T>
    requires std::is_enum_v<T>
struct JsonCodec<T> {
    using Underlying = std::underlying_type_t<T>;
    // Only the range of the underlying type is checked, so a number that no enumerator names is
    // still stored.
    static bool Read(JsonReader& in, T& value) {
        Underlying whole{};
        if (!JsonCodec<Underlying>::Read(in, whole)) return false;
        value = static_cast<T>(whole);
        return true;
    }
    static void Write(JsonWriter& out, T value) { JsonCodec<Underlying>::Write(out, static_cast<Underlying>(value)); }
};

template <>
struct JsonCodec<double> {
    static bool Read(JsonReader& in, double& value) { return in.Read(value); }
    static void Write(JsonWriter& out, double value) { out.Double(value); }
};

template <>
struct JsonCodec<float> {
    static bool Read(JsonReader& in, float& value) { return in.Read(value); }
    static void Write(JsonWriter& out, float value) { out.Float(value); }
};

template <>
struct JsonCodec<std::string> {
    static bool Read(JsonReader& in, std::string& value) { return in.Read(value); }
    static void Write(JsonWriter& out, const std::string& value) { out.String(value); }
};

template <>
struct JsonCodec<Decimal> {
    static bool Read(JsonReader& in, Decimal& value) { return in.Read(value); }
    static void Write(JsonWriter& out, const Decimal& value) { out.Number(value); }
};

template <>
struct JsonCodec<JsonValue> {
    static bool Read(JsonReader& in, JsonValue& value) { return in.Read(value); }
    static void Write(JsonWriter& out, const JsonValue& value) { out.Value(value); }
};

// Reached for values that are not null; a null is handled by the field or list holding it.
template <class T>
struct JsonCodec<std::optional<T>> {
    static bool Read(JsonReader& in, std::optional<T>& value) {
        // A value already present is read over, not replaced, so a nested record keeps the fields
        // its text leaves out.
        if (!value) value.emplace();
        return JsonCodec<T>::Read(in, *value);
    }
    static void Write(JsonWriter& out, const std::optional<T>& value) {
        if (value) {
            JsonCodec<T>::Write(out, *value);
        } else {
            // Record fields skip an empty optional before coming here; this null serves list items
            // and top-level values.
            out.Null();
        }
    }
};

// The array replaces the list; a null item becomes a default one.
template <class T>
struct JsonCodec<std::vector<T>> {
    static bool Read(JsonReader& in, std::vector<T>& value) {
        value.clear();
        return in.ReadArray([&value](JsonReader& item) {
            T element{};
            // Null is tested first because most codecs refuse it: [1,null,3] read into a list of
            // int gives 1, 0, 3.
            if (!item.IsNull() && !JsonCodec<T>::Read(item, element)) return false;
            value.push_back(std::move(element));
            return true;
        });
    }
    static void Write(JsonWriter& out, const std::vector<T>& value) {
        out.BeginArray();
        for (const auto& element : value) JsonCodec<T>::Write(out, element);
        out.EndArray();
    }
};

template <JsonRecordType T>
struct JsonCodec<T> {
    static bool Read(JsonReader& in, T& value) { return in.ReadRecord(T::JsonRecord(), &value); }
    static void Write(JsonWriter& out, const T& value) {
        const JsonRecordInfo& info = T::JsonRecord();
        out.BeginObject();
        // Count excludes the empty entry that JSON_RECORD puts at the end of the table, whose
        // Write pointer is null, so the loop must stop by Count.
        for (size_t i = 0; i < info.Count; ++i) info.Fields[i].Write(&value, info.Fields[i].Key, out);
        out.EndObject();
    }
};
