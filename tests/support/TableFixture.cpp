/*
 * Assembles a whole poker table on a scripted multiplayer service and gives tests the means to
 * drive it. The constructor prepares static session state, the client, the player record and the
 * room before it builds the view, because later steps read what earlier ones leave behind; the
 * destructor takes the static hooks down again. Input goes through the Feed family, which queues
 * an event on the service and steps a frame so that it is delivered. Output comes back through
 * Raised and RaisedContents, which read the service's list of requests.
 */
#include "tests/support/TableFixture.h"

#include <gtest/gtest.h>

#include "engine/json/Json.h"
#include "scenes/SharedManagersBuilder.h"
#include "scenes/TableViewBuilder.h"
#include "session/GameNetworkManager.h"
#include "session/PlayerConfig.h"
#include "session/QuorixUtils.h"
#include "settings/Preferences.h"
#include "table/GamePlay.h"
#include "ui/GamePopup.h"
#include "ui/GameSoundManger.h"

PlayerDataModel TableFixture::DefaultPlayer() {
    PlayerDataModel player;
    player.QuorixID = 1;
    player.UserID = "1001";
    player.UserName = "Ravi";
    player.Score = "5000.5";
    player.CashPoints = 100000;
    player.ProfilePicUrl = "https://pictures.test/1.png";
    player.UserEmail = "ravi@example.com";
    return player;
}

TableFixture::TableFixture() : TableFixture(DefaultPlayer()) {}

// driver and service are members, so they exist before this body runs, in their declared order:
// service takes its engine from driver, which must therefore stay declared first.
TableFixture::TableFixture(PlayerDataModel record) : player(std::move(record)) {
    // These values and hooks are static and outlive a fixture, so whatever an earlier test in the
    // same process left there is dropped before anything is built.
    Preferences::ResetProcessValues();
    GameNetworkManager::ConnectionLost = nullptr;
    GameNetworkManager::OtherPlayerConnectionLost = nullptr;
    GameNetworkManager::GetSentEventResponse = nullptr;
    GameNetworkManager::SetClient(&service);
    service.SetConnected(true);
    service.SetAutoAnswer(true);
    network = GameObject::Create("GameNetworkManager")->AddComponent<GameNetworkManager>();
    popups = BuildGamePopup();
    sounds = BuildGameSoundManger();

    // Order matters here: SetRoom takes the local player's properties from the service as they
    // stand, so the record has to be saved and published before the room is made.
    PlayerConfig::SavePlayerData(player);
    QuorixUtils::SaveUserInQuorix();
    SetRoom(1);

    lobby = GameObject::Create("Lobby");
    lobby->SetSize(1280.f, 720.f);
    lobby->SetPosition({640.f, 360.f, 0.f});
    tableView = BuildTableView(lobby, *popups);
    // The TableScreen readers use gamePlay without a null check, so it has to be set before a test
    // asks for a seat, the board or the pots.
    gamePlay = tableView->GetComponent<GamePlay>();
    driver.StepFrame();
}

// The body runs before the members are destroyed, so the static client pointer is withdrawn while
// service still exists.
TableFixture::~TableFixture() {
    GameSoundManger::SetTableSounds(nullptr);
    GameNetworkManager::SetClient(nullptr);
    GameNetworkManager::ConnectionLost = nullptr;
    GameNetworkManager::OtherPlayerConnectionLost = nullptr;
    GameNetworkManager::GetSentEventResponse = nullptr;
}

// Takes the directory from the nine-seat recording, so a new fixture file has to lie beside that
// one.
std::filesystem::path TableFixture::FixturePath(const std::string& name) {
    return NineSeatHandFixture().parent_path() / name;
}

std::vector<RecordedTableEvent> TableFixture::LoadFixture(const std::string& name) {
    std::optional<std::vector<RecordedTableEvent>> events = LoadTableEventStream(FixturePath(name));
    // ADD_FAILURE marks the test as failed without stopping it, so the caller runs on with an
    // empty list.
    if (!events) {
        ADD_FAILURE() << "fixture " << name << " does not load";
        return {};
    }
    return std::move(*events);
}

// Builds a new room and replaces the current one, so nothing carries over from an earlier call.
// SetRoom(3) gives actors 1, 2 and 3, where actor 3 has account 1003 and room user "room-3". The
// local player is added even when players is below 1, and MaxPlayers stays 9, so callers keep
// players between 1 and 9.
void TableFixture::SetRoom(int players, const std::string& roomName) {
    RoomInfo room;
    room.Name = roomName;
    room.PlayerCount = players;
    room.MaxPlayers = 9;
    RoomPlayer local;
    local.ActorNumber = 1;
    local.UserId = "room-1";
    local.IsLocal = true;
    local.CustomProperties = service.LocalPlayerProperties();
    room.Players.push_back(local);
    for (int actor = 2; actor <= players; ++actor) {
        PlayerDataModel other;
        other.UserID = std::to_string(1000 + actor);
        other.ProfilePicUrl = "https://pictures.test/" + std::to_string(actor) + ".png";
        RoomPlayer roomPlayer;
        roomPlayer.ActorNumber = actor;
        roomPlayer.UserId = "room-" + std::to_string(actor);
        // The profile is stored as a string that holds JSON text, not as a nested JSON object.
        roomPlayer.CustomProperties.Set(QuorixUtils::KEY_PROFILE, JsonValue::FromString(Json::Write(other)));
        room.Players.push_back(std::move(roomPlayer));
    }
    service.SetCurrentRoom(std::move(room));
}

TableInfo TableFixture::Table(const std::string& tableType, int maxPlayer, const std::string& tableFor,
                              const Decimal& bigBlind, const Decimal& smallBlind) {
    TableInfo table;
    table.TableType = tableType;
    table.MaxPlayer = maxPlayer;
    table.TableFor = tableFor;
    table.BigBlind = bigBlind;
    table.SmallBlind = smallBlind;
    return table;
}

PlayerInfo TableFixture::Player(int actor, const std::string& name, int position, double score,
                                const std::string& playerType, const std::string& playerState) {
    PlayerInfo player;
    player.ActorNr = actor;
    // The same 1000 + actor rule as in SetRoom, so a seated player and the room member with that
    // actor number share one account id; actor 1 gives "1001", the id of DefaultPlayer.
    player.DbUserId = std::to_string(1000 + actor);
    player.UserName = name;
    player.ActorScore = score;
    player.Position = position;
    player.UserId = "room-" + std::to_string(actor);
    player.PlayerState = playerState;
    player.PlayerType = playerType;
    return player;
}

// Each record gets its own frame, so the table description is delivered before the players. With
// no players event 2 is not sent, and a test can feed it later.
void TableFixture::StartTable(const TableInfo& table, const std::vector<PlayerInfo>& players) {
    Open();
    FeedRecord(1, table);
    if (!players.empty()) FeedRecord(2, players);
}

void TableFixture::Open() {
    tableView->SetActive(true);
    driver.StepFrame();
}

void TableFixture::Feed(uint8_t code, const std::string& jsonText) {
    service.QueueEvent(code, jsonText, TableEvent::TableLogicSender);
    driver.StepFrame();
}

void TableFixture::FeedValue(uint8_t code, JsonValue content) {
    service.QueueEvent(code, std::move(content), TableEvent::TableLogicSender);
    driver.StepFrame();
}

// The event is const, so its content is copied and the same recording can be fed again.
void TableFixture::Feed(const RecordedTableEvent& event) { FeedValue(event.Code, event.Content); }

void TableFixture::FeedAll(const std::vector<RecordedTableEvent>& events, double secondsBetween) {
    for (const RecordedTableEvent& event : events) {
        Feed(event);
        // This time comes on top of the frame in which Feed delivered the event.
        if (secondsBetween > 0) driver.AdvanceSeconds(secondsBetween);
    }
}

std::vector<ScriptedMultiplayerClient::Request> TableFixture::Raised(uint8_t code) const {
    std::vector<ScriptedMultiplayerClient::Request> raised;
    for (const auto& request : service.RequestsOf("RaiseEvent")) {
        if (request.Code == code) raised.push_back(request);
    }
    return raised;
}

std::vector<std::string> TableFixture::RaisedContents(uint8_t code) const {
    std::vector<std::string> contents;
    for (const auto& request : Raised(code)) {
        // AsString yields nothing for content that is not a string, and such content is written as
        // JSON. Text is passed on without added quotes, so a test can compare it with the exact
        // JSON that was raised.
        const std::optional<std::string_view> text = request.Content.AsString();
        contents.push_back(text ? std::string(*text) : Json::Write(request.Content));
    }
    return contents;
}

bool TableFixture::Click(const std::string& path) { return driver.Click(tableView->Path() + "/" + path); }
