#pragma once
// Draws a slider's state with its children: "Fill" grows from the left edge to the value and
// "Knob" stands at the value, refreshed every frame from the slider on the same object.
#include "engine/Component.h"

class SliderTrack : public Component {
protected:
    void Update() override;
};
