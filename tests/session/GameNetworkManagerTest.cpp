/*
 * Checks how GameNetworkManager turns calls into service requests and service callbacks into calls
 * of stored handlers. The scripted client records requests and queues callbacks, which reach the
 * manager when StepFrame runs. Handlers append a line to one shared vector, so a single comparison
 * shows which slots ran and in what order. Some slots are static and outlive a manager, so the
 * fixture clears them before and after each test. The last test does without the fixture because
 * it needs a manager that has no client.
 */
#include "session/GameNetworkManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Bind.h"
#include "engine/GameObject.h"
#include "tests/support/HeadlessDriver.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptedMultiplayerClient.h"

namespace {
using Calls = std::vector<std::string>;

// Static slots keep their handlers after a test ends. Those handlers capture the fixture, so one
// left behind would write into a destroyed vector when a later test delivers a callback.
void ResetSharedSlots() {
    GameNetworkManager::ConnectionLost = nullptr;
    GameNetworkManager::OtherPlayerConnectionLost = nullptr;
    GameNetworkManager::GetSentEventResponse = nullptr;
    GameNetworkManager::RoomCreateSuccessfullyAndJoined = nullptr;
    GameNetworkManager::RoomCreateSuccessfully = nullptr;
    GameNetworkManager::RoomCreationAndJoin_Fail = nullptr;
    GameNetworkManager::Reconnect_Room_ReJoin_Fail = nullptr;
}

struct GameNetworkManagerTest : ::testing::Test {
    HeadlessDriver driver;
    // Built from the driver's engine, so it must stay declared after driver. Members are
    // constructed in declaration order and destroyed in reverse.
    ScriptedMultiplayerClient service{driver.GetEngine()};
    GameNetworkManager* manager = nullptr;
    Calls calls;

    void SetUp() override {
        ResetSharedSlots();
        // Must come before the component is added: the manager registers itself as this client's
        // listener when it becomes active.
        GameNetworkManager::SetClient(&service);
        manager = GameObject::Create("GameNetworkManager")->AddComponent<GameNetworkManager>();
    }
    void TearDown() override {
        // The static pointer refers to a member of this fixture and would dangle once the fixture
        // is gone.
        GameNetworkManager::SetClient(nullptr);
        ResetSharedSlots();
    }

    // The name is captured by value because callers pass temporaries, while the handler runs
    // later.
    std::function<void()> Note(const std::string& name) {
        return [this, name] { calls.push_back(name); };
    }
    std::function<void(const std::string&)> NoteText(const std::string& name) {
        return [this, name](const std::string& text) { calls.push_back(name + ":" + text); };
    }
    // Records only how many reasons arrived, so a failure reported without any reads "roomFail:0".
    std::function<void(const std::vector<std::string>&)> NoteReasons(const std::string& name) {
        return [this, name](const std::vector<std::string>& reasons) {
            calls.push_back(name + ":" + std::to_string(reasons.size()));
        };
    }

    // Fills the slots by making ordinary requests. Create and join share one failure slot, and
    // ReconnectAndRejoin writes to the same slots as the connect call for "unable" and "master".
    // Equal labels are used there, so the expected lines do not depend on which request stored the
    // handler last.
    void RegisterAll() {
        manager->RegisterRequiredEvents(
            NoteText("lost"), [this](const RoomPlayer& player) { calls.push_back("other:" + std::to_string(player.ActorNumber)); },
            Note("disconnected"), [this](uint8_t code, const JsonValue& content, int sender) {
                // Content that is not a string is noted as "?", so a line such as "event:7:?:4"
                // would mean that the payload changed its kind on the way.
                calls.push_back("event:" + std::to_string(code) + ":" + std::string(content.AsString().value_or("?")) +
                                ":" + std::to_string(sender));
            });
        manager->ConncectToServer("v1", true, Note("server"), Note("master"), NoteText("unable"),
                                  [this](bool joined) { calls.push_back(joined ? "lobby:true" : "lobby:false"); });
        manager->CreateMyRoom("r", RoomOptions{}, TypedLobby{}, Note("created"), NoteReasons("roomFail"));
        manager->JoinMyRoom("r", Note("joined"), NoteReasons("roomFail"));
        manager->ReconnectAndRejoin(NoteText("unable"), Note("master"), NoteReasons("rejoinFail"));
        // The requests above were made only to store handlers, so their traces are removed.
        service.ClearRequests();
    }
};

TEST_F(GameNetworkManagerTest, ConnectWhileConnectedCallsBothHandlersAtOnceAndStartsNoConnection) {
    service.SetConnected(true);
    const bool started = manager->ConncectToServer("v1", false, Note("server"), Note("master"), NoteText("unable"), nullptr);
    EXPECT_TRUE(started);
    // No frame has been stepped, so both handlers ran inside the call itself. This differs from a
    // real connection attempt, which reports later.
    EXPECT_EQ(calls, (Calls{"server", "master"}));
    EXPECT_EQ(service.CountOf("Connect"), 0u);
    EXPECT_TRUE(manager->IsConnectedToMaster());
}

TEST_F(GameNetworkManagerTest, ConnectSetsAutomaticLobbyJoinAndReportsThroughTheStoredHandlersLater) {
    // Starts from true to show that a new connection attempt resets the flag. It becomes true
    // again only after the connected-to-master callback below.
    manager->IsconnectedToMaster = true;
    const bool started = manager->ConncectToServer("v1", true, Note("server"), Note("master"), NoteText("unable"),
                                                   [this](bool joined) { calls.push_back(joined ? "lobby" : "no lobby"); });
    EXPECT_TRUE(started);
    EXPECT_FALSE(manager->IsConnectedToMaster());
    ASSERT_NE(service.Last("Connect"), nullptr);
    EXPECT_EQ(service.Last("Connect")->Name, "v1");
    ASSERT_NE(service.Last("SetAutoJoinLobby"), nullptr);
    EXPECT_TRUE(service.Last("SetAutoJoinLobby")->Flag);

    service.QueueConnected();
    service.QueueConnectedToMaster();
    service.QueueJoinedLobby("default");
    EXPECT_TRUE(calls.empty());  // never inside the request
    driver.StepFrame();
    EXPECT_EQ(calls, (Calls{"server", "master", "lobby"}));
    EXPECT_TRUE(manager->IsConnectedToMaster());

    // The client is marked disconnected as well, because a connected one would take the immediate
    // path and return true without asking the service. The null handlers show that a refusal does
    // not need any of them.
    service.Refuse("Connect");
    service.SetConnected(false);
    EXPECT_FALSE(manager->ConncectToServer("v1", false, nullptr, nullptr, nullptr, nullptr));
}

TEST_F(GameNetworkManagerTest, EachServiceCallbackCallsItsSlotsInOrder) {
    struct Case {
        const char* name;
        std::function<void(ScriptedMultiplayerClient&)> queue;
        Calls expected;
    };
    // Several callbacks reach two slots, and the order is part of the contract. A lost connection
    // calls "disconnected" before "lost", a joined room calls the join handler before the create
    // handler, and a failed join calls the room failure before the rejoin failure. A plain
    // disconnect calls only the first of its kind and gives no cause.
    const std::vector<Case> cases = {
        {"connected", [](auto& s) { s.QueueConnected(); }, {"server"}},
        {"connected to master", [](auto& s) { s.QueueConnectedToMaster(); }, {"master"}},
        {"joined lobby", [](auto& s) { s.QueueJoinedLobby(); }, {"lobby:true"}},
        {"connection failed", [](auto& s) { s.QueueConnectionFailed("ExceptionOnConnect"); }, {"unable:ExceptionOnConnect"}},
        {"connection lost", [](auto& s) { s.QueueConnectionLost("ClientTimeout"); }, {"disconnected", "lost:ClientTimeout"}},
        {"disconnected", [](auto& s) { s.QueueDisconnected(); }, {"disconnected"}},
        {"custom authentication failed", [](auto& s) { s.QueueCustomAuthenticationFailed("bad token"); }, {"lost:bad token"}},
        {"joined room", [](auto& s) { s.QueueJoinedRoom(); }, {"joined", "created"}},
        {"create room failed", [](auto& s) { s.QueueCreateRoomFailed(); }, {"roomFail:0"}},
        {"join room failed", [](auto& s) { s.QueueJoinRoomFailed(); }, {"roomFail:0", "rejoinFail:0"}},
        {"player disconnected", [](auto& s) { s.QueuePlayerDisconnected(3); }, {"other:3"}},
        {"event received", [](auto& s) { s.QueueEvent(7, std::string("{\"Possition\":2}"), 4); }, {"event:7:{\"Possition\":2}:4"}},
        {"ignored callback", [](auto& s) { s.QueuePlayerEntered(RoomPlayer{}); }, {}},
    };
    // Done once for the whole table: a slot keeps its handler after calling it, so no case has to
    // register again.
    RegisterAll();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        c.queue(service);
        driver.StepFrame();
        EXPECT_EQ(calls, c.expected);
    }
}

TEST_F(GameNetworkManagerTest, EmptySlotsAreSkipped) {
    // Fills just the create success slot. Calling an empty std::function throws, and each callback
    // queued below meets at least one empty slot, so the manager has to test a slot before calling
    // it. The joined-room callback also shows that an empty join slot does not stop the create
    // slot after it.
    manager->CreateMyRoom("r", RoomOptions{}, TypedLobby{}, Note("created"), nullptr);
    service.QueueConnected();
    service.QueueConnectionLost("ClientTimeout");
    service.QueueJoinedRoom();
    service.QueueJoinRoomFailed();
    service.QueueEvent(7, std::string("{}"), 1);
    service.QueueLeftRoom();
    driver.StepFrame();
    EXPECT_EQ(calls, (Calls{"created"}));
}

TEST_F(GameNetworkManagerTest, RoomSlotsAreReplacedByTheNextRequestAndNeverCleared) {
    manager->JoinMyRoom("a", Note("join a"), NoteReasons("fail a"));
    service.QueueJoinedRoom();
    service.QueueJoinedRoom();  // no new request between: the same handler again
    driver.StepFrame();
    EXPECT_EQ(calls, (Calls{"join a", "join a"}));

    calls.clear();
    // Replaces the create success and the shared failure handler, but leaves the join success from
    // above in place. One joined-room callback therefore runs "join a" and then "create b".
    manager->CreateMyRoom("b", RoomOptions{}, TypedLobby{"PrivateTable"}, Note("create b"), NoteReasons("fail b"));
    service.QueueJoinedRoom();
    service.QueueJoinRoomFailed();
    driver.StepFrame();
    // The join success stored first is still there; the failure slot belongs to the create now.
    EXPECT_EQ(calls, (Calls{"join a", "create b", "fail b:0"}));
    EXPECT_EQ(service.Last("CreateRoom")->Lobby.Name, "PrivateTable");
}

TEST_F(GameNetworkManagerTest, JoinRoomFailedAfterReconnectAndRejoinCallsBothFailureHandlers) {
    manager->JoinOrCreateMyRoom("t", RoomOptions{}, TypedLobby{"PlayNow"}, Note("joined"), NoteReasons("roomFail"));
    // The service reports a failed rejoin through the same callback as a failed join. The failure
    // handler of the earlier JoinOrCreateMyRoom is still stored, so both hear about it. A caller
    // that reconnects must expect its old room handler to run too.
    manager->ReconnectAndRejoin(NoteText("unable"), Note("master"), NoteReasons("rejoinFail"));
    EXPECT_EQ(service.CountOf("ReconnectAndRejoin"), 1u);
    service.QueueConnectedToMaster();
    service.QueueJoinRoomFailed();
    driver.StepFrame();
    EXPECT_EQ(calls, (Calls{"master", "roomFail:0", "rejoinFail:0"}));
}

TEST_F(GameNetworkManagerTest, LeaveMyRoomWhileDisconnectedCallsOnlyTheFailureHandlerAtOnce) {
    manager->LeaveMyRoom(Note("left"), Note("leave failed"), Note("complete"));
    // The client starts out disconnected. The failure handler runs before the call returns, and
    // "complete" is not called, so a caller must not wait for it on this path.
    EXPECT_EQ(calls, (Calls{"leave failed"}));
    EXPECT_EQ(service.CountOf("LeaveRoom"), 0u);

    calls.clear();
    service.SetConnected(true);
    // The client is connected now, so the request does reach it. A refusal ends the same way as
    // being disconnected: one immediate failure and nothing else.
    service.Refuse("LeaveRoom");
    manager->LeaveMyRoom(Note("left"), Note("leave failed"), Note("complete"));
    EXPECT_EQ(calls, (Calls{"leave failed"}));
}

TEST_F(GameNetworkManagerTest, LeaveMyRoomLeavesAsInactiveClearsTheLobbyNameAndHearsTheReturnToMaster) {
    service.SetConnected(true);
    service.SetCurrentLobbyName("PlayNow");
    manager->LeaveMyRoom(Note("left"), Note("leave failed"), Note("complete"));
    ASSERT_NE(service.Last("LeaveRoom"), nullptr);
    EXPECT_TRUE(service.Last("LeaveRoom")->Flag);
    EXPECT_TRUE(calls.empty());

    // Both callbacks are delivered in one frame. "left" has to come before "complete", and the
    // lobby name set above must be empty by the end.
    service.QueueLeftRoom();
    service.QueueConnectedToMaster();
    driver.StepFrame();
    EXPECT_EQ(calls, (Calls{"left", "complete"}));
    EXPECT_EQ(manager->MyCurrentLobby(), "");
    EXPECT_TRUE(manager->IsConnectedToMaster());
}

TEST_F(GameNetworkManagerTest, LeftRoomBeforeTheFirstLeaveMyRoomLeavesTheLobbyNameAlone) {
    // The same left-room callback as in the previous test, but with no LeaveMyRoom before it.
    // Clearing the lobby name therefore depends on a leave that this manager was asked for, not on
    // the callback alone.
    service.SetCurrentLobbyName("HoldemTable");
    service.QueueLeftRoom();
    driver.StepFrame();
    EXPECT_EQ(manager->MyCurrentLobby(), "HoldemTable");
}

TEST_F(GameNetworkManagerTest, ReconnectReplacesTheConnectHandlers) {
    manager->ConncectToServer("v1", false, Note("server"), Note("master"), NoteText("unable"), nullptr);
    // Stores its handlers in the slots the connect call filled, so "master" and "unable" are gone
    // and cannot run for the new attempt.
    manager->Reconnect(Note("reconnected"), NoteText("reconnect failed"));
    EXPECT_EQ(service.CountOf("Reconnect"), 1u);
    // A failure and a success would not normally belong to one attempt. Both are queued so that a
    // single frame shows the content of both slots.
    service.QueueConnectionFailed("DnsExceptionOnConnect");
    service.QueueConnectedToMaster();
    driver.StepFrame();
    EXPECT_EQ(calls, (Calls{"reconnect failed:DnsExceptionOnConnect", "reconnected"}));
}

TEST_F(GameNetworkManagerTest, AHandlerMayReplaceItsOwnSlotWhileItRuns) {
    // The handler still reads its own captures after its slot was replaced.
    const std::string first = "first";
    manager->Reconnect(
        [this, first] {
            // Assigning to a std::function destroys the closure it held. The manager therefore has
            // to run a handler from outside its slot, for example from a copy; otherwise the next
            // line would read a destroyed capture.
            manager->Reconnect(Note("second"), nullptr);
            calls.push_back(first);
        },
        nullptr);
    service.QueueConnectedToMaster();
    // The second callback finds the replacement, which gives "first" and then "second".
    service.QueueConnectedToMaster();
    driver.StepFrame();
    EXPECT_EQ(calls, (Calls{"first", "second"}));
}

TEST_F(GameNetworkManagerTest, HandlersBoundToAScreenGoQuietWithItEvenWithinOneDelivery) {
    // Derives from Object and is passed to Bind, so its handlers are expected to do nothing once
    // the screen is destroyed, although the slots still hold them.
    struct Screen : Object {
        Calls* calls = nullptr;
        void Lost(const std::string& cause) { calls->push_back("lost:" + cause); }
        void Other(const RoomPlayer&) { calls->push_back("other"); }
        void Event(uint8_t, const JsonValue&, int) { calls->push_back("event"); }
        void Joined() { calls->push_back("joined"); }
    };
    auto screen = std::make_unique<Screen>();
    screen->calls = &calls;
    Screen* bound = screen.get();
    // A lost connection is reported as "disconnected" and then "lost": the first handler destroys
    // the screen the second belongs to.
    auto destroyScreen = [&] {
        calls.push_back("disconnected");
        screen.reset();
    };
    manager->RegisterRequiredEvents(Bind(bound, &Screen::Lost), Bind(bound, &Screen::Other), destroyScreen,
                                    Bind(bound, &Screen::Event));
    manager->JoinMyRoom("r", Bind(bound, &Screen::Joined), nullptr);
    service.QueueConnectionLost("ClientTimeout");
    // These come later in the same frame and lead to handlers bound to the destroyed screen, so
    // none of them may add a line either. Only "disconnected" remains.
    service.QueuePlayerDisconnected(2);
    service.QueueEvent(7, std::string("{}"), 2);
    service.QueueJoinedRoom();
    driver.StepFrame();
    EXPECT_EQ(calls, (Calls{"disconnected"}));
}

TEST_F(GameNetworkManagerTest, SendEventToServerRaisesReliablyAndGivesARefusedContentBack) {
    std::vector<JsonValue> unsent;
    auto onUnsent = [&unsent](const JsonValue& content) { unsent.push_back(content); };
    const JsonValue bet = JsonValue::FromString("{\"BetAmount\":20}");
    manager->SendEventToServer(8, bet, true, EventReceivers::All, onUnsent);
    ASSERT_NE(service.Last("RaiseEvent"), nullptr);
    EXPECT_EQ(service.Last("RaiseEvent")->Code, 8);
    EXPECT_EQ(service.Last("RaiseEvent")->Content, bet);
    EXPECT_TRUE(service.Last("RaiseEvent")->Flag);
    EXPECT_EQ(service.Last("RaiseEvent")->Receivers, EventReceivers::All);
    EXPECT_TRUE(unsent.empty());

    // The unsent handler is called only when the service refuses the event. It gets the full
    // content back, so the caller has what it needs to send it again.
    service.Refuse("RaiseEvent");
    manager->SendEventToServer(8, bet, true, EventReceivers::All, onUnsent);
    ASSERT_EQ(unsent.size(), 1u);
    EXPECT_EQ(unsent[0], bet);
}

TEST_F(GameNetworkManagerTest, LoginRpcSendsCreateProfileWithTheDataAsParameters) {
    manager->LoginRPC(NoteText("ok"), NoteText("fail"), {{"DeviceId", "d1"}, {"LoginType", "2"}});
    ASSERT_NE(service.Last("WebRpc"), nullptr);
    EXPECT_EQ(service.Last("WebRpc")->Name, "CreateProfile");
    using Map = std::map<std::string, std::string>;
    EXPECT_EQ(service.Last("WebRpc")->Parameters, (Map{{"DeviceId", "d1"}, {"LoginType", "2"}}));
}

TEST_F(GameNetworkManagerTest, RoomQueriesReadTheServiceState) {
    EXPECT_FALSE(manager->IsConnectedToServer());
    EXPECT_EQ(manager->MyCurrentRoomName(), "");
    EXPECT_EQ(manager->TotalPlayerInCurrentRoom(), 0);
    RoomInfo room;
    room.Name = "Table 7";
    RoomPlayer other;
    other.ActorNumber = 2;
    room.Players = {other};
    // Setting a room also makes the client count as connected: the next check expects true
    // although SetConnected was not called.
    service.SetCurrentRoom(room);
    EXPECT_TRUE(manager->IsConnectedToServer());
    EXPECT_EQ(manager->MyCurrentRoomName(), "Table 7");
    // One other player was scripted, and the total includes the local player: 1 + 1 = 2. The list
    // puts the local player first.
    EXPECT_EQ(manager->TotalPlayerInCurrentRoom(), 2);
    const std::vector<RoomPlayer> players = manager->TotalPlayerListInCurrentRoom();
    ASSERT_EQ(players.size(), 2u);
    EXPECT_TRUE(players[0].IsLocal);
    EXPECT_EQ(players[1].ActorNumber, 2);
}

TEST_F(GameNetworkManagerTest, OneInstanceSurvivesSceneChangesWithItsSlots) {
    driver.GetEngine().Scenes().Register("Lobby", [](Scene&) {
        GameObject::Create("SecondManager")->AddComponent<GameNetworkManager>();
    });
    manager->gameCashPoints = 250;
    // The client is disconnected, so no leave request goes out, and the null failure handler is
    // skipped. The "left" handler is stored all the same, which the end of this test relies on.
    manager->LeaveMyRoom(Note("left"), nullptr, nullptr);
    calls.clear();
    driver.LoadScene("Lobby");
    driver.StepFrame();

    EXPECT_EQ(GameNetworkManager::Instance, manager);
    EXPECT_EQ(driver.Find("SecondManager"), nullptr);
    // The duplicate must neither take over as listener nor clear the registration while it is
    // being destroyed, or the surviving manager would hear nothing more.
    EXPECT_EQ(service.Listener(), manager);
    EXPECT_EQ(manager->gameCashPoints, Decimal(250));
    service.QueueLeftRoom();
    driver.StepFrame();
    EXPECT_EQ(calls, (Calls{"left"}));
}

TEST_F(GameNetworkManagerTest, TheReceiverIsRegisteredOnceAndUnregisteredOnlyWhileItIsStillOurs) {
    EXPECT_EQ(service.Listener(), manager);
    manager->RegisterRequiredEvents(nullptr, nullptr, Note("disconnected"), nullptr);
    manager->gameObject().SetActive(false);
    EXPECT_EQ(service.Listener(), nullptr);
    // Switching on and off repeatedly would show a double registration as a second "disconnected"
    // line for the one callback queued below.
    manager->gameObject().SetActive(true);
    manager->gameObject().SetActive(false);
    manager->gameObject().SetActive(true);
    service.QueueDisconnected();
    driver.StepFrame();
    EXPECT_EQ(calls, (Calls{"disconnected"}));

    MultiplayerListener other;
    // With another listener in place, disabling the manager must leave it there. Unregistering
    // therefore has to compare the client's current listener with the manager itself before
    // clearing it.
    service.SetListener(&other);
    manager->gameObject().SetActive(false);
    EXPECT_EQ(service.Listener(), &other);
}

TEST(GameNetworkManagerWithoutClient, RequestsFailQuietlyWithALogLine) {
    HeadlessDriver driver;
    GameNetworkManager::SetClient(nullptr);
    auto* manager = GameObject::Create("GameNetworkManager")->AddComponent<GameNetworkManager>();
    // Starts after the manager was created, so the warning checked below comes from the requests
    // and not from start-up.
    LogCapture log;
    bool failed = false;
    EXPECT_FALSE(manager->ConncectToServer("v1", false, nullptr, nullptr, nullptr, nullptr));
    // Having no client ends like being disconnected: the failure handler runs before the call
    // returns, which is why a local flag can be checked right away.
    manager->LeaveMyRoom(nullptr, [&failed] { failed = true; }, nullptr);
    EXPECT_TRUE(failed);
    EXPECT_TRUE(log.Contains("no multiplayer client", LogLevel::Warning));
}
}  // namespace
