#pragma once
// Timed routines as C++20 coroutines. A routine is written as a function returning `Routine`
// and started on a component (Component::StartCoroutine); its first step runs inside that call.
// It waits with co_await on one of the waits below and is resumed by the engine's scheduler.
#include <coroutine>
#include <cstdint>
#include <memory>

struct RoutineState;

class Routine {
public:
    struct promise_type {
        RoutineState* state = nullptr;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    // Hands the coroutine over to the scheduler.
    Handle Release() {
        Handle h = handle_;
        handle_ = nullptr;
        return h;
    }

private:
    explicit Routine(Handle handle) : handle_(handle) {}
    Handle handle_;
};

enum class RoutineWait { None, GameSeconds, RealSeconds, NextFrame, NextPhysicsStep, Routine };

// Shared between the scheduler and the handles; the coroutine frame is owned by the scheduler.
struct RoutineState {
    Routine::Handle handle;
    class Component* owner = nullptr;
    RoutineWait wait = RoutineWait::None;
    int64_t due = 0;          // micros of the clock named by `wait`
    int64_t suspendFrame = 0; // a wait never ends in the frame that began it
    int64_t suspendStep = 0;
    std::weak_ptr<RoutineState> awaited;
    bool running = false;
    bool finished = false;
};

// A weak handle on a started routine; empty or finished handles are harmless.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineState> state) : state_(std::move(state)) {}

    bool IsRunning() const;
    void Stop();
    explicit operator bool() const { return IsRunning(); }
    const std::weak_ptr<RoutineState>& State() const { return state_; }

private:
    std::weak_ptr<RoutineState> state_;
};

void SetRoutineWait(RoutineState& state, RoutineWait wait, int64_t amountMicros);

// co_await WaitSeconds{s}: game time (scaled, paused at time scale 0).
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// co_await WaitRealSeconds{s}: real time, unaffected by the time scale.
struct WaitRealSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// co_await NextFrame{}: goes on in the routine phase of the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// co_await NextPhysicsStep{}: goes on after the next fixed physics step.
struct NextPhysicsStep {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// co_await WaitFor{handle}: goes on once another started routine has ended (at once if it has).
// Holds the handle by pointer: awaiters stay trivially destructible because g++ 12 can destroy a
// co_await temporary twice.
struct WaitFor {
    const RoutineHandle* other;
    bool await_ready() const noexcept { return !other->IsRunning(); }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
