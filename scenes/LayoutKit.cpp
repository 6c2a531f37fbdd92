/*
 * Creates scene objects and puts a label or picture on them, returning the new component so that
 * callers can style it further.
 */
#include "scenes/LayoutKit.h"

namespace LayoutKit {
GameObject* MakeObject(const std::string& name, GameObject* parent, Vector3 at, float width, float height,
                       bool active) {
    GameObject* object = GameObject::Create(name, parent);
    object->SetLocalPosition(at);
    object->SetSize(width, height);
    object->SetActive(active);
    return object;
}

Text* MakeText(const std::string& name, GameObject* parent, const std::string& text, int fontSize, Vector3 at,
               float width, float height, TextAlignment alignment) {
    // Cream and not bold are only the starting look: headings are recoloured and made bold through
    // the returned label.
    Text* label = AddText(MakeObject(name, parent, at, width, height), text, fontSize, Cream, false);
    label->alignment = alignment;
    return label;
}

Image* AddImage(GameObject* object, const std::string& sprite, Color color, bool round) {
    auto* image = object->AddComponent<Image>();
    image->sprite = sprite;
    image->color = color;
    image->round = round;
    // Off, so a picture laid over a panel or button does not take its press; pieces that must be
    // pressed add their Image directly.
    image->raycastTarget = false;
    return image;
}

Text* AddText(GameObject* object, const std::string& text, int fontSize, Color color, bool bold) {
    auto* label = object->AddComponent<Text>();
    label->text = text;
    label->fontSize = fontSize;
    label->color = color;
    label->bold = bold;
    return label;
}
}  // namespace LayoutKit
