// The host on its own, fed frames by hand: size limit, a player back on a new connection before the
// old one was noticed, inactive players' time-to-live, plug-in timers and faults, sessions.
#include "service/MultiplayerServiceHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <stdexcept>

#include "net/ServiceFrameCodec.h"
#include "tests/support/LogCapture.h"

namespace {
// Stands in for a client's connection by recording what the host does to it. Close only notes the
// reason and does not call the host back, so a test that wants the host to learn of a loss calls
// OnClosed itself.
class FakeConnection : public ServiceConnection {
public:
    std::string name = "fake";
    std::vector<std::string> sent;
    // The same frames as `sent`, kept as shared pointers so that a test can compare addresses and
    // see whether recipients share one buffer.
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
    std::string PeerName() const override { return name; }

    template <class Frame>
    std::vector<Frame> Received() const {
        // Decodes everything still in `sent` and skips frames of other types. Counts are therefore
        // totals since the connection opened, or since the test last cleared `sent`.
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
        // The delays are out of order on purpose, so a host that ran timers in the order they were
        // started would be caught. StartTimer takes microseconds, hence the factor of 1000.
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

// Gives each test a fresh host and a clock that moves only through AdvanceMillis. The helpers
// encode real frames and hand them to OnFrame, so tests go through the same decoding as a client's
// traffic.
class HostTest : public testing::Test {
protected:
    HostTest() {
        host.RegisterPlugin("Timers", [](RoomContext& room) { return std::make_unique<TimerPlugin>(room); });
    }

    struct Client {
        FakeConnection connection;
        ConnectionId id = 0;
        std::string token;
        std::string userId;
    };

    // Accepted, with nothing sent yet.
    Client& Open(const std::string& peer = "fake") {
        // Each client is allocated on its own, so the references the helpers return, and the
        // connection given to Accept, stay valid while the vector grows.
        clients.push_back(std::make_unique<Client>());
        Client& client = *clients.back();
        client.connection.name = peer;
        client.id = host.Accept(client.connection);
        return client;
    }

    Client& Connect(const std::string& token = "", bool rejoin = false) { return SignIn(Open(), token, rejoin); }

    Client& SignIn(Client& client, const std::string& token = "", bool rejoin = false) {
        ConnectFrame connect;
        connect.appId = "poker";
        connect.gameVersion = "v1";
        connect.token = token;
        connect.rejoin = rejoin;
        host.OnFrame(client.id, ServiceFrameCodec::Encode(connect));
        // The host's reply is looked for as soon as OnFrame returns, without a tick. When the
        // sign-in is refused there is no ConnectedFrame, and token and userId stay empty.
        const auto connected = client.connection.Received<ConnectedFrame>();
        if (!connected.empty()) {
            client.token = connected.back().token;
            client.userId = connected.back().userId;
        }
        return client;
    }

    // playerTtl is in milliseconds: with 0 a lost player leaves at once, and with -1 an inactive
    // one stays without a time limit.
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

    // Ticks once at the new time, not in steps, so everything that fell due during the jump is
    // handled in a single tick. With 0 it gives the host a tick without moving the clock.
    void AdvanceMillis(int64_t millis) {
        now += millis * 1000;
        host.Tick(now);
    }

    MultiplayerServiceHost host;
    std::vector<std::unique_ptr<Client>> clients;
    int64_t now = 0;
};

// The contents of the events with this code, as JSON text in order of arrival; the number 100
// comes back as "100".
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
    // The content alone fills the limit of 262144 bytes, and the 43 bytes of JSON around it take
    // the frame to 262187.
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
    // Drops the join traffic, so that anything b receives from here on was caused by the rejoin.
    b.connection.sent.clear();

    Client& again = Connect(a.token, true);
    EXPECT_TRUE(a.connection.closed);
    EXPECT_EQ(a.connection.reason, "replaced by a newer connection");
    ASSERT_EQ(a.connection.Received<DisconnectFrame>().size(), 1u);
    EXPECT_EQ(again.userId, a.userId);
    ASSERT_EQ(again.connection.Received<JoinedRoomFrame>().size(), 1u);
    EXPECT_EQ(again.connection.Received<JoinedRoomFrame>()[0].actorNumber, 1);
    // The old connection's close is reported late, after the actor has moved. It must not touch
    // the actor, which now belongs to the new connection; with a playerTtl of 0, a mistake would
    // show as a departure sent to b. The streamed front() is evaluated only on failure, when
    // `sent` is not empty.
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
    // b goes inactive by request and c by losing its connection, so both ways into the inactive
    // state are covered.
    host.OnFrame(b.id, R"({"kind":"leaveRoom","id":3,"becomeInactive":true})");
    host.OnClosed(c.id, "gone");
    ASSERT_EQ(a.connection.Received<PlayerLeftFrame>().size(), 1u);
    EXPECT_TRUE(a.connection.Received<PlayerLeftFrame>()[0].inactive);

    // b went inactive at 0 with 1000 ms to live: at 900 ms it still counts as a player, and at
    // 1100 ms it is gone. So a hears of b twice, first as inactive and then as having left for
    // good.
    AdvanceMillis(900);
    EXPECT_EQ(host.FindRoom("Short")->Room.PlayerCount, 2);
    AdvanceMillis(200);
    ASSERT_EQ(a.connection.Received<PlayerLeftFrame>().size(), 2u);
    EXPECT_FALSE(a.connection.Received<PlayerLeftFrame>()[1].inactive);
    EXPECT_EQ(host.FindRoom("Short")->Room.PlayerCount, 1);

    // The room's only player has been inactive for over 200 s, yet neither the player nor the room
    // is removed.
    AdvanceMillis(200'000);
    ASSERT_TRUE(host.FindRoom("Forever"));
    EXPECT_TRUE(host.FindRoom("Forever")->Room.Players.at(0).IsInactive);
}

TEST_F(HostTest, PluginTimersRunInOrderAndAFaultyPluginDoesNotStopTheRoom) {
    Client& a = Connect();
    Enter(a, "T1", 0, {"Timers"});
    // Timers are now due at 100 and 300 ms, the 200 ms one having been cancelled. The tick at 99
    // runs nothing and the tick at 100 sends "100". The 0 ms timer started inside that callback
    // waits for the next tick, at 101, so a timer that keeps restarting itself cannot hold up a
    // tick. The jump to 601 then sends "300".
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
    // The exception must end in the log and not escape OnFrame. Raising event 1 afterwards shows
    // that the plug-in still gets events and can still start timers: after another 100 ms a second
    // "100" makes four events.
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
    // Reconnects after 60 s, within the time a session is kept. The next attempt has to use
    // soon.token, because this sign-in spent the first one.
    Client& soon = Connect(a.token);
    EXPECT_EQ(soon.userId, a.userId);
    host.OnClosed(soon.id, "gone");
    // The second loss was at 60 s, so at 361 s the session has been without a connection for 301 s
    // and is no longer kept.
    AdvanceMillis(301'000);
    Client& late = Connect(soon.token);
    EXPECT_NE(late.userId, a.userId) << "an expired token starts a new session";
}

TEST_F(HostTest, ConnectionsThatSendNothingAreClosedAfterTheTimeOut) {
    Client& quiet = Connect();
    Client& talking = Connect();
    // Both connections are ticked for 25 s, and the ping before each tick is the only difference
    // between them.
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
    // One jump far beyond the time-out. The ping came after the previous tick, so the connection
    // counts as heard from, and a host that was itself stalled does not drop its clients.
    AdvanceMillis(60'000);
    EXPECT_FALSE(talking.connection.closed);
}

TEST_F(HostTest, AConnectionMustSignInWithinTheConnectTimeOutAndPingsAloneDoNotCount) {
    Client& squatter = Open();
    Client& slow = Open();
    AdvanceMillis(0);
    // Pings at 0, 1, 2 and 3 s are each refused with an error, and the clock ends at 4 s. They
    // must not extend the time allowed for signing in.
    for (int second = 1; second <= 4; ++second) {
        host.OnFrame(squatter.id, R"({"kind":"ping","time":1})");
        AdvanceMillis(1000);
    }
    EXPECT_TRUE(squatter.connection.Received<PongFrame>().empty()) << "pings are answered after connect only";
    ASSERT_EQ(squatter.connection.Received<ErrorFrame>().size(), 4u);
    EXPECT_EQ(squatter.connection.Received<ErrorFrame>()[0].reason, "connect first");
    // Signs in at 4 s, just within the limit. At 4.9 s the other connection is still open, and at
    // 5.1 s it is past its 5 s and closed.
    SignIn(slow);
    AdvanceMillis(900);
    EXPECT_FALSE(squatter.connection.closed);
    AdvanceMillis(200);
    EXPECT_TRUE(squatter.connection.closed);
    ASSERT_EQ(squatter.connection.Received<DisconnectFrame>().size(), 1u);
    EXPECT_EQ(squatter.connection.Received<DisconnectFrame>()[0].cause, "ServerTimeout");
    EXPECT_EQ(squatter.connection.reason, "no connect within 5 s");
    EXPECT_EQ(host.ConnectionCount(), 1u);

    // The signed-in connection has been silent since 4 s and is now at 15.1 s. It stays open, so
    // the connect time-out no longer applies to it and the longer one for silence has not run out.
    AdvanceMillis(10'000);
    EXPECT_FALSE(slow.connection.closed);
    host.OnFrame(slow.id, R"({"kind":"ping","time":2})");
    ASSERT_EQ(slow.connection.Received<PongFrame>().size(), 1u);
    EXPECT_EQ(slow.connection.Received<PongFrame>()[0].time, 2);
}

TEST_F(HostTest, KeptSessionsEndOnTimeAndOnlyLivePlayersCountTowardsTheLimit) {
    MultiplayerServiceHost::Settings settings;
    settings.MaxConnectedPlayers = 2;
    settings.SessionKeepMicros = 10'000'000;
    // Longer than the 49 s this test covers, so players who send nothing are not closed for
    // silence and only the session time is measured.
    settings.ClientTimeoutMicros = 100'000'000;
    MultiplayerServiceHost small(settings);
    struct Player {
        FakeConnection connection;
        ConnectionId id = 0;
        bool refused() const { return !connection.Received<ConnectionFailedFrame>().empty(); }
        // at(0) throws when there was no ConnectedFrame, so a refused player fails the test here.
        std::string token() const { return connection.Received<ConnectedFrame>().at(0).token; }
        std::string user() const { return connection.Received<ConnectedFrame>().at(0).userId; }
    };
    // A deque keeps references valid when elements are added at the end. The test holds several
    // players at once, and the host was given their connections.
    std::deque<Player> players;
    const auto connect = [&](const std::string& token) -> Player& {
        Player& player = players.emplace_back();
        player.id = small.Accept(player.connection);
        ConnectFrame frame;
        frame.appId = "poker";
        frame.gameVersion = "v1";
        frame.token = token;
        small.OnFrame(player.id, ServiceFrameCodec::Encode(frame));
        return player;
    };
    small.Tick(0);
    Player& a = connect("");
    // Takes the second of the two places, so the third connect is refused. Once a is lost, c gets
    // the free place, and a's own return is then refused because the service is full again.
    connect("");
    EXPECT_TRUE(connect("").refused());
    small.OnClosed(a.id, "gone");
    Player& c = connect("");
    EXPECT_FALSE(c.refused()) << "a kept session holds no place";
    EXPECT_TRUE(connect(a.token()).refused()) << "a kept session coming back needs a place too";

    small.OnClosed(c.id, "gone");
    // c was lost at 0 and returns at 6 s, within the 10 s a session is kept.
    small.Tick(6'000'000);
    Player& back = connect(c.token());
    EXPECT_EQ(back.user(), c.user()) << "within its time";
    small.Tick(30'000'000);
    small.OnClosed(back.id, "gone");  // kept again from 30 s, not from its first loss
    // Lost again at 30 s and back at 39 s, which is 9 s later. Counted from the first loss at 0,
    // the session would have ended long before.
    small.Tick(39'000'000);
    Player& again = connect(back.token());
    EXPECT_EQ(again.user(), c.user());
    small.OnClosed(again.id, "gone");
    // The last loss was at 39 s, so this is one microsecond past the 10 s.
    small.Tick(49'000'001);
    EXPECT_NE(connect(again.token()).user(), c.user()) << "its time ran out";
}

TEST_F(HostTest, BadFramesCountOverTheWindowWhateverCameBetween) {
    Client& a = Connect();
    const auto garbage = [&](int count) {
        for (int i = 0; i < count; ++i) host.OnFrame(a.id, "garbage");
    };
    // Nine bad frames, one short of the ten that close a connection.
    garbage(9);
    for (int second = 0; second < 60; second += 10) {
        host.OnFrame(a.id, R"({"kind":"ping","time":1})");
        AdvanceMillis(10'000);
    }
    // Nine more at 60 s make eighteen in all, but the nine from time 0 have just left the 60 s
    // window, so only nine count.
    garbage(9);
    EXPECT_FALSE(a.connection.closed) << "the first nine are out of the window";
    host.OnFrame(a.id, R"({"kind":"ping","time":1})");
    // At 90 s the nine from 60 s are still in the window, and one more makes ten. The ping sent
    // just before shows that good frames do not reset the count.
    AdvanceMillis(30'000);
    garbage(1);
    EXPECT_TRUE(a.connection.closed) << "a good frame between them wipes nothing";
    EXPECT_EQ(a.connection.reason, "too many bad frames: 10 within 60 s");
}

TEST_F(HostTest, EachConnectionsLogLinesAreLimitedAndTheDroppedOnesCounted) {
    Client& noisy = SignIn(Open("noisy"));
    Client& quiet = SignIn(Open("quiet"));
    AdvanceMillis(0);
    LogCapture log;
    const auto refusals = [&](const std::string& peer) {
        return std::count_if(log.Lines().begin(), log.Lines().end(), [&](const std::string& line) {
            return line.find("refused a request from " + peer) != std::string::npos;
        });
    };
    const std::string notInARoom = R"({"kind":"leaveRoom","id":4})";
    // Of these 100 refusals, 20 are logged and 80 dropped. The quiet connection's single refusal
    // is still logged, so the allowance belongs to each connection and a noisy one cannot hide the
    // others.
    for (int i = 0; i < 100; ++i) host.OnFrame(noisy.id, notInARoom);
    host.OnFrame(quiet.id, notInARoom);
    EXPECT_EQ(noisy.connection.Received<ErrorFrame>().size(), 100u) << "only the log is limited";
    EXPECT_EQ(refusals("noisy"), 20);
    EXPECT_EQ(refusals("quiet"), 1);

    AdvanceMillis(10'000);
    // Cleared after the tick that ends the 10 s, so the two lines found below were both written by
    // the next refusal: first the summary of what was dropped, then the refusal itself.
    log.Clear();
    host.OnFrame(noisy.id, notInARoom);
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[0], "Service: noisy: 80 log lines dropped (over 20 in 10 s)");
    EXPECT_EQ(refusals("noisy"), 1);
    // One line of the new allowance is used, so 19 of these 30 are logged, which makes 20, and 11
    // are dropped. The close's own line is dropped too, giving the 12 in the final summary.
    for (int i = 0; i < 30; ++i) host.OnFrame(noisy.id, notInARoom);
    host.OnClosed(noisy.id, "gone");
    EXPECT_EQ(refusals("noisy"), 20);
    EXPECT_EQ(log.Lines().back(), "Service: noisy: 12 log lines dropped (over 20 in 10 s)")
        << "counted up to the close, the close's own line included";
}

TEST_F(HostTest, EveryReconnectIssuesANewTokenAndTheOldOneNoLongerWorks) {
    // Captures from before the first sign-in, because the loop at the end checks that no line
    // holds a client's token.
    LogCapture log;
    Client& player = Connect();
    host.OnClosed(player.id, "gone");
    Client& back = Connect(player.token);
    EXPECT_EQ(back.userId, player.userId);
    EXPECT_NE(back.token, player.token);
    EXPECT_EQ(back.token.size(), 32u);
    // Presents the spent token a second time: the sign-in is accepted, but as another user, and
    // the live session is left alone.
    EXPECT_NE(Connect(player.token).userId, player.userId) << "a used token starts a new session";

    // Someone who took the live token gets the session once; the player's token is then spent,
    // and the taker's new one is the only way back.
    Client& taker = Connect(back.token);
    EXPECT_EQ(taker.userId, player.userId);
    EXPECT_TRUE(back.connection.closed);
    EXPECT_NE(Connect(back.token).userId, player.userId);
    host.OnClosed(taker.id, "gone");
    EXPECT_EQ(Connect(taker.token).userId, player.userId);
    for (const auto& line : log.Lines()) {
        for (const auto& client : clients) {
            EXPECT_EQ(line.find(client->token), std::string::npos) << "a token in the log: " << line;
        }
    }
}

TEST_F(HostTest, BackEndCallsAreCappedForTheWholeService) {
    // Holds every call until the test answers it.
    struct HeldCalls : BackendGateway {
        explicit HeldCalls(std::vector<BackendGateway::Done>& calls) : calls(calls) {}
        void Call(const std::string&, const std::map<std::string, std::string>&,
                  BackendGateway::Done done) override {
            calls.push_back(std::move(done));
        }
        std::vector<BackendGateway::Done>& calls;
    };
    MultiplayerServiceHost::Settings settings;
    // Three calls for the whole service and two for one connection. With two connections the total
    // of four can pass the first limit while neither passes the second.
    settings.MaxBackendCallsInFlight = 3;
    settings.MaxWebRpcInFlight = 2;
    MultiplayerServiceHost capped(settings);
    std::vector<BackendGateway::Done> held;
    capped.SetBackendGateway(std::make_unique<HeldCalls>(held));
    FakeConnection a;
    FakeConnection b;
    // Both connections sign in with hand-written frames, since the fixture's helpers work on its
    // own host and not on this one.
    const ConnectionId ids[] = {capped.Accept(a), capped.Accept(b)};
    for (const ConnectionId id : ids) capped.OnFrame(id, R"({"kind":"connect","id":1,"appId":"poker","gameVersion":"v1"})");
    const auto call = [&](ConnectionId id, int requestId) {
        capped.OnFrame(id, R"({"kind":"webRpc","id":)" + std::to_string(requestId) + R"(,"method":"GetBonus"})");
    };
    // Calls 1 and 2 fill the first connection's own limit, and call 3 fills the service's. Call 4
    // is only the second from its connection, so it is the cap on the whole service that refuses
    // it. It gets an answer with return code -1 and does not reach the gateway.
    call(ids[0], 1);
    call(ids[0], 2);
    call(ids[1], 3);
    call(ids[1], 4);
    capped.Tick(0);
    EXPECT_EQ(held.size(), 3u);
    ASSERT_EQ(b.Received<WebRpcAnswerFrame>().size(), 1u);
    EXPECT_EQ(b.Received<WebRpcAnswerFrame>()[0].id, 4);
    EXPECT_EQ(b.Received<WebRpcAnswerFrame>()[0].returnCode, -1);
    EXPECT_EQ(b.Received<WebRpcAnswerFrame>()[0].message, "the service is busy");

    // Answers call 1. The test ticks the host before it looks for the client's answer frame.
    held[0](0, R"({"ok":1})", "");
    capped.Tick(1);
    EXPECT_EQ(a.Received<WebRpcAnswerFrame>().at(0).answer, R"({"ok":1})");
    // The list of held calls does not shrink when one is answered, so a size of 4 means that call
    // 5 was let through to the gateway.
    call(ids[1], 5);
    EXPECT_EQ(held.size(), 4u) << "an answered call frees its place";
}

TEST_F(HostTest, AnEventReachesEveryRecipientAsOneSharedBuffer) {
    Client& sender = Connect();
    Enter(sender, "T1", 0);
    std::vector<Client*> others;
    for (int i = 0; i < 3; ++i) {
        others.push_back(&Connect());
        Enter(*others.back(), "T1", 0);
    }
    // Drops the frames from joining, so each recipient's only buffer is the event's. `sent` is
    // left as it was, and the last check decodes the event from there.
    for (Client* other : others) other->connection.buffers.clear();
    Raise(sender, 9);
    const std::string* shared = nullptr;
    for (Client* other : others) {
        ASSERT_EQ(other->connection.buffers.size(), 1u);
        if (!shared) shared = other->connection.buffers[0].get();
        // Compares addresses, not text: equal copies would pass a comparison of contents. The
        // connections still hold their pointers, so no buffer has been freed and its address used
        // again.
        EXPECT_EQ(other->connection.buffers[0].get(), shared) << "a copy per recipient";
    }
    EXPECT_EQ(EventContents(others[0]->connection, 9).size(), 1u);
}
