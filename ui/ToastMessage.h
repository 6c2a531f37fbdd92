#pragma once
// The message line: fades in, and fades out after the given time (or when hidden).
// Its first child is the panel (an image) whose first child is the text.
#include <string>

#include "engine/Component.h"
#include "engine/Routine.h"

class Image;
class Text;

class ToastMessage : public Component {
public:
    static constexpr float FadeSpeedForTip = 0.05f;
    static constexpr float FadeStepSeconds = 0.08f;
    float timeSinceLastTip = 0.f;

    // With 0 seconds the line stays until HideToast.
    void ShowToast(const std::string& message, float timeInSec);
    void HideToast();

private:
    Image* Panel() const;
    Text* Label() const;
    Routine FadeIn();
    Routine FadeOut();
};
