#pragma once
// Collects log lines for the lifetime of the object, so a test can check that bad input was reported.
#include <string>
#include <vector>

#include "engine/Log.h"

class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& Lines() const { return lines_; }
    // True when some line of at least `level` contains `fragment`.
    bool Contains(const std::string& fragment, LogLevel level = LogLevel::Debug) const;
    void Clear();

private:
    std::vector<std::string> lines_;
    std::vector<LogLevel> levels_;
    Log::Sink previous_;
};
