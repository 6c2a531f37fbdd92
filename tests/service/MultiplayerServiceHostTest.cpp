// The host on its own, fed frames by hand: size limit, a player back on a new connection before the
// old one was noticed, inactive players' time-to-live, plug-in timers and faults, sessions.
#include "service/MultiplayerServiceHost.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "net/ServiceFrameCodec.h"
#include "tests/support/LogCapture.h"

namespace {
class FakeConnection : public ServiceConnection {
public:
    std::vector<std::string> sent;
    std::vector<SharedFrame> buffers;
    bool closed = false;
    std::string reason;

    void Send(SharedFrame frame) override {
        sent.push_back(*frame);
        buffers.push_back(std::move(frame));
    }
    void Close(const std::string& why) override {
        closed = true;
        reason = why;
    }
    std::string PeerName() const override { return "fake"; }

    template <class Frame>
    std::vector<Frame> Received() const {
        std::vector<Frame> found;
        for (const auto& text : sent) {
            auto decoded = ServiceFrameCodec::DecodeServerFrame(text);
            if (decoded.frame && std::holds_alternative<Frame>(*decoded.frame)) found.push_back(std::get<Frame>(*decoded.frame));
        }
        return found;
    }
};

// Event 1 starts timers of 300, 100 and 200 ms and cancels the 200 one; each timer sends its delay
// as event 2, and the 100 one starts another of 0 ms that sends 0. Event 3 throws.
class TimerPlugin : public RoomPlugin {
public:
    explicit TimerPlugin(RoomContext& room) : room_(room) {}
    void OnRaiseEvent(const RaisedEvent& event) override {
        if (event.Code == 3) throw std::runtime_error("table logic fault");
        if (event.Code != 1) return;
        for (const int delay : {300, 100, 200}) {
            const auto id = room_.StartTimer(delay * 1000, [this, delay] {
                room_.SendToAll(2, JsonValue::FromInt64(delay));
                if (delay == 100) room_.StartTimer(0, [this] { room_.SendToAll(2, JsonValue::FromInt64(0)); });
            });
            if (delay == 200) room_.CancelTimer(id);
        }
    }

private:
    RoomContext& room_;
};

class HostTest : public testing::Test {
protected:
    HostTest() {
        host.RegisterPlugin("Timers", [](RoomContext& room) { return std::make_unique<TimerPlugin>(room); });
    }

    struct Client {
        FakeConnection connection;
        ConnectionId id = 0;
        std::string token;
    };

    Client& Connect(const std::string& token = "", bool rejoin = false) {
        clients.push_back(std::make_unique<Client>());
        Client& client = *clients.back();
        client.id = host.Accept(client.connection);
        ConnectFrame connect;
        connect.appId = "poker";
        connect.gameVersion = "v1";
        connect.token = token;
        connect.rejoin = rejoin;
        host.OnFrame(client.id, ServiceFrameCodec::Encode(connect));
        const auto connected = client.connection.Received<ConnectedFrame>();
        if (!connected.empty()) client.token = connected.back().token;
        return client;
    }

    void Enter(Client& client, const std::string& room, int playerTtl, const std::vector<std::string>& plugins = {}) {
        JoinOrCreateRoomFrame frame;
        frame.id = 7;
        frame.roomName = room;
        frame.options.playerTtl = playerTtl;
        frame.options.plugins = plugins;
        host.OnFrame(client.id, ServiceFrameCodec::Encode(frame));
    }

    void Raise(Client& client, int code) {
        RaiseEventFrame frame;
        frame.code = code;
        host.OnFrame(client.id, ServiceFrameCodec::Encode(frame));
    }

    void AdvanceMillis(int64_t millis) {
        now += millis * 1000;
        host.Tick(now);
    }

    MultiplayerServiceHost host;
    std::vector<std::unique_ptr<Client>> clients;
    int64_t now = 0;
};

std::vector<std::string> EventContents(const FakeConnection& connection, int code) {
    std::vector<std::string> contents;
    for (const auto& event : connection.Received<EventFrame>()) {
        if (event.code == code) contents.push_back(Json::Write(event.content));
    }
    return contents;
}
}  // namespace

TEST_F(HostTest, FrameOverTheSizeLimitIsRefusedAndTheConnectionStays) {
    Client& a = Connect();
    LogCapture log;
    const std::string frame = R"({"kind":"raiseEvent","code":8,"content":")" +
                              std::string(ServiceFrameCodec::MaxClientFrameBytes, 'x') + "\"}";
    host.OnFrame(a.id, frame);
    const auto errors = a.connection.Received<ErrorFrame>();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].reason, "frame of " + std::to_string(frame.size()) + " bytes is over the limit of 262144");
    EXPECT_TRUE(log.Contains("over the limit", LogLevel::Warning));
    EXPECT_FALSE(a.connection.closed);
}

TEST_F(HostTest, RejoiningOnANewConnectionMovesTheActorWithoutLeaving) {
    Client& a = Connect();
    Client& b = Connect();
    Enter(a, "T1", 0);
    Enter(b, "T1", 0);
    b.connection.sent.clear();

    Client& again = Connect(a.token, true);
    EXPECT_TRUE(a.connection.closed);
    EXPECT_EQ(a.connection.reason, "replaced by a newer connection");
    ASSERT_EQ(a.connection.Received<DisconnectFrame>().size(), 1u);
    EXPECT_EQ(again.token, a.token);
    ASSERT_EQ(again.connection.Received<JoinedRoomFrame>().size(), 1u);
    EXPECT_EQ(again.connection.Received<JoinedRoomFrame>()[0].actorNumber, 1);
    host.OnClosed(a.id, "gone");
    EXPECT_TRUE(b.connection.sent.empty()) << b.connection.sent.front();
    EXPECT_EQ(host.FindRoom("T1")->Room.PlayerCount, 2);

    // Only reconnecting, the old connection is lost as usual: with no time-to-live the actor goes.
    Client& plain = Connect(again.token, false);
    EXPECT_TRUE(again.connection.closed);
    ASSERT_EQ(b.connection.Received<PlayerDisconnectedFrame>().size(), 1u);
    EXPECT_EQ(b.connection.Received<PlayerDisconnectedFrame>()[0].actorNumber, 1);
    EXPECT_TRUE(plain.connection.Received<JoinedRoomFrame>().empty());
    EXPECT_EQ(host.FindRoom("T1")->Room.PlayerCount, 1);
}

TEST_F(HostTest, InactivePlayersStayForTheirTimeToLive) {
    Client& a = Connect();
    Client& b = Connect();
    Client& c = Connect();
    Enter(a, "Short", 1000);
    Enter(b, "Short", 1000);
    Enter(c, "Forever", -1);
    host.OnFrame(b.id, R"({"kind":"leaveRoom","id":3,"becomeInactive":true})");
    host.OnClosed(c.id, "gone");
    ASSERT_EQ(a.connection.Received<PlayerLeftFrame>().size(), 1u);
    EXPECT_TRUE(a.connection.Received<PlayerLeftFrame>()[0].inactive);

    AdvanceMillis(900);
    EXPECT_EQ(host.FindRoom("Short")->Room.PlayerCount, 2);
    AdvanceMillis(200);
    ASSERT_EQ(a.connection.Received<PlayerLeftFrame>().size(), 2u);
    EXPECT_FALSE(a.connection.Received<PlayerLeftFrame>()[1].inactive);
    EXPECT_EQ(host.FindRoom("Short")->Room.PlayerCount, 1);

    AdvanceMillis(200'000);
    ASSERT_TRUE(host.FindRoom("Forever"));
    EXPECT_TRUE(host.FindRoom("Forever")->Room.Players.at(0).IsInactive);
}

TEST_F(HostTest, PluginTimersRunInOrderAndAFaultyPluginDoesNotStopTheRoom) {
    Client& a = Connect();
    Enter(a, "T1", 0, {"Timers"});
    Raise(a, 1);
    AdvanceMillis(99);
    EXPECT_TRUE(EventContents(a.connection, 2).empty());
    AdvanceMillis(1);
    EXPECT_EQ(EventContents(a.connection, 2), std::vector<std::string>{"100"}) << "a timer started by a timer waits";
    AdvanceMillis(1);
    EXPECT_EQ(EventContents(a.connection, 2), (std::vector<std::string>{"100", "0"}));
    AdvanceMillis(500);
    EXPECT_EQ(EventContents(a.connection, 2), (std::vector<std::string>{"100", "0", "300"}));

    LogCapture log;
    Raise(a, 3);
    EXPECT_TRUE(log.Contains("table logic fault", LogLevel::Error));
    Raise(a, 1);
    AdvanceMillis(100);
    EXPECT_EQ(EventContents(a.connection, 2).size(), 4u);
    EXPECT_FALSE(a.connection.closed);
}

TEST_F(HostTest, ASessionOutlivesItsConnectionForALimitedTime) {
    Client& a = Connect();
    host.OnClosed(a.id, "gone");
    AdvanceMillis(60'000);
    Client& soon = Connect(a.token);
    EXPECT_EQ(soon.token, a.token);
    host.OnClosed(soon.id, "gone");
    AdvanceMillis(301'000);
    Client& late = Connect(a.token);
    EXPECT_NE(late.token, a.token) << "an expired token starts a new session";
}

TEST_F(HostTest, ConnectionsThatSendNothingAreClosedAfterTheTimeOut) {
    Client& quiet = Connect();
    Client& talking = Connect();
    for (int i = 0; i < 25; ++i) {
        host.OnFrame(talking.id, R"({"kind":"ping","time":1})");
        AdvanceMillis(1000);
    }
    EXPECT_TRUE(quiet.connection.closed);
    ASSERT_EQ(quiet.connection.Received<DisconnectFrame>().size(), 1u);
    EXPECT_EQ(quiet.connection.Received<DisconnectFrame>()[0].cause, "ServerTimeout");
    EXPECT_FALSE(talking.connection.closed);
    // A host that was not ticked for a while counts the frames that came meanwhile.
    host.OnFrame(talking.id, R"({"kind":"ping","time":2})");
    AdvanceMillis(60'000);
    EXPECT_FALSE(talking.connection.closed);
}

TEST_F(HostTest, AnEventReachesEveryRecipientAsOneSharedBuffer) {
    Client& sender = Connect();
    Enter(sender, "T1", 0);
    std::vector<Client*> others;
    for (int i = 0; i < 3; ++i) {
        others.push_back(&Connect());
        Enter(*others.back(), "T1", 0);
    }
    for (Client* other : others) other->connection.buffers.clear();
    Raise(sender, 9);
    const std::string* shared = nullptr;
    for (Client* other : others) {
        ASSERT_EQ(other->connection.buffers.size(), 1u);
        if (!shared) shared = other->connection.buffers[0].get();
        EXPECT_EQ(other->connection.buffers[0].get(), shared) << "a copy per recipient";
    }
    EXPECT_EQ(EventContents(others[0]->connection, 9).size(), 1u);
}
