#pragma once
// Turns SDL events into the engine's input: a click or a tap (press and release over the same
// control) presses the topmost Button or Toggle under the pointer (see PointerHit), a press on a
// Slider sets it and dragging moves it, a click on an InputField focuses it for typing (text
// input events; backspace; enter ends the editing; so does a press elsewhere), a click on a
// Dropdown opens its option list (a press on a row chooses it, anywhere else closes it). The
// mouse wheel, or a press that reaches no control and is dragged, scrolls the scroll view under
// the pointer.
// Escape and the Android back key hold the engine's back key; closing the window asks the engine
// to quit. Window coordinates are mapped to layout pixels through the letterbox.
#include "engine/Object.h"
#include "engine/render/Letterbox.h"

#include <SDL2/SDL_events.h>

class Component;
class DropdownList;
class Engine;
class InputField;
class ScrollRect;
class Slider;

class InputRouter {
public:
    InputRouter(Engine& engine, DropdownList& list);

    // The window's size in the coordinates of its pointer events.
    void SetWindowSize(int width, int height);
    const Letterbox& View() const { return view_; }

    // Call before each frame's events: a back key pressed and released within one batch of
    // events stays held for one frame, so the frame's input sees it.
    void BeginEvents();
    void HandleEvent(const SDL_Event& event);

    // The pointer in layout pixels, from the mouse or a finger.
    void PointerDown(Point layout);
    void PointerMove(Point layout);
    void PointerUp(Point layout);

    InputField* Focused() const { return focused_.Get(); }

private:
    void Activate(Component& control);
    void DragSlider(Point layout);
    void Wheel(Point layout, float clicks);
    void EndEditing();
    void BackKey(int key, bool down);
    Point FromWindow(float x, float y) const { return view_.ToLayout({x, y}); }

    Engine& engine_;
    DropdownList& list_;
    Letterbox view_;
    float windowWidth_ = Letterbox::LayoutWidth;
    float windowHeight_ = Letterbox::LayoutHeight;
    Ref<Component> pressed_;
    Ref<Slider> dragging_;
    Ref<ScrollRect> scrolling_;
    Point scrolledTo_;  // where the pointer was when the scroll view last moved
    Ref<InputField> focused_;
    bool pointerDown_ = false;
    bool fingerDown_ = false;
    SDL_FingerID finger_ = 0;
    int backKeysHeld_ = 0;  // one bit per key
    bool backDownInBatch_ = false;
    bool backReleasePending_ = false;
};
