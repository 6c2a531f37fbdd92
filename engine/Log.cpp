/*
 * Passes lines at or above a minimum level to one replaceable sink, one at a time.
 */
#include "engine/Log.h"

#include <cstdio>
#include <mutex>

namespace {
LogLevel minimumLevel = LogLevel::Info;

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

Log::Sink& CurrentSink() {
    // Built on first use, so a line logged during another file's static initialisation still finds
    // a sink.
    static Log::Sink sink = [](LogLevel level, std::string_view line) {
        // A string_view need not end in a null character, so the length is passed along.
        std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(line.size()), line.data());
    };
    return sink;
}
}  // namespace

Log::Sink Log::SetSink(Sink sink) {
    Sink previous = std::move(CurrentSink());
    CurrentSink() = std::move(sink);
    return previous;
}

void Log::SetMinimumLevel(LogLevel level) { minimumLevel = level; }

// With Warning as the minimum, Warning and Error pass while Debug and Info are dropped.
bool Log::Enabled(LogLevel level) { return level >= minimumLevel; }

void Log::Write(LogLevel level, std::string_view line) {
    if (!Enabled(level)) return;
    // A threaded service writes from several threads; lines must not interleave in the sink.
    static std::mutex writing;
    const std::lock_guard<std::mutex> lock(writing);
    // An empty sink discards the line.
    if (auto& sink = CurrentSink()) sink(level, line);
}
