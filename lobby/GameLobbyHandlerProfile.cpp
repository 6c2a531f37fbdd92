// The profile picture: an avatar chosen in the profile popup, or an uploaded picture, registered
// with the back end ("updateprofilepic") and shown once the back end confirms it.
#include <any>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "lobby/BackendCall.h"
#include "lobby/GameLobbyHandler.h"
#include "lobby/LobbyPicture.h"
#include "lobby/SettingsPopup.h"
#include "session/PlayerConfig.h"
#include "session/WebRpcConstants.h"
#include "ui/GamePopup.h"

void GameLobbyHandler::UpdateAvtarImage(const Object*, const std::any& record) {
    const auto* avatar = std::any_cast<JsonUtils::AvtarPojo>(&record);
    if (!avatar) {
        Log::Warning("GameLobbyHandler: \"UpdateImage\" came without its avatar; ignored");
        return;
    }
    UpdateUserImage(avatar->Image);
    if (GamePopup* popups = GamePopup::Instance()) popups->StartProgress();
}

void GameLobbyHandler::UpdateUserImage(const std::string& address) {
    BackendCall::Send(WebRpcConstants::UPDATE_USER_IMAGE, {{"UserId", BackendCall::UserId()}, {"PicUrl", address}});
}

void GameLobbyHandler::UpdateUserProfileImage(const Object*, const std::any& record) {
    const auto* avatar = std::any_cast<JsonUtils::AvtarPojo>(&record);
    if (!avatar) {
        Log::Warning("GameLobbyHandler: \"UpdateImageProfilePic\" came without its picture; ignored");
        return;
    }
    GamePopup* popups = GamePopup::Instance();
    if (popups) StartCoroutine(popups->CloseGamePopUp(PopupType::POPUP_AVTAR_PROFILE, nullptr));
    if (std::optional<PlayerDataModel> stored = PlayerConfig::GetPlayerData()) {
        stored->ProfilePicUrl = avatar->Image;
        PlayerConfig::SavePlayerData(*stored);
        // The header shows the record's picture; the settings popup shows the same one.
        SetPlayerData(*stored);
    } else {
        Log::Warning("GameLobbyHandler: no stored player record to take the new picture");
    }
    GameObject* host = GamePopups.Get();
    if (SettingsPopup* settings = host ? host->GetComponentInChildren<SettingsPopup>(true) : nullptr) {
        LobbyPicture::Show(settings->ProfileImage.Get(), avatar->Image);
    }
    if (popups) popups->StopProgress();
}
