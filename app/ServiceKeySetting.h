#pragma once
// The service key that poker-service proves itself to poker-backend with: read from a file
// (--service-key-file, the first line) or from the environment (POKER_SERVICE_KEY), never from the
// command line, where every user of the machine could read it.
#include <optional>
#include <string>

class ServiceKeySetting {
public:
    static constexpr const char* EnvironmentName = "POKER_SERVICE_KEY";

    // The key of `file` when given, else of the environment; "" when neither has one. A file that
    // cannot be read or a malformed key gives the reason in `error` and none.
    static std::optional<std::string> Read(const std::string& file, std::string& error);
};
