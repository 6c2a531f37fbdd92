// Web remote calls, forwarded to the back-end gateway and answered later with parameter 0.
#include <gtest/gtest.h>

#include "service/DirectBackendGateway.h"
#include "tests/service/ServiceSuite.h"

TEST_P(ServiceSuite, WebRemoteCallIsAnsweredLaterWithTheBackEndsText) {
    struct Call {
        std::string method;
        std::map<std::string, std::string> parameters;
    };
    std::vector<Call> calls;
    Host().SetBackendGateway(std::make_unique<DirectBackendGateway>(
        [&](const std::string& method, const std::map<std::string, std::string>& parameters) {
            calls.push_back({method, parameters});
            return BackendAnswer{0, R"({"status":"true","message":"ok","data":[{"Points":1250.50}]})"};
        }));
    Peer& a = ConnectedPeer();
    a.listener.Clear();

    ASSERT_TRUE(a.client->WebRpc("getuserdatanew", std::map<std::string, std::string>{{"UserId", "42"}, {"SessionKey", "k"}}));
    ASSERT_TRUE(a.client->WebRpc("getbonustime", std::nullopt));
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(a.listener.calls.empty());
    ASSERT_TRUE(RunUntil([&] { return a.listener.webAnswers.size() == 2; }));
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].method, "getuserdatanew");
    EXPECT_EQ(calls[0].parameters, (std::map<std::string, std::string>{{"UserId", "42"}, {"SessionKey", "k"}}));
    EXPECT_TRUE(calls[1].parameters.empty());
    EXPECT_EQ(a.listener.webAnswers[0],
              std::make_pair(std::string("getuserdatanew"),
                             std::string(R"({"status":"true","message":"ok","data":[{"Points":1250.50}]})")));
    EXPECT_EQ(a.listener.webAnswers[1].first, "getbonustime");
    EXPECT_EQ(a.listener.outsideService, 0);
}

TEST_P(ServiceSuite, WebRemoteCallWithoutABackEndGetsAnEmptyAnswer) {
    Peer& a = ConnectedPeer();
    ASSERT_TRUE(a.client->WebRpc("getuserdatanew", std::nullopt));
    ASSERT_TRUE(RunUntil([&] { return !a.listener.webAnswers.empty(); }));
    EXPECT_EQ(a.listener.webAnswers[0], std::make_pair(std::string("getuserdatanew"), std::string()));
}
