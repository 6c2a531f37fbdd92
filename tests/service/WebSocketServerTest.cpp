/*
 * Runs a real WebSocketServer and service host on a loopback port and drives them from the test's
 * own thread. Nothing moves unless Pump runs: it polls the server, ticks the host and polls the
 * clients, and PumpUntil repeats that until a condition holds. Well-behaved clients use
 * WebSocketChannel, and broken ones use WebSocketRawPeer, whose waits call the same Pump. Tests
 * typically harm one connection, then check the counts in server and host, the warning in the log,
 * and that a bystander still gets its pong.
 */
#include "service/WebSocketServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>

#include "service/MultiplayerServiceHost.h"
#include "net/ServiceFrameCodec.h"
#include "session/WebSocketChannel.h"
#include "tests/service/WebSocketRawPeer.h"
#include "tests/support/LogCapture.h"

namespace {
// Keeps a copy of each frame and close reason for checks after the callbacks; `closedWasOpen`
// tells of the latest close only.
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
    // Only constructs the channel; the fixture's Connect opens it.
    explicit Client(const std::string& address) : channel(address) {}
    WebSocketChannel channel;
    RecordingEvents events;
};

std::string Ping(int64_t time) { return R"({"kind":"ping","time":)" + std::to_string(time) + "}"; }

// Compared with the host's answer as text, so key order and spacing have to match exactly.
std::string Pong(int64_t time) { return R"({"kind":"pong","time":)" + std::to_string(time) + "}"; }

std::string ConnectText() {
    ConnectFrame connect;
    connect.appId = "poker";
    connect.gameVersion = "v1";
    return ServiceFrameCodec::Encode(connect);
}

// Every member sends this same frame: the first one makes the room and the later ones join it.
std::string EnterText(const std::string& room) {
    JoinOrCreateRoomFrame enter;
    enter.id = 1;
    enter.roomName = room;
    return ServiceFrameCodec::Encode(enter);
}

// An event of about 200 KiB for everyone else in the room.
std::string BigEventText() {
    RaiseEventFrame event;
    event.code = 5;
    // Leaves the sender out, so that its own queue does not grow while it floods the others.
    event.receivers = "Others";
    event.content = JsonValue::FromString(std::string(200 * 1024, 'x'));
    return ServiceFrameCodec::Encode(event);
}

// SetUp starts a server with default options, and a test that needs others calls Start again
// before it connects anyone. The host's clock is `nowMicros`, which stays at 0, while the server's
// handshake timeout runs in real time.
class WebSocketServerTest : public ::testing::Test {
protected:
    void SetUp() override { Start(WebSocketServer::Options()); }

    void Start(WebSocketServer::Options options) {
        // Ends the former server before the new one registers with the same host.
        server.reset();
        server = std::make_unique<WebSocketServer>(host, options);
        // Port 0 lets the system choose a free port, which is read back below. A failed ASSERT
        // here leaves Start only, not the test that called it.
        ASSERT_TRUE(server->Listen("127.0.0.1", 0));
        address = "ws://127.0.0.1:" + std::to_string(server->Port());
    }

    void Pump() {
        // In this order a client's message that has reached the server can get to the host, and an
        // answer back to the client, with few rounds of pumping.
        server->Poll();
        host.Tick(nowMicros);
        for (auto& client : clients) client->channel.Poll(client->events);
    }

    // Socket I/O needs real polling: pump until `done`, capped so a fault fails instead of hanging.
    bool PumpUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            // Pumps before the first check, so even a condition that already holds gets one round.
            Pump();
            if (done()) return true;
        }
        return false;
    }

    // Also returns when the server refused the connection; the caller tells by `opened` being 0.
    // The reference stays valid as more clients are added, since the vector holds pointers.
    Client& Connect() {
        clients.push_back(std::make_unique<Client>(address));
        Client& client = *clients.back();
        EXPECT_TRUE(client.channel.Open());
        EXPECT_TRUE(PumpUntil([&] { return client.events.opened == 1 || !client.events.closedReasons.empty(); }));
        // Signed in, since the host answers pings only after connect.
        const std::string connect = R"({"kind":"connect","id":1,"appId":"poker","gameVersion":"v1"})";
        if (client.events.opened == 1 && client.channel.Send(connect)) {
            // Waits for both frames that follow the sign-in and drops them, so that the next frame
            // a test sees answers its own message.
            EXPECT_TRUE(PumpUntil([&] { return client.events.frames.size() >= 2; }));
            client.events.frames.clear();
        }
        return client;
    }

    // The client's ping comes back as its pong: the server and the host serve it.
    bool Answers(Client& client, int64_t time) {
        // Old frames go first, because only the first one to arrive is compared with the pong.
        client.events.frames.clear();
        if (!client.channel.Send(Ping(time))) return false;
        return PumpUntil([&] { return !client.events.frames.empty(); }) && client.events.frames[0] == Pong(time);
    }

    WebSocketRawPeer RawPeer() {
        // The peer can be neither copied nor moved; returning it as a temporary constructs it
        // directly in the caller's variable.
        return WebSocketRawPeer(server->Port(), [this] { Pump(); });
    }

    // A member of `room` that never reads what the service sends it.
    std::unique_ptr<WebSocketRawPeer> DeafMember(const std::string& room) {
        // Handshake reads only the upgrade answer. With no ReadFrame after it, later frames pile
        // up in the socket buffers and then in the server's queue.
        auto peer = std::make_unique<WebSocketRawPeer>(server->Port(), [this] { Pump(); });
        EXPECT_TRUE(peer->Handshake());
        EXPECT_TRUE(peer->SendFrame(WebSocketRawPeer::Text, ConnectText()));
        EXPECT_TRUE(peer->SendFrame(WebSocketRawPeer::Text, EnterText(room)));
        return peer;
    }

    // Does not wait until the room has been entered; RoomHas does that.
    Client& Member(const std::string& room) {
        Client& client = Connect();
        EXPECT_TRUE(client.channel.Send(ConnectText()));
        EXPECT_TRUE(client.channel.Send(EnterText(room)));
        return client;
    }

    bool RoomHas(const std::string& room, int players) {
        return PumpUntil([&] {
            // Finds nothing until the room exists, which counts as "not yet" and keeps the pumping
            // going.
            const auto found = host.FindRoom(room);
            return found && found->Room.PlayerCount == players;
        });
    }

    // Raises big events until `done`, at most `limit` of them.
    bool FloodUntil(Client& sender, int limit, const std::function<bool()>& done) {
        const std::string event = BigEventText();
        // Checks `done` before each event, so the flood stops as soon as it has worked. With a
        // limit of 400 it sends at most about 78 MiB of content.
        for (int i = 0; i < limit && !done(); ++i) {
            if (!sender.channel.Send(event)) return false;
            sender.channel.Flush();
            Pump();
        }
        // What was sent may still be on its way, so the condition gets one more capped wait.
        return PumpUntil(done);
    }

    int64_t nowMicros = 0;
    MultiplayerServiceHost host;
    std::unique_ptr<WebSocketServer> server;
    std::string address;
    std::vector<std::unique_ptr<Client>> clients;
    LogCapture log;
};

// The server and the host count connections separately, so both have to reach 120 and both have to
// fall back to 0.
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
    // Each client sent its own number, so an answer delivered to the wrong client or delivered
    // twice fails here.
    for (int i = 0; i < kClients; ++i) EXPECT_EQ(clients[i]->events.frames, std::vector<std::string>{Pong(i)});

    for (auto& client : clients) client->channel.Close("done");
    EXPECT_TRUE(PumpUntil([&] { return server->ConnectionCount() == 0 && host.ConnectionCount() == 0; }));
}

// One kind of bad input and how the server is expected to react to it.
struct AbuseCase {
    const char* name;
    std::function<void(WebSocketRawPeer&)> abuse;
    int closeCode;            // what the server's close frame says; 0: no close frame expected
    const char* logFragment;  // the warning that names the fault
};

// Each offender is the second connection beside one bystander, so the counts go from 2 back to 1
// in every round.
TEST_F(WebSocketServerTest, BadInputClosesOnlyTheOffenderWithReasonAndLogLine) {
    // One byte over the limit, the smallest frame that has to be refused.
    const std::string oversize(ServiceFrameCodec::MaxClientFrameBytes + 1, 'x');
    // The codes are the protocol's own: 1009 for a message too big, 1008 for a policy violation,
    // 1007 for invalid data and 1002 for a protocol error. In the UTF-8 case 0xC3 opens a two-byte
    // character, but 0x28 cannot continue one.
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
        // Keeps a warning from an earlier case from satisfying this one.
        log.Clear();
        WebSocketRawPeer peer = RawPeer();
        ASSERT_TRUE(peer.Handshake());
        ASSERT_TRUE(PumpUntil([&] { return server->ConnectionCount() == 2; }));
        c.abuse(peer);
        EXPECT_EQ(peer.WaitForClose(), c.closeCode);
        // The peer never answers the close frame, so it ends the connection by dropping the
        // socket.
        peer.Drop();
        EXPECT_TRUE(PumpUntil([&] { return server->ConnectionCount() == 1 && host.ConnectionCount() == 1; }));
        EXPECT_TRUE(log.Contains(c.logFragment, LogLevel::Warning));
        EXPECT_TRUE(Answers(bystander, 7));
    }
    EXPECT_TRUE(bystander.events.closedReasons.empty());
}

// Unlike a broken frame, bad JSON costs the sender nothing but an error frame: the same connection
// goes through all five texts and still gets its pong. They cover broken syntax, a top level that
// is no object, an unknown kind and a field of the wrong type.
TEST_F(WebSocketServerTest, MalformedJsonIsRefusedByTheHostWithoutHarmingOthers) {
    Client& bystander = Connect();
    Client& sender = Connect();
    for (const char* text :
         {"{not json", "[]", "{\"kind\":\"nonsense\"}", "\"\"", "{\"kind\":\"ping\",\"time\":\"x\"}"}) {
        // Makes frame 0 the answer to this text and not to the one before.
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
        // Without this wait the check for one connection below could pass before the host had even
        // seen the second.
        ASSERT_TRUE(PumpUntil([&] { return host.ConnectionCount() == 2; }));
        dropped.Drop();
        EXPECT_TRUE(PumpUntil([&] { return server->ConnectionCount() == 1 && host.ConnectionCount() == 1; }));
    }
    {
        WebSocketRawPeer garbage = RawPeer();
        // A complete HTTP request, but with no upgrade headers.
        ASSERT_TRUE(garbage.SendRaw("GET / HTTP/1.1\r\nHost: x\r\n\r\n"));
        // Sends a proper request on the same socket; it has to fail, because the first request has
        // already spoiled the connection.
        EXPECT_FALSE(garbage.Handshake());
        EXPECT_TRUE(PumpUntil([&] { return server->ConnectionCount() == 1; }));
        EXPECT_TRUE(log.Contains("handshake with 127.0.0.1:", LogLevel::Warning));
    }
    EXPECT_EQ(host.ConnectionCount(), 1u);
    EXPECT_TRUE(Answers(bystander, 3));
}

// The peer connects and sends nothing, so only the timeout can bring the server's count back to 0.
TEST_F(WebSocketServerTest, SilentSocketIsClosedAfterTheHandshakeTimeout) {
    WebSocketServer::Options options;
    // Short, because the test waits it out in real time.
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
    // Waits for both sides: each client has heard a reason and the server has let go of every
    // connection.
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

    // Connect returns here because the refusal is recorded as a close reason, with `opened` still
    // 0.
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
    // Moves the host's clock on by a minute (60,000,000 microseconds), so that timed work runs
    // with the server gone.
    host.Tick(nowMicros + 60'000'000);
}

// The third client's close must be reported as one that was never open, and the first must not
// suffer from it.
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

// The second attempt asks for the very port the fixture's server is listening on.
TEST_F(WebSocketServerTest, ListenRefusesBadAddressAndBusyPort) {
    WebSocketServer other(host);
    EXPECT_FALSE(other.Listen("not-an-address", 0));
    EXPECT_TRUE(log.Contains("is not an IP address", LogLevel::Warning));
    EXPECT_FALSE(other.Listen("127.0.0.1", server->Port()));
    EXPECT_TRUE(log.Contains("cannot listen on 127.0.0.1:", LogLevel::Warning));
}
// Sixteen bytes are 128 bits: 21 base64 digits carry 126 of them, and the 22nd carries the last
// two plus four spare bits that have to be zero. Q is 16 (010000) and fits; R is 17 (010001) and
// sets a spare bit, so that key is refused although its length is right. A repeated header is
// refused even when both keys are valid.
TEST_F(WebSocketServerTest, AKeyThatIsNotSixteenBytesOfBase64IsRefused) {
    Client& bystander = Connect();
    struct Case {
        const char* name;
        std::string keyLines;
    };
    const std::vector<Case> cases = {
        {"short", "Sec-WebSocket-Key: c2hvcnQ=\r\n"},
        {"not base64", "Sec-WebSocket-Key: !!!!!!!!!!!!!!!!!!!!!!==\r\n"},
        {"seventeen bits in the last digit", "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZR==\r\n"},
        {"two keys", "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        WebSocketRawPeer peer = RawPeer();
        EXPECT_FALSE(peer.Handshake(c.keyLines));
        EXPECT_TRUE(PumpUntil([&] { return server->ConnectionCount() == 1; }));
        EXPECT_TRUE(log.Contains("Sec-WebSocket-Key", LogLevel::Warning));
    }
    EXPECT_EQ(host.ConnectionCount(), 1u);
    EXPECT_TRUE(Answers(bystander, 4));
    // The default key passes on the same server, so the refusals above come from the key lines
    // alone.
    WebSocketRawPeer good = RawPeer();
    EXPECT_TRUE(good.Handshake());
}

TEST_F(WebSocketServerTest, ConnectionsFromOneAddressAreLimited) {
    WebSocketServer::Options options;
    options.maxConnectionsPerAddress = 2;
    Start(options);
    Client& first = Connect();
    Connect();
    Client& third = Connect();
    EXPECT_EQ(third.events.opened, 0);
    EXPECT_TRUE(log.Contains("2 connections from 127.0.0.1 already", LogLevel::Warning));
    first.channel.Close("making room");
    // The place is free only once the server has noticed the close; connecting earlier could be
    // refused again.
    ASSERT_TRUE(PumpUntil([&] { return server->ConnectionCount() == 1; }));
    EXPECT_EQ(Connect().events.opened, 1);
}

// The queue may hold 524,288 bytes: the content of two big events (409,600) fits, that of a third
// (614,400 in all) does not.
TEST_F(WebSocketServerTest, AMemberOverItsQueueLimitIsClosedAtOnce) {
    WebSocketServer::Options options;
    options.maxQueuedBytes = 512 * 1024;
    Start(options);
    const auto deaf = DeafMember("R");
    Client& sender = Member("R");
    // Both have to be in the room before the flood, or the events would not reach the deaf member.
    ASSERT_TRUE(RoomHas("R", 2));
    // The kernel's socket buffers fill first, then the service's queue.
    EXPECT_TRUE(FloodUntil(sender, 400, [&] { return log.Contains("does not read its frames", LogLevel::Warning); }));
    // At once: the next poll lets the host forget it, with no close handshake to wait for.
    for (int i = 0; i < 3; ++i) Pump();
    // The one left is the sender, which keeps its connection.
    EXPECT_EQ(server->ConnectionCount(), 1u);
    EXPECT_EQ(host.ConnectionCount(), 1u);
    EXPECT_TRUE(sender.events.closedReasons.empty());
}

// Two members never read and two do, and only the first two may be dropped.
TEST_F(WebSocketServerTest, AllQueuesTogetherAreBoundedAndTheFurthestBehindGoFirst) {
    WebSocketServer::Options options;
    // So high for a single connection that the total of 1 MiB is reached first. The content of
    // five big events (1,024,000 bytes) stays under that total, and six (1,228,800) pass it.
    options.maxQueuedBytes = 64u << 20;
    options.maxQueuedBytesTotal = 1u << 20;
    Start(options);
    const auto deafOne = DeafMember("R");
    const auto deafTwo = DeafMember("R");
    Client& reader = Member("R");
    Client& sender = Member("R");
    ASSERT_TRUE(RoomHas("R", 4));
    // Dropping one deaf member is not enough: the flood goes on until the other has fallen behind
    // and gone too.
    EXPECT_TRUE(FloodUntil(sender, 400, [&] { return server->ConnectionCount() == 2; }));
    EXPECT_TRUE(log.Contains("is furthest behind", LogLevel::Warning));
    EXPECT_EQ(host.ConnectionCount(), 2u);
    EXPECT_TRUE(reader.events.closedReasons.empty());
    EXPECT_TRUE(sender.events.closedReasons.empty());
    EXPECT_TRUE(Answers(reader, 11));
}
// The listening socket of `port` in this process, shut for reading: from then on every accept on
// it fails at once (EINVAL), as it fails when descriptors run out, but leaves the process the
// descriptors its sanitizers need.
bool BreakListener(uint16_t port) {
    DIR* open = opendir("/proc/self/fd");
    if (!open) return false;
    bool broken = false;
    while (const dirent* entry = readdir(open)) {
        // The entries "." and ".." turn into 0, which then goes through the same checks as the
        // other descriptors.
        const int fd = std::atoi(entry->d_name);
        sockaddr_in address{};
        socklen_t size = sizeof address;
        int listening = 0;
        socklen_t flag = sizeof listening;
        // The port alone is not enough, since the server's accepted connections share it as their
        // local port; SO_ACCEPTCONN picks out the socket that listens.
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0 && address.sin_family == AF_INET &&
            ntohs(address.sin_port) == port && getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &flag) == 0 &&
            listening) {
            broken = shutdown(fd, SHUT_RD) == 0;
        }
    }
    closedir(open);
    return broken;
}

TEST_F(WebSocketServerTest, FailingAcceptsBackOffInsteadOfSpinning) {
    // Connected before the listener breaks, as no one can be accepted afterwards.
    Client& open = Connect();
    ASSERT_TRUE(BreakListener(server->Port()));
    size_t handlers = 0;
    // Poll returns how many handlers it ran. An accept retried at once would run a handler in
    // nearly every one of these 200 polls.
    for (int i = 0; i < 200; ++i) handlers += server->Poll();
    const auto& lines = log.Lines();
    const auto failures = std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("accepting a connection failed") != std::string::npos;
    });
    // One failure is logged, and the next try is still waiting when the polls end.
    EXPECT_EQ(failures, 1);
    EXPECT_LT(handlers, 50u);
    EXPECT_TRUE(Answers(open, 12)) << "the connections it has are served meanwhile";
}
}  // namespace
