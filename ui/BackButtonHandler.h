#pragma once
// The back key: closes the open popup, steps back through the lobby's panels, and otherwise asks
// whether to leave. Held down, it acts again every 6 frames.
#include "engine/Component.h"

class BackButtonHandler : public Component {
public:
    static constexpr int RepeatFrames = 6;
    static constexpr const char* ExitQuestion = "Are you sure you want to exit this Game Play?";
    int waitcounter = 0;

protected:
    void Update() override;

private:
    void HandlePress();
};
