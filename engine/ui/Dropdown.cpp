/*
 * Keeps the chosen index within the options, both when it is stored and when the caption is read.
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>

int Dropdown::Clamp(int value) const {
    // Without options the upper bound would be -1, below the lower one, which std::clamp does not
    // allow.
    if (options.empty()) return 0;
    return std::clamp(value, 0, static_cast<int>(options.size()) - 1);
}

void Dropdown::SetValue(int value) {
    const int clamped = Clamp(value);
    if (clamped == value_) return;
    value_ = clamped;
    onValueChanged.Invoke(value_);
}

void Dropdown::SetValueWithoutNotify(int value) { value_ = Clamp(value); }

std::string Dropdown::CaptionText() const {
    // Clamped again because options is public and may have shrunk since value_ was stored.
    return options.empty() ? std::string() : options[static_cast<size_t>(Clamp(value_))];
}
