/*
 * Wires the menu popup's buttons on Awake: the close button runs ClosePopup, while those in the
 * list just play the click.
 */
#include "table/MenuPopup.h"

#include "engine/Bind.h"
#include "engine/GameObject.h"
#include "settings/Preferences.h"
#include "ui/GamePopup.h"
#include "ui/Utilities.h"

void MenuPopup::Awake() {
    if (Button* close = ButtonClose.Get()) {
        close->onClick.AddListener(Bind(this, &MenuPopup::ClosePopup));
    }
    // These entries have no action at the table yet; they answer with the click alone.
    for (const Ref<Button>* button : {&ButtonCloseMenu, &ButtonSwitchTable, &ButtonStartup, &ButtonStore,
                                      &ButtonHowToPlay, &ButtonSetting}) {
        if (Button* target = button->Get()) target->onClick.AddListener([] { Utilities::PlayButtonClick(); });
    }
}

void MenuPopup::ClosePopup() {
    Utilities::PlayButtonClick();
    // The closing coroutine needs the popup manager and an active object; without them it is
    // skipped, but the active popup is still cleared below.
    if (GamePopup* popups = GamePopup::Instance(); popups && gameObject().ActiveInHierarchy()) {
        StartCoroutine(popups->CloseGamePopUp(PopupType::POPUP_MENU, nullptr));
    }
    Preferences::SetActivePopup(nullptr, false);
}
