// libFuzzer target for the table controller: the input is a sequence of table events fed to a
// live table view (through the scripted service and the session manager, as in the tests), with
// the headless driver running frames between them. Any order, code and content must be taken
// without a crash or a leak.
//
// Input: repeated [code byte][frames byte][length byte][content bytes]. The high bit of the
// frames byte chooses the content's form: set, the bytes are parsed as a JSON value (falling back
// to text); clear, they travel as text, which is how the table logic sends records. The event
// arrives with one frame of 100 ms; the low four bits add that many 100 ms to the frame, so timers
// (turn warning, leaving) fire too. One longer frame moves the same timers and tweens as many short
// ones, at a fraction of the cost per input.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/json/Json.h"
#include "engine/ui/Text.h"
#include "scenes/SharedManagersBuilder.h"
#include "scenes/TableViewBuilder.h"
#include "settings/Constants.h"
#include "settings/Preferences.h"
#include "session/GameNetworkManager.h"
#include "session/PlayerConfig.h"
#include "session/QuorixUtils.h"
#include "table/TableEvent.h"
#include "ui/GamePopup.h"
#include "ui/GameSoundManger.h"
#include "tests/support/HeadlessDriver.h"
#include "tests/support/MemorySettings.h"
#include "tests/support/ScriptedMultiplayerClient.h"

namespace {
constexpr int64_t FrameMicros = 100'000;

constexpr const char* TableScene = "FuzzTable";

// A table scene as a player joining a table gets one: the session manager, popups and sounds, the
// local player's record, a room of three and the table view.
void BuildTable(ScriptedMultiplayerClient& service) {
    GameNetworkManager::SetClient(&service);
    service.SetConnected(true);
    service.SetAutoAnswer(true);
    GameObject::Create("GameNetworkManager")->AddComponent<GameNetworkManager>();
    GamePopup* popups = BuildGamePopup();
    BuildGameSoundManger();

    PlayerDataModel player;
    player.UserID = "1001";
    player.UserName = "Ravi";
    player.Score = "5000";
    player.CashPoints = 100000;
    PlayerConfig::SavePlayerData(player);
    QuorixUtils::SaveUserInQuorix();
    RoomInfo room;
    room.Name = "Fuzz";
    room.PlayerCount = 3;
    for (int actor = 1; actor <= 3; ++actor) {
        RoomPlayer roomPlayer;
        roomPlayer.ActorNumber = actor;
        roomPlayer.UserId = "room-" + std::to_string(actor);
        roomPlayer.IsLocal = actor == 1;
        roomPlayer.CustomProperties = service.LocalPlayerProperties();
        room.Players.push_back(std::move(roomPlayer));
    }
    service.SetCurrentRoom(std::move(room));

    GameObject* lobby = GameObject::Create("Lobby");
    BuildTableView(lobby, *popups)->SetActive(true);
}

// One engine for the whole run. Each input gets a table scene of its own, loaded as the game loads
// one for a table it joins: loading it destroys the previous input's table with everything in it.
// The stored settings and the process's preferences start empty for each input too, so that an
// input plays the same on its own as it did in the run.
struct FuzzGame {
    HeadlessDriver driver;
    ScriptedMultiplayerClient service{driver.GetEngine()};

    FuzzGame() {
        driver.GetEngine().Scenes().Register(Constants::Scene_Type_Lobby, [](Scene&) {});
        driver.GetEngine().Scenes().Register(TableScene, [this](Scene&) { BuildTable(service); });
    }
    void NewTable() {
        service.ClearRequests();
        driver.Settings().DeleteAll();
        Preferences::ResetProcessValues();
        driver.LoadScene(TableScene);
    }
};

JsonValue Content(const uint8_t* bytes, size_t length, bool parse) {
    const std::string text(reinterpret_cast<const char*>(bytes), length);
    if (parse) {
        if (std::optional<JsonValue> value = Json::Parse(text)) return std::move(*value);
    }
    return JsonValue::FromString(text);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Log::SetMinimumLevel(LogLevel::Error);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzGame game;
    game.NewTable();
    HeadlessDriver& driver = game.driver;
    ScriptedMultiplayerClient& service = game.service;
    size_t at = 0;
    while (at + 3 <= size) {
        const uint8_t code = data[at];
        const uint8_t frames = data[at + 1];
        const size_t length = std::min<size_t>(data[at + 2], size - at - 3);
        service.QueueEvent(code, Content(data + at + 3, length, (frames & 0x80) != 0), TableEvent::TableLogicSender);
        at += 3 + length;
        driver.StepFrame(FrameMicros * (1 + (frames & 0x0f)));
    }
    // Let every flight, warning and delayed leave run out: six seconds, in frames short enough for
    // a chain of waits to finish.
    driver.StepFrames(12, 5 * FrameMicros);
    return 0;
}
