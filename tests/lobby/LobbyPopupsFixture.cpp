/*
 * Puts together a lobby with its popups for the tests derived from it, and offers helpers that
 * read calls, popups and sounds back. SetUp works from the outside in: service, managers and
 * player record first, then the lobby and its popups, and a single frame at the end to start them.
 * TearDown takes the test's objects out of the statics again.
 */
#include "tests/lobby/LobbyPopupsFixture.h"

#include "art/AssetPaths.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "scenes/LobbyPopupsBuilder.h"
#include "scenes/SharedManagersBuilder.h"
#include "session/GameNetworkManager.h"
#include "session/InAppStore.h"
#include "session/PlayerConfig.h"
#include "settings/Preferences.h"
#include "tests/support/RecordingAudioBackend.h"
#include "ui/AlertDialogController.h"

void LobbyPopupsFixture::SetUp() {
    Preferences::ResetProcessValues();
    GameNetworkManager::SetClient(&service);
    service.SetConnected(true);
    GameObject::Create("GameNetworkManager")->AddComponent<GameNetworkManager>();
    popups = BuildGamePopup();
    GameObject* alert = GameObject::Create("Alert", &popups->gameObject());
    // The panel has to be the first child, as the message and the button are attached through
    // Child(0).
    GameObject::Create("Panel", alert);
    alert->SetActive(false);
    auto* controller = alert->AddComponent<AlertDialogController>();
    controller->TextMessage = GameObject::Create("Message", alert->Child(0))->AddComponent<Text>();
    controller->ButtonOk = GameObject::Create("Ok", alert->Child(0))->AddComponent<Button>();
    popups->AlertDialog = alert;
    BuildGameSoundManger();

    PlayerDataModel record;
    record.UserID = "u1";
    record.PlayerId = "PK-77";
    record.SessionKey = "session-1";
    record.UserName = "Ravi";
    record.ProfilePicUrl = "http://pics/god1.png";
    // Stored before the lobby exists, so that requests made as it starts already find the user.
    PlayerConfig::SavePlayerData(record);

    GameObject* root = GameObject::Create("Lobby");
    lobby = root->AddComponent<GameLobbyHandler>();
    auto* name = GameObject::Create("UserName", root)->AddComponent<Text>();
    name->text = "Ravi";
    lobby->UserName = name;
    GameObject* bonusButton = GameObject::Create("ButtonBonus", root);
    bonusButton->SetSize(180.f, 60.f);
    lobby->Text_BonusTimer = GameObject::Create("Text", bonusButton)->AddComponent<Text>();
    lobby->GetBonusImg = GameObject::Create("GetBonusImg", bonusButton);
    lobby->GetBonusImg->SetActive(false);
    lobby->BonusOverlay = BuildBonusOverlay(*bonusButton);
    host = GameObject::Create("GamePopups", root);
    BuildLobbyPopups(*host, *lobby);
    driver.StepFrame();
}

void LobbyPopupsFixture::TearDown() {
    GameNetworkManager::SetClient(nullptr);
    // A test may have installed a store of its own; the static must not keep pointing to it after
    // the test.
    InAppStore::SetCurrent(nullptr);
}

std::vector<std::map<std::string, std::string>> LobbyPopupsFixture::Calls(const std::string& method) const {
    std::vector<std::map<std::string, std::string>> calls;
    for (const auto& request : service.RequestsOf("WebRpc")) {
        // A call without parameters is kept as an empty map, so the length of the result still
        // equals the number of calls.
        if (request.Name == method) calls.push_back(request.Parameters.value_or(std::map<std::string, std::string>{}));
    }
    return calls;
}

// Returns false when the popup, the path or the button on it does not exist, and also when the
// button itself refuses the press. Callers therefore assert on the result.
bool LobbyPopupsFixture::Press(PopupType type, const std::string& path) {
    GameObject* popup = Popup(type);
    GameObject* target = popup ? popup->Find(path) : nullptr;
    Button* button = target ? target->GetComponent<Button>() : nullptr;
    return button && button->Press();
}

std::string LobbyPopupsFixture::AlertText() const {
    GameObject* alert = popups->AlertDialog.Get();
    return alert && alert->ActiveSelf() ? alert->GetComponent<AlertDialogController>()->TextMessage->text : "";
}

size_t LobbyPopupsFixture::Clicks() { return driver.Audio().CountPlayed(AssetPaths::SoundClick); }
