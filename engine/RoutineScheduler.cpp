/*
 * Runs coroutines in steps and decides when each goes on. Start takes over the coroutine frame and
 * runs its first step; a co_await then records in the shared RoutineState what it waits for.
 * ResumeFrameWaits and ResumePhysicsWaits pick the states that are due and resume them. Finish
 * destroys the frame but leaves the state in the list until Sweep, so stopping a routine does not
 * disturb a loop over that list.
 */
#include "engine/RoutineScheduler.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Time.h"

void Routine::promise_type::unhandled_exception() noexcept {
    Log::Error("a timed routine threw; the game does not use exceptions across routines");
    std::terminate();
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = other.handle_;
        other.handle_ = nullptr;
    }
    return *this;
}

// After Release the handle is null, so only a coroutine that was never handed over is destroyed
// here.
Routine::~Routine() {
    if (handle_) handle_.destroy();
}

// Also false once a routine has stopped itself, even while its last step is still running.
bool RoutineHandle::IsRunning() const {
    auto state = state_.lock();
    return state && !state->finished;
}

void RoutineHandle::Stop() {
    if (auto state = state_.lock(); state && !state->finished && Engine::HasCurrent()) {
        Engine::Current().Routines().Stop(state);
    }
}

// Notes the frame and physics step in which the wait began, so that it cannot end within them.
// Only timed waits get a due time: 500,000 micros from a clock at 2,000,000 are due at 2,500,000
// on that same clock.
void SetRoutineWait(RoutineState& state, RoutineWait wait, int64_t amountMicros) {
    const TimeState& time = Engine::Current().Clock();
    state.wait = wait;
    state.suspendFrame = time.FrameCount();
    state.suspendStep = time.PhysicsStepCount();
    switch (wait) {
        case RoutineWait::GameSeconds: state.due = time.GameMicros() + amountMicros; break;
        case RoutineWait::RealSeconds: state.due = time.RealMicros() + amountMicros; break;
        default: state.due = 0; break;
    }
}

// The promise's state pointer is set by Start before the first step, so these waits work only in a
// routine started by the scheduler.
void WaitSeconds::await_suspend(Routine::Handle h) const {
    SetRoutineWait(*h.promise().state, RoutineWait::GameSeconds, SecondsToMicros(seconds));
}
void WaitRealSeconds::await_suspend(Routine::Handle h) const {
    SetRoutineWait(*h.promise().state, RoutineWait::RealSeconds, SecondsToMicros(seconds));
}
void NextFrame::await_suspend(Routine::Handle h) const {
    SetRoutineWait(*h.promise().state, RoutineWait::NextFrame, 0);
}
void NextPhysicsStep::await_suspend(Routine::Handle h) const {
    SetRoutineWait(*h.promise().state, RoutineWait::NextPhysicsStep, 0);
}
void WaitFor::await_suspend(Routine::Handle h) const {
    RoutineState& state = *h.promise().state;
    SetRoutineWait(state, RoutineWait::Routine, 0);
    // Copies the weak reference now, so the RoutineHandle that `other` points to is not needed
    // after suspension, and waiting does not keep the other state alive.
    state.awaited = other->State();
}

RoutineScheduler::~RoutineScheduler() {
    for (auto& state : routines_) {
        // With no owner, Finish skips the count that it would otherwise lower in the component.
        state->owner = nullptr;  // owners may be gone already
        if (!state->finished) Finish(*state);
    }
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
    auto state = std::make_shared<RoutineState>();
    state->handle = routine.Release();
    state->owner = &owner;
    state->handle.promise().state = state.get();
    // Listed and counted before the first step runs, because that step may already stop the
    // routine or end it, and Finish lowers the count.
    routines_.push_back(state);
    owner.routineCount_++;
    Resume(state);
    return state->finished ? RoutineHandle() : RoutineHandle(state);
}

void RoutineScheduler::Finish(RoutineState& state) {
    state.finished = true;
    if (state.owner) state.owner->routineCount_--;
    state.owner = nullptr;
    if (state.handle) {
        auto handle = state.handle;
        // Cleared before destroy: destroying the frame runs the destructors of its locals, and
        // code reached from there must not find a handle to destroy again.
        state.handle = nullptr;
        handle.destroy();
    }
    sweepNeeded_ = true;
}

void RoutineScheduler::Resume(const std::shared_ptr<RoutineState>& state) {
    // Clears the old wait; the step sets a new one if it suspends on one of the engine's waits.
    state->wait = RoutineWait::None;
    state->running = true;
    state->handle.resume();
    state->running = false;
    // Stopped from inside its own step: the frame could only be destroyed now that it is suspended.
    if (state->finished || state->handle.done()) {
        state->finished = false;
        Finish(*state);
    }
}

void RoutineScheduler::Stop(const std::shared_ptr<RoutineState>& state) {
    if (state->finished) return;
    if (state->running) {
        // A coroutine frame must not be destroyed while it is executing.
        state->finished = true;  // Resume() completes the stop once the step suspends
        return;
    }
    Finish(*state);
}

void RoutineScheduler::StopAll(const Component& owner) {
    if (owner.routineCount_ == 0) return;
    // Uses an index and its own shared_ptr because Stop can run destructors in the frame, and a
    // routine started from there would grow the vector.
    for (size_t i = 0; i < routines_.size(); ++i) {
        auto state = routines_[i];
        if (state->owner == &owner && !state->finished) Stop(state);
    }
}

bool RoutineScheduler::IsDue(const RoutineState& state) const {
    if (state.finished || state.running) return false;
    // Even a wait of zero seconds begun in frame 10 goes on in frame 11 at the earliest.
    const bool laterFrame = time_.FrameCount() > state.suspendFrame;
    switch (state.wait) {
        case RoutineWait::GameSeconds: return laterFrame && time_.GameMicros() >= state.due;
        case RoutineWait::RealSeconds: return laterFrame && time_.RealMicros() >= state.due;
        case RoutineWait::NextFrame: return laterFrame;
        case RoutineWait::Routine: {
            auto other = state.awaited.lock();
            // An expired reference means the awaited state has been swept, so that routine has
            // ended too.
            return laterFrame && (!other || other->finished);
        }
        case RoutineWait::NextPhysicsStep:
        // Physics waits are resumed by ResumePhysicsWaits, not in the frame pass.
        case RoutineWait::None: return false;
    }
    return false;
}

namespace {
// Game micros ahead as real micros at `scale`; a stopped game clock never gets there.
int64_t RealMicrosFor(int64_t gameMicros, float scale) {
    if (gameMicros <= 0) return 0;
    // Written as a negation so that NaN counts as stopped too.
    if (!(scale > 0.f)) return INT64_MAX;
    // Rounds up so that the wait is not cut short: 100 game micros at scale 3 give 34, as 33 real
    // micros would cover only 99.
    return static_cast<int64_t>(std::ceil(static_cast<double>(gameMicros) / scale));
}
}  // namespace

// Real micros until the nearest wait can end, 0 when one needs no more clock time, INT64_MAX when
// no wait gives a time, as with a stopped game clock and only game waits.
int64_t RoutineScheduler::MicrosUntilDue() const {
    int64_t due = INT64_MAX;
    const float scale = time_.TimeScale();
    for (const auto& state : routines_) {
        if (state->finished || state->running) continue;
        int64_t wait = INT64_MAX;
        switch (state->wait) {
            case RoutineWait::GameSeconds: wait = RealMicrosFor(state->due - time_.GameMicros(), scale); break;
            case RoutineWait::RealSeconds: wait = std::max<int64_t>(0, state->due - time_.RealMicros()); break;
            case RoutineWait::NextFrame: wait = 0; break;
            case RoutineWait::NextPhysicsStep:
                // The next physics step falls one step after the fixed clock: with a step of
                // 20,000, a fixed clock at 100,000 and a game clock at 105,000, 15,000 game micros
                // remain.
                wait = RealMicrosFor(time_.FixedMicros() + TimeState::FixedStepMicros - time_.GameMicros(), scale);
                break;
            case RoutineWait::Routine: {
                // Otherwise the awaited routine's own wait says when.
                auto other = state->awaited.lock();
                if (!other || other->finished) wait = 0;
                break;
            }
            case RoutineWait::None: break;
        }
        due = std::min(due, wait);
        if (due == 0) break;
    }
    return due;
}

// Collects the due states before resuming any, since a step may start routines and so grow
// `routines_`. A routine whose awaited one ends during this pass was already judged not due and
// goes on in a later pass.
void RoutineScheduler::ResumeFrameWaits() {
    due_.clear();
    for (auto& state : routines_) {
        if (IsDue(*state)) due_.push_back(state);
    }
    for (auto& state : due_) {
        // An earlier step in this pass may have stopped it.
        if (!state->finished) Resume(state);
    }
    due_.clear();
    Sweep();
}

// A wait begun at step count 7 ends once the count is 8. Finished states stay listed until the
// next frame pass sweeps them.
void RoutineScheduler::ResumePhysicsWaits() {
    due_.clear();
    for (auto& state : routines_) {
        if (!state->finished && !state->running && state->wait == RoutineWait::NextPhysicsStep &&
            time_.PhysicsStepCount() > state->suspendStep) {
            due_.push_back(state);
        }
    }
    for (auto& state : due_) {
        if (!state->finished) Resume(state);
    }
    due_.clear();
}

// Erases from `routines_`, so it must not run while a loop is going over that vector;
// ResumeFrameWaits calls it after its loops.
void RoutineScheduler::Sweep() {
    if (!sweepNeeded_) return;
    std::erase_if(routines_, [](const auto& state) { return state->finished; });
    sweepNeeded_ = false;
}

// Finished states that await the sweep are left out.
size_t RoutineScheduler::RunningCount() const {
    return static_cast<size_t>(std::count_if(routines_.begin(), routines_.end(), [](const auto& s) { return !s->finished; }));
}
