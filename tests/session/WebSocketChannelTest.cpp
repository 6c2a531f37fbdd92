/*
 * Runs the client's WebSocket channel against real local sockets: address parsing, frames in both
 * directions, closes from either side, size limits, time-outs and TLS. Open only starts a
 * connection; its outcome, incoming frames and the close are reported from Poll, which the tests
 * call in a loop together with the server's own Poll. The fixture shares one event recorder, one
 * log capture and a hand-set clock, so a test that uses two connections must reset the recorder
 * between them.
 */
#include "session/WebSocketChannel.h"

#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <chrono>
#include <functional>

#include "tests/session/WebSocketTestCertificate.h"
#include "tests/session/WebSocketTestServer.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScopedTempDir.h"

namespace {
// What one OnClosed call reported. The flag is true when the connection had finished its handshake
// before it ended, so a failed connect and a lost connection can be told apart.
struct Closed {
    std::string reason;
    bool wasOpen = false;
};

struct RecordingEvents : FrameChannelEvents {
    void OnOpened() override { ++opened; }
    void OnFrame(std::string_view frame) override { frames.emplace_back(frame); }
    void OnClosed(const std::string& reason, bool wasOpen) override { closes.push_back({reason, wasOpen}); }

    int opened = 0;
    std::vector<std::string> frames;
    std::vector<Closed> closes;
};

class WebSocketChannelTest : public ::testing::Test {
protected:
    WebSocketChannel::Options ManualClock() {
        WebSocketChannel::Options options;
        // The clock reads the fixture's field on each call, so a test moves time by assigning to
        // it. It stays at 0 otherwise, and slow machines can't cause a connect time-out.
        options.clock = [this] { return nowMicros; };
        return options;
    }

    // Socket I/O needs real polling: step both ends until `done`, with a cap so a fault fails
    // instead of hanging.
    bool PollUntil(WebSocketChannel& channel, WebSocketTestServer* server, const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The condition is tested after each step, so at least one poll takes place. The server
        // may be null when nothing on the other end needs stepping.
        for (int i = 0; i < 2'000'000 && std::chrono::steady_clock::now() < deadline; ++i) {
            if (server) server->Poll();
            channel.Poll(events);
            if (done()) return true;
        }
        return false;
    }

    // Waits for both ends, because the client can report the opening before the server has
    // registered its peer, or the other way round. The count must be exactly 1, so a test that
    // opens again has to set it back first; the newest peer is the last in the list.
    bool OpenAndWait(WebSocketChannel& channel, WebSocketTestServer& server) {
        return channel.Open() && PollUntil(channel, &server, [&] {
                   return events.opened == 1 && !server.Peers().empty() && server.Peers().back().open;
               });
    }

    int64_t nowMicros = 0;
    RecordingEvents events;
    LogCapture log;
};

TEST(WebSocketChannelAddress, ParsesSchemeHostPortAndPath) {
    struct Case {
        const char* text;
        bool secure;
        const char* host;
        uint16_t port;
        const char* path;
    };
    // A missing path becomes "/", the query stays part of the path, and the brackets around an
    // IPv6 host are removed. 65535 is the highest port accepted.
    for (const Case& c : {Case{"ws://127.0.0.1:9000", false, "127.0.0.1", 9000, "/"},
                          Case{"wss://play.example.com:443/service?v=1", true, "play.example.com", 443, "/service?v=1"},
                          Case{"ws://[::1]:65535/", false, "::1", 65535, "/"}}) {
        const auto address = WebSocketChannel::ParseAddress(c.text);
        ASSERT_TRUE(address) << c.text;
        EXPECT_EQ(address->secure, c.secure) << c.text;
        EXPECT_EQ(address->host, c.host) << c.text;
        EXPECT_EQ(address->port, c.port) << c.text;
        EXPECT_EQ(address->path, c.path) << c.text;
    }
}

TEST(WebSocketChannelAddress, RefusesAnythingButWsOrWssWithHostAndPort) {
    // Ports 0 and 65536 lie just outside the allowed range, and "12ab" shows that digits followed
    // by other text aren't cut short. The last IPv6 entries lack the closing bracket or the colon
    // after it, and a trailing line break is refused too.
    for (const char* text :
         {"", "127.0.0.1:9000", "http://127.0.0.1:9000", "ws://", "ws://127.0.0.1", "ws://:9000", "ws://host:0",
          "ws://host:65536", "ws://host:12ab", "ws://host:-1", "ws://user@host:9000", "ws://ho st:9000",
          "ws://host:9000/a b", "ws://host:9000/#frag", "ws://[::1:9000", "ws://[::1]9000", "wss://host:9000\n",
          "WS2://host:1"}) {
        EXPECT_FALSE(WebSocketChannel::ParseAddress(text)) << text;
    }
}

TEST_F(WebSocketChannelTest, BadAddressCannotOpen) {
    WebSocketChannel channel("http://127.0.0.1:80");
    // A malformed address fails inside Open itself, unlike an unreachable one, which is reported
    // later from Poll.
    EXPECT_FALSE(channel.Open());
    EXPECT_FALSE(channel.IsOpen());
    EXPECT_TRUE(log.Contains("refusing service address", LogLevel::Warning));
}

TEST_F(WebSocketChannelTest, FramesTravelBothWaysInOrderAndOnlyFromPoll) {
    WebSocketTestServer server;
    WebSocketChannel channel(server.Address(), ManualClock());
    EXPECT_FALSE(channel.Send("early")) << "not open yet";
    ASSERT_TRUE(OpenAndWait(channel, server));
    EXPECT_TRUE(channel.IsOpen());

    // The third frame contains a character that takes two bytes in UTF-8, so the check covers text
    // beyond ASCII.
    for (const char* frame : {"one", "two", "{\"k\":\"ü\"}"}) EXPECT_TRUE(channel.Send(frame));
    channel.Flush();
    ASSERT_TRUE(PollUntil(channel, &server, [&] { return server.Peers()[0].frames.size() == 3; }));
    EXPECT_EQ(server.Peers()[0].frames, (std::vector<std::string>{"one", "two", "{\"k\":\"ü\"}"}));

    server.Send(0, "a");
    server.Send(0, "b");
    server.Poll();
    // The server has sent both frames, but the channel hasn't been polled since. The count is
    // still 0 here, as the final comparison with just "a" and "b" confirms, so frames aren't
    // delivered outside Poll.
    const size_t before = events.frames.size();
    ASSERT_TRUE(PollUntil(channel, &server, [&] { return events.frames.size() == before + 2; }));
    EXPECT_EQ(events.frames, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(events.closes.empty());
}

TEST_F(WebSocketChannelTest, LocalCloseSendsReasonReportsOnceAndDropsLaterFrames) {
    WebSocketTestServer server;
    WebSocketChannel channel(server.Address(), ManualClock());
    ASSERT_TRUE(OpenAndWait(channel, server));
    server.Send(0, "on its way");
    // Polling the server pushes the frame out before the client closes, so it is already under way
    // when Close is called.
    server.Poll();

    channel.Close("player quit");
    // The channel counts as closed at once and refuses to send, while OnClosed follows from a
    // later Poll.
    EXPECT_FALSE(channel.IsOpen());
    EXPECT_FALSE(channel.Send("after close"));
    ASSERT_TRUE(PollUntil(channel, &server, [&] { return !events.closes.empty() && server.Peers()[0].ended; }));
    // The extra polls give a second close report or a late frame the chance to appear before the
    // counts are checked.
    for (int i = 0; i < 100; ++i) channel.Poll(events);

    EXPECT_TRUE(events.frames.empty()) << "a frame that arrives after Close() is not reported";
    ASSERT_EQ(events.closes.size(), 1u);
    EXPECT_EQ(events.closes[0].reason, "player quit");
    EXPECT_TRUE(events.closes[0].wasOpen);
    // 1000 is the WebSocket status code for a normal closure, sent to the server together with the
    // reason passed to Close.
    EXPECT_NE(server.Peers()[0].endReason.find("(1000): player quit"), std::string::npos) << server.Peers()[0].endReason;
}

TEST_F(WebSocketChannelTest, ServerCloseAndDroppedConnectionAreEachReportedOnce) {
    WebSocketTestServer server;
    WebSocketChannel first(server.Address(), ManualClock());
    ASSERT_TRUE(OpenAndWait(first, server));
    server.Close(0, "service stopping");
    ASSERT_TRUE(PollUntil(first, &server, [&] { return !events.closes.empty(); }));
    for (int i = 0; i < 100; ++i) first.Poll(events);
    ASSERT_EQ(events.closes.size(), 1u);
    EXPECT_TRUE(events.closes[0].wasOpen);
    EXPECT_NE(events.closes[0].reason.find("service stopping"), std::string::npos) << events.closes[0].reason;
    EXPECT_FALSE(first.IsOpen());

    // The recorder still holds the first connection's opening and close. Without a reset
    // OpenAndWait would see a count of 2 and never succeed.
    events = RecordingEvents();
    WebSocketChannel second(server.Address(), ManualClock());
    ASSERT_TRUE(OpenAndWait(second, server));
    // The server keeps ended peers in its list, so the second connection has index 1. Drop ends it
    // without a closing handshake, which the client reports as a lost connection.
    server.Drop(1);
    ASSERT_TRUE(PollUntil(second, &server, [&] { return !events.closes.empty(); }));
    for (int i = 0; i < 100; ++i) second.Poll(events);
    ASSERT_EQ(events.closes.size(), 1u);
    EXPECT_TRUE(events.closes[0].wasOpen);
    EXPECT_NE(events.closes[0].reason.find("connection lost"), std::string::npos) << events.closes[0].reason;
    EXPECT_TRUE(log.Contains("connection lost", LogLevel::Warning));
}

TEST_F(WebSocketChannelTest, ChannelCanOpenAgainAfterClose) {
    WebSocketTestServer server;
    WebSocketChannel channel(server.Address(), ManualClock());
    ASSERT_TRUE(OpenAndWait(channel, server));
    channel.Close("again");
    ASSERT_TRUE(PollUntil(channel, &server, [&] { return events.closes.size() == 1; }));
    // Only the opening count is reset. The close count stays at 1, so the last check shows that
    // the reopened connection hasn't reported a close of its own.
    events.opened = 0;
    ASSERT_TRUE(OpenAndWait(channel, server));
    EXPECT_EQ(server.Peers().size(), 2u);
    EXPECT_TRUE(channel.Send("second life"));
    channel.Flush();
    ASSERT_TRUE(PollUntil(channel, &server, [&] { return server.Peers()[1].frames.size() == 1; }));
    EXPECT_EQ(events.closes.size(), 1u);
}

TEST_F(WebSocketChannelTest, OversizeIncomingFrameFailsTheConnectionAndOutgoingIsRefused) {
    WebSocketTestServer server;
    auto options = ManualClock();
    options.maxIncomingFrameBytes = 1024;
    options.maxOutgoingFrameBytes = 512;
    WebSocketChannel channel(server.Address(), options);
    ASSERT_TRUE(OpenAndWait(channel, server));

    // Both limits include their own value: 513 bytes is one over the outgoing limit of 512. A
    // refused send costs just that frame, and the connection stays open.
    EXPECT_FALSE(channel.Send(std::string(513, 'x')));
    EXPECT_TRUE(log.Contains("not sending a frame of 513 bytes", LogLevel::Warning));
    EXPECT_TRUE(channel.IsOpen());

    server.Send(0, std::string(1024, 'a'));
    // The frame of exactly 1024 bytes is delivered, while the next one, a single byte longer, ends
    // the connection. Sending them in this order checks both sides of the limit on one connection.
    server.Send(0, std::string(1025, 'b'));
    ASSERT_TRUE(PollUntil(channel, &server, [&] { return !events.closes.empty(); }));
    ASSERT_EQ(events.frames.size(), 1u);
    EXPECT_EQ(events.frames[0].size(), 1024u);
    EXPECT_NE(events.closes[0].reason.find("over 1024 bytes"), std::string::npos) << events.closes[0].reason;
}

TEST_F(WebSocketChannelTest, ClosedPortReportsOneFailure) {
    uint16_t closedPort = 0;
    {
        boost::asio::io_context io;
        // Binding to port 0 lets the system pick a free port. The acceptor is closed at the end of
        // this block, so nothing listens on that port when the channel connects.
        boost::asio::ip::tcp::acceptor probe(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
        closedPort = probe.local_endpoint().port();
    }
    WebSocketChannel channel("ws://127.0.0.1:" + std::to_string(closedPort), ManualClock());
    ASSERT_TRUE(channel.Open());
    EXPECT_TRUE(events.closes.empty()) << "never reported from inside Open()";
    ASSERT_TRUE(PollUntil(channel, nullptr, [&] { return !events.closes.empty(); }));
    for (int i = 0; i < 100; ++i) channel.Poll(events);
    ASSERT_EQ(events.closes.size(), 1u);
    EXPECT_FALSE(events.closes[0].wasOpen);
    EXPECT_NE(events.closes[0].reason.find("cannot connect"), std::string::npos) << events.closes[0].reason;
    EXPECT_EQ(events.opened, 0);
}

TEST_F(WebSocketChannelTest, SilentPeerTimesOutOnTheChannelClock) {
    // Listens but never accepts: TCP connects, the upgrade is never answered.
    boost::asio::io_context io;
    boost::asio::ip::tcp::acceptor silent(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
    auto options = ManualClock();
    options.connectTimeout = std::chrono::milliseconds(5000);
    WebSocketChannel channel("ws://127.0.0.1:" + std::to_string(silent.local_endpoint().port()), options);
    ASSERT_TRUE(channel.Open());

    // The time-out of 5000 ms is 5000000 on the microsecond clock, so this is one millisecond
    // short of it. The many polls let the TCP connection come up without anything being reported.
    nowMicros = 4'999'000;
    for (int i = 0; i < 1000; ++i) channel.Poll(events);
    EXPECT_TRUE(events.closes.empty());

    // Exactly at the limit a single poll must report the time-out, which shows that the limit
    // itself already counts as too late.
    nowMicros = 5'000'000;
    channel.Poll(events);
    ASSERT_EQ(events.closes.size(), 1u);
    EXPECT_FALSE(events.closes[0].wasOpen);
    EXPECT_EQ(events.closes[0].reason, "connect timed out after 5000 ms");
    for (int i = 0; i < 100; ++i) channel.Poll(events);
    EXPECT_EQ(events.closes.size(), 1u);
}

TEST_F(WebSocketChannelTest, CloseWhileConnectingReportsNotOpen) {
    boost::asio::io_context io;
    boost::asio::ip::tcp::acceptor silent(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
    WebSocketChannel channel("ws://127.0.0.1:" + std::to_string(silent.local_endpoint().port()), ManualClock());
    ASSERT_TRUE(channel.Open());
    channel.Close("cancelled");
    // One poll is enough because no handshake has finished, so there is no closing exchange to
    // wait for. The reason is the text given to Close and the connection counts as never opened.
    channel.Poll(events);
    ASSERT_EQ(events.closes.size(), 1u);
    EXPECT_EQ(events.closes[0].reason, "cancelled");
    EXPECT_FALSE(events.closes[0].wasOpen);
}

class WebSocketChannelTlsTest : public WebSocketChannelTest {
protected:
    // Each test gets its own certificate and key files. A failed assertion in SetUp keeps the test
    // body from running, so no server starts with missing files.
    void SetUp() override {
        certificate = folder.File("cert.pem");
        key = folder.File("key.pem");
        ASSERT_TRUE(WebSocketTestCertificate::Write(certificate, key));
    }

    ScopedTempDir folder;
    std::string certificate;
    std::string key;
};

TEST_F(WebSocketChannelTlsTest, WssWithTrustedCertificateCarriesFrames) {
    WebSocketTestServer server(certificate, key);
    server.echo = true;
    auto options = ManualClock();
    // The server's own certificate doubles as the client's CA file, which is why the handshake is
    // accepted. The next test leaves this option out and is refused.
    options.caFile = certificate;
    WebSocketChannel channel(server.Address(), options);
    ASSERT_TRUE(OpenAndWait(channel, server));
    ASSERT_TRUE(channel.Send("over tls"));
    ASSERT_TRUE(PollUntil(channel, &server, [&] { return events.frames.size() == 1; }));
    EXPECT_EQ(events.frames[0], "over tls");
}

TEST_F(WebSocketChannelTlsTest, WssRefusesUntrustedCertificateAndPlainServer) {
    WebSocketTestServer tlsServer(certificate, key);
    WebSocketChannel untrusted(tlsServer.Address(), ManualClock());
    ASSERT_TRUE(untrusted.Open());
    ASSERT_TRUE(PollUntil(untrusted, &tlsServer, [&] { return !events.closes.empty(); }));
    EXPECT_EQ(events.opened, 0);
    EXPECT_NE(events.closes[0].reason.find("TLS handshake failed"), std::string::npos) << events.closes[0].reason;

    // Without the reset the close left by the first channel would satisfy the wait below
    // immediately, and the second channel wouldn't be tested.
    events = RecordingEvents();
    WebSocketTestServer plainServer;
    // The address is put together by hand so that a client expecting TLS meets a server that
    // speaks plain WebSocket. The handshake can't finish, so the close is reported as never
    // opened.
    const std::string wssToPlain = "wss://127.0.0.1:" + std::to_string(plainServer.Port());
    WebSocketChannel mismatched(wssToPlain, ManualClock());
    ASSERT_TRUE(mismatched.Open());
    ASSERT_TRUE(PollUntil(mismatched, &plainServer, [&] { return !events.closes.empty(); }));
    EXPECT_EQ(events.opened, 0);
    EXPECT_FALSE(events.closes[0].wasOpen);
}
}  // namespace
