#pragma once
// A scrolled view over its `content` object (a child of the view), which the renderer clips to
// the view's rectangle. Positions are normalised: vertically 1 shows the content's top, 0 its
// bottom. Content no taller than the view rests at the view's top.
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
    // Moves the content `pixels` up (a wheel turned towards the user, a finger dragged up); a
    // negative amount moves it down. Nothing moves while the content fits the view.
    void ScrollBy(float pixels);
    // Places the content at the current position; also done every frame, as the content grows.
    void Arrange();

protected:
    void Update() override { Arrange(); }

private:
    // How much taller than the view the content is.
    float Overflow() const;

    float horizontalPosition_ = 0.f;
    float verticalPosition_ = 1.f;
};
