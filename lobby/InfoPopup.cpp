/*
 * Wires the close button, if there is one, to PlayButtonClick and then ClosePopup, which hands the
 * closing to PopupActions.
 */
#include "lobby/InfoPopup.h"

#include "engine/Bind.h"
#include "lobby/PopupActions.h"
#include "ui/Utilities.h"

void InfoPopup::Start() {
    if (Button* close = ButtonClose.Get()) {
        close->onClick.AddListener(Bind(this, [this] {
            Utilities::PlayButtonClick();
            ClosePopup();
        }));
    }
}

void InfoPopup::ClosePopup() { PopupActions::Close(*this, PopupType::POPUP_INFO); }
