#include "service/WebSocketServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

#include "service/MultiplayerServiceHost.h"
#include "net/ServiceFrameCodec.h"
#include "session/WebSocketChannel.h"
#include "tests/service/WebSocketRawPeer.h"
#include "tests/support/LogCapture.h"

namespace {
struct RecordingEvents : FrameChannelEvents {
    void OnOpened() override { ++opened; }
    void OnFrame(std::string_view frame) override { frames.emplace_back(frame); }
    void OnClosed(const std::string& reason, bool wasOpen) override {
        closedReasons.push_back(reason);
        closedWasOpen = wasOpen;
    }

    int opened = 0;
    std::vector<std::string> frames;
    std::vector<std::string> closedReasons;
    bool closedWasOpen = false;
};

// A channel to the server under test with what it has heard.
struct Client {
    explicit Client(const std::string& address) : channel(address) {}
    WebSocketChannel channel;
    RecordingEvents events;
};

std::string Ping(int64_t time) { return R"({"kind":"ping","time":)" + std::to_string(time) + "}"; }

std::string Pong(int64_t time) { return R"({"kind":"pong","time":)" + std::to_string(time) + "}"; }

class WebSocketServerTest : public ::testing::Test {
protected:
    void SetUp() override { Start(WebSocketServer::Options()); }

    void Start(WebSocketServer::Options options) {
        server.reset();
        server = std::make_unique<WebSocketServer>(host, options);
        ASSERT_TRUE(server->Listen("127.0.0.1", 0));
        address = "ws://127.0.0.1:" + std::to_string(server->Port());
    }

    void Pump() {
        server->Poll();
        host.Tick(nowMicros);
        for (auto& client : clients) client->channel.Poll(client->events);
    }

    // Socket I/O needs real polling: pump until `done`, capped so a fault fails instead of hanging.
    bool PumpUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            Pump();
            if (done()) return true;
        }
        return false;
    }

    Client& Connect() {
        clients.push_back(std::make_unique<Client>(address));
        Client& client = *clients.back();
        EXPECT_TRUE(client.channel.Open());
        EXPECT_TRUE(PumpUntil([&] { return client.events.opened == 1 || !client.events.closedReasons.empty(); }));
        // Signed in, since the host answers pings only after connect.
        const std::string connect = R"({"kind":"connect","id":1,"appId":"poker","gameVersion":"v1"})";
        if (client.events.opened == 1 && client.channel.Send(connect)) {
            EXPECT_TRUE(PumpUntil([&] { return client.events.frames.size() >= 2; }));
            client.events.frames.clear();
        }
        return client;
    }

    // The client's ping comes back as its pong: the server and the host serve it.
    bool Answers(Client& client, int64_t time) {
        client.events.frames.clear();
        if (!client.channel.Send(Ping(time))) return false;
        return PumpUntil([&] { return !client.events.frames.empty(); }) && client.events.frames[0] == Pong(time);
    }

    WebSocketRawPeer RawPeer() {
        return WebSocketRawPeer(server->Port(), [this] { Pump(); });
    }

    int64_t nowMicros = 0;
    MultiplayerServiceHost host;
    std::unique_ptr<WebSocketServer> server;
    std::string address;
    std::vector<std::unique_ptr<Client>> clients;
    LogCapture log;
};

TEST_F(WebSocketServerTest, ServesManyClientsAtOnceAndForgetsThemWhenTheyClose) {
    constexpr int kClients = 120;
    for (int i = 0; i < kClients; ++i) ASSERT_EQ(Connect().events.opened, 1) << "client " << i;
    EXPECT_TRUE(PumpUntil([&] { return server->ConnectionCount() == kClients; }));
    EXPECT_EQ(host.ConnectionCount(), static_cast<size_t>(kClients));

    for (int i = 0; i < kClients; ++i) ASSERT_TRUE(clients[i]->channel.Send(Ping(i)));
    ASSERT_TRUE(PumpUntil([&] {
        for (const auto& client : clients) {
            if (client->events.frames.empty()) return false;
        }
        return true;
    }));
    for (int i = 0; i < kClients; ++i) EXPECT_EQ(clients[i]->events.frames, std::vector<std::string>{Pong(i)});

    for (auto& client : clients) client->channel.Close("done");
    EXPECT_TRUE(PumpUntil([&] { return server->ConnectionCount() == 0 && host.ConnectionCount() == 0; }));
}

struct AbuseCase {
    const char* name;
    std::function<void(WebSocketRawPeer&)> abuse;
    int closeCode;            // what the server's close frame says; 0: no close frame expected
    const char* logFragment;  // the warning that names the fault
};

TEST_F(WebSocketServerTest, BadInputClosesOnlyTheOffenderWithReasonAndLogLine) {
    const std::string oversize(ServiceFrameCodec::MaxClientFrameBytes + 1, 'x');
    const std::vector<AbuseCase> cases = {
        {"oversize text frame", [&](WebSocketRawPeer& peer) { peer.SendFrame(WebSocketRawPeer::Text, oversize); }, 1009,
         "frame over"},
        {"binary frame", [](WebSocketRawPeer& peer) { peer.SendFrame(WebSocketRawPeer::Binary, "\x01\x02\x03"); }, 1008,
         "sent a binary frame"},
        {"invalid UTF-8",
         [](WebSocketRawPeer& peer) { peer.SendFrame(WebSocketRawPeer::Text, "{\"a\":\"\xC3\x28\"}"); },
         1007, "not UTF-8"},
        {"unmasked frame", [](WebSocketRawPeer& peer) { peer.SendFrame(WebSocketRawPeer::Text, Ping(1), false); },
         1002, "broke the WebSocket protocol"},
    };
    Client& bystander = Connect();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        WebSocketRawPeer peer = RawPeer();
        ASSERT_TRUE(peer.Handshake());
        ASSERT_TRUE(PumpUntil([&] { return server->ConnectionCount() == 2; }));
        c.abuse(peer);
        EXPECT_EQ(peer.WaitForClose(), c.closeCode);
        peer.Drop();
        EXPECT_TRUE(PumpUntil([&] { return server->ConnectionCount() == 1 && host.ConnectionCount() == 1; }));
        EXPECT_TRUE(log.Contains(c.logFragment, LogLevel::Warning));
        EXPECT_TRUE(Answers(bystander, 7));
    }
    EXPECT_TRUE(bystander.events.closedReasons.empty());
}

TEST_F(WebSocketServerTest, MalformedJsonIsRefusedByTheHostWithoutHarmingOthers) {
    Client& bystander = Connect();
    Client& sender = Connect();
    for (const char* text :
         {"{not json", "[]", "{\"kind\":\"nonsense\"}", "\"\"", "{\"kind\":\"ping\",\"time\":\"x\"}"}) {
        sender.events.frames.clear();
        ASSERT_TRUE(sender.channel.Send(text));
        ASSERT_TRUE(PumpUntil([&] { return !sender.events.frames.empty(); })) << text;
        EXPECT_NE(sender.events.frames[0].find("\"kind\":\"error\""), std::string::npos) << sender.events.frames[0];
    }
    EXPECT_TRUE(Answers(bystander, 9));
    EXPECT_TRUE(Answers(sender, 10));
}

TEST_F(WebSocketServerTest, AbruptDisconnectAndBrokenHandshakeAreNoticed) {
    Client& bystander = Connect();
    {
        WebSocketRawPeer dropped = RawPeer();
        ASSERT_TRUE(dropped.Handshake());
        ASSERT_TRUE(PumpUntil([&] { return host.ConnectionCount() == 2; }));
        dropped.Drop();
        EXPECT_TRUE(PumpUntil([&] { return server->ConnectionCount() == 1 && host.ConnectionCount() == 1; }));
    }
    {
        WebSocketRawPeer garbage = RawPeer();
        ASSERT_TRUE(garbage.SendRaw("GET / HTTP/1.1\r\nHost: x\r\n\r\n"));
        EXPECT_FALSE(garbage.Handshake());
        EXPECT_TRUE(PumpUntil([&] { return server->ConnectionCount() == 1; }));
        EXPECT_TRUE(log.Contains("handshake with 127.0.0.1:", LogLevel::Warning));
    }
    EXPECT_EQ(host.ConnectionCount(), 1u);
    EXPECT_TRUE(Answers(bystander, 3));
}

TEST_F(WebSocketServerTest, SilentSocketIsClosedAfterTheHandshakeTimeout) {
    WebSocketServer::Options options;
    options.handshakeTimeout = std::chrono::milliseconds(200);
    Start(options);
    WebSocketRawPeer silent = RawPeer();
    ASSERT_TRUE(PumpUntil([&] { return server->ConnectionCount() == 1; }));
    EXPECT_TRUE(PumpUntil([&] { return server->ConnectionCount() == 0; }));
    EXPECT_EQ(host.ConnectionCount(), 0u) << "never reached the host";
}

TEST_F(WebSocketServerTest, CloseAllTellsEveryClientWhyAndStopsAccepting) {
    for (int i = 0; i < 3; ++i) Connect();
    server->CloseAll("service stopping");
    ASSERT_TRUE(PumpUntil([&] {
        for (const auto& client : clients) {
            if (client->events.closedReasons.empty()) return false;
        }
        return server->ConnectionCount() == 0;
    }));
    for (const auto& client : clients) {
        EXPECT_TRUE(client->events.closedWasOpen);
        EXPECT_NE(client->events.closedReasons[0].find("service stopping"), std::string::npos)
            << client->events.closedReasons[0];
    }
    EXPECT_EQ(host.ConnectionCount(), 0u);

    Client& late = Connect();
    EXPECT_EQ(late.events.opened, 0);
    ASSERT_EQ(late.events.closedReasons.size(), 1u);
}

TEST_F(WebSocketServerTest, DestroyingTheServerLetsTheHostForgetItsConnections) {
    Connect();
    Connect();
    ASSERT_EQ(host.ConnectionCount(), 2u);
    server.reset();
    EXPECT_EQ(host.ConnectionCount(), 0u);
    host.Tick(nowMicros + 60'000'000);
}

TEST_F(WebSocketServerTest, ConnectionsOverTheLimitAreRefused) {
    WebSocketServer::Options options;
    options.maxConnections = 2;
    Start(options);
    Client& first = Connect();
    Connect();
    Client& third = Connect();
    EXPECT_EQ(third.events.opened, 0);
    EXPECT_FALSE(third.events.closedWasOpen);
    EXPECT_TRUE(log.Contains("connections already", LogLevel::Warning));
    EXPECT_TRUE(Answers(first, 1));
}

TEST_F(WebSocketServerTest, ListenRefusesBadAddressAndBusyPort) {
    WebSocketServer other(host);
    EXPECT_FALSE(other.Listen("not-an-address", 0));
    EXPECT_TRUE(log.Contains("is not an IP address", LogLevel::Warning));
    EXPECT_FALSE(other.Listen("127.0.0.1", server->Port()));
    EXPECT_TRUE(log.Contains("cannot listen on 127.0.0.1:", LogLevel::Warning));
}
}  // namespace
