#include "engine/MainLoop.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/Engine.h"

long RunMainLoop(Engine& engine, const MainLoopOptions& options) {
    using Clock = std::chrono::steady_clock;
    const auto frame = std::chrono::microseconds(1'000'000 / std::max(1, options.framesPerSecond));
    const int64_t maxDelta = SecondsToMicros(options.maxDeltaSeconds);
    long frames = 0;
    auto last = Clock::now();
    while (!engine.QuitRequested() && (options.maxFrames < 0 || frames < options.maxFrames) &&
           (!options.keepRunning || options.keepRunning())) {
        const auto now = Clock::now();
        const int64_t delta = std::chrono::duration_cast<std::chrono::microseconds>(now - last).count();
        last = now;
        engine.Step(std::min(delta, maxDelta));
        ++frames;
        std::this_thread::sleep_until(now + frame);
    }
    return frames;
}
