#pragma once
// Attached to a validation label: each time the label shows, it hides again 1.5 s later.
#include "engine/Component.h"
#include "engine/Routine.h"

class HideValidationMsg : public Component {
public:
    static constexpr float ShowSeconds = 1.5f;

protected:
    void OnEnable() override;

private:
    Routine HideLater();
};
