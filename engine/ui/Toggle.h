#pragma once
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"

class GameObject;

class Toggle : public Component {
public:
    Event<bool> onValueChanged;
    bool interactable = true;
    Ref<GameObject> graphic;  // the check mark: drawn only while the toggle is on

    bool IsOn() const { return isOn_; }
    // Fires onValueChanged when the value changes, also when set by code.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on) { isOn_ = on; }
    bool Press();

private:
    bool isOn_ = false;
};
