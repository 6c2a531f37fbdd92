#pragma once
// The persistent key/value store of texts, integers and floats that the game keeps on the device.
// Each key holds one kind of value; reading it as another kind gives the caller's default.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

class StoredSettings {
public:
    // The variant's index is the kind, so both must keep this order.
    enum class Kind { String = 0, Int = 1, Float = 2 };
    using Value = std::variant<std::string, std::int32_t, float>;

    virtual ~StoredSettings() = default;

    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
    void SetString(const std::string& key, const std::string& value);
    std::int32_t GetInt(const std::string& key, std::int32_t defaultValue = 0) const;
    void SetInt(const std::string& key, std::int32_t value);
    float GetFloat(const std::string& key, float defaultValue = 0.f) const;
    // A NaN is refused (with a log line): it has no stored form that reads back as itself.
    void SetFloat(const std::string& key, float value);

    virtual bool HasKey(const std::string& key) const = 0;
    virtual void DeleteKey(const std::string& key) = 0;
    virtual void DeleteAll() = 0;
    // Makes every earlier change durable.
    virtual void Save() = 0;

    static const char* KindName(Kind kind);
    static Kind KindOf(const Value& value) { return static_cast<Kind>(value.index()); }

protected:
    // Nothing when the key is absent (or its stored form is unusable, which the implementation logs).
    virtual std::optional<Value> Load(const std::string& key) const = 0;
    virtual void Store(const std::string& key, const Value& value) = 0;

private:
    template <typename T>
    T Get(const std::string& key, T defaultValue) const;
};
