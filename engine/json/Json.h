#pragma once
// The one way records travel as JSON text: table events, back-end answers, the player record and
// service frames. Reading never throws: a failed read is an empty result and one warning line
// naming the record and the key.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json/JsonCodec.h"

struct JsonLimits {
    size_t MaxBytes = 1 << 20;
    size_t MaxDepth = 64;  // nested objects and arrays, the outermost counting as one
};

class Json {
public:
    // A record (or a std::vector of records or values, for list answers) from a whole document.
    // No half-filled result: any wrong kind, malformed text or trailing content gives none.
    template <class T>
    static std::optional<T> Read(std::string_view text, const JsonLimits& limits = {}) {
        std::optional<T> value(std::in_place);
        if (!ReadDocument(text, limits, &*value, &ReadAs<T>, &NameOf<T>)) value.reset();
        return value;
    }

    // Reads over `target`: keys present replace their fields, the rest keep their values. On
    // failure `target` is left as it was.
    template <class T>
    static bool ReadInto(std::string_view text, T& target, const JsonLimits& limits = {}) {
        T copy = target;
        if (!ReadDocument(text, limits, &copy, &ReadAs<T>, &NameOf<T>)) return false;
        target = std::move(copy);
        return true;
    }

    // Any JSON document, scalars included.
    static std::optional<JsonValue> Parse(std::string_view text, const JsonLimits& limits = {});

    // Compact text, keys in declared order; also takes a JsonValue or a std::vector.
    template <class T>
    static std::string Write(const T& value) {
        std::string text;
        JsonWriter out(text);
        JsonCodec<T>::Write(out, value);
        return text;
    }

private:
    using ReadFunction = bool (*)(JsonReader& in, void* target);
    using NameFunction = std::string (*)();

    static bool ReadDocument(std::string_view text, const JsonLimits& limits, void* target, ReadFunction read,
                             NameFunction name);
    static bool Decode(std::string_view text, const JsonLimits& limits, bool wrapScalar, ReadFunction read,
                       void* target, JsonReadFailure& failure);

    template <class T>
    static bool ReadAs(JsonReader& in, void* target) {
        return JsonCodec<T>::Read(in, *static_cast<T*>(target));
    }

    template <class T>
    static std::string NameOf() {
        if constexpr (JsonRecordType<T>) {
            return std::string(T::JsonRecord().Name);
        } else if constexpr (requires { typename T::value_type; } && std::is_same_v<T, std::vector<typename T::value_type>>) {
            return "list of " + NameOf<typename T::value_type>();
        } else {
            return "value";
        }
    }
};
