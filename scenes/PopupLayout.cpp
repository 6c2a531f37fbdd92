/*
 * Assembles popups, buttons, fields and labels from LayoutKit objects and hands back the component
 * or object the caller has to wire. Positions are offsets from the parent's centre with y growing
 * downwards, so a negative y is in the upper half. MakePopup, PanelOf and MakeCloseButton depend
 * on one another through child order: the panel has to stay the popup's first child.
 */
#include "scenes/PopupLayout.h"

#include "art/AssetPaths.h"
#include "engine/ui/Image.h"
#include "scenes/LayoutKit.h"

namespace PopupLayout {
namespace {
constexpr Color Shade{0.f, 0.f, 0.f, 0.6f};
}

GameObject* MakePopup(const std::string& name, GameObject* host, const std::string& title, float width,
                      float height) {
    GameObject* popup = LayoutKit::MakeObject(name, host, Vector3::Zero(), 1280.f, 720.f, false);
    // The shade takes the presses meant for what lies under the popup.
    popup->AddComponent<Image>()->color = Shade;
    // Nothing may be added to the popup before this panel, because PanelOf finds it as child 0.
    GameObject* panel = LayoutKit::MakeObject("Panel", popup, Vector3::Zero(), width, height);
    auto* background = panel->AddComponent<Image>();
    background->sprite = AssetPaths::PopupPanel;
    // The title gives up 70 units at each side to clear the close button: on a 900 wide panel it
    // ends 380 from the centre and the button starts at 388.
    LayoutKit::AddText(LayoutKit::MakeObject("Title", panel, {0.f, -height / 2.f + 34.f, 0.f}, width - 140.f, 44.f),
                       title, 30, LayoutKit::Gold, true);
    return popup;
}

GameObject* PanelOf(GameObject* popup) { return popup->Child(0); }

Button* MakeCloseButton(GameObject* popup) {
    GameObject* panel = PanelOf(popup);
    return MakeButton("ButtonClose", panel, "X", {panel->Width() / 2.f - 38.f, -panel->Height() / 2.f + 34.f, 0.f},
                      48.f, 44.f, LayoutKit::ButtonDark, 24);
}

Button* MakeButton(const std::string& name, GameObject* parent, const std::string& caption, Vector3 at, float width,
                   float height, Color color, int fontSize) {
    GameObject* object = LayoutKit::MakeObject(name, parent, at, width, height);
    auto* image = object->AddComponent<Image>();
    image->sprite = AssetPaths::ButtonFace;
    image->color = color;
    auto* button = object->AddComponent<Button>();
    LayoutKit::AddText(LayoutKit::MakeObject("Caption", object, Vector3::Zero(), width, height), caption, fontSize,
                       LayoutKit::Cream, true);
    // The face image sits on the same object, so a caller can restyle it through the button's
    // gameObject(), as the profile tabs do.
    return button;
}

Button* MakeOnOffButton(const std::string& name, GameObject* parent, Vector3 at) {
    GameObject* object = LayoutKit::MakeObject(name, parent, at, 110.f, 40.f);
    object->AddComponent<Image>()->color = {0.f, 0.f, 0.f, 0.f};
    auto* button = object->AddComponent<Button>();
    // Builds one complete face, as large as the button, so that switching state only means showing
    // one child and hiding the other.
    const auto face = [object](const char* faceName, const char* caption, Color color) {
        GameObject* side = LayoutKit::MakeObject(faceName, object, Vector3::Zero(), 110.f, 40.f);
        LayoutKit::AddImage(side, AssetPaths::ButtonFace, color);
        LayoutKit::AddText(LayoutKit::MakeObject("Caption", side, Vector3::Zero(), 110.f, 40.f), caption, 20,
                           LayoutKit::Cream, true);
        return side;
    };
    // The order matters, On as child 0 and Off as child 1. Both lie in the same place, so exactly
    // one should be active; the button starts as on.
    face("On", "ON", ButtonGreen);
    face("Off", "OFF", LayoutKit::ButtonDark)->SetActive(false);
    return button;
}

InputField* MakeField(const std::string& name, GameObject* parent, const std::string& placeholder, Vector3 at,
                      float width, float height) {
    GameObject* object = LayoutKit::MakeObject(name, parent, at, width, height);
    object->AddComponent<Image>()->color = FieldLight;
    auto* field = object->AddComponent<InputField>();
    field->placeholder = placeholder;
    field->fontSize = 22;
    return field;
}

Text* MakeLabel(const std::string& name, GameObject* parent, const std::string& text, int fontSize, Vector3 at,
                float width, float height, TextAlignment alignment) {
    return LayoutKit::MakeText(name, parent, text, fontSize, at, width, height, alignment);
}

// With five children of which two are being destroyed the result is 3, so a list being refilled
// places its next cell at index 3 and not 5.
size_t LiveChildren(const GameObject* parent) {
    size_t count = 0;
    for (const auto& child : parent->Children()) count += child->IsDestroyed() ? 0 : 1;
    return count;
}
}  // namespace PopupLayout
