#include "engine/ui/ScrollRect.h"

#include <algorithm>

#include "engine/GameObject.h"

void ScrollRect::SetNormalizedPosition(float horizontalPosition, float verticalPosition) {
    horizontalPosition = std::clamp(horizontalPosition, 0.f, 1.f);
    verticalPosition = std::clamp(verticalPosition, 0.f, 1.f);
    if (horizontalPosition == horizontalPosition_ && verticalPosition == verticalPosition_) return;
    horizontalPosition_ = horizontalPosition;
    verticalPosition_ = verticalPosition;
    onValueChanged.Invoke(horizontalPosition_, verticalPosition_);
}
