#pragma once
// Small pieces the code-built layouts share: a sized object at a local position, pictures,
// labels and buttons, and the table's palette.
#include <string>

#include "engine/GameObject.h"
#include "engine/Vector3.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/Utilities.h"

namespace LayoutKit {
constexpr Color White{1.f, 1.f, 1.f, 1.f};
constexpr Color Cream{0.96f, 0.93f, 0.80f, 1.f};
constexpr Color Gold{0.98f, 0.82f, 0.30f, 1.f};
// Panels are opaque: what lies under an open panel never shows through its texts.
constexpr Color PanelDark{0.07f, 0.09f, 0.08f, 1.f};
constexpr Color ButtonDark{0.12f, 0.14f, 0.13f, 0.9f};

GameObject* MakeObject(const std::string& name, GameObject* parent, Vector3 at, float width, float height,
                       bool active = true);
// A cream label.
Text* MakeText(const std::string& name, GameObject* parent, const std::string& text, int fontSize, Vector3 at,
               float width, float height, TextAlignment alignment = TextAlignment::Center);
// A picture that lets presses through to what lies below it.
Image* AddImage(GameObject* object, const std::string& sprite, Color color = White, bool round = false);
Text* AddText(GameObject* object, const std::string& text, int fontSize, Color color, bool bold);

// A button in `color` whose click plays the click sound and then runs `action`.
template <typename Action>
Button* MakeButton(const std::string& name, GameObject* parent, Vector3 at, float width, float height, Color color,
                   Action action) {
    GameObject* object = MakeObject(name, parent, at, width, height);
    object->AddComponent<Image>()->color = color;
    auto* button = object->AddComponent<Button>();
    button->onClick.AddListener([action] {
        Utilities::PlayButtonClick();
        action();
    });
    return button;
}
}  // namespace LayoutKit
