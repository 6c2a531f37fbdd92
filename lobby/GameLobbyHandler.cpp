#include "lobby/GameLobbyHandler.h"

#include <optional>

#include "engine/Bind.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/platform/Device.h"
#include "settings/Constants.h"
#include "session/GameNetworkManager.h"
#include "session/PlayerConfig.h"
#include "settings/Preferences.h"
#include "session/WebRpcConstants.h"
#include "ui/GamePopup.h"
#include "ui/Utilities.h"

GameLobbyHandler* GameLobbyHandler::instance = nullptr;

namespace {
constexpr float TableListRefreshSeconds = 3.f;
const Decimal MinimumCash = 10;

void SetLabel(const Ref<Text>& label, const std::string& text) {
    if (Text* target = label.Get()) target->text = text;
}

void SetShown(const Ref<GameObject>& object, bool shown) {
    if (GameObject* target = object.Get()) target->SetActive(shown);
}

void SendWebRpc(const char* method) {
    MultiplayerClient* client = GameNetworkManager::Client();
    if (!client || !client->WebRpc(method, std::nullopt)) Log::Warning("GameLobbyHandler: ", method, " not sent");
}

void ShowLowFund(const char* message) {
    if (GamePopup* popups = GamePopup::Instance()) popups->ShowLowFundPopUp(message);
}
}  // namespace

void GameLobbyHandler::Start() {
    instance = this;
    Preferences::Current_Scene_Type = Constants::Scene_Type_Lobby;
}

void GameLobbyHandler::OnDestroy() {
    if (instance == this) instance = nullptr;
}

bool GameLobbyHandler::IsProgressShown() {
    GamePopup* popups = GamePopup::Instance();
    GameObject* progress = popups ? popups->ProgressDialog.Get() : nullptr;
    return progress && progress->ActiveSelf();
}

void GameLobbyHandler::StartProgress() {
    if (GamePopup* popups = GamePopup::Instance()) popups->StartProgress();
}

void GameLobbyHandler::StopProgress() {
    if (GamePopup* popups = GamePopup::Instance()) popups->StopProgress();
}

void GameLobbyHandler::SetPlayerData(const PlayerDataModel& record) {
    SetLabel(FbSignoutText, record.Action.value_or("") == "Login" ? "Login" : "Logout");
    if (const std::optional<Decimal> score = Decimal::ParseLoose(record.Score)) {
        SetLabel(Text_PlayerChips, Utilities::GetCoinsInWord(*score));
    } else {
        Log::Warning("GameLobbyHandler: player record Score is no number; chips label kept");
    }
    SetLabel(Cash_PlayerChips, Utilities::GetCoinsInWord(record.CashPoints));
    SetLabel(UserName, record.UserName);
    SetLabel(UserID, record.UserID);
}

void GameLobbyHandler::JoinPlayNowTable(const JsonUtils::PlayNowTableModel& table) {
    _playNowTableModel = table;
    std::optional<PlayerDataModel> record = PlayerConfig::GetPlayerData();
    if (!record) {
        Log::Warning("GameLobbyHandler: no stored player record; play-now table not joined");
        StopProgress();
        return;
    }
    if (table.TableFor == "Fun") {
        const std::optional<Decimal> score = Decimal::ParseLoose(record->Score);
        if (!score || *score <= Decimal(0)) {
            ShowLowFund(Constants::KEY_LOW_FUN_MSG);
            StopProgress();
            return;
        }
        Utilities::PlayButtonClick();
    } else if (table.TableFor == "Cash") {
        if (!table.IsActive) {
            ShowLowFund(Constants::KEY_LOW_CASH_MSG);
            StopProgress();
            return;
        }
        Utilities::PlayButtonClick();
        if (record->CashPoints <= MinimumCash) {
            ShowLowFund(Constants::KEY_LOW_CASH_MSG);
            StopProgress();
            return;
        }
        const Decimal brought = record->CashPoints > table.MaxBuyIn ? table.MaxBuyIn : record->CashPoints;
        if (GameNetworkManager* manager = GameNetworkManager::Instance) {
            manager->gameCashPoints = brought;
        } else {
            Log::Warning("GameLobbyHandler: no session manager to carry the cash brought to the table");
        }
        PlayerConfig::SavePlayerData(*record);
    } else {
        StopProgress();
        return;
    }
    SetShown(GameScene, true);
    GoToGamePlay();
}

Routine GameLobbyHandler::NetworkCheck(void (GameLobbyHandler::*available)(),
                                       void (GameLobbyHandler::*unavailable)()) {
    const bool reachable = Engine::Current().GetDevice().Reachability() != NetworkReachability::NotReachable;
    (this->*(reachable ? available : unavailable))();
    co_await NextFrame{};
}

void GameLobbyHandler::GoToGamePlay() {
    StartCoroutine(NetworkCheck(&GameLobbyHandler::ContinueToGameScene, &GameLobbyHandler::DisableGameScene));
}

std::string GameLobbyHandler::SqlLobbyName() const {
    switch (Type) {
        case GameType::PLAY_NOW_TABLE: return "PlayNow";
        case GameType::TEXAS_HOLDEM_TABLE: return "HoldemTable";
        case GameType::PRIVATE_TABLE: return "PrivateTable";
        case GameType::SIT_N_GO_TABLE: return "SitnGo";
        case GameType::TOURNAMENT_TABLE: return "Tournament";
        case GameType::OMAHA_TABLE: return "Omaha";
        case GameType::RICH_TABLE: return RichLobbyName;
        default: return "";
    }
}

std::optional<RoomOptions> GameLobbyHandler::PlayNowRoomOptions() const {
    const JsonUtils::PlayNowTableModel& table = _playNowTableModel;
    const std::optional<int64_t> seats = table.Maxplayer.Round(0).ToInt64();
    if (!seats || *seats < 0 || *seats > 255) {
        Log::Warning("GameLobbyHandler: play-now table with Maxplayer ", table.Maxplayer.ToString(),
                     " that is no seat count");
        return std::nullopt;
    }
    RoomOptions options;
    options.Plugins = {"TexasHoldem"};
    options.MaxPlayers = static_cast<uint8_t>(*seats);
    options.PlayerTtl = 0;
    options.CustomRoomPropertiesForLobby = {"C0"};
    JsonValue& properties = options.CustomRoomProperties;
    properties.Add("game_name", JsonValue::FromString(gameName));
    properties.Add("TableName", JsonValue::FromString(table.TableName));
    properties.Add("smallBlind", JsonValue::FromString(table.SmallBlind.ToString()));
    properties.Add("BigBlind", JsonValue::FromString(table.BigBlind.ToString()));
    properties.Add("MinBuyIn", JsonValue::FromString(table.MinBuyIn.ToString()));
    properties.Add("MaxBuyIn", JsonValue::FromString(table.MaxBuyIn.ToString()));
    properties.Add("PotAmount", JsonValue::FromString(table.PotAmount.ToString()));
    properties.Add("TableFor", JsonValue::FromString(table.TableFor));
    properties.Add("Rake", JsonValue::FromString(table.Rake.ToString()));
    properties.Add("GameType", JsonValue::FromString(SqlLobbyName()));
    properties.Add("LobbyName", JsonValue::FromString(table.LobbyName));
    return options;
}

void GameLobbyHandler::ContinueToGameScene() {
    if (!IsProgressShown()) StartProgress();
    GameNetworkManager* manager = GameNetworkManager::Instance;
    const std::optional<RoomOptions> options = PlayNowRoomOptions();
    if (!manager || !options) {
        if (!manager) Log::Warning("GameLobbyHandler: no session manager; play-now room not requested");
        FailCreateOrJoin({});
        return;
    }
    // The session manager outlives this screen, so its failure slot must not reach a destroyed lobby.
    manager->JoinOrCreateMyRoom(_playNowTableModel.LobbyName, *options, TypedLobby{SqlLobbyName(), LobbyType::SqlLobby},
                                nullptr, Bind(this, &GameLobbyHandler::FailCreateOrJoin));
}

void GameLobbyHandler::DisableGameScene() {
    SetShown(GameScene, false);
    if (GamePopup* popups = GamePopup::Instance()) popups->ShowInternetDisconnectPopUp();
}

void GameLobbyHandler::FailCreateOrJoin(const std::vector<std::string>&) {
    StopProgress();
    SetShown(GameScene, false);
}

void GameLobbyHandler::AssignHoldemTableData(std::vector<JsonUtils::HoldemNoLimitTableModel> list) {
    if (IsProgressShown()) {
        StartHoldemTableUpdate();
        SetShown(TexasHoldemTables, true);
        SetShown(TexasHoldemGameTypeSelection, false);
        StopProgress();
    }
    if (list.empty()) return;
    HoldemTableList = std::move(list);
}

void GameLobbyHandler::AssignTournamentsInfo(std::vector<JsonUtils::Tournaments> list) {
    if (IsProgressShown()) {
        StartTournamentTableUpdate();
        SetShown(TexasHoldemTournament, true);
        StopProgress();
    }
    if (list.empty()) return;
    TournamentList = std::move(list);
}

Routine GameLobbyHandler::UpdateHoldemTables() {
    while (true) {
        SendWebRpc(WebRpcConstants::GET_HOLDEM_TABLE_LIST);
        co_await WaitSeconds{TableListRefreshSeconds};
    }
}

Routine GameLobbyHandler::UpdateTournamentTables() {
    while (true) {
        SendWebRpc(WebRpcConstants::GET_TOURNAMENT_LIST);
        co_await WaitSeconds{TableListRefreshSeconds};
    }
}

void GameLobbyHandler::StartHoldemTableUpdate() {
    // One refresher at a time, whoever starts it.
    StopHoldemTableUpdate();
    HoldemTableRoutien = StartCoroutine(UpdateHoldemTables());
}

void GameLobbyHandler::StopHoldemTableUpdate() { StopCoroutine(HoldemTableRoutien); }

void GameLobbyHandler::StartTournamentTableUpdate() {
    StopTournamentTableUpdate();
    TournamentRoutien = StartCoroutine(UpdateTournamentTables());
}

void GameLobbyHandler::StopTournamentTableUpdate() { StopCoroutine(TournamentRoutien); }
