#pragma once
// The back end's date and time texts ("2026-12-24 17:40:05", also with 'T' between date and time
// and with a fraction of a second), read as microseconds since 1970-01-01 00:00:00. Both dates of
// one answer are in the same zone, so only their difference matters.
#include <cstdint>
#include <optional>
#include <string_view>

class ServerDate {
public:
    static std::optional<int64_t> Parse(std::string_view text);
};
