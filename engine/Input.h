#pragma once
// Input state latched once per frame: the back key (Escape, Android back) and the selected button.
#include "engine/Object.h"

class GameObject;

class Input {
public:
    // Fed by the platform (or a test) whenever the key changes.
    void SetBackKeyHeld(bool held) { backHeldNow_ = held; }

    // Latches the fed state for this frame.
    void BeginFrame() {
        backDown_ = backHeldNow_ && !backHeldLast_;
        backHeld_ = backHeldNow_;
        backHeldLast_ = backHeldNow_;
    }

    bool GetBackKey() const { return backHeld_; }
    bool GetBackKeyDown() const { return backDown_; }

    // The button pressed last (the engine's "currently selected" object).
    GameObject* CurrentSelected() const;
    void SetSelected(GameObject* object);

private:
    bool backHeldNow_ = false;
    bool backHeldLast_ = false;
    bool backHeld_ = false;
    bool backDown_ = false;
    Ref<GameObject> selected_;
};
