// The way into a table: the table-kind buttons' funds tests, the room requests of every table
// kind, the private tables and the fallback creation.
#include <optional>

#include "engine/Bind.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/platform/Device.h"
#include "lobby/GameLobbyHandler.h"
#include "lobby/NumberText.h"
#include "lobby/RoomCode.h"
#include "session/GameNetworkManager.h"
#include "session/PlayerConfig.h"
#include "session/WebRpcConstants.h"
#include "settings/Constants.h"
#include "settings/Preferences.h"
#include "ui/GamePopup.h"
#include "ui/Utilities.h"

namespace {
const Decimal MinimumCash = 10;
constexpr uint8_t FallbackSeats = 9;

void ShowLowFund(const char* message) {
    if (GamePopup* popups = GamePopup::Instance()) popups->ShowLowFundPopUp(message);
}

JsonValue Integer(int32_t value) { return JsonValue::FromInt64(value); }
}  // namespace

// A missing player record counts as having no cash, so the caller shows the low-fund message in
// that case too. Cash of exactly 10 passes, 9.99 does not.
bool GameLobbyHandler::HasCashToPlay() {
    const std::optional<PlayerDataModel> record = PlayerConfig::GetPlayerData();
    return record && record->CashPoints >= MinimumCash;
}

// Type must be set before this call, because SqlLobbyName turns it into the GameType parameter:
// OMAHA_TABLE, for example, goes out as "Omaha". Without a player record the request still goes,
// with an empty UserId.
void GameLobbyHandler::SendLobbyNameRequest() {
    std::optional<PlayerDataModel> record = PlayerConfig::GetPlayerData();
    MultiplayerClient* client = GameNetworkManager::Client();
    const std::map<std::string, std::string> parameters = {
        {"UserId", record ? record->UserID : std::string()},
        {"TableFor", "Cash"},
        {"GameType", SqlLobbyName()},
    };
    if (!client || !client->WebRpc(WebRpcConstants::GET_LOBBY_NAME, parameters)) {
        Log::Warning("GameLobbyHandler: getlobbyname not sent");
    }
}

// The chooser is opened before the funds test, so a player short of cash is left with it on
// screen; with enough cash it closes again once the progress display has been started.
void GameLobbyHandler::OnClickPlayNow() {
    Utilities::PlayButtonClick();
    if (GameObject* chooser = ChooseGameModePopUp.Get()) chooser->SetActive(true);
    Type = GameType::PLAY_NOW_TABLE;
    if (!HasCashToPlay()) {
        ShowLowFund(Constants::KEY_LOW_CASH_MSG);
        return;
    }
    StartProgress();
    if (GameObject* chooser = ChooseGameModePopUp.Get()) chooser->SetActive(false);
    SendLobbyNameRequest();
}

// Unlike in OnClickPlayNow, Type changes after the funds test, so a refused click leaves the
// previously chosen table kind in force for SqlLobbyName.
void GameLobbyHandler::OnClickOmaha() {
    Utilities::PlayButtonClick();
    if (!HasCashToPlay()) {
        ShowLowFund(Constants::KEY_LOW_CASH_MSG);
        return;
    }
    Type = GameType::OMAHA_TABLE;
    SendLobbyNameRequest();
}

// Checks the player's funds against the offered table, then opens the game scene and starts the
// join. Each refusal stops the progress display before returning, since OnClickPlayNow may have
// left it running.
void GameLobbyHandler::JoinPlayNowTable(const JsonUtils::PlayNowTableModel& table) {
    // The copy is kept because the join goes on from a coroutine: ContinueToGameScene and
    // PlayNowRoomOptions read _playNowTableModel, not this parameter.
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
        // The player brings all their cash up to the table's maximum: with 500 cash and a MaxBuyIn
        // of 200 it is 200, with 150 cash it is 150.
        const Decimal brought = record->CashPoints > table.MaxBuyIn ? table.MaxBuyIn : record->CashPoints;
        if (GameNetworkManager* manager = GameNetworkManager::Instance) {
            manager->gameCashPoints = brought;
        } else {
            Log::Warning("GameLobbyHandler: no session manager to carry the cash brought to the table");
        }
        PlayerConfig::SavePlayerData(*record);
    } else {
        // A TableFor other than "Fun" or "Cash" ends here without a message; the comparison is
        // exact, so "cash" would land here too.
        StopProgress();
        return;
    }
    ShowGameScene(true);
    GoToGamePlay();
}

// Both outcomes come as member pointers, so the caller decides what follows. The chosen one runs
// before the routine waits, and nothing is left to do after that frame.
Routine GameLobbyHandler::NetworkCheck(void (GameLobbyHandler::*available)(), void (GameLobbyHandler::*unavailable)()) {
    const bool reachable = Engine::Current().GetDevice().Reachability() != NetworkReachability::NotReachable;
    (this->*(reachable ? available : unavailable))();
    co_await NextFrame{};
}

void GameLobbyHandler::GoToGamePlay() {
    StartCoroutine(NetworkCheck(&GameLobbyHandler::ContinueToGameScene, &GameLobbyHandler::DisableGameScene));
}

// The result serves twice: as the GameType sent to the back end and as the name of the SQL lobby
// the room is placed in. The name for RICH_TABLE is not fixed but comes from SetLobbyName; an
// unlisted type gives an empty name.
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

// Common ground for the play-now, hold'em, sit-and-go and private rooms; callers add their own
// properties to the returned copy. CreateNineSeatRoom sets the same plugin, PlayerTtl and lobby
// property by itself, so a change to these has to be made there as well.
RoomOptions GameLobbyHandler::TableRoomOptions(uint8_t maxPlayers) const {
    RoomOptions options;
    options.Plugins = {"TexasHoldem"};
    options.MaxPlayers = maxPlayers;
    options.PlayerTtl = 0;
    options.CustomRoomPropertiesForLobby = {"C0"};
    options.CustomRoomProperties.Add("game_name", JsonValue::FromString(gameName));
    return options;
}

// Turns the stored table into room options, or nothing when its seat count cannot be used. Amounts
// go out as text, whereas JoinOrCreateRoom_2 sends its blinds and buy-ins as numbers under partly
// different keys, such as "MinBuyIn" here and "minBuy" there.
std::optional<RoomOptions> GameLobbyHandler::PlayNowRoomOptions() const {
    const JsonUtils::PlayNowTableModel& table = _playNowTableModel;
    const std::optional<int64_t> seats = table.Maxplayer.Round(0).ToInt64();
    // MaxPlayers is filled from a uint8_t, so the range is tested before the cast; 256 would
    // otherwise wrap round to 0.
    if (!seats || *seats < 0 || *seats > 255) {
        Log::Warning("GameLobbyHandler: play-now table with Maxplayer ", table.Maxplayer.ToString(),
                     " that is no seat count");
        return std::nullopt;
    }
    RoomOptions options = TableRoomOptions(static_cast<uint8_t>(*seats));
    JsonValue& properties = options.CustomRoomProperties;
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
    ShowGameScene(false);
    if (GamePopup* popups = GamePopup::Instance()) popups->ShowInternetDisconnectPopUp();
}

// Serves as the session manager's failure callback and is also called directly with an empty list
// when a request cannot be made, so both cases bring the lobby back the same way.
void GameLobbyHandler::FailCreateOrJoin(const std::vector<std::string>&) {
    StopProgress();
    ShowGameScene(false);
}

void GameLobbyHandler::SetPlayerProperty(const std::string& key, const std::string& value) {
    MultiplayerClient* client = GameNetworkManager::Client();
    if (!client || !client->SetLocalPlayerProperties({{key, value}})) {
        Log::Warning("GameLobbyHandler: player property ", key, " not set");
    }
}

// The buy-in is handed over as a player property, set before the room is requested; the room's own
// properties describe the table alone. The lobby name is written out as "HoldemTable", so this
// path does not depend on Type.
void GameLobbyHandler::JoinOrCreateRoom_2(const std::string& selectedBuyIn,
                                          const JsonUtils::HoldemNoLimitTableModel& table) {
    StartProgress();
    SetPlayerProperty("selectedBuyIn", selectedBuyIn);
    if (table.maxPlayer < 0 || table.maxPlayer > 255) {
        Log::Warning("GameLobbyHandler: hold'em table ", table.tableName, " with ", table.maxPlayer, " seats");
        FailCreateOrJoin({});
        return;
    }
    RoomOptions options = TableRoomOptions(static_cast<uint8_t>(table.maxPlayer));
    JsonValue& properties = options.CustomRoomProperties;
    properties.Add("TableName", JsonValue::FromString(table.tableName));
    properties.Add("smallBlind", Integer(table.smallBlind));
    properties.Add("BigBlind", Integer(table.bigBlind));
    properties.Add("minBuy", Integer(table.minBuyIn));
    properties.Add("maxBuy", Integer(table.maxBuyIn));
    properties.Add("maxPotAmount", table.maxPotAmount);
    properties.Add("TableType", JsonValue::FromString(table.tableType));
    properties.Add("TableFor", JsonValue::FromString(table.TableFor));
    properties.Add("Rake", JsonValue::FromString(table.Rake.ToString()));
    properties.Add("LobbyName", JsonValue::FromString(table.lobbyName));
    if (GameNetworkManager* manager = GameNetworkManager::Instance) {
        manager->JoinOrCreateMyRoom(table.tableName, options, TypedLobby{"HoldemTable", LobbyType::SqlLobby}, nullptr,
                                    Bind(this, &GameLobbyHandler::FailCreateOrJoin));
    } else {
        FailCreateOrJoin({});
    }
}

// Takes the same course as JoinOrCreateRoom_2, with the entry fee in place of a chosen buy-in. The
// fee goes out twice: as text in the player property, where 100.0 becomes "100", and as a number
// in the room property "Enteryfees".
void GameLobbyHandler::JoinOrCreateRoom(const JsonUtils::Tournaments& table) {
    StartProgress();
    SetPlayerProperty("selectedBuyIn", NumberText::ShortestText(table.Enterfees));
    if (table.maxPlayer < 0 || table.maxPlayer > 255) {
        Log::Warning("GameLobbyHandler: sit-and-go table ", table.TurnamentName, " with ", table.maxPlayer, " seats");
        FailCreateOrJoin({});
        return;
    }
    RoomOptions options = TableRoomOptions(static_cast<uint8_t>(table.maxPlayer));
    JsonValue& properties = options.CustomRoomProperties;
    properties.Add("smallBlind", Integer(table.smallBlind));
    properties.Add("BigBlind", Integer(table.bigBlind));
    properties.Add("Enteryfees", JsonValue::FromDouble(table.Enterfees));
    properties.Add("Winprice", JsonValue::FromDouble(table.Winprice));
    properties.Add("TableFor", JsonValue::FromString(table.tableFor));
    properties.Add("Rake", JsonValue::FromString(table.Rake.ToString()));
    properties.Add("LobbyName", JsonValue::FromString(table.LobbyName));
    if (GameNetworkManager* manager = GameNetworkManager::Instance) {
        manager->JoinOrCreateMyRoom(table.TurnamentName, options, TypedLobby{"SitnGo", LobbyType::SqlLobby}, nullptr,
                                    Bind(this, &GameLobbyHandler::FailCreateOrJoin));
    } else {
        FailCreateOrJoin({});
    }
}

void GameLobbyHandler::OnClickPrivateTable() {
    std::optional<PlayerDataModel> record = PlayerConfig::GetPlayerData();
    if (!record || record->CashPoints < MinimumCash) {
        ShowLowFund(Constants::KEY_LOW_CASH_MSG);
        return;
    }
    // The cash is copied as text into Score and saved, replacing the score the record held before;
    // Score is also the field JoinPlayNowTable tests for a "Fun" table.
    record->Score = record->CashPoints.ToString();
    PlayerConfig::SavePlayerData(*record);
    Utilities::PlayButtonClick();
    Type = GameType::PRIVATE_TABLE;
    if (GameObject* panel = PrivateTableConfiguration.Get()) panel->SetActive(true);
}

// The table's settings go into fields so that a retry can repeat the request without its caller.
// Resetting the counter gives each new creation its full number of attempts.
void GameLobbyHandler::CreatePrivateRoom(int smallBlind, int bigBlind, uint8_t maxPlayers) {
    SmallBlind = smallBlind;
    BigBlind = bigBlind;
    MaxPlayer = maxPlayers;
    PrivateRoomRetries = 0;
    StartProgress();
    RequestPrivateRoom();
}

// Makes one attempt from the fields set by CreatePrivateRoom, and is called again by
// FailPrivateRoomCreate. The progress display started at the beginning stays up between attempts,
// so here it is stopped only when there is no manager.
void GameLobbyHandler::RequestPrivateRoom() {
    RoomOptions options = TableRoomOptions(MaxPlayer);
    JsonValue& properties = options.CustomRoomProperties;
    properties.Add("smallBlind", Integer(SmallBlind));
    properties.Add("BigBlind", Integer(BigBlind));
    properties.Add("Rake", JsonValue::FromString("3"));
    properties.Add("TableFor", JsonValue::FromString("Cash"));
    GameNetworkManager* manager = GameNetworkManager::Instance;
    if (!manager) {
        Log::Warning("GameLobbyHandler: no session manager; private table not created");
        StopProgress();
        ShowGameScene(false);
        return;
    }
    ShowGameScene(true);
    manager->CreateMyRoom(RoomCode::RandomString(RoomCode::PrivateTableLength), options,
                          TypedLobby{SqlLobbyName(), LobbyType::SqlLobby}, nullptr,
                          Bind(this, &GameLobbyHandler::FailPrivateRoomCreate));
}

// A refused code (most likely taken) is drawn again, a bounded number of times: a service that
// refuses every creation must not be asked for ever.
void GameLobbyHandler::FailPrivateRoomCreate(const std::vector<std::string>&) {
    ShowGameScene(false);
    // The counter holds retries, not requests: if PrivateRoomAttempts were 3, the first request
    // and three retries would be made, and the fourth refusal would end it with a count of 4 in
    // the log.
    if (PrivateRoomRetries >= PrivateRoomAttempts) {
        Log::Warning("GameLobbyHandler: private table refused ", PrivateRoomRetries + 1, " times; giving up");
        StopProgress();
        if (GamePopup* popups = GamePopup::Instance()) popups->ShowAlert(PrivateRoomFailedMessage);
        return;
    }
    ++PrivateRoomRetries;
    RequestPrivateRoom();
}

// The game scene opens before the answer is known. On failure the alert panel is put up while the
// scene stays; ButtonOkAlertPopup later closes both and stops the progress display.
void GameLobbyHandler::JoinPrivateRoom(const std::string& code) {
    ShowGameScene(true);
    if (GameNetworkManager* manager = GameNetworkManager::Instance) {
        manager->JoinMyRoom(code, nullptr, Bind(this, &GameLobbyHandler::FailToJoinPrivateRoom));
    } else {
        FailToJoinPrivateRoom({});
    }
}

void GameLobbyHandler::FailToJoinPrivateRoom(const std::vector<std::string>&) {
    if (GameObject* panel = ShowAlertTableNotExistsPrivateTable.Get()) panel->SetActive(true);
}

void GameLobbyHandler::ButtonOkAlertPopup() {
    ShowGameScene(false);
    if (GameObject* panel = ShowAlertTableNotExistsPrivateTable.Get()) panel->SetActive(false);
    StopProgress();
}

// The name and Type are stored before GoToGamePlay because the room request asks SqlLobbyName for
// its lobby, which for RICH_TABLE returns RichLobbyName.
void GameLobbyHandler::SetLobbyName(const std::string& lobbyName) {
    RichLobbyName = lobbyName;
    ShowGameScene(true);
    Type = GameType::RICH_TABLE;
    GoToGamePlay();
}

// The drawn code is the room's name and is repeated in the property "room_name". A refusal goes to
// JoinRoomFailure, which can come back here for a new code.
void GameLobbyHandler::CreateNineSeatRoom() {
    const std::string code = RoomCode::RandomString(RoomCode::PrivateTableLength);
    RoomOptions options;
    options.Plugins = {"TexasHoldem"};
    options.MaxPlayers = FallbackSeats;
    options.PlayerTtl = 0;
    options.CustomRoomPropertiesForLobby = {"C0"};
    options.CustomRoomProperties.Add("room_name", JsonValue::FromString(code));
    options.CustomRoomProperties.Add("game_name", JsonValue::FromString(gameName));
    if (GameNetworkManager* manager = GameNetworkManager::Instance) {
        manager->CreateMyRoom(code, options, TypedLobby{SqlLobbyName(), LobbyType::SqlLobby}, nullptr,
                              Bind(this, &GameLobbyHandler::JoinRoomFailure));
    }
}

void GameLobbyHandler::JoinRoomFailure(const std::vector<std::string>&) {
    // This test also ends the cycle of refusal and new creation once the player has moved on to
    // another scene.
    if (Preferences::Current_Scene_Type != Constants::Scene_Type_Lobby) return;
    StartProgress();
    GameNetworkManager* manager = GameNetworkManager::Instance;
    MultiplayerClient* client = GameNetworkManager::Client();
    if (!manager || !client) {
        Log::Warning("GameLobbyHandler: no session; no room created");
        StopProgress();
        return;
    }
    // The client must be ready before a room is requested, so connecting comes first and
    // OnConnectedToMasterServers then creates the room; a ready client goes straight to
    // CreateNineSeatRoom.
    if (!client->IsConnectedAndReady()) {
        manager->ConncectToServer(Constants::Game_Version, false, nullptr,
                                  Bind(this, &GameLobbyHandler::OnConnectedToMasterServers), nullptr, nullptr);
        return;
    }
    CreateNineSeatRoom();
}

void GameLobbyHandler::OnConnectedToMasterServers() { CreateNineSeatRoom(); }

void GameLobbyHandler::ConnectToGameServer() {
    if (GameNetworkManager* manager = GameNetworkManager::Instance) {
        manager->ConncectToServer(Constants::Game_Version, false, nullptr, nullptr, nullptr, nullptr);
    }
}
