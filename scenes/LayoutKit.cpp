#include "scenes/LayoutKit.h"

namespace LayoutKit {
GameObject* MakeObject(const std::string& name, GameObject* parent, Vector3 at, float width, float height) {
    GameObject* object = GameObject::Create(name, parent);
    object->SetLocalPosition(at);
    object->SetSize(width, height);
    return object;
}

Text* MakeText(const std::string& name, GameObject* parent, const std::string& text, int fontSize, Vector3 at,
               float width, float height, TextAlignment alignment) {
    auto* label = MakeObject(name, parent, at, width, height)->AddComponent<Text>();
    label->text = text;
    label->fontSize = fontSize;
    label->color = Cream;
    label->alignment = alignment;
    return label;
}
}  // namespace LayoutKit
