#pragma once
// Owns the frames of all started routines and resumes them when their wait is over.
// Due routines are collected before any is resumed, since a resumed routine may start or stop others.
#include <memory>
#include <vector>

#include "engine/Routine.h"

class Component;
class TimeState;

class RoutineScheduler {
public:
    explicit RoutineScheduler(const TimeState& time) : time_(time) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine's first step at once; returns an empty handle if it finished in that step.
    RoutineHandle Start(Component& owner, Routine routine);
    void Stop(const std::shared_ptr<RoutineState>& state);
    void StopAll(const Component& owner);

    // Frame phase: game-time, real-time, next-frame and routine waits.
    void ResumeFrameWaits();
    // After each physics step.
    void ResumePhysicsWaits();

    size_t RunningCount() const;
    // Real microseconds until the first routine is due: 0 for next-frame waits and for waits
    // over already, the time to the next physics step for physics waits, INT64_MAX when none
    // will be due without something else happening first (no routine, a stopped game clock).
    int64_t MicrosUntilDue() const;
    const TimeState& Clock() const { return time_; }

private:
    void Resume(const std::shared_ptr<RoutineState>& state);
    void Finish(RoutineState& state);
    bool IsDue(const RoutineState& state) const;
    void Sweep();

    const TimeState& time_;
    std::vector<std::shared_ptr<RoutineState>> routines_;
    std::vector<std::shared_ptr<RoutineState>> due_;
    bool sweepNeeded_ = false;
};
