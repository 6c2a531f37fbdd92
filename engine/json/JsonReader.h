#pragma once
// One JSON value being read, forward only. Record and list readers are built on it (JsonCodec.h);
// the parser behind it stays inside JsonReader.cpp.
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

class Decimal;
class JsonValue;
struct JsonRecordInfo;

// The first failure of a read. Record and list readers add the key path while it unwinds.
struct JsonReadFailure {
    std::string Message;
    std::string Path;  // ".Avatars[2].Id"
    std::string_view Record;  // innermost record that held the failing key
};

class JsonReader {
public:
    JsonReader(const JsonReader&) = delete;
    JsonReader& operator=(const JsonReader&) = delete;

    // True and consumed when the value is null.
    bool IsNull();

    // Each reads a value of its kind and fails, recording why, on any other kind.
    bool Read(bool& out);
    bool Read(double& out);
    bool Read(float& out);
    bool Read(std::string& out);
    bool Read(Decimal& out);
    bool Read(JsonValue& out);
    // A whole number (also written as 2.0 or 2e0) within [minimum, maximum].
    bool ReadInteger(int64_t& out, int64_t minimum, int64_t maximum);
    // An object whose keys fill the record's declared fields; unknown keys are checked and skipped.
    bool ReadRecord(const JsonRecordInfo& info, void* record);
    // An array; `element` reads each item from the reader it is given and returns false to fail.
    template <class Element>
    bool ReadArray(Element&& element) {
        using Callable = std::remove_reference_t<Element>;
        return ReadArrayWith(&element, [](void* state, JsonReader& item) { return (*static_cast<Callable*>(state))(item); });
    }

private:
    friend class Json;
    JsonReader(void* value, JsonReadFailure* failure) : value_(value), failure_(failure) {}

    bool ReadArrayWith(void* state, bool (*element)(void*, JsonReader&));

    void* value_;  // the parser's value
    JsonReadFailure* failure_;
};
