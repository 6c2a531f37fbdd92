/*
 * Plays the click and closes the free-chips popup when its close button is pressed; calling
 * ClosePopup directly closes it without the sound.
 */
#include "lobby/FreeChipsPopup.h"

#include "engine/Bind.h"
#include "lobby/PopupActions.h"
#include "ui/Utilities.h"

void FreeChipsPopup::Start() {
    if (Button* close = ButtonClose.Get()) {
        close->onClick.AddListener(Bind(this, [this] {
            Utilities::PlayButtonClick();
            ClosePopup();
        }));
    }
}

void FreeChipsPopup::ClosePopup() { PopupActions::Close(*this, PopupType::POPUP_FREE_CHIPS); }
