/*
 * Runs a press: the button becomes the selected object before onClick fires, so handlers already
 * find it selected.
 */
#include "engine/ui/Button.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"

bool Button::Press() {
    if (!interactable || !IsActiveAndEnabled()) return false;
    Engine::Current().GetInput().SetSelected(&gameObject());
    onClick.Invoke();
    return true;
}
