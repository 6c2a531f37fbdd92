/*
 * Collects log lines from construction to destruction, when the earlier sink returns. `lines_` and
 * `levels_` grow and clear together, so one index fits both.
 */
#include "tests/support/LogCapture.h"

LogCapture::LogCapture() {
    previous_ = Log::SetSink([this](LogLevel level, std::string_view line) {
        lines_.emplace_back(line);
        levels_.push_back(level);
    });
}

LogCapture::~LogCapture() { Log::SetSink(std::move(previous_)); }

bool LogCapture::Contains(const std::string& fragment, LogLevel level) const {
    for (size_t i = 0; i < lines_.size(); ++i) {
        // `level` is a minimum, so higher levels match too.
        if (levels_[i] >= level && lines_[i].find(fragment) != std::string::npos) return true;
    }
    return false;
}

void LogCapture::Clear() {
    lines_.clear();
    levels_.clear();
}
