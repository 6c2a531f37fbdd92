#pragma once
// Pieces of the lobby's popups, in the table's style: a screen-wide shade whose first child is
// the panel (what the pop animation scales), titled, with a close button; captioned buttons,
// on/off buttons and text fields.
#include <string>

#include "engine/GameObject.h"
#include "engine/Vector3.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

namespace PopupLayout {
constexpr Color ButtonGreen{0.13f, 0.40f, 0.22f, 1.f};
constexpr Color ButtonGold{0.72f, 0.55f, 0.16f, 1.f};
constexpr Color FieldLight{0.93f, 0.91f, 0.84f, 1.f};
constexpr Color Muted{0.70f, 0.68f, 0.60f, 1.f};

// Built switched off; the panel is `Popup/Panel`.
GameObject* MakePopup(const std::string& name, GameObject* host, const std::string& title, float width,
                      float height);
GameObject* PanelOf(GameObject* popup);
// The panel's "X" in its top-right corner; its action is wired by the popup's component.
Button* MakeCloseButton(GameObject* popup);
// A button with a caption; actions are wired by whoever owns it.
Button* MakeButton(const std::string& name, GameObject* parent, const std::string& caption, Vector3 at, float width,
                   float height, Color color, int fontSize = 20);
// A button whose first child ("On") shows when on and second ("Off") when off.
Button* MakeOnOffButton(const std::string& name, GameObject* parent, Vector3 at);
InputField* MakeField(const std::string& name, GameObject* parent, const std::string& placeholder, Vector3 at,
                      float width, float height);
// A cream label in the panel's text size.
Text* MakeLabel(const std::string& name, GameObject* parent, const std::string& text, int fontSize, Vector3 at,
                float width, float height, TextAlignment alignment = TextAlignment::Center);
// The children of `parent` that are not being destroyed: where the next cell of a list goes.
size_t LiveChildren(const GameObject* parent);
}  // namespace PopupLayout
