// Connecting: the order of the callbacks, and the service refusing a connect.
#include <gtest/gtest.h>

#include "tests/service/ServiceSuite.h"

TEST_P(ServiceSuite, ConnectReportsConnectedThenMasterAndNothingInsideTheRequest) {
    Peer& a = NewPeer();
    // Connect only starts the attempt. No frame has run when the next lines are checked, so there
    // is nothing to report yet and the client does not count as connected.
    ASSERT_TRUE(a.client->Connect("v1"));
    EXPECT_FALSE(a.client->Connect("v1")) << "already connecting";
    EXPECT_TRUE(a.listener.calls.empty());
    EXPECT_FALSE(a.client->IsConnected());
    ASSERT_TRUE(RunUntil([&] { return a.listener.Has("ConnectedToMaster"); }));
    EXPECT_EQ(a.listener.calls, (std::vector<std::string>{"Connected", "ConnectedToMaster"}));
    EXPECT_TRUE(a.client->IsConnectedAndReady());
    // rfind with position 0 tests for a prefix. This peer named no user, and ends up with an id
    // that begins with "user-".
    EXPECT_EQ(a.client->UserId().rfind("user-", 0), 0u);
    EXPECT_EQ(a.listener.outsideService, 0);

    a.client->Disconnect();
    EXPECT_FALSE(a.client->IsConnected());
    EXPECT_FALSE(a.listener.Has("Disconnected")) << "reported from Service() only";
    // One frame is enough for the report, since the client already knows that it disconnected.
    Frames(1);
    EXPECT_TRUE(a.listener.Has("Disconnected"));
    EXPECT_EQ(a.listener.outsideService, 0);
}

TEST_P(ServiceSuite, RefusedConnectsReachTheirCallbacks) {
    // A returned text refuses the connect and becomes the message of the callback; nullopt lets
    // the user in.
    Host().SetAuthenticator([](const ConnectFrame& request) -> std::optional<std::string> {
        if (request.userId == "blocked") return "account blocked";
        return std::nullopt;
    });
    FrameServiceClient::Settings otherApp;
    otherApp.AppId = "solitaire";
    Peer& wrongApp = NewPeer(otherApp);
    FrameServiceClient::Settings blockedUser;
    blockedUser.UserId = "blocked";
    Peer& blocked = NewPeer(blockedUser);
    FrameServiceClient::Settings namedUser;
    namedUser.UserId = "asha";
    Peer& named = NewPeer(namedUser);
    // The three connect side by side, which shows that two refusals do not disturb the accepted
    // one.
    for (Peer* peer : {&wrongApp, &blocked, &named}) ASSERT_TRUE(peer->client->Connect("v1"));
    ASSERT_TRUE(RunUntil([&] {
        return !wrongApp.listener.calls.empty() && !blocked.listener.calls.empty() && named.listener.Has("ConnectedToMaster");
    }));
    // More frames, so that an extra callback after the refusal would break the exact lists below.
    Frames(10);
    // A wrong app is reported as a failed connection, whereas a user turned away by the
    // authenticator gets the authentication callback and no connection failure besides.
    EXPECT_EQ(wrongApp.listener.calls, std::vector<std::string>{"ConnectionFailed InvalidAuthentication"});
    EXPECT_EQ(blocked.listener.calls, std::vector<std::string>{"CustomAuthenticationFailed"});
    EXPECT_EQ(blocked.listener.failureMessages, std::vector<std::string>{"account blocked"});
    EXPECT_FALSE(wrongApp.client->IsConnected());
    EXPECT_FALSE(blocked.client->IsConnected());
    EXPECT_EQ(named.client->UserId(), "asha");
}
