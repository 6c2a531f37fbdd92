#include "table/ActionTimeController.h"

#include <cmath>
#include <string>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace {
// Whole seconds as the count-down shows them: no decimals, halves away from zero.
std::string WholeSeconds(float seconds) { return std::to_string(std::lround(seconds)); }
}  // namespace

void ActionTimeController::OnStartActionTime(std::function<void()> _OnWarning, std::function<void()> _OnTimeOut,
                                             float _ActionTime, float _ElapsedTime) {
    OnWarning = std::move(_OnWarning);
    OnTimeOut = std::move(_OnTimeOut);
    TotalActionTime = _ActionTime;
    AnimationTimeFrame = _ElapsedTime;
    if (Image* ring = Ring()) ring->SetFillAmount(0.f);
    TimeLeft = CountDownSeconds;
    IsActiveTimer = true;
}

bool ActionTimeController::InWarningPhase() const {
    // rint rounds ties to even in the default rounding mode: 16.5 s (75 % of 22) counts as 16.
    return std::rint(AnimationTimeFrame) >= std::rint(TotalActionTime * WarningShare);
}

Image* ActionTimeController::Ring() const { return gameObject().GetComponent<Image>(); }

void ActionTimeController::FixedUpdate() {
    if (!IsActiveTimer) return;
    const float step = Time::fixedDeltaTime();
    AnimationTimeFrame += step;
    if (Image* ring = Ring()) ring->SetFillAmount(TotalActionTime > 0.f ? AnimationTimeFrame / TotalActionTime : 1.f);
    if (InWarningPhase()) {
        if (OnWarning) {
            // Copied: the callback may start a new turn, which replaces it.
            const std::function<void()> warning = OnWarning;
            warning();
            if (!IsActiveTimer) return;
        }
        TimeLeft -= step;
        if (Text* text = TimerText.Get()) text->text = WholeSeconds(TimeLeft);
    }
    if (AnimationTimeFrame >= TotalActionTime) {
        IsActiveTimer = false;
        if (OnTimeOut) {
            const std::function<void()> timeOut = OnTimeOut;
            timeOut();
        }
    }
}
