#pragma once
// The pieces of the login screen's forms: text fields, toggles with their caption, validation
// labels, framed panels and the dialogs drawn over them.
#include <string>

#include "engine/GameObject.h"
#include "engine/Vector3.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

class AlertDialogController;

namespace LoginFormKit {
constexpr Color Felt{0.05f, 0.36f, 0.20f, 1.f};
constexpr Color FeltDark{0.03f, 0.24f, 0.13f, 1.f};
constexpr Color FieldColor{0.96f, 0.93f, 0.80f, 1.f};
constexpr Color FacebookBlue{0.23f, 0.35f, 0.60f, 1.f};
constexpr Color GuestGold{0.80f, 0.60f, 0.12f, 1.f};
constexpr Color ErrorRed{1.f, 0.45f, 0.40f, 1.f};
constexpr Color Shade{0.f, 0.f, 0.f, 0.6f};

// A full-screen object that keeps presses from what lies below it, with a framed panel centred
// in it; returns the panel.
GameObject* MakeModal(const std::string& name, GameObject* parent, float width, float height, bool active = false);
// A framed panel with a gold title line at its top.
GameObject* MakePanel(const std::string& name, GameObject* parent, Vector3 at, float width, float height,
                      const std::string& title);
InputField* MakeField(const std::string& name, GameObject* parent, Vector3 at, float width,
                      const std::string& placeholder, InputContentType type = InputContentType::Standard);
// A check box with its caption to the right; the whole line takes the press.
Toggle* MakeToggle(const std::string& name, GameObject* parent, Vector3 at, float width, const std::string& caption);
// A red line under a field, hidden until it has something to say; it hides itself 1.5 s later.
Text* MakeValidationLabel(const std::string& name, GameObject* parent, Vector3 at, float width);
// A button whose presses its controller wires (the controller plays the click sound).
Button* MakePlainButton(const std::string& name, GameObject* parent, Vector3 at, float width, float height,
                        Color color, const std::string& caption, int fontSize = 24);
// The one-button alert: a message and OK.
AlertDialogController* MakeAlertDialog(const std::string& name, GameObject* parent);
}  // namespace LoginFormKit
