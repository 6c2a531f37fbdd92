/*
 * Advances the game, real and physics clocks and offers them to components in seconds. BeginFrame
 * moves game time first; NextFixedStep is then called until it returns false, so that physics
 * catches up in fixed steps.
 */
#include "engine/Time.h"

#include <cmath>

#include "engine/Engine.h"

void TimeState::BeginFrame(int64_t realDeltaMicros) {
    if (realDeltaMicros < 0) realDeltaMicros = 0;
    unscaledDelta_ = realDeltaMicros;
    // Rounded to whole microseconds: 16,667 at scale 0.5 is 8,333.5 and becomes 8,334.
    delta_ = static_cast<int64_t>(std::llround(static_cast<double>(realDeltaMicros) * timeScale_));
    real_ += unscaledDelta_;
    game_ += delta_;
    ++frame_;
}

bool TimeState::NextFixedStep() {
    // With game time at 50,000 and physics at 0, two steps run; the remaining 10,000 counts
    // towards a later frame.
    if (fixed_ + FixedStepMicros > game_) return false;
    fixed_ += FixedStepMicros;
    ++steps_;
    return true;
}

int64_t SecondsToMicros(double seconds) { return static_cast<int64_t>(std::llround(seconds * 1e6)); }

namespace Time {
namespace {
const TimeState& Now() { return Engine::Current().Clock(); }
float Seconds(int64_t micros) { return static_cast<float>(static_cast<double>(micros) / 1e6); }
}  // namespace

float time() { return Seconds(Now().GameMicros()); }
float deltaTime() { return Seconds(Now().DeltaMicros()); }
float unscaledDeltaTime() { return Seconds(Now().UnscaledDeltaMicros()); }
float realtimeSinceStartup() { return Seconds(Now().RealMicros()); }
float fixedDeltaTime() { return Seconds(TimeState::FixedStepMicros); }
float timeScale() { return Now().TimeScale(); }
void SetTimeScale(float scale) { Engine::Current().Clock().SetTimeScale(scale); }
int64_t frameCount() { return Now().FrameCount(); }
}  // namespace Time
