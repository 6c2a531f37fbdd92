#include "login/GameLoginHandler.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "settings/Constants.h"
#include "settings/Preferences.h"

GameLoginHandler* GameLoginHandler::instance = nullptr;

void GameLoginHandler::Start() {
    instance = this;
    Preferences::Current_Scene_Type = Constants::Scene_Type_Login;
}

void GameLoginHandler::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void GameLoginHandler::HideProgress() {
    if (GameObject* progress = ProgressDialog.Get()) progress->SetActive(false);
}

void GameLoginHandler::Alert(const std::string& message) {
    if (AlertDialogController* alert = AlertDialog.Get()) {
        alert->Show(message);
    } else {
        Log::Warning("GameLoginHandler: no alert dialog; message not shown: ", message);
    }
}

void GameLoginHandler::OnCreateProfile() { Engine::Current().Scenes().LoadScene(Constants::Scene_Type_Lobby); }

void GameLoginHandler::AlreadyLogin() {
    HideProgress();
    Alert(AlreadyLoginMessage);
}

void GameLoginHandler::InActivePlayer(const std::string& msg, bool isEmailVerified, const std::string& Email) {
    HideProgress();
    Alert(msg);
    if (!isEmailVerified) {
        if (AlertDialogController* alert = AlertDialog.Get()) {
            alert->VerifyEmail(Email);
            alert->Show();
        }
    }
    if (GameObject* webLogin = WebLoginPanel.Get()) webLogin->SetActive(false);
}

void GameLoginHandler::ShowForgetPasswaord(const std::string& msg) { Alert(msg); }
