#pragma once
// The turn ring of a seat: fills in physics steps over the turn, runs the count-down in the
// warning phase (from 75 % of the turn) and reports the time-out.
#include <functional>

#include "engine/Component.h"
#include "engine/Object.h"

class Image;
class Text;

class ActionTimeController : public Component {
public:
    static constexpr float CountDownSeconds = 7.f;
    static constexpr float WarningShare = 0.75f;

    float AnimationTimeFrame = 0.f;  // elapsed turn time, seconds
    float TotalActionTime = 0.f;
    bool IsActiveTimer = false;
    std::function<void()> OnWarning;
    std::function<void()> OnTimeOut;
    Ref<Text> TimerText;
    float TimeLeft = CountDownSeconds;

    void OnStartActionTime(std::function<void()> _OnWarning, std::function<void()> _OnTimeOut, float _ActionTime,
                           float _ElapsedTime = 0.f);
    // Whether the elapsed time has reached the warning phase (both sides rounded ties-to-even).
    bool InWarningPhase() const;
    // The ring image on this object.
    Image* Ring() const;

protected:
    void FixedUpdate() override;
};
