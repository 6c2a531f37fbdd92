#pragma once
// A table under test: the whole table view (BuildTableView) inside a stand-in lobby object, with a
// popup manager and a sound manager, a GameNetworkManager on a ScriptedMultiplayerClient, and a
// stored and published player record. Events are fed one by one through the fake service, each
// delivered by the frame that follows, exactly as the real service delivers them.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/json/Json.h"
#include "engine/json/JsonValue.h"
#include "net/TableEventRecords.h"
#include "session/PlayerDataModel.h"
#include "tests/support/HeadlessDriver.h"
#include "tests/support/ScriptedMultiplayerClient.h"
#include "tests/support/TableScreen.h"
#include "tests/table/TableEventStream.h"

class GameNetworkManager;
class GamePopup;
class GameSoundManger;

class TableFixture : public TableScreen {
public:
    // The local player as the fixtures know it: account "1001", room user "room-1", actor 1.
    static PlayerDataModel DefaultPlayer();

    // Builds everything with the table view switched off; `Open` switches it on.
    TableFixture();
    explicit TableFixture(PlayerDataModel player);
    ~TableFixture();
    TableFixture(const TableFixture&) = delete;
    TableFixture& operator=(const TableFixture&) = delete;

    // tests/table/fixtures/<name>; an empty list (with a test failure) when it does not load.
    static std::filesystem::path FixturePath(const std::string& name);
    static std::vector<RecordedTableEvent> LoadFixture(const std::string& name);

    // The room the local player is in: actor 1 is the local player; actors 2 to `players` carry a
    // "profile" property with the picture "https://pictures.test/<actor>.png". Takes effect at
    // once, without callbacks.
    void SetRoom(int players, const std::string& roomName = "Room-1");

    // Switches the table view on (as the lobby does) and runs one frame.
    void Open();

    // Queues the event on the fake service and runs the frame that delivers it.
    void Feed(uint8_t code, const std::string& jsonText);
    void FeedValue(uint8_t code, JsonValue content);
    void Feed(const RecordedTableEvent& event);
    // Feeds a record (or a list of records) as its JSON text.
    template <class Record>
    void FeedRecord(uint8_t code, const Record& record) {
        Feed(code, Json::Write(record));
    }
    // A table description and a seated player as the table logic sends them. Player `actor` has
    // account id 1000 + actor and room user id "room-<actor>"; actor 1 is the local player.
    static TableInfo Table(const std::string& tableType, int maxPlayer, const std::string& tableFor = "Cash",
                           const Decimal& bigBlind = 20, const Decimal& smallBlind = 10);
    static PlayerInfo Player(int actor, const std::string& name, int position, double score = 1000,
                             const std::string& playerType = "P", const std::string& playerState = "Active");
    // Opens the table, then sends event 1 and (unless empty) event 2 with `players`.
    void StartTable(const TableInfo& table, const std::vector<PlayerInfo>& players);
    // Feeds `events`, running `secondsBetween` of frames after each one.
    void FeedAll(const std::vector<RecordedTableEvent>& events, double secondsBetween = 0);

    // The events GamePlay raised with `code`, in order.
    std::vector<ScriptedMultiplayerClient::Request> Raised(uint8_t code) const;
    // The contents raised with `code`, in order: JSON text as it is, other values as JSON.
    std::vector<std::string> RaisedContents(uint8_t code) const;
    // Presses the button at `path` under the table view.
    bool Click(const std::string& path);

    HeadlessDriver driver;
    ScriptedMultiplayerClient service{driver.GetEngine()};
    PlayerDataModel player;
    GameNetworkManager* network = nullptr;
    GamePopup* popups = nullptr;
    GameSoundManger* sounds = nullptr;
    GameObject* lobby = nullptr;  // stands in for the lobby screen that hosts the table view
};
