#pragma once
// Lays out active children from left to right with `spacing` pixels between them.
#include "engine/Component.h"

class HorizontalLayoutGroup : public Component {
public:
    float spacing = 0.f;
    // Positions the active children now; also done every frame.
    void Arrange();

protected:
    void Update() override { Arrange(); }
};
