#pragma once
// Pieces of the lobby's layout: its palette, framed panels, labelled buttons whose handlers play
// the click sound themselves, and the one-button alert.
#include <string>

#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace LobbyKit {
constexpr Color Felt{0.04f, 0.30f, 0.17f, 1.f};
constexpr Color HeaderBar{0.06f, 0.10f, 0.08f, 1.f};
constexpr Color Wood{0.36f, 0.20f, 0.09f, 1.f};
constexpr Color Red{0.70f, 0.13f, 0.13f, 1.f};
constexpr Color Green{0.13f, 0.55f, 0.25f, 1.f};
constexpr Color Blue{0.15f, 0.35f, 0.70f, 1.f};
constexpr Color Purple{0.45f, 0.20f, 0.60f, 1.f};
constexpr Color Orange{0.85f, 0.45f, 0.10f, 1.f};
constexpr Color Shade{0.f, 0.f, 0.f, 0.6f};

// A panel with a gold frame; the frame lets presses through, the panel itself stops them.
GameObject* MakePanel(const std::string& name, GameObject* parent, Vector3 at, float width, float height, Color color,
                      bool active = true);
// A button with a centred label (the label is its child "Text").
Button* MakeButton(const std::string& name, GameObject* parent, Vector3 at, float width, float height, Color color,
                   const std::string& label, int fontSize = 24);
Text* LabelOf(Button& button);
// A hidden alert: message and OK, under `parent`, covering the screen.
GameObject* MakeAlertDialog(const std::string& name, GameObject* parent);
// A screen-wide shade that stops presses to what lies under it.
GameObject* MakeShade(const std::string& name, GameObject* parent, bool active);
}  // namespace LobbyKit
