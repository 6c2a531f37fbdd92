#pragma once
#include "engine/Component.h"
#include "engine/Event.h"

class Button : public Component {
public:
    Event<> onClick;
    bool interactable = true;

    // A press from the pointer or a test: only an interactable button of an active object reacts,
    // and it becomes the currently selected object. Returns whether it reacted.
    bool Press();
};
