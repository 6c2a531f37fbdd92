#pragma once
// Log lines about one source (a peer's connection) within a budget per time window, so that the
// source cannot flood the log. Lines over the budget are dropped and counted; the next line let
// through, or Flush() when the source goes away, says how many. The time is the caller's clock.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "engine/Log.h"

class LogLimiter {
public:
    LogLimiter() = default;
    // `source` begins the line that reports dropped lines ("Service: 127.0.0.1:4242").
    LogLimiter(std::string source, size_t linesPerWindow, int64_t windowMicros);

    template <typename... Parts>
    void Write(int64_t nowMicros, LogLevel level, const Parts&... parts) {
        if (!Log::Enabled(level) || !Admit(nowMicros)) return;
        std::ostringstream line;
        (line << ... << parts);
        Log::Write(level, line.str());
    }
    // Reports the lines dropped since the last one let through, if any.
    void Flush();
    size_t Dropped() const { return dropped_; }

private:
    bool Admit(int64_t nowMicros);

    std::string source_;
    size_t linesPerWindow_ = 0;
    int64_t windowMicros_ = 0;
    int64_t windowStart_ = 0;
    size_t used_ = 0;
    bool started_ = false;
    size_t dropped_ = 0;
};
