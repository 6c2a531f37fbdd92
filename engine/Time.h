#pragma once
// Engine time, advanced only by the main loop with the delta it is handed (a real or manual clock).
// Kept in integer microseconds so long runs do not drift.
#include <cstdint>

class TimeState {
public:
    static constexpr int64_t FixedStepMicros = 20'000;  // 0.02 s physics step

    // Advances real time by `realDeltaMicros` and game time by that times the time scale.
    void BeginFrame(int64_t realDeltaMicros);
    // True while a physics step is due; advances the physics clock by one step.
    bool NextFixedStep();

    int64_t GameMicros() const { return game_; }
    int64_t RealMicros() const { return real_; }
    int64_t FixedMicros() const { return fixed_; }
    int64_t FrameCount() const { return frame_; }
    int64_t PhysicsStepCount() const { return steps_; }
    int64_t DeltaMicros() const { return delta_; }
    int64_t UnscaledDeltaMicros() const { return unscaledDelta_; }
    float TimeScale() const { return timeScale_; }
    void SetTimeScale(float scale) { timeScale_ = scale < 0.f ? 0.f : scale; }

private:
    int64_t game_ = 0;
    int64_t real_ = 0;
    int64_t fixed_ = 0;
    int64_t frame_ = 0;
    int64_t steps_ = 0;
    int64_t delta_ = 0;
    int64_t unscaledDelta_ = 0;
    float timeScale_ = 1.f;
};

// Read-only view of the current engine's time in seconds, for components.
namespace Time {
float time();                  // game seconds since start
float deltaTime();             // game seconds of this frame
float unscaledDeltaTime();     // real seconds of this frame
float realtimeSinceStartup();  // real seconds since start
float fixedDeltaTime();        // 0.02
float timeScale();
void SetTimeScale(float scale);
int64_t frameCount();
}  // namespace Time

int64_t SecondsToMicros(double seconds);
