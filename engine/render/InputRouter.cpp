/*
 * Carries SDL events to the controls in two steps. HandleEvent reduces mouse and finger events to
 * a press, a movement or a release in layout pixels; the pointer methods then decide what the
 * press belongs to: the open option list, a slider drag, a scroll drag or a pending click. That
 * choice is kept in references that are read again at each event, since a control can go away
 * between two of them. The back key has its own state: a bit per held key, and a release that may
 * wait for the next BeginEvents.
 */
#include "engine/render/InputRouter.h"

#include <SDL2/SDL.h>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/render/DropdownList.h"
#include "engine/render/PointerHit.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

namespace {
// Bits of backKeysHeld_, so that two keys can hold the one back key together.
constexpr int EscapeKey = 1;
constexpr int AndroidBackKey = 2;
// Layout pixels a scroll view moves for one click of the mouse wheel.
constexpr float WheelStep = 40.f;
}  // namespace

InputRouter::InputRouter(Engine& engine, DropdownList& list) : engine_(engine), list_(list) {
    // Until the real size is set, window coordinates equal layout pixels: scale 1 and no offset.
    SetWindowSize(static_cast<int>(Letterbox::LayoutWidth), static_cast<int>(Letterbox::LayoutHeight));
}

void InputRouter::SetWindowSize(int width, int height) {
    windowWidth_ = static_cast<float>(width);
    windowHeight_ = static_cast<float>(height);
    view_ = Letterbox::Fit(windowWidth_, windowHeight_);
}

void InputRouter::BeginEvents() {
    backDownInBatch_ = false;
    if (backReleasePending_) {
        backReleasePending_ = false;
        // Down, up and down again within one batch leaves a release pending while the key is held.
        // That release is dropped here, and the later key-up does it.
        if (backKeysHeld_ == 0) engine_.GetInput().SetBackKeyHeld(false);
    }
}

// The engine's back key goes up with the last key that holds it: with both down the bits are 3,
// and letting go of Escape leaves 2, so nothing is released yet.
void InputRouter::BackKey(int key, bool down) {
    if (down) {
        backKeysHeld_ |= key;
        backDownInBatch_ = true;
        engine_.GetInput().SetBackKeyHeld(true);
        return;
    }
    backKeysHeld_ &= ~key;
    if (backKeysHeld_ != 0) return;
    if (backDownInBatch_) {
        backReleasePending_ = true;
    } else {
        engine_.GetInput().SetBackKeyHeld(false);
    }
}

void InputRouter::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            engine_.RequestQuit();
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) SetWindowSize(event.window.data1, event.window.data2);
            // A minimised desktop window is the desktop's way of going to the background.
            if (event.window.event == SDL_WINDOWEVENT_MINIMIZED) engine_.SetApplicationPaused(true);
            if (event.window.event == SDL_WINDOWEVENT_RESTORED) engine_.SetApplicationPaused(false);
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            engine_.SetApplicationPaused(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            engine_.SetApplicationPaused(false);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touches arrive as finger events; SDL's mouse copies of them are left out.
            if (event.button.button != SDL_BUTTON_LEFT || event.button.which == SDL_TOUCH_MOUSEID) break;
            if (event.type == SDL_MOUSEBUTTONDOWN) {
                // Remembered so that motion and a button release with no press before them are
                // ignored.
                pointerDown_ = true;
                PointerDown(FromWindow(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
            } else if (pointerDown_) {
                pointerDown_ = false;
                PointerUp(FromWindow(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
            }
            break;
        case SDL_MOUSEMOTION:
            if (pointerDown_ && event.motion.which != SDL_TOUCH_MOUSEID) {
                PointerMove(FromWindow(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)));
            }
            break;
        case SDL_MOUSEWHEEL: {
            if (event.wheel.which == SDL_TOUCH_MOUSEID) break;
            // A flipped wheel reports the opposite sign; negating it keeps positive clicks turning
            // away from the user.
            const float clicks = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.preciseY
                                                                                  : event.wheel.preciseY;
            Wheel(FromWindow(static_cast<float>(event.wheel.mouseX), static_cast<float>(event.wheel.mouseY)), clicks);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // One finger at a time: the first one down drives the pointer.
            if (fingerDown_ && event.tfinger.fingerId != finger_) break;
            if (!fingerDown_ && event.type != SDL_FINGERDOWN) break;
            // SDL gives finger positions as fractions of the window: x 0.5 in a window 1600 wide
            // becomes 800 before the letterbox is applied.
            const Point at = FromWindow(event.tfinger.x * windowWidth_, event.tfinger.y * windowHeight_);
            if (event.type == SDL_FINGERDOWN) {
                fingerDown_ = true;
                finger_ = event.tfinger.fingerId;
                PointerDown(at);
            } else if (event.type == SDL_FINGERMOTION) {
                PointerMove(at);
            } else {
                fingerDown_ = false;
                PointerUp(at);
            }
            break;
        }
        case SDL_TEXTINPUT:
            if (InputField* field = Focused(); field && field->IsActiveAndEnabled()) field->Type(event.text.text);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const bool down = event.type == SDL_KEYDOWN;
            const SDL_Keycode key = event.key.keysym.sym;
            if (key == SDLK_ESCAPE || key == SDLK_AC_BACK) {
                // Without this, an Escape still held after closing the option list would repeat
                // and press the back key.
                if (down && event.key.repeat) break;
                // Escape first closes an open option list, as a press outside it would.
                if (down && key == SDLK_ESCAPE && list_.Current()) {
                    list_.Close();
                    break;
                }
                BackKey(key == SDLK_ESCAPE ? EscapeKey : AndroidBackKey, down);
                break;
            }
            InputField* field = Focused();
            if (!down || !field) break;
            // A field that was hidden or disabled while focused loses the focus at the next key
            // press.
            if (!field->IsActiveAndEnabled()) {
                EndEditing();
            } else if (key == SDLK_BACKSPACE) {
                field->Backspace();
            } else if (key == SDLK_RETURN || key == SDLK_KP_ENTER) {
                EndEditing();
            } else if (key == SDLK_v && (event.key.keysym.mod & KMOD_CTRL) && SDL_HasClipboardText()) {
                char* pasted = SDL_GetClipboardText();
                field->Type(pasted);
                // SDL hands over ownership of the clipboard text, so it is freed here.
                SDL_free(pasted);
            }
            break;
        }
        default:
            break;
    }
}

void InputRouter::PointerDown(Point layout) {
    pressed_.Reset();
    // The open list takes the whole press: a control under it is not pressed, even when the press
    // misses the rows and just closes the list.
    if (list_.Current()) {
        const int row = list_.RowAt(layout);
        // Chosen before closing, because Current gives nullptr once the list is closed.
        if (row >= 0) list_.Current()->SetValue(row);
        list_.Close();
        return;
    }
    // The reference can still be set while Current gives nullptr, as for a hidden drop-down.
    // Dropping it keeps the list from coming back when that drop-down is shown again.
    list_.Close();
    const PointerHit hit = PointerHit::At(engine_.Scenes(), layout);
    // A press on the focused field itself goes on with the editing; one on empty canvas also ends
    // it.
    if (focused_ && hit.control != static_cast<Component*>(focused_.Get())) EndEditing();
    if (!hit.control) {
        scrolling_ = PointerHit::ScrollAt(engine_.Scenes(), layout);
        scrolledTo_ = layout;
        return;
    }
    // A control that is not interactable still absorbs the press, so a drag that starts on it does
    // not scroll the view behind.
    if (!PointerHit::Interactable(*hit.control)) return;
    if (auto* slider = dynamic_cast<Slider*>(hit.control)) {
        dragging_ = slider;
        DragSlider(layout);
        return;
    }
    pressed_ = hit.control;
}

void InputRouter::PointerMove(Point layout) {
    if (dragging_) DragSlider(layout);
    if (ScrollRect* scroll = scrolling_.Get()) {
        // Dragging from y 300 to 280 scrolls by +20. The remembered point then moves along, so
        // that each event adds just its own distance.
        scroll->ScrollBy(scrolledTo_.y - layout.y);
        scrolledTo_ = layout;
    }
}

void InputRouter::PointerUp(Point layout) {
    if (scrolling_) {
        // The release counts as a last movement, so the distance since the previous motion event
        // is not lost.
        PointerMove(layout);
        scrolling_.Reset();
        return;
    }
    if (dragging_) {
        DragSlider(layout);
        dragging_.Reset();
        return;
    }
    Component* pressed = pressed_.Get();
    pressed_.Reset();
    if (!pressed) return;
    // Tested again at the release, since the control may have moved, been covered or been disabled
    // since the press.
    const PointerHit hit = PointerHit::At(engine_.Scenes(), layout);
    if (hit.control == pressed && PointerHit::Interactable(*pressed)) Activate(*pressed);
}

void InputRouter::DragSlider(Point layout) {
    Slider* slider = dragging_.Get();
    // Checked at each movement: a slider that goes away or stops being interactable ends the drag,
    // and it takes a new press to start another.
    if (!slider || !PointerHit::Interactable(*slider)) {
        dragging_.Reset();
        return;
    }
    const Point unit = ObjectRect::Of(slider->gameObject()).ToUnit(layout);
    // Maps -1 to 1 across the slider onto 0 to 1: a unit x of 0.5 gives 1.5 / 2 = 0.75.
    slider->SetNormalizedValue((unit.x + 1.f) / 2.f);
}

// A wheel turned away from the user (positive clicks) shows what lies above.
void InputRouter::Wheel(Point layout, float clicks) {
    // One click away from the user scrolls by -40, the same sign as dragging the content down.
    if (ScrollRect* scroll = PointerHit::ScrollAt(engine_.Scenes(), layout)) scroll->ScrollBy(-clicks * WheelStep);
}

void InputRouter::Activate(Component& control) {
    if (auto* button = dynamic_cast<Button*>(&control)) {
        button->Press();
    } else if (auto* toggle = dynamic_cast<Toggle*>(&control)) {
        toggle->Press();
    } else if (auto* field = dynamic_cast<InputField*>(&control)) {
        field->Focus();
        // A field that did not take the focus is not remembered, and text input is not started for
        // it.
        if (!field->IsFocused()) return;
        focused_ = field;
        SDL_StartTextInput();
    } else if (auto* dropdown = dynamic_cast<Dropdown*>(&control)) {
        if (!dropdown->options.empty()) list_.Open(*dropdown);
    }
}

void InputRouter::EndEditing() {
    InputField* field = focused_.Get();
    // Cleared before EndEdit is called, so that Focused already gives nullptr while it runs.
    focused_.Reset();
    SDL_StopTextInput();
    if (field) field->EndEdit();
}
