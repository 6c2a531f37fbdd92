/*
 * Spaces out the back key's actions and gives each one to the first taker. Update counts frames
 * and calls HandlePress, which tries the open popup, then the lobby's panels, and asks about
 * leaving only when none of them took the key.
 */
#include "ui/BackButtonHandler.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "settings/Constants.h"
#include "settings/Preferences.h"
#include "ui/GamePopup.h"
#include "ui/LobbyScreen.h"

void BackButtonHandler::Update() {
    // Counts frames with the key up as well, so a press after 6 or more quiet frames acts at once.
    ++waitcounter;
    if (!Engine::Current().GetInput().GetBackKey()) return;
    if (waitcounter < RepeatFrames) return;
    waitcounter = 0;
    HandlePress();
}

void BackButtonHandler::HandlePress() {
    GamePopup* popups = GamePopup::instance;
    if (Preferences::IsPopupOpen) {
        GameObject* open = Preferences::ActivePopup.Get();
        if (open && popups) {
            StartCoroutine(popups->CloseGamePopUp(open));
            return;
        }
        // The popup went with its screen: the slot is stale, and the key goes on as with none open.
        Preferences::SetActivePopup(nullptr, false);
    }
    LobbyScreen* lobby = LobbyScreen::Current();
    if (Preferences::Current_Scene_Type != Constants::Scene_Type_GamePlay && lobby) {
        if (lobby->IsHoldemListShown()) {
            // The buy-in panel is tested first and leaves the table list for the next press: one
            // press, one step back.
            if (lobby->IsBuyInPanelShown()) {
                lobby->CancelBuyIn();
            } else {
                lobby->HideHoldemTables();
            }
            return;
        }
        if (lobby->IsPrivateTableFormShown()) {
            lobby->HidePrivateTableForm();
            return;
        }
        GameObject* buyChips = popups ? popups->PopupOf(PopupType::POPUP_BUY_CHIPS) : nullptr;
        if (buyChips && buyChips->ActiveSelf()) {
            StartCoroutine(popups->CloseGamePopUp(PopupType::POPUP_BUY_CHIPS, nullptr));
            return;
        }
    }
    if (popups) popups->ShowYesNoAlert(ExitQuestion);
}
