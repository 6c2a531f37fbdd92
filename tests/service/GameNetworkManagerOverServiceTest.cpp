// The session manager against the real stand-in service: in the game's process (embedded), and
// over WebSocket against a poker-service child on 127.0.0.1. The same cases run on both.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "answers/WebRpcAnswerRouter.h"
#include "engine/GameObject.h"
#include "app/EmbeddedService.h"
#include "session/GameNetworkManager.h"
#include "session/PlayerConfig.h"
#include "session/QuorixUtils.h"
#include "session/WebSocketChannel.h"
#include "tests/service/HttpBackendTestServer.h"
#include "tests/service/PokerServiceProcess.h"
#include "tests/support/HeadlessDriver.h"

namespace {
// The service the manager talks to, and a second player's client beside it.
class ServiceUnderTest {
public:
    virtual ~ServiceUnderTest() = default;
    // Must succeed before the other methods are used: over WebSocket the address and the game's
    // client exist only from here on.
    virtual bool Start() = 0;
    // The service keeps ownership, so the reference must not be used once the service is gone.
    virtual FrameServiceClient& GameClient() = 0;
    // The caller owns the peer and has to service it itself; RunUntil() does so for the fixture's
    // peer.
    virtual std::unique_ptr<FrameServiceClient> NewPeer() = 0;
    // Moves the service side along (the embedded host, or the test's HTTP back end).
    virtual void Poll() = 0;
    // The same answer is given to each later web call, whatever its method or parameters.
    virtual void AnswerWebCallsWith(std::string answer) = 0;
};

class Embedded : public ServiceUnderTest {
public:
    bool Start() override { return true; }
    FrameServiceClient& GameClient() override { return service_.Client(); }
    std::unique_ptr<FrameServiceClient> NewPeer() override { return service_.NewClient({}); }
    void Poll() override { service_.Poll(); }
    void AnswerWebCallsWith(std::string answer) override {
        // The answer is copied into the handler, which runs later, when a web call comes in. The 0
        // is the return code handed on with it.
        service_.SetBackend([answer](const std::string&, const std::map<std::string, std::string>&) {
            return BackendAnswer{0, answer};
        });
    }

private:
    EmbeddedService service_;
};

class OverWebSocket : public ServiceUnderTest {
public:
    bool Start() override {
        // The child gets the address of this test's own HTTP server as its back end, so that
        // server must be up before the child starts. The child's port is known only afterwards,
        // which is why the address is put together below.
        if (!process_.Start({"--backend", backend_.Address(), "--quiet"})) return false;
        address_ = "ws://127.0.0.1:" + std::to_string(process_.Port());
        // The game's client is made in the same way as a peer and differs only in who holds it.
        game_ = NewPeer();
        return true;
    }
    FrameServiceClient& GameClient() override { return *game_; }
    std::unique_ptr<FrameServiceClient> NewPeer() override {
        // A local copy, so the factory does not hold on to this object and a client can open
        // further channels without it.
        const std::string address = address_;
        return std::make_unique<FrameServiceClient>([address] { return std::make_unique<WebSocketChannel>(address); },
                                                    EmbeddedService::EngineClock(), FrameServiceClient::Settings());
    }
    void Poll() override {
        // The back end runs on the test's own thread. Without this call the child's HTTP requests
        // would wait and no web call would be answered.
        backend_.Poll();
        game_->Service();
    }
    void AnswerWebCallsWith(std::string answer) override { backend_.body = std::move(answer); }

private:
    // Members go in reverse order: the game's client first, then the child, and last the back end
    // the child calls.
    HttpBackendTestServer backend_;
    PokerServiceProcess process_;
    std::string address_;
    std::unique_ptr<FrameServiceClient> game_;
};

enum class Transport { Embedded, WebSocket };

struct ManagerOverService : ::testing::TestWithParam<Transport> {
    HeadlessDriver driver;
    std::unique_ptr<ServiceUnderTest> service;
    // Not owned here. It stays null if SetUp() stops at a failed start, and TearDown() still runs
    // then, hence its check.
    GameNetworkManager* manager = nullptr;
    std::unique_ptr<FrameServiceClient> peer;

    void SetUp() override {
        if (GetParam() == Transport::Embedded) {
            service = std::make_unique<Embedded>();
        } else {
            service = std::make_unique<OverWebSocket>();
        }
        ASSERT_TRUE(service->Start());
        // The client is in place before the component is created, and one frame is stepped before
        // a test body uses the manager.
        GameNetworkManager::SetClient(&service->GameClient());
        WebRpcAnswerRouter::Install();
        GameObject* object = GameObject::Create("GameNetworkManager");
        manager = object->AddComponent<GameNetworkManager>();
        driver.StepFrame();
    }
    void TearDown() override {
        // The manager's handlers are kept for the process: a test's handler must not outlive it.
        if (manager) manager->RegisterRequiredEvents(nullptr, nullptr, nullptr, nullptr);
        // The manager holds the client through a static pointer, which would dangle once the
        // fixture destroys the service.
        GameNetworkManager::SetClient(nullptr);
        peer.reset();
    }

    // Frames until `done` holds. Sockets need real time, so each frame advances the clock by the
    // real time it took: a clock running ahead of the sockets would time the connection out.
    bool RunUntil(const std::function<bool()>& done) {
        using Clock = std::chrono::steady_clock;
        // A cap in real time, so a callback that does not come fails the test instead of hanging
        // it.
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        auto last = Clock::now();
        // Tested before the first step: a condition that already holds costs no frame.
        while (!done()) {
            const auto now = Clock::now();
            if (now > deadline) return false;
            // The service side moves first, then the peer, then the engine frame, so what the
            // service passes on can be seen in the same round.
            service->Poll();
            if (peer) peer->Service();
            const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(now - last).count();
            // Two readings of the clock can be equal, as they may be in the first round. At least
            // one microsecond is passed so the engine's clock still moves.
            driver.StepFrame(std::max<int64_t>(micros, 1));
            last = now;
        }
        return true;
    }

    bool ConnectGame() {
        bool master = false;
        // Of the four callbacks only the one for the master is given. A failed connect therefore
        // shows as RunUntil() giving up and returning false.
        manager->ConncectToServer("v1", false, nullptr, [&] { master = true; }, nullptr, nullptr);
        return RunUntil([&] { return master; });
    }

    RoomOptions RelayRoom() {
        RoomOptions options;
        options.MaxPlayers = 5;
        options.CustomRoomPropertiesForLobby = {"C0"};
        return options;
    }
};

TEST_P(ManagerOverService, ConnectReachesTheMasterAndASecondConnectAnswersAtOnce) {
    std::vector<std::string> calls;
    const bool started = manager->ConncectToServer(
        "v1", false, [&] { calls.push_back("connected"); }, [&] { calls.push_back("master"); },
        [&](const std::string& cause) { calls.push_back("failed " + cause); }, nullptr);
    EXPECT_TRUE(started);
    EXPECT_TRUE(calls.empty());  // never from inside the request
    // A failure would be counted among the two calls as well; the comparison that follows then
    // tells it apart.
    ASSERT_TRUE(RunUntil([&] { return calls.size() == 2; }));
    EXPECT_EQ(calls, (std::vector<std::string>{"connected", "master"}));
    EXPECT_TRUE(manager->IsConnectedToMaster());

    calls.clear();
    // Already connected, so both callbacks run inside the call, in the usual order. That is why
    // the result is compared straight away, without stepping frames.
    EXPECT_TRUE(manager->ConncectToServer("v1", false, [&] { calls.push_back("connected"); },
                                          [&] { calls.push_back("master"); }, nullptr, nullptr));
    EXPECT_EQ(calls, (std::vector<std::string>{"connected", "master"}));
}

TEST_P(ManagerOverService, RoomEventsAndPropertiesReachTheOtherPlayer) {
    ASSERT_TRUE(ConnectGame());
    bool created = false;
    manager->CreateMyRoom("ABCDE", RelayRoom(), TypedLobby{"PrivateTable", LobbyType::SqlLobby}, [&] { created = true; },
                          nullptr);
    // The room has to exist before the peer asks for it by name, since JoinRoom() does not create
    // one.
    ASSERT_TRUE(RunUntil([&] { return created; }));
    EXPECT_EQ(manager->MyCurrentRoomName(), "ABCDE");

    struct PeerListener : MultiplayerListener {
        bool master = false, joined = false;
        // The code is kept as an int, so a failed comparison prints a number and not a character.
        std::vector<std::pair<int, std::string>> events;
        void OnConnectedToMaster() override { master = true; }
        void OnJoinedRoom() override { joined = true; }
        void OnEventReceived(uint8_t code, const JsonValue& content, int) override {
            events.emplace_back(code, Json::Write(content));
        }
    } listener;
    peer = service->NewPeer();
    peer->SetListener(&listener);
    ASSERT_TRUE(peer->Connect("v1"));
    ASSERT_TRUE(RunUntil([&] { return listener.master; }));
    ASSERT_TRUE(peer->JoinRoom("ABCDE"));
    // Waits for both sides: the peer knows it is in, and the manager counts two players. An event
    // sent to the others earlier could find nobody there.
    ASSERT_TRUE(RunUntil([&] { return listener.joined && manager->TotalPlayerInCurrentRoom() == 2; }));

    // The published record is the room's "profile" of the local player.
    PlayerDataModel record;
    record.UserID = "1001";
    record.UserName = "Ravi";
    PlayerConfig::SavePlayerData(record);
    // Publishing goes through the service, so the result is looked for in the peer's copy of the
    // room and not in the local data.
    QuorixUtils::SaveUserInQuorix();
    ASSERT_TRUE(RunUntil([&] {
        auto room = peer->CurrentRoom();
        if (!room) return false;
        for (const RoomPlayer& player : room->Players) {
            const JsonValue* profile = player.CustomProperties.Find("profile");
            // The profile is a string that itself holds JSON, so the name is searched for in its
            // text, quotes included. The peer's own entry is skipped.
            if (!player.IsLocal && profile && profile->AsString() &&
                profile->AsString()->find("\"Ravi\"") != std::string::npos) {
                return true;
            }
        }
        return false;
    }));

    std::vector<std::pair<int, std::string>> received;
    manager->RegisterRequiredEvents(nullptr, nullptr, nullptr, [&](uint8_t code, const JsonValue& content, int) {
        received.emplace_back(code, Json::Write(content));
    });
    manager->SendEventToServer(9, *Json::Parse(R"({"UserId":"1001","Message":"Hello"})"), true, EventReceivers::Others,
                               nullptr);
    // Both directions are under way at once. Each goes to the others only, so the first event each
    // side records must be the other's, not an echo of its own.
    ASSERT_TRUE(peer->RaiseEvent(8, *Json::Parse("1250.50"), true, EventReceivers::Others));
    ASSERT_TRUE(RunUntil([&] { return !received.empty() && !listener.events.empty(); }));
    EXPECT_EQ(listener.events[0], (std::pair<int, std::string>{9, R"({"UserId":"1001","Message":"Hello"})"}));
    // The final zero survives: the number is passed on as it was written and not shortened to
    // 1250.5.
    EXPECT_EQ(received[0], (std::pair<int, std::string>{8, "1250.50"}));
    // The handler and the listener are this test's locals: nothing may reach them once it ends.
    manager->RegisterRequiredEvents(nullptr, nullptr, nullptr, nullptr);
    peer.reset();
}

TEST_P(ManagerOverService, LeavingCallsSuccessThenTheReturnToTheMaster) {
    std::vector<std::string> calls;
    manager->LeaveMyRoom([&] { calls.push_back("left"); }, [&] { calls.push_back("failed"); },
                         [&] { calls.push_back("master"); });
    // The failure callback alone runs, and the one for the master does not.
    EXPECT_EQ(calls, (std::vector<std::string>{"failed"}));  // not connected: at once

    ASSERT_TRUE(ConnectGame());
    bool joined = false;
    // No room of this name exists yet, so it is created, and the lobby given here is the one read
    // back below.
    manager->JoinOrCreateMyRoom("Table-1", RelayRoom(), TypedLobby{"HoldemTable", LobbyType::SqlLobby},
                                [&] { joined = true; }, nullptr);
    ASSERT_TRUE(RunUntil([&] { return joined; }));
    EXPECT_EQ(manager->MyCurrentLobby(), "HoldemTable");
    calls.clear();
    manager->LeaveMyRoom([&] { calls.push_back("left"); }, [&] { calls.push_back("failed"); },
                         [&] { calls.push_back("master"); });
    // Leaving is reported in two steps: first the room is left, then the client is back on the
    // master, where a new room request can be made. The lobby name is cleared along the way.
    ASSERT_TRUE(RunUntil([&] { return calls.size() == 2; }));
    EXPECT_EQ(calls, (std::vector<std::string>{"left", "master"}));
    EXPECT_EQ(manager->MyCurrentLobby(), "");
}

TEST_P(ManagerOverService, AFailedJoinReachesTheRoomFailureSlot) {
    ASSERT_TRUE(ConnectGame());
    int failures = 0;
    manager->JoinMyRoom("NOPE1", [] {}, [&](const std::vector<std::string>& reasons) {
        // The failure slot takes a list of reasons, but for a room that does not exist the list
        // comes empty.
        EXPECT_TRUE(reasons.empty());
        ++failures;
    });
    ASSERT_TRUE(RunUntil([&] { return failures == 1; }));
}

TEST_P(ManagerOverService, ProfileCreationIsAnsweredThroughTheBackEnd) {
    // Set before the login is sent, so the answer is ready when the request reaches the back end.
    // The two literals join into one JSON array with a single object.
    service->AnswerWebCallsWith(
        R"([{"IsActive":true,"UserId":"77","Name":"Guest77","Points":"1000","Method":"CreateProfile",)"
        R"("IsGuest":"1","Facebookstatus":false,"CashPoints":0.00}])");
    ASSERT_TRUE(ConnectGame());
    std::string outcome;
    // Both callbacks write to the same string, and the failure adds a prefix. The wait therefore
    // ends on either outcome, and the comparison shows which one it was.
    manager->LoginRPC([&](const std::string& message) { outcome = message; },
                      [&](const std::string& message) { outcome = "fail: " + message; }, {{"DeviceId", "d1"}});
    ASSERT_TRUE(RunUntil([&] { return !outcome.empty(); }));
    EXPECT_EQ(outcome, "Game login success!");
    // Checked first because the next line dereferences it. The id 77 can only have come from the
    // back end's answer, so the login has stored the player.
    ASSERT_TRUE(PlayerConfig::GetPlayerData());
    EXPECT_EQ(PlayerConfig::GetPlayerData()->UserID, "77");
}

// Runs each case once per transport. The last argument puts the transport's name into the test
// name in place of an index.
INSTANTIATE_TEST_SUITE_P(Transports, ManagerOverService, ::testing::Values(Transport::Embedded, Transport::WebSocket),
                         [](const auto& info) { return info.param == Transport::Embedded ? "Embedded" : "WebSocket"; });
}  // namespace
