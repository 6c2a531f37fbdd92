/*
 * Shows popups by activating them and growing their panel, and hides them by shrinking it first.
 * The general show methods record the popup in the Preferences slot; the closing routine waits out
 * the animation, empties the slot and deactivates the object. The low-fund and disconnect popups
 * bypass the slot, so the back key does not see them as open.
 */
#include "ui/GamePopup.h"

#include "engine/Bind.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "settings/Constants.h"
#include "settings/Preferences.h"
#include "ui/AlertDialogController.h"
#include "ui/Delayed.h"
#include "ui/LobbyScreen.h"

// Set in Start, later than _instance, which Awake sets; between the two this can be null while
// Instance() already answers.
GamePopup* GamePopup::instance = nullptr;
Ref<GamePopup> GamePopup::_instance;

void GamePopup::Awake() {
    // The newest manager, with the popups of the newest screen, takes over; keeping the older
    // one as well would pile up a set of hidden popups with every screen change.
    if (GamePopup* older = _instance.Get(); older && older != this) {
        // Callers must not reach the older manager while it waits for its end; they find null
        // until this one's Start.
        if (instance == older) instance = nullptr;
        GameObject::Destroy(&older->gameObject());
    }
    _instance = this;
    if (!gameObject().Parent()) GameObject::DontDestroyOnLoad(&gameObject());
}

void GamePopup::Start() { instance = this; }

void GamePopup::OnDestroy() {
    // A replaced manager may go after the newer one has started, and must not clear its pointer.
    if (instance == this) instance = nullptr;
}

void GamePopup::SetPopup(PopupType type, GameObject* popup) {
    const int index = static_cast<int>(type);
    // A type outside 1 to 10 is ignored, and slot 0 is never filled.
    if (index >= 1 && index <= 10) Popups[static_cast<size_t>(index)] = popup;
}

GameObject* GamePopup::PopupOf(PopupType type) const {
    const int index = static_cast<int>(type);
    return index >= 1 && index <= 10 ? Popups[static_cast<size_t>(index)].Get() : nullptr;
}

// The given object counts only with NONE; with another type it is ignored, even if that type has
// no popup.
GameObject* GamePopup::Resolve(PopupType type, GameObject* given) const {
    return type == PopupType::NONE ? given : PopupOf(type);
}

void GamePopup::PopIn(GameObject& popup) {
    popup.SetActive(true);
    GameObject* panel = popup.Child(0);
    if (!panel) {
        // The popup stays shown, only without the animation.
        Log::Warning("popup \"", popup.Path(), "\" has no panel to animate");
        return;
    }
    animationScal.emplace(panel, Vector3::Zero(), Vector3::One(), AnimateTime, &animationCurve);
}

void GamePopup::PopOut(GameObject& popup) {
    if (GameObject* panel = popup.Child(0)) {
        animationScal.emplace(panel, Vector3::One(), Vector3::Zero(), AnimateTime, &animationCurve);
    }
}

void GamePopup::ShowGamePopUp(PopupType _popup, GameObject* _gameobject) {
    ShowGamePopUp(Resolve(_popup, _gameobject));
}

void GamePopup::ShowGamePopUp(GameObject* _gameobject) {
    if (!_gameobject) return;
    // Recorded before the animation starts, so the back key can close a popup that is still
    // growing.
    Preferences::SetActivePopup(_gameobject, true);
    PopIn(*_gameobject);
}

Routine GamePopup::CloseGamePopUp(PopupType _popup, GameObject* _gameobject) {
    return Close(this, Resolve(_popup, _gameobject));
}

Routine GamePopup::CloseGamePopUp(GameObject* _gameobject) { return Close(this, _gameobject); }

// Static and holding Refs, because it runs on the caller's object while the manager or the popup
// may be destroyed during the wait. The popup is therefore looked up again afterwards. If either
// is missing at the start, the slot is left as it was.
Routine GamePopup::Close(Ref<GamePopup> manager, Ref<GameObject> popup) {
    if (!manager || !popup) co_return;
    manager->PopOut(*popup);
    co_await WaitSeconds{manager->AnimateTime};
    // Any completed close empties the slot, whichever popup it held.
    Preferences::SetActivePopup(nullptr, false);
    if (GameObject* object = popup.Get()) object->SetActive(false);
}

void GamePopup::ShowAlert(const std::string& message) {
    GameObject* alert = AlertDialog.Get();
    AlertDialogController* controller = alert ? alert->GetComponent<AlertDialogController>() : nullptr;
    if (!controller) {
        Log::Warning("alert dialog missing; message not shown: ", message);
        return;
    }
    controller->Show(message);
}

void GamePopup::ShowYesNoAlert(const std::string& message) {
    if (Text* text = YesNoPopupMessage.Get()) text->text = message;
    ShowGamePopUp(YesNoPopup.Get());
}

void GamePopup::StartProgress() {
    if (GameObject* dialog = ProgressDialog.Get()) dialog->SetActive(true);
}

void GamePopup::StopProgress() {
    if (GameObject* dialog = ProgressDialog.Get()) dialog->SetActive(false);
}

void GamePopup::ShowLowFundPopUp(const std::string& msg) {
    GameObject* popup = LowFundPopUp.Get();
    if (!popup) return;
    popup->SetActive(true);
    if (Text* text = LowFundPopUpText.Get()) text->text = msg;
    PopIn(*popup);
}

void GamePopup::HideLowFundPopUp() {
    GameObject* popup = LowFundPopUp.Get();
    if (!popup) return;
    PopOut(*popup);
    // The popup has to stay active until its panel has shrunk. The call runs on the shared host,
    // so hiding this manager does not stop it.
    Delayed::Function(Bind(popup, [popup] { popup->SetActive(false); }), AnimateTime);
}

void GamePopup::OnClickOkLowFundPopUp() {
    LobbyScreen* lobby = LobbyScreen::Current();
    GameObject* gameScene = lobby ? lobby->GameSceneObject() : nullptr;
    const bool atTable = gameScene && gameScene->ActiveSelf();
    HideLowFundPopUp();
    // In the lobby the button only closes the popup; at a table it also switches the table view
    // off and loads the lobby scene.
    if (atTable) {
        gameScene->SetActive(false);
        Engine::Current().Scenes().LoadScene(Constants::Scene_Type_Lobby);
    }
}

void GamePopup::ShowInternetDisconnectPopUp() {
    GameObject* popup = InternetDisconnectPopUp.Get();
    // A repeated report while the popup is up must not restart its animation.
    if (!popup || popup->ActiveSelf()) return;
    PopIn(*popup);
}

void GamePopup::OnClickYes() { Engine::Current().Scenes().LoadScene(Constants::Scene_Type_Login); }
