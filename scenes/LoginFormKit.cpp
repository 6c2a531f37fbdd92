/*
 * Puts together the parts of the login forms from LayoutKit objects and engine components. Each
 * function creates its objects under the given parent and returns the part the caller has to fill
 * in or wire; no press listener is attached here. Modals are the special case: the function
 * returns the inner panel, and the object to show or hide is that panel's parent.
 */
#include "scenes/LoginFormKit.h"

#include "engine/ui/Image.h"
#include "login/HideValidationMsg.h"
#include "scenes/LayoutKit.h"
#include "ui/AlertDialogController.h"

using namespace LayoutKit;

namespace LoginFormKit {
// Frame and panel are siblings under the shade. The frame is 8 units larger and made first, so it
// is drawn behind and shows as a gold rim 4 units wide. Only the shade object is switched by
// `active`; switching the returned panel would leave shade and frame in view.
GameObject* MakeModal(const std::string& name, GameObject* parent, float width, float height, bool active) {
    GameObject* modal = MakeObject(name, parent, Vector3::Zero(), 1280.f, 720.f, active);
    modal->AddComponent<Image>()->color = Shade;
    GameObject* frame = MakeObject("Frame", modal, Vector3::Zero(), width + 8.f, height + 8.f);
    AddImage(frame, "", Gold);
    GameObject* panel = MakeObject("Panel", modal, Vector3::Zero(), width, height);
    panel->AddComponent<Image>()->color = PanelDark;
    return panel;
}

// Here the gold object itself is the outermost one and is returned, so hiding it hides everything,
// unlike with MakeModal.
GameObject* MakePanel(const std::string& name, GameObject* parent, Vector3 at, float width, float height,
                      const std::string& title) {
    GameObject* panel = MakeObject(name, parent, at, width, height);
    panel->AddComponent<Image>()->color = Gold;
    GameObject* inner = MakeObject("Inner", panel, Vector3::Zero(), width - 8.f, height - 8.f);
    AddImage(inner, "", PanelDark);
    Text* heading = MakeText("Title", panel, title, 34, {0.f, -height / 2.f + 40.f, 0.f}, width - 120.f, 48.f);
    heading->bold = true;
    heading->color = Gold;
    return panel;
}

InputField* MakeField(const std::string& name, GameObject* parent, Vector3 at, float width,
                      const std::string& placeholder, InputContentType type) {
    GameObject* object = MakeObject(name, parent, at, width, 52.f);
    object->AddComponent<Image>()->color = FieldColor;
    auto* field = object->AddComponent<InputField>();
    field->placeholder = placeholder;
    field->fontSize = 24;
    field->textColor = {0.1f, 0.1f, 0.1f, 1.f};
    field->SetContentType(type);
    return field;
}

Toggle* MakeToggle(const std::string& name, GameObject* parent, Vector3 at, float width, const std::string& caption) {
    GameObject* line = MakeObject(name, parent, at, width, 40.f);
    auto* toggle = line->AddComponent<Toggle>();
    // For a width of 260 the box is centred at -112 and covers -128 to -96. The caption is 204
    // wide and centred at 18, so it covers -84 to 120: 12 units after the box and 10 before the
    // line's end.
    const float boxX = -width / 2.f + 18.f;
    GameObject* box = MakeObject("Box", line, {boxX, 0.f, 0.f}, 32.f, 32.f);
    box->AddComponent<Image>()->color = FieldColor;
    GameObject* check = MakeObject("Checkmark", box, Vector3::Zero(), 20.f, 20.f);
    AddImage(check, "", {0.05f, 0.45f, 0.22f, 1.f});
    toggle->graphic = check;
    MakeText("Label", line, caption, 22, {boxX + 28.f + (width - 56.f) / 2.f, 0.f, 0.f}, width - 56.f, 40.f,
             TextAlignment::Left);
    return toggle;
}

// Starts empty and inactive, so setting the text is not enough to show it; the object has to be
// switched on too.
Text* MakeValidationLabel(const std::string& name, GameObject* parent, Vector3 at, float width) {
    Text* label = MakeText(name, parent, "", 18, at, width, 24.f, TextAlignment::Left);
    label->color = ErrorRed;
    label->gameObject().AddComponent<HideValidationMsg>();
    label->gameObject().SetActive(false);
    return label;
}

Button* MakePlainButton(const std::string& name, GameObject* parent, Vector3 at, float width, float height,
                        Color color, const std::string& caption, int fontSize) {
    GameObject* object = MakeObject(name, parent, at, width, height);
    object->AddComponent<Image>()->color = color;
    auto* button = object->AddComponent<Button>();
    // The name "Caption" is relied on: the login screen finds this label by it to change its text
    // or colour.
    Text* text = MakeText("Caption", object, caption, fontSize, Vector3::Zero(), width - 16.f, height);
    text->bold = true;
    text->color = White;
    return button;
}

AlertDialogController* MakeAlertDialog(const std::string& name, GameObject* parent) {
    GameObject* panel = MakeModal(name, parent, 620.f, 300.f);
    // The controller goes on the modal and not on the panel, so its own object is the whole
    // dialog, shade included. MakeModal leaves it hidden by default.
    GameObject* modal = panel->Parent();
    auto* alert = modal->AddComponent<AlertDialogController>();
    Text* message = MakeText("TextMessage", panel, "", 26, {0.f, -40.f, 0.f}, 560.f, 160.f);
    alert->TextMessage = message;
    alert->ButtonOk = MakePlainButton("ButtonOk", panel, {0.f, 95.f, 0.f}, 200.f, 60.f, GuestGold, "OK");
    return alert;
}
}  // namespace LoginFormKit
