#pragma once
// Drives an engine on the real clock at a target frame rate until quit is requested or `keepRunning`
// says stop. Tests drive the engine frame by frame instead (manual clock), never through this.
#include <functional>

class Engine;

struct MainLoopOptions {
    int framesPerSecond = 60;
    // Longest frame delta handed to the engine; a stalled machine does not make time jump.
    double maxDeltaSeconds = 0.25;
    std::function<bool()> keepRunning;
    long maxFrames = -1;  // -1: no limit
};

// Returns the number of frames run.
long RunMainLoop(Engine& engine, const MainLoopOptions& options);
