/*
 * Hands both calls to the popup manager when there is one; a close without a manager still clears
 * the active-popup preference.
 */
#include "lobby/PopupActions.h"

#include "engine/Component.h"
#include "settings/Preferences.h"
#include "ui/GamePopup.h"

void PopupActions::Close(Component& runner, PopupType type) {
    if (GamePopup* popups = GamePopup::Instance()) runner.StartCoroutine(popups->CloseGamePopUp(type, nullptr));
    Preferences::SetActivePopup(nullptr, false);
}

void PopupActions::Show(PopupType type) {
    if (GamePopup* popups = GamePopup::Instance()) popups->ShowGamePopUp(type, nullptr);
}
