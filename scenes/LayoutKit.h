#pragma once
// Small pieces the code-built layouts share: a sized object at a local position, a label, and
// the table's palette.
#include <string>

#include "engine/GameObject.h"
#include "engine/Vector3.h"
#include "engine/ui/Text.h"

namespace LayoutKit {
constexpr Color Cream{0.96f, 0.93f, 0.80f, 1.f};
constexpr Color PanelDark{0.07f, 0.09f, 0.08f, 0.94f};
constexpr Color ButtonDark{0.12f, 0.14f, 0.13f, 0.9f};

GameObject* MakeObject(const std::string& name, GameObject* parent, Vector3 at, float width, float height);
// A cream label.
Text* MakeText(const std::string& name, GameObject* parent, const std::string& text, int fontSize, Vector3 at,
               float width, float height, TextAlignment alignment = TextAlignment::Center);
}  // namespace LayoutKit
