/*
 * Sends named calls through the gateway to a small HTTP server and checks the request that arrives
 * and the answer that comes back. Gateway and server share the test's thread, so neither moves
 * unless it is polled, and the helpers poll them in turn. A call is started with Call() and its
 * callback runs later from Poll(), with a return code, the answer text and the account the back
 * end named. Idle closing follows a clock that the test moves by hand, while waiting for an answer
 * takes real time. The cases run from plain calls through failures and limits to connection reuse
 * and the caller header.
 */
#include "service/HttpBackendGateway.h"

#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <chrono>
#include <functional>
#include <optional>

#include "tests/service/HttpBackendTestServer.h"
#include "tests/support/LogCapture.h"

namespace {
// What one callback received. The code is Success for a 2xx status, the status itself for others,
// or TransportFailure when no usable answer came.
struct Outcome {
    int returnCode = 0;
    std::string answer;
    std::string signedInAs;
};

class HttpBackendGatewayTest : public ::testing::Test {
protected:
    // Real sockets need real polling: loop until the answer is in, with a wall-clock cap as a safety net.
    std::optional<Outcome> CallAndWait(HttpBackendGateway& gateway, const std::string& method,
                                       const std::map<std::string, std::string>& parameters) {
        std::optional<Outcome> outcome;
        gateway.Call(method, parameters,
                     [&](int code, std::string answer, std::string signedInAs) {
            outcome = Outcome{code, std::move(answer), std::move(signedInAs)};
        });
        // Holds for refused calls too: even a failure known at once is held back until Poll(), so
        // a caller never has its callback run in the middle of its own request.
        EXPECT_FALSE(outcome) << "answers are delivered from Poll(), never from inside Call()";
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!outcome && std::chrono::steady_clock::now() < deadline) {
            // One thread serves both ends: the gateway sends, the server answers, and the gateway
            // picks the answer up in a later round.
            gateway.Poll(now);
            server.Poll();
        }
        // Empty when the cap was reached, which is why callers assert on it before reading the
        // fields.
        return outcome;
    }

    // Polls both ends until `done` holds, or for a while; false when it never did.
    bool PollUntil(HttpBackendGateway& gateway, const std::function<bool()>& done,
                   std::chrono::milliseconds cap = std::chrono::seconds(5)) {
        const auto deadline = std::chrono::steady_clock::now() + cap;
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            gateway.Poll(now);
            server.Poll();
        }
        // Asked once more, so a condition met by the last round still counts when the time is up.
        return done();
    }

    int64_t now = 0;  // the gateway's clock, which decides when idle connections close

    HttpBackendTestServer server;
    LogCapture log;
};

TEST_F(HttpBackendGatewayTest, PostsEscapedFormToMethodPathAndReturnsBodyAsSuccess) {
    server.body = R"({"status":"OK","user":{"UserId":7}})";
    // The extra slash must not be doubled: the target stays "/api/CreateProfile".
    HttpBackendGateway gateway(server.Address() + "/");

    const auto outcome = CallAndWait(gateway, "CreateProfile", {{"Email", "a+b@x.com"}, {"name", "Zoë & co=1"}});

    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->returnCode, HttpBackendGateway::Success);
    EXPECT_EQ(outcome->answer, server.body);
    ASSERT_EQ(server.requests.size(), 1u);
    const auto& request = server.requests[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/api/CreateProfile");
    EXPECT_EQ(request.contentType, "application/x-www-form-urlencoded");
    // Keys come in the map's order, where capitals sort before small letters. A space becomes %20
    // and not a plus, the real plus becomes %2B, and "ë" is escaped as its two UTF-8 bytes, C3 and
    // AB.
    EXPECT_EQ(request.body, "Email=a%2Bb%40x.com&name=Zo%C3%AB%20%26%20co%3D1");
    // A delivered call is no longer counted as in flight.
    EXPECT_EQ(gateway.InFlight(), 0u);
}

TEST_F(HttpBackendGatewayTest, NoParametersPostsEmptyBody) {
    HttpBackendGateway gateway(server.Address());
    const auto outcome = CallAndWait(gateway, "GetPlans", {});
    ASSERT_TRUE(outcome);
    ASSERT_EQ(server.requests.size(), 1u);
    EXPECT_EQ(server.requests[0].body, "");
}

TEST_F(HttpBackendGatewayTest, StatusOutside2xxIsTheReturnCode) {
    for (const int status : {201, 204, 302, 404, 500}) {
        server.status = status;
        // A 204 answer has no body by the rules of HTTP, so none is expected.
        server.body = status == 204 ? "" : "body " + std::to_string(status);
        HttpBackendGateway gateway(server.Address());
        const auto outcome = CallAndWait(gateway, "GetBonus", {{"UserId", "1"}});
        ASSERT_TRUE(outcome) << status;
        // 201 and 204 both become Success, so the exact status is lost. 302 is returned as it is
        // and not followed. The body is passed on in each case, errors included.
        EXPECT_EQ(outcome->returnCode, status < 300 ? HttpBackendGateway::Success : status) << status;
        EXPECT_EQ(outcome->answer, server.body) << status;
    }
}

TEST_F(HttpBackendGatewayTest, ClosedPortGivesErrorAnswerLater) {
    uint16_t closedPort = 0;
    {
        boost::asio::io_context io;
        // Port 0 lets the system pick a free port. The acceptor closes at the end of the block,
        // which leaves a port number that nothing listens on.
        boost::asio::ip::tcp::acceptor probe(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
        closedPort = probe.local_endpoint().port();
    }
    HttpBackendGateway gateway("http://127.0.0.1:" + std::to_string(closedPort));
    const auto outcome = CallAndWait(gateway, "CreateProfile", {{"a", "b"}});
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->returnCode, HttpBackendGateway::TransportFailure);
    EXPECT_NE(outcome->answer.find("back end unreachable"), std::string::npos) << outcome->answer;
    EXPECT_TRUE(log.Contains("CreateProfile failed", LogLevel::Warning));
}

TEST_F(HttpBackendGatewayTest, SilentBackEndTimesOut) {
    server.silent = true;
    HttpBackendGateway::Options options;
    // The test's clock stands still at 0 here, so this limit is measured in real time.
    options.timeout = std::chrono::milliseconds(300);
    HttpBackendGateway gateway(server.Address(), options);
    const auto outcome = CallAndWait(gateway, "GetBonus", {});
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->returnCode, HttpBackendGateway::TransportFailure);
    // The first letter is left out so that either spelling, capital or small, matches.
    EXPECT_NE(outcome->answer.find("imeout"), std::string::npos) << outcome->answer;
}

TEST_F(HttpBackendGatewayTest, OversizeAnswerIsRefused) {
    server.body = std::string(5000, 'x');
    HttpBackendGateway::Options options;
    options.maxAnswerBytes = 1000;
    HttpBackendGateway gateway(server.Address(), options);
    const auto outcome = CallAndWait(gateway, "GetBonus", {});
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->returnCode, HttpBackendGateway::TransportFailure);
    EXPECT_NE(outcome->answer.find("over 1000 bytes"), std::string::npos) << outcome->answer;
}

TEST_F(HttpBackendGatewayTest, MethodNamesThatCouldChangeThePathAreRefusedWithoutRequest) {
    HttpBackendGateway gateway(server.Address());
    // The last name has only plain letters and is refused for its length of 65. The others are
    // empty or hold a character that could alter the path or the query.
    const std::vector<std::string> methods = {"", "../admin", "Get?x=1", "a/b", "Get Bonus", std::string(65, 'a')};
    for (const std::string& method : methods) {
        const auto outcome = CallAndWait(gateway, method, {});
        ASSERT_TRUE(outcome) << method;
        EXPECT_EQ(outcome->returnCode, HttpBackendGateway::TransportFailure) << method;
    }
    // The server was polled throughout, so a request that had been sent would be listed here.
    EXPECT_TRUE(server.requests.empty());
    EXPECT_TRUE(log.Contains("refusing method name", LogLevel::Warning));
}

TEST_F(HttpBackendGatewayTest, AddressWithoutHttpSchemeFailsEveryCall) {
    // The constructor accepts the address; the error shows in the log and as a failed answer to
    // the call.
    HttpBackendGateway gateway("file:///etc/passwd");
    const auto outcome = CallAndWait(gateway, "GetBonus", {});
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->returnCode, HttpBackendGateway::TransportFailure);
    EXPECT_TRUE(log.Contains("not http:// or https://", LogLevel::Warning));
}

TEST_F(HttpBackendGatewayTest, CallbackMayStartTheNextCall) {
    HttpBackendGateway gateway(server.Address());
    std::vector<int> codes;
    gateway.Call("First", {}, [&](int code, std::string, std::string) {
        codes.push_back(code);
        // Made while the gateway is still inside Poll() handing out the first answer, so its list
        // of calls must be able to grow at that point.
        gateway.Call("Second", {}, [&](int next, std::string, std::string) { codes.push_back(next); });
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (codes.size() < 2 && std::chrono::steady_clock::now() < deadline) {
        gateway.Poll(now);
        server.Poll();
    }
    // Both succeeded. The requests are counted as well, since the codes alone do not show what was
    // sent.
    EXPECT_EQ(codes, (std::vector<int>{0, 0}));
    ASSERT_EQ(server.requests.size(), 2u);
    EXPECT_EQ(server.requests[1].target, "/api/Second");
}

TEST_F(HttpBackendGatewayTest, CallsInTurnShareOneConnectionWhichClosesWhenIdle) {
    HttpBackendGateway::Options options;
    options.idleClose = std::chrono::seconds(30);
    HttpBackendGateway gateway(server.Address(), options);
    for (int call = 0; call < 3; ++call) {
        const auto outcome = CallAndWait(gateway, "GetBonus", {{"UserId", std::to_string(call)}});
        ASSERT_TRUE(outcome);
        EXPECT_EQ(outcome->returnCode, HttpBackendGateway::Success);
        // The calls are made at 0, 10 and 20 s. Each gap is below the 30 s limit, so the
        // connection is still there for the next call.
        now += 10'000'000;
    }
    EXPECT_EQ(server.requests.size(), 3u);
    EXPECT_EQ(server.connectionsAccepted, 1);
    // The loop leaves the clock at 30 s, and this makes it 49 s, with the last call at 20 s.
    now += 19'000'000;  // 29 s after the last call
    // Must still be open after 200 ms of real polling, as the idle limit has not been reached.
    EXPECT_FALSE(PollUntil(gateway, [&] { return server.connectionsOpen == 0; }, std::chrono::milliseconds(200)));
    // Now 50 s, exactly 30 s after the last call: reaching the limit is enough to close.
    now += 1'000'000;
    EXPECT_TRUE(PollUntil(gateway, [&] { return server.connectionsOpen == 0; }));
    // The next call opens a new one.
    ASSERT_TRUE(CallAndWait(gateway, "GetBonus", {}));
    EXPECT_EQ(server.connectionsAccepted, 2);
}

TEST_F(HttpBackendGatewayTest, CallsBeyondTheConnectionLimitWaitForAFreeConnection) {
    HttpBackendGateway::Options options;
    options.maxConnections = 2;
    HttpBackendGateway gateway(server.Address(), options);
    int answered = 0;
    for (int call = 0; call < 6; ++call) {
        // Started all at once without polling: two can take a connection and the other four have
        // to wait. Only successes are counted, so a call that failed for want of a connection
        // would keep the total below 6.
        gateway.Call("GetBonus", {}, [&](int code, std::string, std::string) { answered += code == 0 ? 1 : 0; });
    }
    int mostOpen = 0;
    EXPECT_TRUE(PollUntil(gateway, [&] {
        // Sampled before each round, to catch a moment with more connections open than the limit
        // allows.
        mostOpen = std::max(mostOpen, server.connectionsOpen);
        return answered == 6;
    }));
    // This counts connections over the whole test, so it also shows that waiting calls take over a
    // used connection instead of opening a new one.
    EXPECT_LE(server.connectionsAccepted, 2);
    EXPECT_LE(mostOpen, 2);
}

TEST_F(HttpBackendGatewayTest, AnswersOverTheLimitsAreRefusedWithoutWaitingForThem) {
    // Ends after a header line and without the blank line, so each case can add headers of its
    // own.
    const std::string ok = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n";
    struct Case {
        std::string name;
        std::string reply;
        std::string cause;
    };
    // The first case sends one byte of body, so the stated length alone must be enough to refuse
    // it. The second is over by a single byte. The chunked one states no total: 200 is hexadecimal
    // for 512, so the first chunk fits and the second brings the sum to 1024.
    const std::vector<Case> cases = {
        {"stated length over the limit", ok + "Content-Length: 100000000000\r\n\r\nx", "answer over 1000 bytes"},
        {"body over the limit", ok + "Content-Length: 1001\r\n\r\n" + std::string(1001, 'x'),
         "answer over 1000 bytes"},
        {"chunked body over the limit",
         ok + "Transfer-Encoding: chunked\r\n\r\n" + "200\r\n" + std::string(512, 'x') + "\r\n" + "200\r\n" +
             std::string(512, 'x') + "\r\n0\r\n\r\n",
         "answer over 1000 bytes"},
        {"headers over the limit", ok + "X-Padding: " + std::string(3000, 'p') + "\r\nContent-Length: 2\r\n\r\n{}",
         "answer headers over 2048 bytes"},
        {"many small headers", ok + [] {
             std::string lines;
             // No line is large, but they add up: 10 lines of 8 bytes, 90 of 9 and 200 of 10 make
             // 2890, over the limit of 2048. The limit is thus on all headers together and not on
             // each one.
             for (int i = 0; i < 300; ++i) lines += "X-" + std::to_string(i) + ": 1\r\n";
             return lines;
         }() + "Content-Length: 2\r\n\r\n{}",
         "answer headers over 2048 bytes"},
    };
    HttpBackendGateway::Options options;
    options.maxAnswerBytes = 1000;
    options.maxHeaderBytes = 2048;
    // Far longer than a refusal needs. A gateway that waited for the rest of the answer would fail
    // with a time-out text, and the exact comparison below would catch it.
    options.timeout = std::chrono::seconds(10);
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // Sent as it stands in place of a built reply, which allows lengths and headers that do
        // not match the body.
        server.rawReply = test.reply;
        HttpBackendGateway gateway(server.Address(), options);
        const auto outcome = CallAndWait(gateway, "GetBonus", {});
        ASSERT_TRUE(outcome);
        EXPECT_EQ(outcome->returnCode, HttpBackendGateway::TransportFailure);
        EXPECT_EQ(outcome->answer, "back end unreachable: " + test.cause) << "not by the time-out";
    }
}

TEST_F(HttpBackendGatewayTest, TheCallerHeaderOfASuccessNamesTheAccountTheBackEndTookTheKeyFor) {
    const auto reply = [](const std::string& status, const std::string& headers) {
        // Each reply closes its connection, and the stated length of 2 is the "{}" at the end.
        return "HTTP/1.1 " + status + "\r\n" + headers + "Content-Length: 2\r\nConnection: close\r\n\r\n{}";
    };
    // The name is matched in full and in any letter case, and blanks around the value are cut off.
    // The value must be a plain number with no leading zero; otherwise it counts as absent and is
    // not trimmed to fit, so "42; 43" gives nothing. The header is ignored on a refusal, and one
    // on the interim 100 response must not carry over to the final answer.
    const struct {
        const char* name;
        std::string reply;
        std::string signedInAs;
    } cases[] = {
        {"an account id", reply("200 OK", "X-Caller-UserId: 42\r\n"), "42"},
        {"any letter case and blanks", reply("200 OK", "x-caller-userid:  42 \r\n"), "42"},
        {"no header", reply("200 OK", ""), ""},
        {"not an account id", reply("200 OK", "X-Caller-UserId: 42; 43\r\n"), ""},
        {"a leading zero", reply("200 OK", "X-Caller-UserId: 042\r\n"), ""},
        {"a longer name", reply("200 OK", "X-Caller-UserIds: 42\r\n"), ""},
        {"a refusal", reply("403 Forbidden", "X-Caller-UserId: 42\r\n"), ""},
        {"an interim response's", "HTTP/1.1 100 Continue\r\nX-Caller-UserId: 42\r\n\r\n" + reply("200 OK", ""), ""},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        server.rawReply = test.reply;
        HttpBackendGateway gateway(server.Address());
        const auto outcome = CallAndWait(gateway, "getuserdatanew", {});
        ASSERT_TRUE(outcome);
        // An empty string means that no account was named; the call itself is still answered.
        EXPECT_EQ(outcome->signedInAs, test.signedInAs);
    }
}
}  // namespace
