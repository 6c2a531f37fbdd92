#pragma once
// A highlight drawn around its object's rectangle while enabled.
#include "engine/Component.h"
#include "engine/Vector3.h"

class Outline : public Component {
public:
    Color effectColor{1.f, 0.85f, 0.f, 1.f};
    float effectDistance = 3.f;
};
