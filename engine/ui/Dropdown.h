#pragma once
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Vector3.h"

class Dropdown : public Component {
public:
    Event<int> onValueChanged;
    bool interactable = true;
    std::vector<std::string> options;
    int fontSize = 24;
    Color textColor{0.1f, 0.1f, 0.1f, 1.f};

    int Value() const { return value_; }
    // Clamped to the options; fires onValueChanged when it changes, also when set by code.
    void SetValue(int value);
    void SetValueWithoutNotify(int value);
    // The text of the chosen option, or "" with no options.
    std::string CaptionText() const;

private:
    int Clamp(int value) const;
    int value_ = 0;
};
