#pragma once
// A scrolled view over its `content` object; positions are normalised, 0 at the start.
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"

class GameObject;

class ScrollRect : public Component {
public:
    Event<float, float> onValueChanged;
    Ref<GameObject> content;
    bool horizontal = false;
    bool vertical = true;

    float HorizontalNormalizedPosition() const { return horizontalPosition_; }
    float VerticalNormalizedPosition() const { return verticalPosition_; }
    void SetNormalizedPosition(float horizontalPosition, float verticalPosition);

private:
    float horizontalPosition_ = 0.f;
    float verticalPosition_ = 1.f;
};
