#pragma once
// Declares a record's JSON fields once, in order, after its members:
//
//   struct BetModel {
//       std::string UserId;
//       Decimal BetAmount;
//       std::string BetType;
//       JSON_RECORD(BetModel, UserId, BetAmount, BetType)
//   };
//
// Each member's name is its JSON key. Reading fills fields by exact key, skips unknown keys and
// leaves absent ones (and nulls) as they are; writing emits the keys in this order and omits an
// optional member without a value.
#include "engine/json/JsonCodec.h"

template <auto Member>
struct JsonFieldAccess;

template <class Record, class T, T Record::*Member>
struct JsonFieldAccess<Member> {
    static bool Read(void* record, JsonReader& in) {
        T& field = static_cast<Record*>(record)->*Member;
        if (in.IsNull()) {
            if constexpr (IsJsonOptional<T>) field.reset();
            return true;
        }
        return JsonCodec<T>::Read(in, field);
    }
    static void Write(const void* record, std::string_view key, JsonWriter& out) {
        const T& field = static_cast<const Record*>(record)->*Member;
        if constexpr (IsJsonOptional<T>) {
            if (!field) return;
        }
        out.Key(key);
        JsonCodec<T>::Write(out, field);
    }
};

#define JSON_RECORD(Type, ...)                                                                              \
    static const ::JsonRecordInfo& JsonRecord() {                                                           \
        using JsonSelf [[maybe_unused]] = Type;                                                             \
        static constexpr ::JsonFieldInfo fields[] = {JSON_RECORD_FOR_EACH(JSON_RECORD_FIELD, __VA_ARGS__){}}; \
        static constexpr ::JsonRecordInfo info{#Type, fields, sizeof fields / sizeof fields[0] - 1};        \
        return info;                                                                                        \
    }

#define JSON_RECORD_FIELD(member) \
    ::JsonFieldInfo{#member, &::JsonFieldAccess<&JsonSelf::member>::Read, &::JsonFieldAccess<&JsonSelf::member>::Write},

// Applies `macro` to each argument (up to 256) by deferred re-expansion.
#define JSON_RECORD_FOR_EACH(macro, ...) __VA_OPT__(JSON_RECORD_EXPAND(JSON_RECORD_EACH(macro, __VA_ARGS__)))
#define JSON_RECORD_EACH(macro, first, ...) macro(first) __VA_OPT__(JSON_RECORD_EACH_AGAIN JSON_RECORD_PARENS(macro, __VA_ARGS__))
#define JSON_RECORD_EACH_AGAIN() JSON_RECORD_EACH
#define JSON_RECORD_PARENS ()
#define JSON_RECORD_EXPAND(...) JSON_RECORD_EXPAND4(JSON_RECORD_EXPAND4(JSON_RECORD_EXPAND4(JSON_RECORD_EXPAND4(__VA_ARGS__))))
#define JSON_RECORD_EXPAND4(...) JSON_RECORD_EXPAND3(JSON_RECORD_EXPAND3(JSON_RECORD_EXPAND3(JSON_RECORD_EXPAND3(__VA_ARGS__))))
#define JSON_RECORD_EXPAND3(...) JSON_RECORD_EXPAND2(JSON_RECORD_EXPAND2(JSON_RECORD_EXPAND2(JSON_RECORD_EXPAND2(__VA_ARGS__))))
#define JSON_RECORD_EXPAND2(...) JSON_RECORD_EXPAND1(JSON_RECORD_EXPAND1(JSON_RECORD_EXPAND1(JSON_RECORD_EXPAND1(__VA_ARGS__))))
#define JSON_RECORD_EXPAND1(...) __VA_ARGS__
