/*
 * Puts typed getters and setters over the two virtual calls Load and Store. A getter goes through
 * Get, which loads the variant and hands back its content when the kind matches, or else the
 * caller's default. A setter wraps its argument in a Value, and the alternative chosen there is
 * the kind a later read is compared with.
 */
#include "engine/platform/StoredSettings.h"

#include <cmath>
#include <type_traits>

#include "engine/Log.h"

namespace {
template <typename T>
constexpr StoredSettings::Kind KindOfType() {
    // Whatever is neither text nor std::int32_t counts as Float, so a new alternative in Value
    // needs its own branch here.
    if constexpr (std::is_same_v<T, std::string>) return StoredSettings::Kind::String;
    else if constexpr (std::is_same_v<T, std::int32_t>) return StoredSettings::Kind::Int;
    else return StoredSettings::Kind::Float;
}
}  // namespace

const char* StoredSettings::KindName(Kind kind) {
    switch (kind) {
        case Kind::String: return "text";
        case Kind::Int: return "integer";
        case Kind::Float: return "float";
    }
    return "unknown";
}

template <typename T>
T StoredSettings::Get(const std::string& key, T defaultValue) const {
    std::optional<Value> stored = Load(key);
    if (!stored) return defaultValue;
    // get_if gives null on a kind mismatch instead of throwing. The move is fine because `stored`
    // is a local copy.
    if (T* value = std::get_if<T>(&*stored)) return std::move(*value);
    // Only the key and the kinds: the value may be a record holding a session key.
    Log::Warning("stored settings: \"", key, "\" holds a ", KindName(KindOf(*stored)), " but was read as a ",
                 KindName(KindOfType<T>()), "; using the default");
    return defaultValue;
}

std::string StoredSettings::GetString(const std::string& key, const std::string& defaultValue) const {
    return Get<std::string>(key, defaultValue);
}

std::int32_t StoredSettings::GetInt(const std::string& key, std::int32_t defaultValue) const {
    return Get<std::int32_t>(key, defaultValue);
}

float StoredSettings::GetFloat(const std::string& key, float defaultValue) const {
    return Get<float>(key, defaultValue);
}

void StoredSettings::SetString(const std::string& key, const std::string& value) { Store(key, Value(value)); }

void StoredSettings::SetInt(const std::string& key, std::int32_t value) { Store(key, Value(value)); }

void StoredSettings::SetFloat(const std::string& key, float value) {
    // Returning before Store leaves the key's earlier value in place. Infinities pass this test.
    if (std::isnan(value)) {
        Log::Warning("stored settings: \"", key, "\" was given a float that is not a number; not stored");
        return;
    }
    Store(key, Value(value));
}
