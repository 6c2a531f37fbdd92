// The client against a channel the test scripts: what it sends, and how it takes what the
// service sends, good and bad, in and out of order.
#include "session/FrameServiceClient.h"

#include <gtest/gtest.h>

#include <deque>

#include "net/ServiceFrameCodec.h"
#include "tests/service/RecordingListener.h"
#include "tests/support/LogCapture.h"

namespace {
// What a scripted channel shares with its test.
struct Wire {
    // While false, Open() refuses on the spot, so Connect() itself returns false instead of
    // reporting a failure later.
    bool openSucceeds = true;
    // Open() leaves this alone: a channel can be opened and still not be open, like a real connect
    // in progress. It turns true in the step that Opens() queues, and until then Send() refuses
    // frames.
    bool open = false;
    // Counts the opens that succeeded over all channels made by the client's factory, so a
    // reconnect shows as 2.
    int opened = 0;
    std::vector<std::string> sent;
    // Steps for Poll() to run in order. Queueing one has no effect until the client is serviced.
    std::deque<std::function<void(FrameChannelEvents&)>> incoming;
};

class ScriptedChannel : public FrameChannel {
public:
    explicit ScriptedChannel(Wire& wire) : wire_(wire) {}
    bool Open() override {
        if (!wire_.openSucceeds) return false;
        ++wire_.opened;
        return true;
    }
    bool Send(std::string frame) override {
        if (!wire_.open) return false;
        wire_.sent.push_back(std::move(frame));
        return true;
    }
    void Flush() override {}
    void Close(const std::string&) override { wire_.open = false; }
    bool IsOpen() const override { return wire_.open; }
    // Runs everything queued in one go. Each step is moved out and removed before it is called, so
    // a step that reaches back into the client never finds itself still at the front, and the
    // function being run is not destroyed under itself.
    void Poll(FrameChannelEvents& events) override {
        while (!wire_.incoming.empty()) {
            auto next = std::move(wire_.incoming.front());
            wire_.incoming.pop_front();
            next(events);
        }
    }

private:
    // The fixture owns this. It outlasts each channel, so the script and the record of sent frames
    // carry over when the client replaces one channel with another.
    Wire& wire_;
};

class FrameServiceClientTest : public testing::Test {
protected:
    FrameServiceClientTest()
        : client([this] { return std::make_unique<ScriptedChannel>(wire); }, [this] { return now; }) {
        client.SetListener(&listener);
    }

    void Opens() {
        // The flag is set before OnOpened() so that a frame sent from inside that call is
        // accepted.
        wire.incoming.push_back([this](FrameChannelEvents& events) {
            wire.open = true;
            events.OnOpened();
        });
    }
    void Arrives(const std::string& frame) {
        // The frame is copied into the step, since the caller's string may be gone by the time
        // Poll() runs it.
        wire.incoming.push_back([frame](FrameChannelEvents& events) { events.OnFrame(frame); });
    }
    // Pass false for a connection that never came up, true for one that was in use.
    void Closes(bool wasOpen) {
        wire.incoming.push_back([this, wasOpen](FrameChannelEvents& events) {
            wire.open = false;
            events.OnClosed("reset by peer", wasOpen);
        });
    }
    void Service() {
        // Up just for the duration of the call, so the listener can tell a callback made from
        // Service() from one made inside a request.
        listener.servicing = true;
        client.Service();
        listener.servicing = false;
    }
    // Brings the client to the point where room requests are accepted, then forgets the calls and
    // frames this took, so a test sees only what follows. The connect takes request id 1, so a
    // first request made afterwards is answered with id 2. A failed ASSERT here leaves this helper
    // but not the test that called it.
    void ConnectToMaster() {
        ASSERT_TRUE(client.Connect("v1"));
        Opens();
        Arrives(R"({"kind":"connected","id":1,"token":"t0k3n","userId":"user-1"})");
        Arrives(R"({"kind":"connectedToMaster"})");
        Service();
        ASSERT_TRUE(client.IsConnectedAndReady());
        listener.Clear();
        wire.sent.clear();
    }
    std::vector<std::string> SentKinds() const {
        std::vector<std::string> kinds;
        // Every sent frame must be JSON with a string "kind", or this dereferences nothing. The
        // text is copied into the list before the parsed value goes away at the end of the
        // statement.
        for (const auto& frame : wire.sent) kinds.push_back(Json::Parse(frame)->Find("kind")->AsString()->data());
        return kinds;
    }

    // This, the clock and the listener are declared before the client, so they are built before it
    // and destroyed after it. The client's channel factory and clock read them through the
    // fixture.
    Wire wire;
    // In microseconds, while the client's time-out is in milliseconds: 10'000 there is 10'000'000
    // here. It stands still unless a test moves it.
    int64_t now = 0;
    RecordingListener listener;
    FrameServiceClient client;
};
}  // namespace

TEST_F(FrameServiceClientTest, RequestsThatCannotBeMadeReturnFalseAndReportNothing) {
    EXPECT_FALSE(client.CreateRoom("T1", {}, {}));
    EXPECT_FALSE(client.JoinRoom("T1"));
    EXPECT_FALSE(client.LeaveRoom(true));
    EXPECT_FALSE(client.RaiseEvent(8, JsonValue(), true, EventReceivers::All));
    EXPECT_FALSE(client.WebRpc("getuserdatanew", std::nullopt));
    EXPECT_FALSE(client.Reconnect());
    wire.openSucceeds = false;
    LogCapture log;
    EXPECT_FALSE(client.Connect("v1"));
    EXPECT_TRUE(log.Contains("cannot open", LogLevel::Warning));
    wire.openSucceeds = true;
    EXPECT_FALSE(client.Connect("")) << "a game version is needed";

    // Connecting still works after all the refusals above, so none of them left a half-made
    // request behind.
    ConnectToMaster();
    EXPECT_FALSE(client.LeaveRoom(true)) << "not in a room";
    EXPECT_FALSE(client.RaiseEvent(8, JsonValue(), true, EventReceivers::All)) << "not in a room";
    EXPECT_FALSE(client.JoinRoom("")) << "no name";
    EXPECT_TRUE(client.JoinRoom("T1"));
    // The join before it has no scripted answer, so it is still pending. The refused request must
    // not reach the wire either, which the list of sent kinds shows.
    EXPECT_FALSE(client.CreateRoom("T2", {}, {})) << "one room request at a time";
    EXPECT_EQ(SentKinds(), std::vector<std::string>{"joinRoom"});
    // A refusal is told by the return value alone. This call would bring out any failure report
    // queued for later.
    Service();
    EXPECT_TRUE(listener.calls.empty());
}

TEST_F(FrameServiceClientTest, PlayerPropertiesAreReadBackAtOnceAndSentFirstOnEveryConnect) {
    EXPECT_TRUE(client.SetLocalPlayerProperties({{"profile", "{}"}, {"selectedBuyIn", "100"}}));
    // Sets are merged by key: "selectedBuyIn" is replaced and "profile" stays.
    EXPECT_TRUE(client.SetLocalPlayerProperties({{"selectedBuyIn", "500"}}));
    EXPECT_EQ(Json::Write(client.LocalPlayerProperties()), R"({"profile":"{}","selectedBuyIn":"500"})");
    EXPECT_FALSE(client.SetLocalPlayerProperties({{"profile", std::string(ServiceFrameCodec::MaxPlayerPropertyBytes, 'p')}}));
    EXPECT_FALSE(client.SetLocalPlayerProperties({{"", "x"}}));
    // Neither refused set has changed anything, so the text is the same as before them.
    EXPECT_EQ(Json::Write(client.LocalPlayerProperties()), R"({"profile":"{}","selectedBuyIn":"500"})");

    ASSERT_TRUE(client.Connect("v1"));
    Opens();
    Arrives(R"({"kind":"connected","id":1,"token":"t","userId":"u"})");
    Service();
    // The properties were set with no connection at all; they are kept and go out right behind the
    // connect, before anything else. Two sets make one frame with the merged result.
    EXPECT_EQ(SentKinds(), (std::vector<std::string>{"connect", "setProperties"}));
    EXPECT_EQ(Json::Write(*Json::Parse(wire.sent[1])->Find("properties")), R"({"profile":"{}","selectedBuyIn":"500"})");
}

TEST_F(FrameServiceClientTest, FramesOutOfPlaceOrBrokenAreIgnoredUntilTheyKeepComing) {
    ASSERT_TRUE(client.Connect("v1"));
    Opens();
    LogCapture log;
    // The id matches the pending connect, but the kind does not, so the id alone must not be
    // enough to accept it.
    Arrives(R"({"kind":"joinedRoom","id":1,"actorNumber":1,"room":{"name":"T1"}})");
    Service();
    EXPECT_FALSE(client.InRoom()) << "the connect is not answered yet";
    EXPECT_TRUE(log.Contains("before the connect was answered"));
    Arrives(R"({"kind":"connected","id":1,"token":"t","userId":"u"})");
    Arrives(R"({"kind":"connectedToMaster"})");
    Arrives(R"({"kind":"event","code":8,"content":1,"sender":0})");
    Arrives(R"({"kind":"playerLeft","actorNumber":4})");
    Service();
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"Connected", "ConnectedToMaster"})) << "no room, no room news";

    // Nine broken frames are put up with and the tenth ends the connection. The event and
    // playerLeft frames above do not count towards it: with them, these nine would already make
    // eleven.
    for (int i = 0; i < 9; ++i) Arrives("{broken");
    Service();
    EXPECT_TRUE(client.IsConnected());
    EXPECT_TRUE(log.Contains("Service client: refused a frame from the service", LogLevel::Warning));
    Arrives("{broken");
    Service();
    EXPECT_TRUE(listener.Has("ConnectionLost ExceptionOnReceive"));
    EXPECT_FALSE(client.IsConnected());
}

TEST_F(FrameServiceClientTest, ChannelClosingIsAFailureBeforeConnectedAndALossAfter) {
    ASSERT_TRUE(client.Connect("v1"));
    // The same closing is reported by how far the connection had come: a failure here, a loss once
    // connected, as below.
    Closes(false);
    Service();
    EXPECT_EQ(listener.calls, std::vector<std::string>{"ConnectionFailed ExceptionOnConnect"});
    listener.Clear();

    ConnectToMaster();
    Closes(true);
    Service();
    EXPECT_EQ(listener.calls, std::vector<std::string>{"ConnectionLost DisconnectByServerReasonUnknown"});
    EXPECT_FALSE(client.IsConnected());
}

TEST_F(FrameServiceClientTest, AListenerMayReconnectFromInsideTheLossAndTheOldFramesAreDropped) {
    struct Reconnecting : RecordingListener {
        FrameServiceClient* client = nullptr;
        void OnConnectionLost(const std::string& cause) override {
            // Recorded first, then the reconnect starts while the client is still inside its own
            // callback and still working through the old channel's queue.
            RecordingListener::OnConnectionLost(cause);
            client->ReconnectAndRejoin();
        }
    } reconnecting;
    reconnecting.client = &client;
    ConnectToMaster();
    // Swapped in after the connect, so its record starts with the room.
    client.SetListener(&reconnecting);
    ASSERT_TRUE(client.JoinRoom("T1"));
    Arrives(R"({"kind":"joinedRoom","id":2,"actorNumber":3,"room":{"name":"T1","players":[{"actorNumber":3}]}})");
    // Stays up for the rest of the test, which calls the client directly instead of through the
    // helper.
    reconnecting.servicing = true;
    client.Service();
    ASSERT_TRUE(client.InRoom());

    Arrives(R"({"kind":"disconnect","cause":"ServerTimeout","message":"nothing heard"})");
    // Queued together with the disconnect, so one Poll() delivers both. By now a new connect is
    // pending, and this frame looks like its answer. If it were taken, the client would count as
    // connected and hold the token "old".
    Arrives(R"({"kind":"connected","id":1,"token":"old","userId":"user-1"})");
    client.Service();
    EXPECT_EQ(reconnecting.calls, (std::vector<std::string>{"JoinedRoom", "ConnectionLost ServerTimeout"}));
    EXPECT_FALSE(client.IsConnected()) << "what the old connection still had is not for the new one";
    // One open from ConnectToMaster() and one from inside the callback. The second is not up yet,
    // so it has sent nothing.
    EXPECT_EQ(wire.opened, 2);
    wire.sent.clear();
    Opens();
    client.Service();
    ASSERT_EQ(wire.sent.size(), 1u);
    const auto connect = Json::Parse(wire.sent[0]);
    // The token, user id and rejoin flag come from the lost connection's own answer, not from the
    // late frame.
    EXPECT_EQ(connect->Find("token")->AsString(), "t0k3n");
    EXPECT_EQ(connect->Find("rejoin")->AsBool(), true);
    EXPECT_EQ(connect->Find("userId")->AsString(), "user-1");
}

TEST_F(FrameServiceClientTest, RefusedRoomRequestReachesTheRoomFailureHandler) {
    ConnectToMaster();
    ASSERT_TRUE(client.CreateRoom("T1", {}, {}));
    const auto id = Json::Parse(wire.sent[0])->Find("id")->AsInt64();
    // An id one above the pending request belongs to no request, so the error is dropped and the
    // creation stays pending.
    Arrives(R"({"kind":"error","id":)" + std::to_string(*id + 1) + R"(,"reason":"something else"})");
    Service();
    EXPECT_TRUE(listener.calls.empty());
    // With the right id, the error frame is turned into the failure call of the request it
    // answers. The connection itself stays usable.
    Arrives(R"({"kind":"error","id":)" + std::to_string(*id) + R"(,"reason":"malformed \"createRoom\" frame"})");
    Service();
    EXPECT_EQ(listener.calls, std::vector<std::string>{"CreateRoomFailed -2"});
    EXPECT_TRUE(client.IsConnectedAndReady());
}

TEST_F(FrameServiceClientTest, SilenceBeyondTheDisconnectTimeOutIsAClientTimeout) {
    client.SetDisconnectTimeout(0);
    EXPECT_EQ(client.DisconnectTimeout(), 10'000) << "a time-out of 0 is ignored";
    ConnectToMaster();
    // The last frame was heard at 0. At 1.9 s nothing is sent, at 2.0 s a ping goes out, and it is
    // left unanswered here.
    now = 1'900'000;
    Service();
    EXPECT_TRUE(wire.sent.empty());
    now = 2'000'000;
    Service();
    EXPECT_EQ(SentKinds(), std::vector<std::string>{"ping"});
    // Exactly 10 s of silence is still allowed. One microsecond more is a loss.
    now = 10'000'000;
    Service();
    EXPECT_TRUE(client.IsConnected());
    now = 10'000'001;
    Service();
    EXPECT_EQ(listener.calls, std::vector<std::string>{"ConnectionLost ClientTimeout"});

    ASSERT_TRUE(client.Connect("v1"));
    // No Opens() was queued, so the wait runs from the Connect() call, and running out is a
    // failure and not a loss.
    now += 10'000'001;
    listener.Clear();
    Service();
    EXPECT_EQ(listener.calls, std::vector<std::string>{"ConnectionFailed ClientTimeout"}) << "never opened";
}
