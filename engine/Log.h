#pragma once
// The one logger: levelled lines to a replaceable sink (stderr by default).
// Passwords, session keys and receipts are never passed to it.
#include <functional>
#include <sstream>
#include <string>
#include <string_view>

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    // Replaces the sink; returns the previous one so a caller can restore it.
    static Sink SetSink(Sink sink);
    static void SetMinimumLevel(LogLevel level);
    static void Write(LogLevel level, std::string_view line);
    // Whether lines of this level reach the sink.
    static bool Enabled(LogLevel level);

    template <typename... Parts>
    static void Debug(const Parts&... parts) { Emit(LogLevel::Debug, parts...); }
    template <typename... Parts>
    static void Info(const Parts&... parts) { Emit(LogLevel::Info, parts...); }
    template <typename... Parts>
    static void Warning(const Parts&... parts) { Emit(LogLevel::Warning, parts...); }
    template <typename... Parts>
    static void Error(const Parts&... parts) { Emit(LogLevel::Error, parts...); }

private:
    template <typename... Parts>
    static void Emit(LogLevel level, const Parts&... parts) {
        if (!Enabled(level)) return;
        std::ostringstream line;
        (line << ... << parts);
        Write(level, line.str());
    }
};
