#pragma once
// The popup toast: pops in with a message and pops out 3 seconds later.
#include <array>
#include <optional>
#include <string>

#include "engine/AnimationCurve.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/Interpolate.h"

class ToastNotification : public Component {
public:
    Ref<Button> TostPlayButton;
    Ref<GameObject> MessageObject;  // the toast popup; its first child is the panel
    Ref<Text> messageText;
    AnimationCurve animationCurve = AnimationCurve::EaseInOut(0.f, 0.f, 1.f, 1.f);
    std::optional<Interpolate::Scale> animationScal;
    float AnimateTime = 0.2f;
    std::array<std::string, 4> ArrMessage = {"Welcome to the table!", "Good luck!", "Nice hand!",
                                             "Chips added to your balance."};

    void ShowTost(const std::string& message);
    void HideTost();

protected:
    void Start() override;

private:
    Routine PopOut();
};
