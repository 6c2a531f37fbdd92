#pragma once
// Recorded table-event streams: one event per line, the code, a space and the content. For codes
// that carry JSON text the rest of the line is that text; otherwise it is a JSON value (a number,
// a boolean, a string), and nothing after the code means no content.
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/json/Json.h"
#include "table/TableEvent.h"

struct RecordedTableEvent {
    uint8_t Code = 0;
    JsonValue Content;
};

inline std::filesystem::path NineSeatHandFixture() {
    return std::filesystem::path(__FILE__).parent_path() / "fixtures" / "nine_seat_hand.events";
}

// None, with a warning line naming the line, when the file is missing or a line is malformed.
inline std::optional<std::vector<RecordedTableEvent>> LoadTableEventStream(const std::filesystem::path& path) {
    std::ifstream in(path);
    if (!in) {
        Log::Warning("Table event stream: cannot open ", path.string());
        return std::nullopt;
    }
    std::vector<RecordedTableEvent> events;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty()) continue;
        const size_t space = line.find(' ');
        const std::string codeText = line.substr(0, space);
        const std::string rest = space == std::string::npos ? std::string() : line.substr(space + 1);
        int code = -1;
        const auto parsed = std::from_chars(codeText.data(), codeText.data() + codeText.size(), code);
        if (parsed.ec != std::errc() || parsed.ptr != codeText.data() + codeText.size() || code < 0 || code > 255) {
            Log::Warning("Table event stream: line ", number, " has no code");
            return std::nullopt;
        }
        RecordedTableEvent event{static_cast<uint8_t>(code), {}};
        if (TableEvent::CarriesJsonText(static_cast<Handler>(code))) {
            event.Content = JsonValue::FromString(rest);
        } else if (!rest.empty()) {
            auto value = Json::Parse(rest);
            if (!value) {
                Log::Warning("Table event stream: line ", number, " has a content that is not a JSON value");
                return std::nullopt;
            }
            event.Content = std::move(*value);
        }
        events.push_back(std::move(event));
    }
    return events;
}
