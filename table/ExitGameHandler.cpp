/*
 * Handles the two buttons of the exit question. No only closes the popup, while Yes first looks
 * for an active table view: without one it quits the application, otherwise it hides the table,
 * starts loading the lobby and asks the session manager to leave the room. The result comes back
 * through static callbacks, which reach the managers by their global accessors. The completion
 * callback lowers the progress dialog raised on the way out and then connects to the server again.
 */
#include "table/ExitGameHandler.h"

#include "engine/Bind.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/platform/Device.h"
#include "settings/Constants.h"
#include "session/GameNetworkManager.h"
#include "settings/Preferences.h"
#include "ui/GamePopup.h"
#include "ui/LobbyScreen.h"
#include "ui/Utilities.h"

void ExitGameHandler::Awake() {
    if (Button* yes = Button_Yes.Get()) yes->onClick.AddListener(Bind(this, &ExitGameHandler::OnClickYes));
    if (Button* no = Button_No.Get()) no->onClick.AddListener(Bind(this, &ExitGameHandler::OnClickNo));
}

void ExitGameHandler::OnClickYes() {
    Utilities::PlayButtonClick();
    ExitToGamePlay();
}

void ExitGameHandler::OnClickNo() {
    Utilities::PlayButtonClick();
    CloseQuestion();
}

void ExitGameHandler::CloseQuestion() {
    GamePopup* popups = GamePopup::Instance();
    // With no popup manager there is nothing to run the close animation, so the question is simply
    // switched off.
    if (!popups) {
        gameObject().SetActive(false);
        return;
    }
    // The animation runs as a coroutine of this component, so it is started only while the object
    // is active in the hierarchy.
    if (gameObject().ActiveInHierarchy()) StartCoroutine(popups->CloseGamePopUp(&gameObject()));
}

void ExitGameHandler::ShowYesNoPopup(const std::string& message) {
    if (Text* text = PopupMessage.Get()) text->text = message;
}

void ExitGameHandler::ExitToGamePlay() {
    LobbyScreen* lobby = LobbyScreen::Current();
    GameObject* tableView = lobby ? lobby->GameSceneObject() : nullptr;
    // A missing lobby screen, a missing table view and a table view already switched off all count
    // as being away from a table.
    if (!tableView || !tableView->ActiveSelf()) {
        Engine::Current().GetDevice().Quit();
        return;
    }
    CloseQuestion();
    // The lobby screen replaces this one before the close animation ends; the slot must not
    // keep pointing at a popup that is about to go.
    Preferences::SetActivePopup(nullptr, false);
    tableView->SetActive(false);
    Engine::Current().Scenes().LoadSceneAsync(Constants::Scene_Type_Lobby);
    if (GameNetworkManager* network = GameNetworkManager::Instance) {
        network->LeaveMyRoom(&ExitGameHandler::OnLeaveMyRoomSuccess, &ExitGameHandler::OnLeaveMyRoomFailure,
                             &ExitGameHandler::OnLeaveMyRoomProcessComplete);
    } else {
        Log::Warning("exit question: no session manager; the room is not left");
    }
    if (GamePopup* popups = GamePopup::Instance()) popups->StartProgress();
}

void ExitGameHandler::OnLeaveMyRoomSuccess() {
    if (GamePopup* popups = GamePopup::Instance()) popups->StartProgress();
}

// The lobby is loading already; the progress dialog stays until the service is back on master.
void ExitGameHandler::OnLeaveMyRoomFailure() {}

void ExitGameHandler::OnLeaveMyRoomProcessComplete() {
    if (GamePopup* popups = GamePopup::Instance()) popups->StopProgress();
    if (GameNetworkManager* network = GameNetworkManager::Instance) network->ConnectToServer();
}
