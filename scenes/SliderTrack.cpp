/*
 * Each frame, places the fill and the knob from the slider's normalized value; without a slider
 * nothing moves, and either child may be absent.
 */
#include "scenes/SliderTrack.h"

#include "engine/GameObject.h"
#include "engine/ui/Slider.h"

void SliderTrack::Update() {
    const Slider* slider = gameObject().GetComponent<Slider>();
    if (!slider) return;
    const float width = gameObject().Width();
    // Width 200 at 0.75 gives 50; the fill is 150 wide, centred at -25.
    const float at = -width / 2.f + width * slider->NormalizedValue();
    if (GameObject* fill = gameObject().Find("Fill")) {
        fill->SetSize(width * slider->NormalizedValue(), fill->Height());
        fill->SetLocalPosition({(-width / 2.f + at) / 2.f, 0.f, 0.f});
    }
    if (GameObject* knob = gameObject().Find("Knob")) knob->SetLocalPosition({at, 0.f, 0.f});
}
