/*
 * Finds what lies under the pointer by walking the drawing order to its end and keeping the last
 * match, which is the one drawn on top. A press goes from the topmost object that takes it up to
 * the nearest control; scroll views are searched for separately. Whether the control may act is
 * left to Interactable, which callers ask themselves.
 */
#include "engine/render/PointerHit.h"

#include "engine/GameObject.h"
#include "engine/render/DrawOrder.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

namespace {
// An image that is a raycast target takes the press even without a control, and so shields what is
// drawn under it.
bool TakesPresses(const GameObject& object) {
    if (const auto* image = object.GetComponent<Image>(); image && image->Enabled() && image->raycastTarget) {
        return true;
    }
    return PointerHit::ControlOf(object) != nullptr;
}
}  // namespace

// Takes the first enabled control among the object's components. One that is not interactable is
// returned too, so it still covers what lies behind.
Component* PointerHit::ControlOf(const GameObject& object) {
    for (const auto& component : object.Components()) {
        Component* raw = component.get();
        if (!raw->Enabled()) continue;
        if (dynamic_cast<Button*>(raw) || dynamic_cast<Toggle*>(raw) || dynamic_cast<Slider*>(raw) ||
            dynamic_cast<InputField*>(raw) || dynamic_cast<Dropdown*>(raw)) {
            return raw;
        }
    }
    return nullptr;
}

bool PointerHit::Interactable(const Component& control) {
    if (!control.IsActiveAndEnabled()) return false;
    if (const auto* button = dynamic_cast<const Button*>(&control)) return button->interactable;
    if (const auto* toggle = dynamic_cast<const Toggle*>(&control)) return toggle->interactable;
    if (const auto* slider = dynamic_cast<const Slider*>(&control)) return slider->interactable;
    if (const auto* field = dynamic_cast<const InputField*>(&control)) return field->interactable;
    if (const auto* dropdown = dynamic_cast<const Dropdown*>(&control)) return dropdown->interactable;
    return false;
}

PointerHit PointerHit::At(SceneManager& scenes, Point layout) {
    PointerHit hit;
    DrawOrder::ForEach(scenes, [&](GameObject& object, const ObjectRect& rect, const ClipRect& clip) {
        if (!rect.IsEmpty() && clip.Contains(layout) && rect.Contains(layout) && TakesPresses(object)) {
            hit.object = &object;
        }
    });
    // A press on an image inside a button thus reaches the button, even where the image sticks out
    // of it, as the parents' rectangles are not tested.
    for (GameObject* object = hit.object; object; object = object->Parent()) {
        if (Component* control = ControlOf(*object)) {
            hit.control = control;
            hit.controlRect = ObjectRect::Of(*object);
            break;
        }
    }
    return hit;
}

ScrollRect* PointerHit::ScrollAt(SceneManager& scenes, Point layout) {
    ScrollRect* found = nullptr;
    DrawOrder::ForEach(scenes, [&](GameObject& object, const ObjectRect& rect, const ClipRect& clip) {
        auto* scroll = object.GetComponent<ScrollRect>();
        if (scroll && scroll->Enabled() && !rect.IsEmpty() && clip.Contains(layout) && rect.Contains(layout)) {
            // An inner scroll view comes after the outer one in the order and replaces it.
            found = scroll;
        }
    });
    return found;
}
