#pragma once
// The shape of a record as JSON_RECORD declares it: its name and its fields in declared order.
#include <cstddef>
#include <string_view>

class JsonReader;
class JsonWriter;

struct JsonFieldInfo {
    std::string_view Key;
    bool (*Read)(void* record, JsonReader& in);
    // Writes "key":value, or nothing for an optional field without a value.
    void (*Write)(const void* record, std::string_view key, JsonWriter& out);
};

struct JsonRecordInfo {
    std::string_view Name;
    const JsonFieldInfo* Fields;
    size_t Count;
};
