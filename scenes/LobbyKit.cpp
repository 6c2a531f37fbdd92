/*
 * Assembles the lobby's framed panels, labelled buttons, shades and alert from LayoutKit's
 * objects. The pieces nest: an alert is a shade holding a panel, which holds a message and a
 * button. Buttons come back without a click listener, so the caller or a controller has to attach
 * one.
 */
#include "scenes/LobbyKit.h"

#include "engine/ui/Image.h"
#include "scenes/LayoutKit.h"
#include "ui/AlertDialogController.h"

namespace LobbyKit {
GameObject* MakePanel(const std::string& name, GameObject* parent, Vector3 at, float width, float height, Color color,
                      bool active) {
    GameObject* panel = LayoutKit::MakeObject(name, parent, at, width, height, active);
    // The frame is 6 larger than the face in both directions and shares its centre, so a 620 by
    // 280 panel shows a gold rim 3 wide on each side.
    GameObject* frame = LayoutKit::MakeObject("Frame", panel, {}, width + 6.f, height + 6.f);
    LayoutKit::AddImage(frame, "", LayoutKit::Gold);
    GameObject* face = LayoutKit::MakeObject("Face", panel, {}, width, height);
    LayoutKit::AddImage(face, "", color);
    // Frame and face both let presses through, so this fully transparent image is what stops them
    // at the panel.
    panel->AddComponent<Image>()->color = {0.f, 0.f, 0.f, 0.f};
    return panel;
}

Button* MakeButton(const std::string& name, GameObject* parent, Vector3 at, float width, float height, Color color,
                   const std::string& label, int fontSize) {
    GameObject* object = LayoutKit::MakeObject(name, parent, at, width, height);
    object->AddComponent<Image>()->color = color;
    auto* button = object->AddComponent<Button>();
    // LabelOf finds the label by the name "Text", so the two must change together.
    Text* text = LayoutKit::AddText(LayoutKit::MakeObject("Text", object, {}, width - 8.f, height), label, fontSize,
                                    LayoutKit::White, true);
    text->alignment = TextAlignment::Center;
    return button;
}

Text* LabelOf(Button& button) {
    GameObject* label = button.gameObject().Find("Text");
    // Null when the button has no child "Text", as with one made by LayoutKit::MakeButton.
    return label ? label->GetComponent<Text>() : nullptr;
}

GameObject* MakeShade(const std::string& name, GameObject* parent, bool active) {
    GameObject* shade = LayoutKit::MakeObject(name, parent, {}, 1280.f, 720.f, active);
    shade->AddComponent<Image>()->color = Shade;
    return shade;
}

GameObject* MakeAlertDialog(const std::string& name, GameObject* parent) {
    GameObject* dialog = MakeShade(name, parent, true);
    GameObject* panel = MakePanel("Panel", dialog, {}, 620.f, 280.f, LayoutKit::PanelDark);
    Text* message = LayoutKit::MakeText("Message", panel, "", 28, {0.f, -40.f, 0.f}, 560.f, 150.f);
    Button* ok = MakeButton("Button_Ok", panel, {0.f, 90.f, 0.f}, 180.f, 60.f, Green, "OK", 28);
    auto* controller = dialog->AddComponent<AlertDialogController>();
    controller->TextMessage = message;
    controller->ButtonOk = ok;
    // Hidden only once the controller holds both its message and its button.
    dialog->SetActive(false);
    return dialog;
}
}  // namespace LobbyKit
