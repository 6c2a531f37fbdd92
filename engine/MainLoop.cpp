#include "engine/MainLoop.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/Engine.h"

int64_t FrameDeltaMicros(int64_t elapsedMicros, int64_t plannedMicros, int64_t maxDeltaMicros) {
    return std::clamp<int64_t>(elapsedMicros, 0, std::max<int64_t>(0, plannedMicros) + maxDeltaMicros);
}

long RunMainLoop(Engine& engine, const MainLoopOptions& options) {
    using Clock = std::chrono::steady_clock;
    using Micros = std::chrono::microseconds;
    const int64_t frame = 1'000'000 / std::max(1, options.framesPerSecond);
    const int64_t maxDelta = SecondsToMicros(options.maxDeltaSeconds);
    const int64_t maxSleep = std::max<int64_t>(frame, SecondsToMicros(options.maxSleepSeconds));
    long frames = 0;
    auto last = Clock::now();
    int64_t planned = 0;
    while (!engine.QuitRequested() && (options.maxFrames < 0 || frames < options.maxFrames) &&
           (!options.keepRunning || options.keepRunning())) {
        const auto start = Clock::now();
        const int64_t elapsed = std::chrono::duration_cast<Micros>(start - last).count();
        last = start;
        engine.Step(FrameDeltaMicros(elapsed, planned, maxDelta));
        ++frames;
        // The next frame starts no sooner than one display frame after this one began.
        const int64_t due = std::clamp(engine.MicrosUntilDue(), frame, maxSleep);
        const auto wake = start + Micros(due);
        planned = due;
        const int64_t left = std::chrono::duration_cast<Micros>(wake - Clock::now()).count();
        if (left <= 0) continue;
        if (options.wait) {
            options.wait(left);
            // Input that comes early is taken at the display's rate at most, however fast it
            // comes (a moving mouse), so the rest of the display frame is slept through.
            std::this_thread::sleep_until(std::min(wake, start + Micros(frame)));
        } else {
            std::this_thread::sleep_until(wake);
        }
    }
    return frames;
}
