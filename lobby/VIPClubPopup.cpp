/*
 * Connects the two buttons once on start: close goes through the popup manager's closing routine,
 * while cancel deactivates the object directly and bypasses it. A button that is not set is
 * skipped.
 */
#include "lobby/VIPClubPopup.h"

#include "engine/Bind.h"
#include "engine/GameObject.h"
#include "lobby/PopupActions.h"
#include "ui/Utilities.h"

void VIPClubPopup::Start() {
    if (Button* close = ButtonClose.Get()) {
        close->onClick.AddListener(Bind(this, [this] {
            Utilities::PlayButtonClick();
            ClosePopup();
        }));
    }
    if (Button* cancel = ButtonCancel.Get()) {
        cancel->onClick.AddListener(Bind(this, [this] {
            Utilities::PlayButtonClick();
            gameObject().SetActive(false);
        }));
    }
}

void VIPClubPopup::ClosePopup() { PopupActions::Close(*this, PopupType::POPUP_VIP_CLUB); }
