/*
 * Sets up a scene that plays recorded events on a full table view. Register keeps the recording in
 * the scene's build function and also claims the lobby's scene name; Build creates the managers,
 * stores a sample local player, switches the table on and only then starts the replay. The player
 * has to be stored and the table in place before the first event is played.
 */
#include "scenes/ReplayScene.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/platform/Device.h"
#include "engine/SceneManager.h"
#include "engine/audio/AudioSource.h"
#include "art/AssetPaths.h"
#include "engine/ui/Text.h"
#include "scenes/ReplayClient.h"
#include "scenes/SharedManagersBuilder.h"
#include "scenes/TableViewBuilder.h"
#include "session/GameNetworkManager.h"
#include "session/PlayerConfig.h"
#include "session/PlayerDataModel.h"
#include "session/QuorixUtils.h"
#include "ui/GamePopup.h"
#include "ui/GameSoundManger.h"
#include "settings/Constants.h"
#include "ui/BackButtonHandler.h"

namespace {
// The picture address is that of actor 1, the number ReplayClient reports for the local player.
PlayerDataModel LocalPlayer() {
    PlayerDataModel player;
    player.QuorixID = 1;
    player.UserID = ReplayScene::LocalAccount;
    player.UserName = "Ravi";
    player.Score = "5000.5";
    player.CashPoints = 100000;
    player.ProfilePicUrl = ReplayClient::PictureAddress(1);
    return player;
}

}  // namespace

void ReplayScene::Register(SceneManager& scenes, std::vector<ReplayEvent> events, ReplayPacing pacing,
                           bool handHistoryOpen) {
    // The events are moved into the closure once and passed on by reference, so the scene can be
    // built again from the same recording.
    scenes.Register(Name, [events = std::move(events), pacing, handHistoryOpen](Scene& scene) {
        Build(scene, events, pacing, handHistoryOpen);
    });
    // A replay has no lobby: leaving its table (the exit question's Yes) ends the program.
    scenes.Register(Constants::Scene_Type_Lobby, [](Scene&) { Engine::Current().GetDevice().Quit(); });
}

void ReplayScene::Build(Scene&, const std::vector<ReplayEvent>& events, const ReplayPacing& pacing,
                        bool handHistoryOpen) {
    GameObject* replayObject = GameObject::Create("Replay");
    // The back key behaves as at any table: it asks the exit question.
    replayObject->AddComponent<BackButtonHandler>();
    // Added early but idle until Play is called at the end of this method.
    auto* replay = replayObject->AddComponent<TableReplay>();

    GameObject::Create("GameNetworkManager")->AddComponent<GameNetworkManager>();
    GamePopup* popups = BuildGamePopup();
    BuildGameSoundManger();
    // Stored first, because SaveUserInQuorix is given no player of its own.
    PlayerConfig::SavePlayerData(LocalPlayer());
    QuorixUtils::SaveUserInQuorix();

    GameObject* lobby = GameObject::Create("Lobby");
    lobby->SetSize(1280.f, 720.f);
    lobby->SetPosition({640.f, 360.f, 0.f});
    // The table view takes the popup manager by reference, so the popups must exist by now. It is
    // switched on before Play so that events meet an active table.
    BuildTableView(lobby, *popups)->SetActive(true);
    replay->Play(events, pacing);
    if (handHistoryOpen) replay->OpenHandHistory();
}
