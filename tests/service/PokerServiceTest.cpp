// The poker-service program as a child process on 127.0.0.1, reached over WebSocket by the real
// multiplayer client.
#include <curl/curl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <memory>

#include "engine/json/Json.h"
#include "session/FrameServiceClient.h"
#include "session/JsonUtils.h"
#include "session/WebSocketChannel.h"
#include "tests/service/HttpBackendTestServer.h"
#include "tests/service/PokerServiceProcess.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScopedTempDir.h"

namespace {
// Keeps what one client reports as counters and flat strings, so that a test can wait for a count
// and compare whole lists with ==. Being in the unnamed namespace, it can share its name with the
// recorder in tests/service/RecordingListener.h without a clash at link time.
struct RecordingListener : MultiplayerListener {
    void OnConnectedToMaster() override { ++atMaster; }
    void OnConnectionFailed(const std::string& cause) override { failures.push_back(cause); }
    void OnConnectionLost(const std::string& cause) override { losses.push_back(cause); }
    void OnJoinedRoom() override { ++joinedRooms; }
    void OnEventReceived(uint8_t code, const JsonValue& content, int senderId) override {
        // Event 7 with the content {"bet":"12.50"} from actor 1 becomes 7:{"bet":"12.50"}:1.
        // Writing the content out as text keeps nothing that refers to it after the callback
        // returns.
        events.push_back(std::to_string(code) + ":" + Json::Write(content) + ":" + std::to_string(senderId));
    }
    void OnWebRpcResponse(const std::string& method, const std::string& answer) override {
        // The first '=' ends the method name; the sign-in test cuts there to get the JSON back.
        answers.push_back(method + "=" + answer);
    }

    // A count and not a flag: ConnectedPlayer waits for exactly 1, so a repeated callback would
    // not pass as a normal connect.
    int atMaster = 0;
    int joinedRooms = 0;
    std::vector<std::string> failures;
    std::vector<std::string> losses;
    std::vector<std::string> events;
    std::vector<std::string> answers;
};

// The status of a GET of `url`, 0 when nothing answered.
long HttpGet(const std::string& url) {
    CURL* easy = curl_easy_init();
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    // Without a cap, a server that accepts the connection but never answers would hang the test
    // instead of failing it.
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, 10'000L);
    // The unary plus turns the lambda into a plain function pointer, which a variadic call such as
    // curl_easy_setopt needs. Returning size * count tells curl that the block was taken; a
    // smaller number would abort the transfer. Without a callback curl would print the body to
    // stdout.
    curl_easy_setopt(
        easy, CURLOPT_WRITEFUNCTION, +[](char*, size_t size, size_t count, void*) { return size * count; });
    // Stays 0 when the transfer itself fails. An HTTP error is still a completed transfer here, so
    // a 404 is returned as 404.
    long status = 0;
    if (curl_easy_perform(easy) == CURLE_OK) curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(easy);
    return status;
}

// The clock given to each client. It is monotonic, so a change of the system time during a test
// cannot trigger or delay a client's time-outs.
int64_t SteadyMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Holds the child process, an optional test back end and the connected clients. Each test starts
// the service itself, because the arguments differ, and only then adds players. Clients make
// progress only inside PumpUntil, so a request is followed by a pump that waits for its effect.
// Members are destroyed in reverse order, which takes the clients down before the service they
// talk to.
class PokerServiceTest : public ::testing::Test {
protected:
    // The client keeps a pointer to the listener, so the listener is declared first and destroyed
    // last.
    struct Player {
        RecordingListener listener;
        std::unique_ptr<FrameServiceClient> client;
    };

    // Call this after the service has started, since the address is read here. The returned
    // reference stays valid while more players are added, because the vector holds pointers and
    // not the players themselves.
    Player& AddPlayer() {
        auto player = std::make_unique<Player>();
        const std::string address = service->Address();
        // The factory outlives this function, so it captures the address by value. A player
        // therefore keeps its own address even when the test replaces the service.
        player->client = std::make_unique<FrameServiceClient>(
            [address]() -> std::unique_ptr<FrameChannel> { return std::make_unique<WebSocketChannel>(address); },
            SteadyMicros);
        player->client->SetListener(&player->listener);
        players.push_back(std::move(player));
        return *players.back();
    }

    // The child runs on the real clock: pump the clients (and the test back end) until `done`, capped.
    bool PumpUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            for (auto& player : players) player->client->Service();
            // The test back end runs on this same thread. Unless it is polled here, a web call
            // forwarded by the service would get no answer and the wait would run into its
            // deadline.
            if (backend) backend->Poll();
            // The condition is checked after a round of pumping, not before it. PumpUntil with a
            // condition that is true at once is therefore a way to run a single round, which the
            // tests use while the service stops.
            if (done()) return true;
        }
        return false;
    }

    Player& ConnectedPlayer() {
        Player& player = AddPlayer();
        EXPECT_TRUE(player.client->Connect("v1"));
        // A refused connection ends the wait too, rather than using up the 20 seconds. A true
        // result thus does not prove that the player is connected; a test that depends on it
        // checks atMaster as well.
        EXPECT_TRUE(PumpUntil([&] { return player.listener.atMaster == 1 || !player.listener.failures.empty(); }));
        return player;
    }

    // Null unless a test creates one; PumpUntil then skips it.
    std::unique_ptr<HttpBackendTestServer> backend;
    std::unique_ptr<PokerServiceProcess> service = std::make_unique<PokerServiceProcess>();
    std::vector<std::unique_ptr<Player>> players;
    // Captures the log of the test process, which is where the clients run. What the child prints
    // is read through service->Stdout().
    LogCapture log;
};

TEST_F(PokerServiceTest, RelaysRoomEventsAndStopsCleanlyOnEachSignal) {
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGINT");
        // The clients of the previous round go before their service is replaced; PumpUntil would
        // otherwise keep servicing them.
        players.clear();
        service = std::make_unique<PokerServiceProcess>();
        ASSERT_TRUE(service->Start()) << service->Error();
        EXPECT_NE(service->Stdout().find("poker-service listening on 127.0.0.1:"), std::string::npos);

        Player& first = ConnectedPlayer();
        Player& second = ConnectedPlayer();
        ASSERT_EQ(first.listener.atMaster, 1);
        ASSERT_EQ(second.listener.atMaster, 1);
        RoomOptions options;
        options.MaxPlayers = 4;
        ASSERT_TRUE(first.client->CreateRoom("relay", options, TypedLobby{"lobby", LobbyType::SqlLobby}));
        // The second player can join by name only once the room exists. Waiting also settles the
        // numbering: the creator is actor 1, the sender expected in the event below.
        ASSERT_TRUE(PumpUntil([&] { return first.listener.joinedRooms == 1; }));
        ASSERT_TRUE(second.client->JoinRoom("relay"));
        ASSERT_TRUE(PumpUntil([&] { return second.listener.joinedRooms == 1; }));

        // With EventReceivers::All the raiser hears its own event as well, so both players' event
        // lists can be compared as equal.
        ASSERT_TRUE(first.client->RaiseEvent(7, *Json::Parse(R"({"bet":"12.50"})"), true, EventReceivers::All));
        first.client->SendOutgoingCommands();
        ASSERT_TRUE(PumpUntil([&] { return !first.listener.events.empty() && !second.listener.events.empty(); }));
        EXPECT_EQ(second.listener.events[0], R"(7:{"bet":"12.50"}:1)");
        EXPECT_EQ(first.listener.events, second.listener.events);

        // Leaves only lines logged during the stop for the check of the close reason.
        log.Clear();
        // A WebSocket close needs both ends to take part, and the clients live on this thread. The
        // callback gives them a round of pumping while Stop waits for the child to exit.
        EXPECT_EQ(service->Stop(signal, [&] { PumpUntil([] { return true; }); }), 0)
            << "exits 0 after closing its connections";
        EXPECT_TRUE(PumpUntil([&] { return !first.listener.losses.empty() && !second.listener.losses.empty(); }));
        EXPECT_TRUE(log.Contains("closed by the service (1001): service stopping"));
    }
}

TEST_F(PokerServiceTest, ForwardsWebRemoteCallsToTheBackEnd) {
    // Created before the service starts, because its address is one of the arguments.
    backend = std::make_unique<HttpBackendTestServer>();
    backend->body = R"({"status":"OK","bonus":"100"})";
    ASSERT_TRUE(service->Start({"--backend", backend->Address()})) << service->Error();
    Player& player = ConnectedPlayer();
    ASSERT_TRUE(player.client->WebRpc("GetBonus", std::map<std::string, std::string>{{"UserId", "42"}}));
    ASSERT_TRUE(PumpUntil([&] { return !player.listener.answers.empty(); }));
    // The body set above comes back unchanged, so the service passes the answer on as text without
    // rewriting it.
    EXPECT_EQ(player.listener.answers[0], R"(GetBonus={"status":"OK","bonus":"100"})");
    ASSERT_EQ(backend->requests.size(), 1u);
    EXPECT_EQ(backend->requests[0].target, "/api/GetBonus");
    EXPECT_EQ(backend->requests[0].body, "UserId=42&_CallerUserId=") << "and the caller's account: none yet";
    EXPECT_EQ(service->Stop(SIGTERM, [&] { PumpUntil([] { return true; }); }), 0);
}

TEST_F(PokerServiceTest, SignsInThroughPokerBackendWithTheServiceKey) {
    // Declared before the back-end process, so the directory is removed only after that process
    // object is gone.
    ScopedTempDir dir;
    const std::string keyFile = dir.File("service.key");
    // The temporary stream is destroyed at the end of this statement, which writes and closes the
    // file before either program reads it.
    std::ofstream(keyFile) << "service-test-key-0123456789\n";
    PokerServiceProcess backendProgram("poker-backend");
    // The back end has to be up first: the service needs its port, and calls it when opening the
    // tables.
    ASSERT_TRUE(backendProgram.Start({"--data", dir.File("data"), "--service-key-file", keyFile, "--quiet"}))
        << backendProgram.Error();
    const std::string backendAddress = "http://127.0.0.1:" + std::to_string(backendProgram.Port());
    ASSERT_TRUE(service->Start({"--backend", backendAddress, "--service-key-file", keyFile, "--quiet"}))
        << service->Error();
    Player& player = ConnectedPlayer();
    const std::map<std::string, std::string> guest{{"Name", "Guest"},  {"IsGuest", "1"},        {"Email", ""},
                                                   {"Pic", ""},        {"DeviceId", "phone-1"}, {"DeviceType", "Linux"},
                                                   {"FacebookId", ""}, {"DeviceToken", ""}};
    ASSERT_TRUE(player.client->WebRpc("CreateProfile", guest));
    ASSERT_TRUE(PumpUntil([&] { return !player.listener.answers.empty(); }));
    // Account 1 is the computer players' house account, which the service had the back end make
    // when it opened the tables.
    EXPECT_NE(player.listener.answers[0].find(R"("IsActive":true,"UserId":"2")"), std::string::npos)
        << player.listener.answers[0];
    // The back end takes the caller's account from the service, which holds the key.
    ASSERT_TRUE(player.client->WebRpc("getbonustime", std::map<std::string, std::string>{{"UserId", "2"}}));
    ASSERT_TRUE(PumpUntil([&] { return player.listener.answers.size() == 2; }));
    EXPECT_NE(player.listener.answers[1].find(R"("BonusCoins":"2500")"), std::string::npos)
        << player.listener.answers[1];

    // A connection that signed in at the back end directly proves the account by its session key:
    // a wrong key signs it in as nothing, the account's current key as the account.
    const std::string& signedIn = player.listener.answers[0];
    // The recorded text is CreateProfile={...}, so what follows the first '=' is the JSON.
    // signedIn refers into the first player's answers, which must not grow while it is used; from
    // here on only the second connection makes calls.
    const auto key = JsonUtils::ReadAnswer<JsonUtils::UserPojo>(signedIn.substr(signedIn.find('=') + 1), true);
    ASSERT_TRUE(key && key->SessionKey);
    // A fresh connection that has not called CreateProfile, so the service knows no account for it
    // yet.
    Player& later = ConnectedPlayer();
    // Sends one call and waits for exactly one more answer, which makes the last entry the answer
    // to this call. If none comes, the failure is recorded and the previous answer, or an empty
    // string, is returned.
    const auto ask = [&](const char* method, const std::map<std::string, std::string>& parameters) {
        const size_t before = later.listener.answers.size();
        EXPECT_TRUE(later.client->WebRpc(method, parameters));
        EXPECT_TRUE(PumpUntil([&] { return later.listener.answers.size() == before + 1; }));
        return later.listener.answers.empty() ? std::string() : later.listener.answers.back();
    };
    // The wrong key goes first, while the connection is still signed in as nobody. After the
    // current key it would no longer show that a wrong key gives no account.
    for (const std::string& sessionKey : {std::string(64, 'a'), *key->SessionKey}) {
        const bool current = sessionKey == *key->SessionKey;
        SCOPED_TRACE(current ? "the current key" : "a wrong key");
        const std::string userData =
            ask("getuserdatanew", {{"UserId", "2"}, {"AppVersion", "1.0.0"}, {"SessionKey", sessionKey}});
        EXPECT_NE(userData.find(current ? R"("IsSessionKey":"1")" : R"("IsSessionKey":"0")"), std::string::npos)
            << userData;
        // Both rounds send the same request with the same UserId. The change from 0 to 2500 coins
        // can therefore come only from the account the service holds for this connection.
        const std::string bonus = ask("getbonustime", {{"UserId", "2"}});
        EXPECT_NE(bonus.find(current ? R"("BonusCoins":"2500")" : R"("BonusCoins":"0")"), std::string::npos) << bonus;
    }
    // The service stops before the back end it calls.
    EXPECT_EQ(service->Stop(SIGTERM, [&] { PumpUntil([] { return true; }); }), 0);
    EXPECT_EQ(backendProgram.Stop(), 0);
}

TEST_F(PokerServiceTest, RunsTheBackEndInsideByDefault) {
    ASSERT_TRUE(service->Start()) << service->Error();
    Player& player = ConnectedPlayer();
    const std::map<std::string, std::string> guest{{"Name", "Guest"},  {"IsGuest", "1"},        {"Email", ""},
                                                   {"Pic", ""},        {"DeviceId", "phone-1"}, {"DeviceType", "Linux"},
                                                   {"FacebookId", ""}, {"DeviceToken", ""}};
    ASSERT_TRUE(player.client->WebRpc("CreateProfile", guest));
    ASSERT_TRUE(PumpUntil([&] { return !player.listener.answers.empty(); }));
    // Account 1 is the computer players' house account, made when the tables open.
    EXPECT_NE(player.listener.answers[0].find(R"("IsActive":true,"UserId":"2")"), std::string::npos)
        << player.listener.answers[0];
    ASSERT_TRUE(player.client->WebRpc("getbonustime", std::map<std::string, std::string>{{"UserId", "2"}}));
    ASSERT_TRUE(PumpUntil([&] { return player.listener.answers.size() == 2; }));
    EXPECT_NE(player.listener.answers[1].find(R"("BonusCoins":"2500")"), std::string::npos)
        << "signed in as account 2: " << player.listener.answers[1];

    // The back end inside serves its pages and pictures on a loopback port of its own, on the same
    // main loop as the WebSocket server.
    const std::string announced = "poker-service back end on ";
    // The line may not have been read yet when Start returns, so it is waited for before it is cut
    // up.
    ASSERT_TRUE(service->WaitForOutput(announced + "http://127.0.0.1:")) << service->Stdout();
    // The phrase is 26 characters long, so adding its size moves from the start of the phrase to
    // the start of the URL, which then runs up to the line's end.
    const size_t from = service->Stdout().find(announced) + announced.size();
    const std::string web = service->Stdout().substr(from, service->Stdout().find('\n', from) - from);
    EXPECT_EQ(HttpGet(web + "/PrivacyPolicy/Index"), 200);
    EXPECT_EQ(HttpGet(web + "/avatars/poker-1.png"), 200);
    // %2F is an encoded slash, so the decoded path would climb out of the avatars directory to the
    // database. curl resolves plain ../ parts before sending but leaves this form alone, so the
    // server really gets it.
    EXPECT_EQ(HttpGet(web + "/avatars/..%2Fbackend.db"), 404);
    EXPECT_EQ(service->Stop(SIGTERM, [&] { PumpUntil([] { return true; }); }), 0);
}

TEST_F(PokerServiceTest, RefusesUnsafeOrMalformedListenAddresses) {
    // Each entry is a complete command line. Among them are listening on all interfaces, leaving
    // out the port, a port above 65535, an unknown option, --data or --web together with
    // --backend, and a key file without a back end or with a path that does not exist.
    const std::vector<std::vector<std::string>> refused = {{"--listen", "0.0.0.0:0"},
                                                           {"--listen", "[::]:0"},
                                                           {"--listen", "127.0.0.1"},
                                                           {"--listen", "127.0.0.1:99999"},
                                                           {"--bogus"},
                                                           {"--store-key", "abc"},
                                                           {"--backend", "http://127.0.0.1:1", "--data", "/tmp"},
                                                           {"--backend", "http://127.0.0.1:1", "--web", "127.0.0.1:0"},
                                                           {"--service-key-file", "/tmp/none"},
                                                           {"--backend", "http://127.0.0.1:1", "--service-key-file",
                                                            "/nonexistent/key"},
                                                           {"--web", "0.0.0.0:0"}};
    for (const auto& arguments : refused) {
        PokerServiceProcess refusing;
        EXPECT_FALSE(refusing.Start(arguments)) << arguments[0] << " " << arguments.back();
        // Signal 0 is no signal in POSIX, so the 2 is the status the program chose for itself when
        // it refused its arguments.
        EXPECT_EQ(refusing.Stop(0), 2) << arguments.back();
    }
}
}  // namespace
