/*
 * Fires onValueChanged only on a real change; a press selects the object first, then flips the
 * state through SetIsOn.
 */
#include "engine/ui/Toggle.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"

void Toggle::SetIsOn(bool on) {
    if (isOn_ == on) return;
    isOn_ = on;
    onValueChanged.Invoke(on);
}

bool Toggle::Press() {
    if (!interactable || !IsActiveAndEnabled()) return false;
    Engine::Current().GetInput().SetSelected(&gameObject());
    SetIsOn(!isOn_);
    return true;
}
