#pragma once
// What a pointer press at a layout point reaches: the topmost shown object under it that takes
// pointer presses (an image marked as a raycast target, or a control), and the control that
// answers for it: the first Button, Toggle, Slider, InputField or Dropdown on that object or
// above it. An image over a button therefore keeps the button from being pressed, unless the
// image lies inside the button. A scroll view under the point takes wheel turns and drags.
#include "engine/render/ObjectRect.h"

class Component;
class GameObject;
class SceneManager;
class ScrollRect;

struct PointerHit {
    GameObject* object = nullptr;  // the topmost object hit
    Component* control = nullptr;  // enabled, but maybe not interactable
    ObjectRect controlRect;

    static PointerHit At(SceneManager& scenes, Point layout);
    // The topmost shown scroll view under a layout point, or nullptr.
    static ScrollRect* ScrollAt(SceneManager& scenes, Point layout);
    // The enabled control on `object` itself, or nullptr.
    static Component* ControlOf(const GameObject& object);
    // Whether the control takes presses now (interactable, its object active).
    static bool Interactable(const Component& control);
};
