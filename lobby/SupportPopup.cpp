#include "lobby/SupportPopup.h"

#include "engine/Bind.h"
#include "engine/GameObject.h"
#include "ui/GamePopup.h"
#include "ui/Utilities.h"

void SupportPopup::Start() {
    if (Button* close = ButtonClose.Get()) {
        close->onClick.AddListener(Bind(this, [this] {
            Utilities::PlayButtonClick();
            ClosePopup();
        }));
    }
}

void SupportPopup::ClosePopup() {
    GamePopup* popups = GamePopup::Instance();
    if (!popups) return;
    RoutineHandle closing = StartCoroutine(popups->CloseGamePopUp(PopupType::POPUP_SUPPORT, nullptr));
    // The settings open once the close is over: a close empties the open-popup slot when it ends,
    // and the reopened settings must be in it for the back key.
    popups->StartCoroutine(ReopenSettings(popups, closing));
}

Routine SupportPopup::ReopenSettings(Ref<GamePopup> popups, RoutineHandle closing) {
    co_await WaitFor{&closing};
    if (GamePopup* manager = popups.Get()) manager->ShowGamePopUp(PopupType::POPUP_SETTING, nullptr);
}

void SupportPopup::ShowPopup() { gameObject().SetActive(true); }

void SupportPopup::HidePopup() { gameObject().SetActive(false); }
