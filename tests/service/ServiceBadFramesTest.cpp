// Frames no client should send: refused with an error and a log line, changing nothing; a peer
// that keeps sending them is closed. (Frames over the size limit: MultiplayerServiceHostTest, since
// a transport may refuse them before they leave.)
#include <gtest/gtest.h>

#include "engine/json/Json.h"
#include "tests/service/ServiceSuite.h"
#include "tests/support/LogCapture.h"

namespace {
// Nested(2) gives "[[]]". The case below puts Nested(32) inside the frame's own object, which
// makes 33 levels.
std::string Nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }
}  // namespace

TEST_P(ServiceSuite, BadFramesAreRefusedAndChangeNothing) {
    // An ordinary client sits in the same room as a witness: an effect of a bad frame on others
    // would show in its callbacks.
    Peer& a = ConnectedPeer();
    ASSERT_TRUE(Enter(a, "T1", TableOptions(5), Lobby("HoldemTable")));
    RawPeer& raw = ConnectedRawPeer();
    // Set before joining, so the player has a known property that the refused setProperties frames
    // must leave as it is.
    raw.channel->Send(R"({"kind":"setProperties","properties":{"profile":"me"}})");
    raw.channel->Send(R"({"kind":"joinRoom","id":2,"roomName":"T1"})");
    ASSERT_TRUE(RunUntil([&] { return a.listener.Has("PlayerEntered 2"); }));
    // Lets callbacks still on their way arrive before the lists are cleared; otherwise they would
    // look like effects of the bad frames.
    Frames(5);
    a.listener.Clear();
    raw.frames.clear();
    // Index 1 is the raw peer, which entered second. Its properties, the plugin's log and the
    // witness's callbacks are compared again at the end.
    const std::string roomBefore = Json::Write(Host().FindRoom("T1")->Room.Players.at(1).CustomProperties);
    const size_t pluginHeard = PluginLogSize();

    struct Case {
        std::string name;
        std::string frame;
        std::string reason;  // a part of the error's reason
    };
    // Most cases have a single fault, so the reason tells which check refused them. Codes 0 and
    // 256 are the nearest values outside the range. In the last case the text alone is as long as
    // the limit, so what is counted along with it takes it over.
    const std::vector<Case> cases = {
        {"not JSON", "{\"kind\":\"raiseEvent\",", "malformed frame"},
        {"not an object", "[8, \"bet\"]", "malformed frame"},
        {"too deep", R"({"kind":"raiseEvent","code":8,"content":)" + Nested(32) + "}", "malformed frame"},
        {"unknown kind", R"({"kind":"dealCards","id":3})", "unknown frame kind \"dealCards\""},
        {"no kind", R"({"code":8})", "frame has no kind"},
        {"member of the wrong kind", R"({"kind":"raiseEvent","code":"8","content":1})", "malformed \"raiseEvent\" frame"},
        {"event code 0", R"({"kind":"raiseEvent","code":0,"content":1})", "event code 0 is not 1 to 255"},
        {"event code 256", R"({"kind":"raiseEvent","code":256,"content":1})", "event code 256 is not 1 to 255"},
        {"unknown receivers", R"({"kind":"raiseEvent","code":8,"receivers":"Nobody"})", "receivers \"Nobody\""},
        {"property that is no text", R"({"kind":"setProperties","properties":{"profile":7}})", "must be an object of texts"},
        {"properties over the limit",
         R"({"kind":"setProperties","properties":{"profile":")" + std::string(ServiceFrameCodec::MaxPlayerPropertyBytes, 'p') + "\"}}",
         "over 8192 bytes"},
    };
    // There are eleven cases at least 7 s apart, so the tenth comes at least 63 s after the first.
    // That is past the 60 s within which ten bad frames close a connection.
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // A new capture for each case, so that a warning from an earlier frame cannot satisfy the
        // check.
        LogCapture log;
        raw.frames.clear();
        ASSERT_TRUE(raw.channel->Send(test.frame));
        ASSERT_TRUE(RunUntil([&] { return !raw.frames.empty(); }));
        const auto errors = raw.Received<ErrorFrame>();
        ASSERT_EQ(errors.size(), 1u) << raw.frames.front();
        EXPECT_NE(errors[0].reason.find(test.reason), std::string::npos) << errors[0].reason;
        EXPECT_TRUE(log.Contains("Service: refused a frame", LogLevel::Warning));
        EXPECT_FALSE(raw.closed);
        // The pong shows that the service still reads this connection after the refusal, which an
        // open channel alone would not prove.
        raw.channel->Send(R"({"kind":"ping","time":1})");
        ASSERT_TRUE(RunUntil([&] { return !raw.Received<PongFrame>().empty(); }));
        // Spread over more than the bad-frame window, so that they do not add up to closing.
        driver_.AdvanceSeconds(7);
    }
    // Gives a delayed effect time to reach the witness before its callbacks are checked.
    Frames(10);
    EXPECT_TRUE(a.listener.calls.empty()) << a.listener.calls.front();
    EXPECT_EQ(PluginLogSize(), pluginHeard);
    EXPECT_EQ(Json::Write(Host().FindRoom("T1")->Room.Players.at(1).CustomProperties), roomBefore);
    EXPECT_EQ(roomBefore, R"({"profile":"me"})");
    // The connection still works.
    raw.channel->Send(R"({"kind":"raiseEvent","code":8,"content":"ok"})");
    // The room hears this event with sender 0, not with the raw peer's actor number 2.
    ASSERT_TRUE(RunUntil([&] { return a.listener.Has("Event 8 from 0"); }));
}

TEST_P(ServiceSuite, RequestsNotAllowedNowAreRefusedWithoutClosing) {
    // Connected but in no room, the state in which the three requests below are well formed and
    // yet not allowed.
    RawPeer& raw = ConnectedRawPeer();
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"kind":"raiseEvent","code":8,"content":1})", "raised outside a room"},
        {R"({"kind":"leaveRoom","id":4})", "not in a room"},
        {R"({"kind":"connect","id":5,"appId":"poker","gameVersion":"v1"})", "already connected"},
    };
    // Four rounds of three make twelve refusals, more than the ten bad frames that close a
    // connection. If these counted as bad frames, the peer would be closed before the end.
    for (int round = 0; round < 4; ++round) {
        for (const auto& [frame, reason] : cases) {
            raw.frames.clear();
            raw.channel->Send(frame);
            ASSERT_TRUE(RunUntil([&] { return !raw.frames.empty(); }));
            const auto errors = raw.Received<ErrorFrame>();
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_NE(errors[0].reason.find(reason), std::string::npos) << errors[0].reason;
        }
    }
    EXPECT_FALSE(raw.closed) << "only bad frames count towards closing";
}

TEST_P(ServiceSuite, APeerThatKeepsSendingGarbageIsClosedWithAReason) {
    Peer& a = ConnectedPeer();
    ASSERT_TRUE(Enter(a, "T1", TableOptions(5), Lobby("HoldemTable")));
    RawPeer& raw = ConnectedRawPeer();
    raw.channel->Send(R"({"kind":"joinRoom","id":2,"roomName":"T1"})");
    ASSERT_TRUE(RunUntil([&] { return a.listener.Has("PlayerEntered 2"); }));

    // Bad frames that came longer ago than the window are forgotten; a good frame between them
    // forgets nothing.
    for (int i = 0; i < 9; ++i) raw.channel->Send("garbage");
    // Runs 13 times and so advances 65 s, just past the 60 s window. The ping in each step also
    // keeps the service from dropping the peer as silent.
    for (int second = 0; second < 61; second += 5) {
        raw.channel->Send(R"({"kind":"ping","time":1})");
        driver_.AdvanceSeconds(5);
    }
    EXPECT_FALSE(raw.closed);
    // If the first nine were still counted, these would bring the total to 18 and close the peer.
    for (int i = 0; i < 9; ++i) raw.channel->Send("garbage");
    raw.channel->Send(R"({"kind":"ping","time":1})");
    Frames(10);
    EXPECT_FALSE(raw.closed);

    LogCapture log;
    // The tenth bad frame within the window; the ping before it did not reset the count.
    raw.channel->Send("garbage");
    ASSERT_TRUE(RunUntil([&] { return raw.closed; }));
    EXPECT_NE(raw.closeReason.find("too many bad frames: 10 within 60 s"), std::string::npos) << raw.closeReason;
    // The peer gets a disconnect frame with the cause as well as the channel's own close reason.
    const auto goodbye = raw.Received<DisconnectFrame>();
    ASSERT_EQ(goodbye.size(), 1u);
    EXPECT_EQ(goodbye[0].cause, "DisconnectByServerLogic");
    EXPECT_TRUE(log.Contains("too many bad frames"));
    ASSERT_TRUE(RunUntil([&] { return a.listener.Has("PlayerDisconnected 2"); }));
    EXPECT_EQ(a.client->CurrentRoom()->PlayerCount, 1);
    EXPECT_TRUE(a.client->IsConnected()) << "other players are not affected";
}
