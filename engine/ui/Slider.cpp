/*
 * Sends each change of value or bounds through Clamp, and fires the event only if the stored value
 * moved.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

float Slider::Clamp(float value) const {
    // NaN would pass through std::clamp and never equal value_, so SetValue would store it and
    // fire every time.
    if (std::isnan(value)) value = min_;
    // The bounds are set one at a time and may be reversed, while std::clamp needs them in order.
    float clamped = std::clamp(value, std::min(min_, max_), std::max(min_, max_));
    return wholeNumbers_ ? std::round(clamped) : clamped;
}

// Equal bounds would divide by zero, so they count as 0.
float Slider::NormalizedValue() const { return max_ == min_ ? 0.f : (value_ - min_) / (max_ - min_); }

void Slider::SetMinValue(float minimum) {
    min_ = minimum;
    SetValue(value_);
}

void Slider::SetMaxValue(float maximum) {
    max_ = maximum;
    SetValue(value_);
}

void Slider::SetWholeNumbers(bool whole) {
    wholeNumbers_ = whole;
    SetValue(value_);
}

void Slider::SetValue(float value) {
    const float clamped = Clamp(value);
    if (clamped == value_) return;
    value_ = clamped;
    onValueChanged.Invoke(value_);
}

void Slider::SetValueWithoutNotify(float value) { value_ = Clamp(value); }

void Slider::SetNormalizedValue(float normalized) { SetValue(min_ + (max_ - min_) * std::clamp(normalized, 0.f, 1.f)); }
