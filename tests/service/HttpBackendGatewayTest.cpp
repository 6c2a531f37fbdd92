#include "service/HttpBackendGateway.h"

#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <chrono>
#include <optional>

#include "tests/service/HttpBackendTestServer.h"
#include "tests/support/LogCapture.h"

namespace {
struct Outcome {
    int returnCode = 0;
    std::string answer;
};

class HttpBackendGatewayTest : public ::testing::Test {
protected:
    // Real sockets need real polling: loop until the answer is in, with a wall-clock cap as a safety net.
    std::optional<Outcome> CallAndWait(HttpBackendGateway& gateway, const std::string& method,
                                       const std::map<std::string, std::string>& parameters) {
        std::optional<Outcome> outcome;
        gateway.Call(method, parameters,
                     [&](int code, std::string answer) { outcome = Outcome{code, std::move(answer)}; });
        EXPECT_FALSE(outcome) << "answers are delivered from Poll(), never from inside Call()";
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!outcome && std::chrono::steady_clock::now() < deadline) {
            gateway.Poll();
            server.Poll();
        }
        return outcome;
    }

    HttpBackendTestServer server;
    LogCapture log;
};

TEST_F(HttpBackendGatewayTest, PostsEscapedFormToMethodPathAndReturnsBodyAsSuccess) {
    server.body = R"({"status":"OK","user":{"UserId":7}})";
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
    EXPECT_EQ(request.body, "Email=a%2Bb%40x.com&name=Zo%C3%AB%20%26%20co%3D1");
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
        server.body = status == 204 ? "" : "body " + std::to_string(status);
        HttpBackendGateway gateway(server.Address());
        const auto outcome = CallAndWait(gateway, "GetBonus", {{"UserId", "1"}});
        ASSERT_TRUE(outcome) << status;
        EXPECT_EQ(outcome->returnCode, status < 300 ? HttpBackendGateway::Success : status) << status;
        EXPECT_EQ(outcome->answer, server.body) << status;
    }
}

TEST_F(HttpBackendGatewayTest, ClosedPortGivesErrorAnswerLater) {
    uint16_t closedPort = 0;
    {
        boost::asio::io_context io;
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
    options.timeout = std::chrono::milliseconds(300);
    HttpBackendGateway gateway(server.Address(), options);
    const auto outcome = CallAndWait(gateway, "GetBonus", {});
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->returnCode, HttpBackendGateway::TransportFailure);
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
    const std::vector<std::string> methods = {"", "../admin", "Get?x=1", "a/b", "Get Bonus", std::string(65, 'a')};
    for (const std::string& method : methods) {
        const auto outcome = CallAndWait(gateway, method, {});
        ASSERT_TRUE(outcome) << method;
        EXPECT_EQ(outcome->returnCode, HttpBackendGateway::TransportFailure) << method;
    }
    EXPECT_TRUE(server.requests.empty());
    EXPECT_TRUE(log.Contains("refusing method name", LogLevel::Warning));
}

TEST_F(HttpBackendGatewayTest, AddressWithoutHttpSchemeFailsEveryCall) {
    HttpBackendGateway gateway("file:///etc/passwd");
    const auto outcome = CallAndWait(gateway, "GetBonus", {});
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->returnCode, HttpBackendGateway::TransportFailure);
    EXPECT_TRUE(log.Contains("not http:// or https://", LogLevel::Warning));
}

TEST_F(HttpBackendGatewayTest, CallbackMayStartTheNextCall) {
    HttpBackendGateway gateway(server.Address());
    std::vector<int> codes;
    gateway.Call("First", {}, [&](int code, std::string) {
        codes.push_back(code);
        gateway.Call("Second", {}, [&](int next, std::string) { codes.push_back(next); });
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (codes.size() < 2 && std::chrono::steady_clock::now() < deadline) {
        gateway.Poll();
        server.Poll();
    }
    EXPECT_EQ(codes, (std::vector<int>{0, 0}));
    ASSERT_EQ(server.requests.size(), 2u);
    EXPECT_EQ(server.requests[1].target, "/api/Second");
}
}  // namespace
