#pragma once
// Drives an engine on the real clock until quit is requested or `keepRunning` says stop. While
// the engine has work in every frame (an animation, a routine waiting for the next frame) frames
// run at `framesPerSecond`; otherwise the loop sleeps until the engine's next due time
// (Engine::MicrosUntilDue) or outside input, whichever comes first. Tests drive the engine frame
// by frame instead (manual clock), never through this.
#include <cstdint>
#include <functional>

class Engine;

struct MainLoopOptions {
    int framesPerSecond = 60;
    // Longest frame delta handed to the engine after a frame that took longer than planned; a
    // stalled machine does not make time jump. A planned sleep counts in full.
    double maxDeltaSeconds = 0.25;
    // Longest sleep between two frames, whatever is due: a bound on how late anything that has
    // no due time of its own gets to run, and on how long a stop request may wait.
    double maxSleepSeconds = 1.0;
    std::function<bool()> keepRunning;
    long maxFrames = -1;  // -1: no limit
    // Sleeps up to the given microseconds, returning early when outside input arrives (the
    // window's events). Empty: a plain sleep.
    std::function<void(int64_t micros)> wait;
};

// The delta to hand the engine for a frame `elapsedMicros` after the last one, when the loop had
// planned to wait `plannedMicros` in between.
int64_t FrameDeltaMicros(int64_t elapsedMicros, int64_t plannedMicros, int64_t maxDeltaMicros);

// Returns the number of frames run.
long RunMainLoop(Engine& engine, const MainLoopOptions& options);
