#pragma once
// On a screen that carries it, the back key quits the application.
#include "engine/Component.h"

class QuitOnEscapeOrBack : public Component {
protected:
    void Update() override;
};
