/*
 * Centres the row of active children on the owner's local x of 0, in two passes: the first
 * measures the row, the second places each child by its centre.
 */
#include "engine/ui/HorizontalLayoutGroup.h"

#include "engine/GameObject.h"

void HorizontalLayoutGroup::Arrange() {
    GameObject& owner = gameObject();
    float total = 0.f;
    int count = 0;
    for (const auto& child : owner.Children()) {
        if (!child->ActiveSelf()) continue;
        total += child->Width();
        ++count;
    }
    if (count == 0) return;
    total += spacing * static_cast<float>(count - 1);
    // Two children 100 wide with spacing 20 make 220: left starts at -110 and the centres land at
    // -60 and 60.
    float left = -total / 2.f;
    for (const auto& child : owner.Children()) {
        if (!child->ActiveSelf()) continue;
        Vector3 position = child->LocalPosition();
        position.x = left + child->Width() / 2.f;
        child->SetLocalPosition(position);
        left += child->Width() + spacing;
    }
}
