// The client's transport against a service that answers with what no WebSocket server should:
// every such answer ends the connection at once, with a log line, and nothing else.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <new>
#include <memory>
#include <string>
#include <vector>

#include "session/WebSocketChannel.h"
#include "tests/session/WebSocketRawServer.h"
#include "tests/support/LogCapture.h"

namespace {
// Keeps what the channel reports so that tests can check it afterwards. A frame arrives as a view
// that owns no memory, so it is copied into a string; the flag stored with a close tells whether
// the connection had been open.
struct RecordingEvents : FrameChannelEvents {
    void OnOpened() override { ++opened; }
    void OnFrame(std::string_view frame) override { frames.emplace_back(frame); }
    void OnClosed(const std::string& reason, bool wasOpen) override { closes.push_back({reason, wasOpen}); }

    int opened = 0;
    std::vector<std::string> frames;
    std::vector<std::pair<std::string, bool>> closes;
};

// One client against one hostile service, each pumping the other while it waits.
struct Encounter {
    static WebSocketChannel::Options Options() {
        WebSocketChannel::Options options;
        // The channel's clock stands still: whatever ends the connection here is not its time-out.
        options.clock = [] { return int64_t{0}; };
        return options;
    }

    // Members are built in declaration order, so the service exists before the channel asks for
    // its address. The callback handed to the service uses the channel, which isn't built yet at
    // that point, so it may run only after this constructor has finished.
    Encounter() : service([this] { channel.Poll(events); }), channel(service.Address(), Options()) {}

    // Polls until `done`, capped far below anything a time-out would need.
    template <class Done>
    bool PollUntil(Done done) {
        // The limit uses the real steady clock because the channel's own clock never moves. The
        // condition is tested once more on return, so a result from the last poll still counts.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done() && std::chrono::steady_clock::now() < deadline) channel.Poll(events);
        return done();
    }

    // Open on the channel only starts the connection. ReadRequest then waits for the upgrade
    // request, polling the channel through the callback so that the request can be sent.
    bool Open() { return channel.Open() && service.ReadRequest(); }
    bool OpenAndUpgrade() {
        return Open() && service.Upgrade() && PollUntil([&] { return events.opened == 1; });
    }
    bool ClosedOnce() {
        return PollUntil([&] { return !events.closes.empty(); }) && events.closes.size() == 1;
    }

    RecordingEvents events;
    WebSocketRawServer service;
    WebSocketChannel channel;
};

TEST(WebSocketChannelHostile, HugeContentLengthInTheUpgradeReplyIsALostConnection) {
    LogCapture log;
    Encounter encounter;
    ASSERT_TRUE(encounter.Open());
    // The announced length of 100000000000 doesn't fit in 32 bits, and just one body byte follows.
    // The client must give up on the reply without reserving or waiting for that much.
    encounter.service.SendRaw("HTTP/1.1 200 OK\r\nContent-Length: 100000000000\r\n\r\nx");
    ASSERT_TRUE(encounter.ClosedOnce());
    EXPECT_FALSE(encounter.events.closes[0].second);
    EXPECT_EQ(encounter.events.opened, 0);
    EXPECT_TRUE(log.Contains("handshake with 127.0.0.1:", LogLevel::Warning));
}

TEST(WebSocketChannelHostile, AnEndlessUpgradeReplyIsCutAtItsLimit) {
    struct Case {
        const char* name;
        std::string head;
        std::string piece;
    };
    // 0x4000 is 16384 bytes. The chunked case below announces its chunks as "4000" in hexadecimal,
    // so the filler's length and that text must change together.
    const std::string filler(0x4000, 'a');
    const std::vector<Case> cases = {
        {"body to the end of the connection", "HTTP/1.1 200 OK\r\n\r\n", filler},
        {"long body", "HTTP/1.1 200 OK\r\nContent-Length: 1000000000\r\n\r\n", filler},
        {"chunked body", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n", "4000\r\n" + filler + "\r\n"},
        {"endless header", "HTTP/1.1 101 Switching Protocols\r\nX-Filler: ", filler},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        Encounter encounter;
        ASSERT_TRUE(encounter.Open());
        size_t sent = 0;
        // A failed send means that the client has already dropped the connection. That is an
        // acceptable end, so the loop stops and the close is checked as usual.
        bool refused = !encounter.service.SendRaw(c.head);
        // The 64 MiB cap merely ends the loop if the client never stops reading. The real check is
        // the 8 MiB bound below, reached after about 512 pieces; bytes still buffered between the
        // two ends count as sent too.
        while (!refused && encounter.events.closes.empty() && sent < (64u << 20)) {
            refused = !encounter.service.SendRaw(c.piece);
            sent += c.piece.size();
            encounter.channel.Poll(encounter.events);
        }
        ASSERT_TRUE(encounter.ClosedOnce()) << "sent " << sent << " bytes";
        EXPECT_FALSE(encounter.events.closes[0].second);
        EXPECT_LT(sent, 8u << 20) << "the client read far past its limit";
        EXPECT_TRUE(log.Contains("handshake with 127.0.0.1:", LogLevel::Warning));
    }
}

TEST(WebSocketChannelHostile, FramesNoServiceMaySendEndTheConnectionAtOnce) {
    struct Case {
        const char* name;
        uint8_t opcode;
        std::string payload;
        bool masked;
        const char* logFragment;
        // The first two bytes are the status code, high byte first: 0x03F0 is 1008 for a policy
        // violation, 0x03EF is 1007 for invalid data and 0x03EA is 1002 for a protocol error.
        std::string closeFrame;  // status code and reason the client sends back
    };
    // The binary close text is split into two literals because a hexadecimal escape takes as many
    // digits as follow, and the "b" of "binary" would be read as one. In the UTF-8 case 0xC3 opens
    // a two-byte character but 0x28 can't continue it. The masked case fails because only clients
    // may mask frames.
    const std::vector<Case> cases = {
        {"binary frame", WebSocketRawServer::Binary, "\x01\x02", false, "binary frame",
         "\x03\xF0" "binary frames are not accepted"},
        {"invalid UTF-8", WebSocketRawServer::Text, "{\"a\":\"\xC3\x28\"}", false, "not UTF-8", "\x03\xEF"},
        {"masked frame", WebSocketRawServer::Text, "{}", true, "broke the WebSocket protocol", "\x03\xEA"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        Encounter encounter;
        ASSERT_TRUE(encounter.OpenAndUpgrade());
        // The hostile service then neither answers the close nor ends the connection.
        ASSERT_TRUE(encounter.service.SendFrame(c.opcode, c.payload, c.masked));
        ASSERT_TRUE(encounter.ClosedOnce());
        EXPECT_TRUE(encounter.events.closes[0].second);
        EXPECT_TRUE(encounter.events.frames.empty());
        EXPECT_FALSE(encounter.channel.IsOpen());
        EXPECT_TRUE(log.Contains(c.logFragment, LogLevel::Warning)) << encounter.events.closes[0].first;
        // The close frame is read after the client has reported the end, which shows that the
        // client still says why it leaves although it doesn't wait for an answer.
        const auto goodbye = encounter.service.ReadFrame();
        ASSERT_TRUE(goodbye);
        EXPECT_EQ(goodbye->opcode, WebSocketRawServer::Close);
        EXPECT_EQ(goodbye->payload, c.closeFrame);
        EXPECT_TRUE(encounter.service.WaitForEnd());
    }
}
TEST(WebSocketChannelHostile, WhateverIsThrownInsideThePollIsALostConnection) {
    struct Case {
        const char* name;
        std::function<void()> raise;
        const char* what;
    };
    const std::vector<Case> cases = {
        {"out of memory", [] { throw std::bad_alloc(); }, "std::bad_alloc"},
        {"not an exception", [] { throw 7; }, "unknown error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        RecordingEvents events;
        WebSocketRawServer service([] {});
        bool raising = false;
        WebSocketChannel::Options options = Encounter::Options();
        // The clock is the one piece of test code that the channel calls during Poll, so throwing
        // from it raises an error inside the poll. It captures locals by reference, so they are
        // declared before the channel and outlive it.
        options.clock = [&] {
            if (raising) c.raise();
            return int64_t{0};
        };
        WebSocketChannel channel(service.Address(), options);
        ASSERT_TRUE(channel.Open());
        // Throwing starts only after Open has succeeded, so the error belongs to Poll and not to
        // opening.
        raising = true;
        channel.Poll(events);
        raising = false;
        // A second poll with a working clock shows that the failure is reported once in total and
        // that the channel can still be polled afterwards.
        channel.Poll(events);
        ASSERT_EQ(events.closes.size(), 1u);
        EXPECT_FALSE(events.closes[0].second);
        EXPECT_NE(events.closes[0].first.find(c.what), std::string::npos) << events.closes[0].first;
        EXPECT_TRUE(log.Contains("the transport failed", LogLevel::Error));
        EXPECT_FALSE(channel.IsOpen());
    }
}
}  // namespace
