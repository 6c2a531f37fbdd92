#pragma once
// Value kept within [minValue, maxValue] (whole numbers when asked); changing the bounds re-clamps.
#include "engine/Component.h"
#include "engine/Event.h"

class Slider : public Component {
public:
    Event<float> onValueChanged;
    bool interactable = true;

    float MinValue() const { return min_; }
    float MaxValue() const { return max_; }
    float Value() const { return value_; }
    bool WholeNumbers() const { return wholeNumbers_; }
    // 0 at the minimum, 1 at the maximum.
    float NormalizedValue() const;

    void SetMinValue(float minimum);
    void SetMaxValue(float maximum);
    void SetWholeNumbers(bool whole);
    // Fires onValueChanged when the clamped value changes, also when set by code.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    void SetNormalizedValue(float normalized);

private:
    float Clamp(float value) const;

    float min_ = 0.f;
    float max_ = 1.f;
    float value_ = 0.f;
    bool wholeNumbers_ = false;
};
