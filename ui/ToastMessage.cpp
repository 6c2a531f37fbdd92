/*
 * Fades a message line in and out by stepping the alpha of a panel image and its text in
 * coroutines. ShowToast sets the text, starts FadeIn and, for a non-zero time, schedules
 * HideToast, which starts FadeOut. Both fades look the panel and text up again at each step, so a
 * fade simply ends if either has gone.
 */
#include "ui/ToastMessage.h"

#include "engine/Bind.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/Delayed.h"

namespace {
// Tied to FadeSpeedForTip: 20 x 0.05 = 1. Changing one alone makes the fade stop short of full
// alpha or overshoot it.
constexpr int FadeSteps = 20;  // 1 / FadeSpeedForTip
}

Image* ToastMessage::Panel() const {
    GameObject* panel = gameObject().Child(0);
    return panel ? panel->GetComponent<Image>() : nullptr;
}

Text* ToastMessage::Label() const {
    GameObject* panel = gameObject().Child(0);
    GameObject* label = panel ? panel->Child(0) : nullptr;
    return label ? label->GetComponent<Text>() : nullptr;
}

void ToastMessage::ShowToast(const std::string& message, float timeInSec) {
    Image* panel = Panel();
    Text* label = Label();
    if (!panel || !label) {
        Log::Warning("message line has no panel or text; not shown: ", message);
        return;
    }
    // FadeOut leaves the panel inactive, so it has to be switched on again for each message.
    panel->gameObject().SetActive(true);
    label->text = message;
    StartCoroutine(FadeIn());
    if (timeInSec != 0.f) {
        // The time runs from this call, not from the end of the fade-in. Full alpha comes after 19
        // x 0.08 = 1.52 s, so a time of 3 leaves about 1.48 s at full alpha.
        Delayed::Function(Bind(this, &ToastMessage::HideToast), timeInSec);
    }
}

void ToastMessage::HideToast() { StartCoroutine(FadeOut()); }

// Alpha is counted in whole steps so that 20 steps reach exactly 1 (or 0).
Routine ToastMessage::FadeIn() {
    for (int step = 1;; ++step) {
        const float alpha = static_cast<float>(step) * FadeSpeedForTip;
        Image* panel = Panel();
        Text* label = Label();
        if (!panel || !label) co_return;
        const float red = panel->color.r;
        panel->color = {red, red, red, alpha};
        label->color = {red, red, red, alpha};
        timeSinceLastTip = 0.f;
        co_await WaitSeconds{FadeStepSeconds};
        if (step >= FadeSteps) co_return;
    }
}

Routine ToastMessage::FadeOut() {
    // Starts one step below full: alpha goes 0.95, 0.90 and so on down to 0, which is also drawn
    // and held for one step.
    for (int step = FadeSteps - 1;; --step) {
        const float alpha = static_cast<float>(step) * FadeSpeedForTip;
        Image* panel = Panel();
        Text* label = Label();
        if (!panel || !label) co_return;
        const float red = panel->color.r;
        const float textRed = label->color.r;
        panel->color = {red, red, red, alpha};
        label->color = {textRed, textRed, textRed, alpha};
        timeSinceLastTip = 0.f;
        co_await WaitSeconds{FadeStepSeconds};
        if (step <= 0) {
            // Looked up again because the panel may have been destroyed during the wait.
            if (Image* shown = Panel()) shown->gameObject().SetActive(false);
            co_return;
        }
    }
}
