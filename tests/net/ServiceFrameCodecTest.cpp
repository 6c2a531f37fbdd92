// The frame decoder's limits and checks, and contents carried as they are.
#include "net/ServiceFrameCodec.h"

#include <gtest/gtest.h>

#include "engine/json/Json.h"
#include "tests/support/LogCapture.h"

namespace {
// Nested(3) is "[[[]]]". The frame object adds one level, so Nested(30) makes 31 and is accepted,
// while Nested(32) makes 33 and is refused below.
std::string Nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// The content is pasted in as JSON source, so a caller passing text has to include the quotes.
// "raiseEvent" is a client kind and goes through DecodeClientFrame.
std::string EventWithContent(const std::string& content) {
    return R"({"kind":"raiseEvent","code":8,"content":)" + content + "}";
}
}  // namespace

TEST(ServiceFrameCodecTest, EventContentOfEveryKindRoundTripsExactly) {
    // The samples are ones that a careless round trip would alter: escaped quotes, a trailing
    // zero, an exponent, a key that occurs twice, and nesting near the depth limit.
    for (const std::string& content : std::vector<std::string>{R"("{\"BetAmount\":100.50}")", "1250.50", "-0.5e3", "true", "false", "null",
                                      R"({"b":1,"a":[1,{"c":"\u00e9"}],"b":2})", "[]", Nested(30)}) {
        SCOPED_TRACE(content);
        const auto decoded = ServiceFrameCodec::DecodeClientFrame(EventWithContent(content));
        ASSERT_TRUE(decoded.frame) << decoded.error;
        // std::get throws when the frame decoded to another kind, which fails the test.
        const auto& raised = std::get<RaiseEventFrame>(*decoded.frame);
        // The content takes the path of a relayed event: decoded from a client frame, moved into a
        // server frame with a sender, encoded, and decoded again.
        EventFrame relayed{.code = raised.code, .content = raised.content, .sender = 2};
        const auto back = ServiceFrameCodec::DecodeServerFrame(ServiceFrameCodec::Encode(relayed));
        ASSERT_TRUE(back.frame) << back.error;
        const auto& event = std::get<EventFrame>(*back.frame);
        EXPECT_EQ(event.content, *Json::Parse(content));
        EXPECT_EQ(event.sender, 2);
    }
    const auto amount = ServiceFrameCodec::DecodeClientFrame(EventWithContent("1250.50"));
    // The written form of the number is compared, because a conversion to double and back would
    // give 1250.5 and lose the last zero.
    EXPECT_EQ(std::get<RaiseEventFrame>(*amount.frame).content.NumberText(), "1250.50");
}

TEST(ServiceFrameCodecTest, RefusesWhatIsNotAValidClientFrame) {
    struct Case {
        std::string name;
        std::string text;
        std::string error;
        // The id is reported even though the frame is refused, provided the text parsed and held
        // one. "truncated" shows the other side: its id 3 is in the text, but the JSON never
        // parses.
        std::optional<int64_t> id;
    };
    // The rows run from text that is no JSON object, through unknown kinds, to members with bad
    // values. In "too large" the content alone has as many bytes as the limit, so the object
    // around it pushes the frame over. In "unknown kind" the control character comes back as "?"
    // in the message, so the sender's text cannot put one into a log line.
    const std::vector<Case> cases = {
        {"empty", "", "malformed frame", std::nullopt},
        {"not JSON", "hello", "malformed frame", std::nullopt},
        {"truncated", R"({"kind":"joinRoom","id":3,)", "malformed frame", std::nullopt},
        {"a scalar", "42", "malformed frame", std::nullopt},
        {"an array", R"([{"kind":"ping"}])", "malformed frame", std::nullopt},
        {"kind not text", R"({"kind":7})", "malformed frame", std::nullopt},
        {"text after the object", R"({"kind":"ping"} {"kind":"ping"})", "malformed frame", std::nullopt},
        {"too deep", EventWithContent(Nested(32)), "malformed frame", std::nullopt},
        {"too large", EventWithContent('"' + std::string(ServiceFrameCodec::MaxClientFrameBytes, 'x') + '"'),
         "over the limit of 262144", std::nullopt},
        {"no kind", R"({"id":4})", "frame has no kind", 4},
        {"unknown kind", R"({"kind":"deal\u0001","id":5})", "unknown frame kind \"deal?\"", 5},
        {"server kind", R"({"kind":"joinedRoom","id":6})", "unknown frame kind \"joinedRoom\"", 6},
        {"wrong member kind", R"({"kind":"joinRoom","id":3,"roomName":12})", "malformed \"joinRoom\" frame", 3},
        {"max players over a byte", R"({"kind":"createRoom","id":2,"options":{"maxPlayers":300}})",
         "malformed \"createRoom\" frame", 2},
        {"code 0", R"({"kind":"raiseEvent","code":0,"content":1})", "event code 0 is not 1 to 255", std::nullopt},
        {"code 256", R"({"kind":"raiseEvent","code":256})", "event code 256 is not 1 to 255", std::nullopt},
        {"receivers", R"({"kind":"raiseEvent","code":8,"receivers":"Everyone"})", "receivers \"Everyone\"", std::nullopt},
        {"lobby type", R"({"kind":"createRoom","id":2,"lobby":{"name":"x","type":"Lobby"}})",
         "lobby type \"Lobby\" is not Default or SqlLobby", 2},
        {"time-to-live", R"({"kind":"createRoom","id":2,"options":{"playerTtl":-2}})", "below -1", 2},
        {"room properties", R"({"kind":"createRoom","id":2,"options":{"customRoomProperties":[1]}})",
         "custom room properties must be an object", 2},
        {"room name too long", R"({"kind":"joinRoom","id":3,"roomName":")" + std::string(129, 'r') + "\"}",
         "room name is longer than 128 bytes", 3},
        {"join without a name", R"({"kind":"joinRoom","id":3})", "room name is missing", 3},
        {"control character in a name", R"({"kind":"joinRoom","id":3,"roomName":"T1\n[error] forged"})",
         "room name holds a control character", 3},
        {"connect without a version", R"({"kind":"connect","id":1,"appId":"poker"})", "game version is missing", 1},
        {"property not text", R"({"kind":"setProperties","properties":{"selectedBuyIn":500}})",
         "player properties must be an object of texts", std::nullopt},
        {"empty property key", R"({"kind":"setProperties","properties":{"":"x"}})", "has an empty key", std::nullopt},
        {"parameter not text", R"({"kind":"webRpc","id":9,"method":"m","parameters":{"UserId":42}})",
         "parameters must be an object of texts", 9},
        {"web call without a method", R"({"kind":"webRpc","id":9})", "method is missing", 9},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        LogCapture log;
        const auto decoded = ServiceFrameCodec::DecodeClientFrame(test.text);
        EXPECT_FALSE(decoded.frame);
        // The expected text is searched for within the error, so a row may give just the telling
        // part of a longer message.
        EXPECT_NE(decoded.error.find(test.error), std::string::npos) << decoded.error;
        EXPECT_EQ(decoded.id, test.id);
    }
}

TEST(ServiceFrameCodecTest, ReadsFramesWithDefaultsAndSkipsUnknownMembers) {
    // "future" stands for a member the decoder does not know: it is skipped with everything inside
    // it, and the frame is still accepted.
    const auto decoded = ServiceFrameCodec::DecodeClientFrame(
        R"({"kind":"createRoom","id":2,"roomName":"AB12C","future":{"x":1},"options":{"plugins":["TexasHoldem"],"maxPlayers":9}})");
    ASSERT_TRUE(decoded.frame) << decoded.error;
    const auto& create = std::get<CreateRoomFrame>(*decoded.frame);
    EXPECT_EQ(create.id, 2);
    EXPECT_EQ(create.options.maxPlayers, 9);
    // The time-to-live and the lobby are absent from the text, so these two checks read the
    // defaults.
    EXPECT_EQ(create.options.playerTtl, 0);
    EXPECT_EQ(create.lobby.type, "SqlLobby");
    const auto leave = ServiceFrameCodec::DecodeClientFrame(R"({"kind":"leaveRoom","id":5})");
    // A leave frame that does not mention becomeInactive means true, so a default of false would
    // change what such a client asks for.
    EXPECT_TRUE(std::get<LeaveRoomFrame>(*leave.frame).becomeInactive);
    const auto none = ServiceFrameCodec::DecodeClientFrame(R"({"kind":"webRpc","id":9,"method":"m","parameters":null})");
    // An explicit null counts as no parameters, whereas an object holding a number is refused in
    // the table above.
    EXPECT_FALSE(std::get<WebRpcFrame>(*none.frame).parameters);
}

TEST(ServiceFrameCodecTest, ServiceFramesMayBeLargerThanClientFrames) {
    // 1 << 20 is 1048576 bytes of content, four times the client limit of 262144, and it must
    // still pass as a server frame.
    const std::string big = R"({"kind":"event","code":8,"content":")" + std::string(1 << 20, 'x') + "\"}";
    LogCapture log;
    EXPECT_TRUE(ServiceFrameCodec::DecodeServerFrame(big).frame);
    // The content alone fills the server limit, so the text around it takes the frame past it.
    const std::string tooBig = R"({"kind":"event","code":8,"content":")" +
                               std::string(ServiceFrameCodec::MaxServerFrameBytes, 'x') + "\"}";
    EXPECT_FALSE(ServiceFrameCodec::DecodeServerFrame(tooBig).frame);
    EXPECT_FALSE(ServiceFrameCodec::DecodeServerFrame(R"({"kind":"raiseEvent","code":8})").frame)
        << "client kinds are not service frames";
}
