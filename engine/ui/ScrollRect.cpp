/*
 * Turns a normalised position into the content's local y. Scrolling goes through
 * SetNormalizedPosition, which clamps, places the content and only then tells the listeners.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>

#include "engine/GameObject.h"

void ScrollRect::SetNormalizedPosition(float horizontalPosition, float verticalPosition) {
    horizontalPosition = std::clamp(horizontalPosition, 0.f, 1.f);
    verticalPosition = std::clamp(verticalPosition, 0.f, 1.f);
    if (horizontalPosition == horizontalPosition_ && verticalPosition == verticalPosition_) return;
    horizontalPosition_ = horizontalPosition;
    verticalPosition_ = verticalPosition;
    Arrange();
    onValueChanged.Invoke(horizontalPosition_, verticalPosition_);
}

float ScrollRect::Overflow() const {
    const GameObject* shown = content.Get();
    return shown ? std::max(0.f, shown->Height() - gameObject().Height()) : 0.f;
}

void ScrollRect::ScrollBy(float pixels) {
    const float overflow = Overflow();
    if (!vertical || overflow <= 0.f) return;
    // Pixels become a share of the overflow: with 300 hidden, 30 pixels lower the position by 0.1,
    // towards the bottom at 0.
    SetNormalizedPosition(horizontalPosition_, verticalPosition_ - pixels / overflow);
}

void ScrollRect::Arrange() {
    GameObject* shown = content.Get();
    if (!vertical || !shown) return;
    Vector3 at = shown->LocalPosition();
    // For content 500 high in a view of 200, position 1 gives 150 and position 0 gives -150.
    // Content of 100 has no overflow and stays at -50, its top on the view's top.
    at.y = (shown->Height() - gameObject().Height()) / 2.f - (1.f - verticalPosition_) * Overflow();
    shown->SetLocalPosition(at);
}
