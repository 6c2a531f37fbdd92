/*
 * Admits lines by counting them in time windows, each opened by the first line that comes after
 * the last one ran out.
 */
#include "engine/LogLimiter.h"

LogLimiter::LogLimiter(std::string source, size_t linesPerWindow, int64_t windowMicros)
    : source_(std::move(source)), linesPerWindow_(linesPerWindow), windowMicros_(windowMicros) {}

bool LogLimiter::Admit(int64_t nowMicros) {
    if (!started_ || nowMicros - windowStart_ >= windowMicros_) {
        started_ = true;
        windowStart_ = nowMicros;
        used_ = 0;
    }
    if (used_ >= linesPerWindow_) {
        ++dropped_;
        return false;
    }
    ++used_;
    // Reports before the admitted line is written: with a budget of 2, four quick lines lose two,
    // and the next window's first line follows "2 log lines dropped".
    Flush();
    return true;
}

void LogLimiter::Flush() {
    if (dropped_ == 0) return;
    Log::Warning(source_, ": ", dropped_, dropped_ == 1 ? " log line" : " log lines", " dropped (over ",
                 linesPerWindow_, " in ", windowMicros_ / 1'000'000, " s)");
    dropped_ = 0;
}
