/*
 * Checks that lines the logger would discard anyway do not use up a limiter's budget; the times
 * are passed in, in microseconds, so no real clock is involved.
 */
#include "engine/LogLimiter.h"

#include <gtest/gtest.h>

#include "tests/support/LogCapture.h"

TEST(LogLimiter, LinesBelowTheLoggersLevelTakeNothingFromTheBudget) {
    LogCapture log;
    Log::SetMinimumLevel(LogLevel::Warning);
    LogLimiter limiter("peer", 2, 1'000'000);
    for (int i = 0; i < 50; ++i) limiter.Write(0, LogLevel::Info, "joined ", i);
    limiter.Write(0, LogLevel::Warning, "bad frame ", 1);
    limiter.Write(0, LogLevel::Warning, "bad frame ", 2);
    // 999'999 still lies in the window that began at 0, so this third warning goes over the budget
    // of two and is only counted. The write at 1'000'000 opens a new window and reports that count
    // ahead of its own line.
    limiter.Write(999'999, LogLevel::Warning, "bad frame ", 3);
    Log::SetMinimumLevel(LogLevel::Info);
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"bad frame 1", "bad frame 2"}));
    EXPECT_EQ(limiter.Dropped(), 1u);
    limiter.Write(1'000'000, LogLevel::Error, "failed");
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"bad frame 1", "bad frame 2",
                                                     "peer: 1 log line dropped (over 2 in 1 s)", "failed"}));
    limiter.Flush();
    EXPECT_EQ(log.Lines().size(), 4u) << "nothing more to report";
}
